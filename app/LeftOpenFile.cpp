#include "app/LeftOpenFile.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace {

constexpr char LeftOpenKey[] = "LeftOpen";
constexpr char SlotPrefix[] = "Unit";
constexpr char OrderWord[] = "seq=";
// Enough digits for any count of writes, and never one that overflows.
constexpr size_t MostOrderDigits = 18;

// The file's earlier form kept one list of closings for every unit of a tag: never read again.
constexpr char EarlierKey[] = "Device";
constexpr char EarlierValues[][12] = {"LeftOpen", "LeftOpenTag"};

// The words of a text parted by single spaces; an empty word (a leading, trailing or doubled space)
// is kept, so that such a text reads back as something Encode never wrote.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    size_t from = 0;
    for (size_t space = text.find(' '); ; space = text.find(' ', from)) {
        words.push_back(text.substr(from, space - from));
        if (space == std::string::npos)
            return words;
        from = space + 1;
    }
}

// The order of an entry, written as Encode writes it: decimal digits from 1, no leading zero. An
// entry of the earlier form has none (0) and counts as the oldest.
BOOL DecodeOrder(std::vector<std::string>& words, std::uint64_t& order)
{
    order = 0;
    const std::string prefix(OrderWord);
    if (words.empty() || words.back().compare(0, prefix.size(), prefix) != 0)
        return TRUE;
    const std::string digits = words.back().substr(prefix.size());
    words.pop_back();
    if (digits.empty() || digits.size() > MostOrderDigits || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return FALSE;
    order = std::stoull(digits);
    return TRUE;
}

} // namespace

CLeftOpenFile::CLeftOpenFile(CSettingsStore& settings) : m_settings(settings)
{
}

std::string CLeftOpenFile::SlotName(int slot)
{
    std::string name(SlotPrefix);
    name += std::to_string(slot);
    return name;
}

// Decided again over what the file holds when it is written: a slot another copy has written a whole
// entry into since is left to it.
void CLeftOpenFile::DropDamaged()
{
    for (const char* name : EarlierValues) {
        std::string text;
        if (m_settings.ReadValue(EarlierKey, name, text))
            m_settings.DeleteValue(EarlierKey, name);
    }
    m_settings.UpdateValues(LeftOpenKey, [](Values& values, bool) {
        for (const std::string& name : DamagedIn(values))
            values.erase(name);
    });
}

std::vector<std::string> CLeftOpenFile::DamagedIn(const Values& values)
{
    std::vector<std::string> damaged;
    for (const auto& [name, text] : values)
        damaged.push_back(name);
    for (const CLeftOpenSlot& entry : EntriesIn(values))
        std::erase(damaged, SlotName(entry.m_nSlot));
    return damaged;
}

