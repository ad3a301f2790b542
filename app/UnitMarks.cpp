/*
 * Keeps what identifies a unit: its tag bytes, for each preset the names it may hold (the first
 * being the one read, at most MostNames), and the values of the speaker-role items. Read takes
 * them from the model under DataLock. TakeWrite applies a write the unit answered, while
 * AcceptWrite and Accept widen the marks for writes that may or may not have landed. Matches tests
 * a freshly read unit against recorded marks, and Encode and Decode turn the marks into
 * space-separated words and back.
 */
#include "app/UnitMarks.h"

#include "app/HexText.h"
#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// A word is "tag=<hex>", "name<n>=<hex>,<hex>…" or "sys<item>=<hex>", and Encode joins the words
// with spaces.
constexpr char TagWord[] = "tag=";
constexpr char NameWord[] = "name";
constexpr char SystemWord[] = "sys";

// This ties the tag's length to the device's reply, so the memcpy in Read copies exactly that
// reply.
static_assert(CUnitMarks::TagLen == DEVICE_TAG_REPLY_LEN);

// The items the earlier form of an entry also named, which the unit's own controls change: read
// where they stand, and never required of a unit.
const std::vector<int> EarlierItems{SYS_SOURCE, SYS_ADVANCED};

// The words of one preset's names and of one system item, as Encode writes them.
std::string NameKey(int preset)
{
    // For example, NameKey(3) gives "name3=". The closing '=' keeps "name1=" from matching a word
    // that begins "name10=".
    std::string key(NameWord);
    key += std::to_string(preset);
    key += '=';
    return key;
}

std::string SystemKey(int item)
{
    std::string key(SystemWord);
    key += std::to_string(item);
    key += '=';
    return key;
}

BOOL TakeValue(const std::string& word, const std::string& key, std::string& value)
{
    // A prefix match: the word "name3=ab" with the key "name3=" leaves "ab" in value; on a
    // mismatch value is left untouched.
    if (word.compare(0, key.size(), key) != 0)
        return FALSE;
    value = word.substr(key.size());
    return TRUE;
}

// The names of one preset, parted by commas: at least one, at most MostNames, none twice.
BOOL DecodeNames(const std::string& text, std::vector<CUnitMarks::Name>& names)
{
    size_t from = 0;
    for (;;) {
        // When no comma is left, comma is npos and the substr runs to the end of the text, so the
        // last piece is read and the loop returns.
        const size_t comma = text.find(',', from);
        CUnitMarks::Name name;
        // Each piece must decode as hex to exactly one name, and must not repeat one already taken
        // or go past MostNames.
        if (!CHexText::Decode(text.substr(from, comma - from), name.data(), name.size()) ||
            std::find(names.begin(), names.end(), name) != names.end() || names.size() == CUnitMarks::MostNames)
            return FALSE;
        names.push_back(name);
        if (comma == std::string::npos)
            return TRUE;
        from = comma + 1;
    }
}

CUnitMarks::Name NameFrom(const BYTE* payload)
{
    CUnitMarks::Name name;
    // The payload must hold at least NameLen bytes.
    std::memcpy(name.data(), payload, CUnitMarks::NameLen);
    return name;
}

CUnitMarks::Values ValuesFrom(const BYTE* payload)
{
    CUnitMarks::Values values;
    std::memcpy(values.data(), payload, CUnitMarks::ValuesLen);
    return values;
}

// The system items a form names, each at most once and in this order: the earlier form's first.
std::vector<int> DecodedItems(CUnitMarks::Form form)
{
    // The earlier form's items come before the role items, so Decode can step over words an old
    // entry still carries.
    std::vector<int> items = form == CUnitMarks::Form::Earlier ? EarlierItems : std::vector<int>{};
    items.insert(items.end(), CUnitMarks::RoleItems().begin(), CUnitMarks::RoleItems().end());
    return items;
}

} // namespace

const std::vector<int>& CUnitMarks::RoleItems()
{
    static const std::vector<int> items{SYS_SPEAKER_ROLES_1, SYS_SPEAKER_ROLES_2};
    return items;
}

const std::vector<int>& CUnitMarks::WrittenItems()
{
    static const std::vector<int> items{SYS_NAME, SYS_SPEAKER_ROLES_1, SYS_SPEAKER_ROLES_2};
    return items;
}

CUnitMarks::Values CUnitMarks::ModelRoles(int item)
{
    Values values{};
    std::lock_guard lock(DataLock);
    // The first role item is the first ValuesLen bytes of system_spk_type and the second is the
    // next ValuesLen; any other item gives zero-filled values.
    if (item == SYS_SPEAKER_ROLES_1)
        std::memcpy(values.data(), system_spk_type, ValuesLen);
    else if (item == SYS_SPEAKER_ROLES_2)
        std::memcpy(values.data(), system_spk_type + ValuesLen, ValuesLen);
    return values;
}

CUnitMarks CUnitMarks::Read()
{
    CUnitMarks unit;
    // One lock covers the tag, the names and the roles, so they come from a single model state.
    std::lock_guard lock(DataLock);
    std::memcpy(unit.m_tag.data(), DeviceTagBytes, TagLen);
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
        unit.AcceptName(n, NameFrom(PresetImage(n) + IMAGE_NAME));
    for (int item : RoleItems())
        unit.m_roles[item] = ModelRoles(item);
    return unit;
}

bool CUnitMarks::WritesName(int item, int preset)
{
    return item == SYS_NAME && preset >= 1 && preset <= MACHINE_PRESET_COUNT;
}

bool CUnitMarks::WritesRoles(int item)
{
    return std::find(RoleItems().begin(), RoleItems().end(), item) != RoleItems().end();
}

void CUnitMarks::TakeWrite(int item, int preset, const BYTE* payload)
{
    // An answered name replaces the whole list with that single name, because the unit now surely
    // holds it.
    if (WritesName(item, preset))
        m_names.at(static_cast<size_t>(preset - 1)) = {NameFrom(payload)};
    else if (WritesRoles(item))
        m_roles[item] = ValuesFrom(payload);
}

// A name on its way is one more the preset may hold; values on their way leave the item unknown.
void CUnitMarks::AcceptWrite(int item, int preset, const BYTE* payload)
{
    if (WritesName(item, preset))
        AcceptName(preset, NameFrom(payload));
    else if (WritesRoles(item))
        m_roles.erase(item);
}

void CUnitMarks::AcceptName(int preset, const Name& name)
{
    std::vector<Name>& names = m_names.at(static_cast<size_t>(preset - 1));
    // A duplicate is skipped, and once a list holds MostNames further names are silently dropped.
    if (std::find(names.begin(), names.end(), name) == names.end() && names.size() < MostNames)
        names.push_back(name);
}

void CUnitMarks::Accept(const CUnitMarks& other)
{
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
        for (const Name& name : other.m_names[static_cast<size_t>(n - 1)])
            AcceptName(n, name);
    // A role survives only where both marks hold the same values: this {item: X} with other {item:
    // Y} loses the item.
    std::erase_if(m_roles, [&other](const auto& role) {
        const auto theirs = other.m_roles.find(role.first);
        return theirs == other.m_roles.end() || theirs->second != role.second;
    });
}

const CUnitMarks::Name& CUnitMarks::NameOf(int preset) const
{
    // The list must be non-empty; for a unit from Read this is the name read.
    return m_names.at(static_cast<size_t>(preset - 1)).at(0);
}

// The recorded marks are this object and the unit just read is the argument. The tags must be
// equal, each read name must be among the recorded possibilities, and each recorded role must be
// read with equal values. A role the record lacks is not required.
bool CUnitMarks::Matches(const CUnitMarks& unit) const
{
    if (m_tag != unit.m_tag)
        return false;
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n) {
        const std::vector<Name>& names = m_names[static_cast<size_t>(n - 1)];
        if (std::find(names.begin(), names.end(), unit.NameOf(n)) == names.end())
            return false;
    }
    return std::all_of(m_roles.begin(), m_roles.end(), [&unit](const auto& required) {
        const auto read = unit.m_roles.find(required.first);
        return read != unit.m_roles.end() && read->second == required.second;
    });
}

std::string CUnitMarks::Encode() const
{
    std::string text = TagWord;
    text += CHexText::Encode(m_tag.data(), TagLen);
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n) {
        text += ' ';
        text += NameKey(n);
        const std::vector<Name>& names = m_names[static_cast<size_t>(n - 1)];
        for (size_t i = 0; i < names.size(); ++i) {
            if (i != 0)
                text += ',';
            text += CHexText::Encode(names[i].data(), NameLen);
        }
    }
    for (const auto& [item, values] : m_roles) {
        text += ' ';
        text += SystemKey(item);
        text += CHexText::Encode(values.data(), ValuesLen);
    }
    return text;
}

// The tag, the six presets' names in order, then the form's system items in order, each at most once.
size_t CUnitMarks::Decode(const std::vector<std::string>& words, Form form, CUnitMarks& marks)
{
    // A return of 0 means the words were not decoded, and the marks may then be partly filled.
    marks = {};
    std::string value;
    // At least the tag word and one word per preset are needed.
    if (words.size() < 1 + MACHINE_PRESET_COUNT || !TakeValue(words[0], TagWord, value) ||
        !CHexText::Decode(value, marks.m_tag.data(), TagLen))
        return 0;
    size_t at = 1;
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n, ++at)
        if (!TakeValue(words[at], NameKey(n), value) || !DecodeNames(value, marks.m_names[static_cast<size_t>(n - 1)]))
            return 0;
    // An item's word is optional: a missing one is skipped without consuming a word, and nothing
    // is consumed once the words run out.
    for (int item : DecodedItems(form)) {
        if (at == words.size() || !TakeValue(words[at], SystemKey(item), value))
            continue;
        Values values;
        if (!CHexText::Decode(value, values.data(), ValuesLen))
            return 0;
        // Only items WritesRoles accepts are stored; the others are checked as hex and passed
        // over, so Matches never requires them.
        if (WritesRoles(item))
            marks.m_roles[item] = values;
        ++at;
    }
    // The count of words consumed, letting the caller find what follows: a tag, six presets and
    // two roles give 9.
    return at;
}