// Only the slots the group holds are read: a start or a write costs what the units cut cost.
std::vector<int> CLeftOpenFile::SlotsNamed(const std::vector<std::string>& names)
{
    const std::string prefix(SlotPrefix);
    std::vector<int> named;
    for (const std::string& name : names) {
        const std::string digits = name.substr(std::min(name.size(), prefix.size()));
        if (name.compare(0, prefix.size(), prefix) != 0 || digits.empty() || digits.size() > 2 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int slot = std::stoi(digits);
        if (slot >= 1 && slot <= SlotCount && SlotName(slot) == name)
            named.push_back(slot);
    }
    std::sort(named.begin(), named.end());
    return named;
}

int CLeftOpenFile::SlotForNew(const std::vector<CLeftOpenSlot>& entries, bool othersHeldOff)
{
    for (int slot = 1; slot <= SlotCount; ++slot)
        if (std::none_of(entries.begin(), entries.end(), [slot](const CLeftOpenSlot& e) { return e.m_nSlot == slot; }))
            return slot;
    if (!othersHeldOff)
        return 0;
    return std::min_element(entries.begin(), entries.end(), [](const CLeftOpenSlot& a, const CLeftOpenSlot& b) {
               return a.m_entry.m_nOrder < b.m_entry.m_nOrder;
           })->m_nSlot;
}

// The order is taken once, over what this copy holds; the slot is decided again over what the file
// holds when the entry is written, where this copy's entry is known by its text, the one it held or
// the one it writes.
BOOL CLeftOpenFile::Keep(CHeldSlot& held, CLeftOpenEntry entry)
{
    entry.m_nOrder = 1;
    for (const CLeftOpenSlot& other : Entries())
        entry.m_nOrder = std::max(entry.m_nOrder, other.m_entry.m_nOrder + 1);
    const std::string text = Encode(entry);
    const std::string previous = held.m_strText;
    const BOOL reached = m_settings.UpdateValues(LeftOpenKey, [previous, text](Values& values, bool othersHeldOff) {
        PlaceIn(values, previous, text, othersHeldOff);
    });
    held = {SlotHolding(text), text};
    return reached && held.m_nSlot != 0;
}

// The entry goes where this copy's entry stands, and only there; else where SlotForNew says.
void CLeftOpenFile::PlaceIn(Values& values, const std::string& previous, const std::string& text, bool othersHeldOff)
{
    const std::vector<CLeftOpenSlot> entries = EntriesIn(values);
    int slot = 0;
    for (const CLeftOpenSlot& entry : entries) {
        if (entry.m_strText != text && (previous.empty() || entry.m_strText != previous))
            continue;
        if (slot == 0)
            slot = entry.m_nSlot;
        else
            values.erase(SlotName(entry.m_nSlot));
    }
    if (slot == 0)
        slot = SlotForNew(entries, othersHeldOff);
    if (slot != 0)
        values[SlotName(slot)] = text;
}

int CLeftOpenFile::SlotHolding(const std::string& text)
{
    for (const CLeftOpenSlot& entry : Entries())
        if (entry.m_strText == text)
            return entry.m_nSlot;
    return 0;
}

BOOL CLeftOpenFile::Remove(const CHeldSlot& held)
{
    if (held.m_strText.empty())
        return TRUE;
    return m_settings.UpdateValues(LeftOpenKey, [text = held.m_strText](Values& values, bool) {
        std::erase_if(values, [&text](const auto& value) { return value.second == text; });
    });
}

BOOL CLeftOpenFile::AwaitTurn(std::function<void()> whenFree)
{
    return m_settings.AwaitValues(LeftOpenKey, std::move(whenFree));
}

std::vector<CLeftOpenSlot> CLeftOpenFile::Entries()
{
    std::vector<std::string> names;
    if (!m_settings.ValueNames(LeftOpenKey, names))
        return {};
    Values values;
    for (const std::string& name : names)
        m_settings.ReadValue(LeftOpenKey, name, values[name]);
    return EntriesIn(values);
}

// A repeat of an earlier slot's text is no entry of its own.
std::vector<CLeftOpenSlot> CLeftOpenFile::EntriesIn(const Values& values)
{
    std::vector<std::string> names;
    for (const auto& [name, text] : values)
        names.push_back(name);
    std::vector<CLeftOpenSlot> entries;
    for (int slot : SlotsNamed(names)) {
        CLeftOpenSlot entry;
        entry.m_nSlot = slot;
        entry.m_strText = values.at(SlotName(slot));
        const bool repeat = std::any_of(entries.begin(), entries.end(),
                                        [&entry](const CLeftOpenSlot& e) { return e.m_strText == entry.m_strText; });
        if (!repeat && Decode(entry.m_strText, entry.m_entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::string CLeftOpenFile::Encode(const CLeftOpenEntry& entry)
{
    std::string text = entry.m_marks.Encode();
    text += ' ';
    text += entry.m_state.Encode();
    text += ' ';
    text += OrderWord;
    text += std::to_string(entry.m_nOrder);
    return text;
}

BOOL CLeftOpenFile::Decode(const std::string& text, CLeftOpenEntry& entry)
{
    std::vector<std::string> words = Words(text);
    if (!DecodeOrder(words, entry.m_nOrder))
        return FALSE;
    const CUnitMarks::Form form = entry.m_nOrder != 0 ? CUnitMarks::Form::Current : CUnitMarks::Form::Earlier;
    const size_t marks = CUnitMarks::Decode(words, form, entry.m_marks);
    return marks != 0 &&
           CLeftOpenState::Decode(std::vector<std::string>(words.begin() + static_cast<long>(marks), words.end()),
                                  entry.m_state);
}
