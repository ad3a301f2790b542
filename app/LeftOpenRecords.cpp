#include "app/LeftOpenRecords.h"

#include "app/HexText.h"
#include "platform/FileSteps.h"
#include "platform/SettingsStore.h"
#include "protocol/ImageLayout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>

namespace {

// The settings file's group an earlier version kept the entries in, as "Unit1" to "Unit64".
constexpr char LeftOpenKey[] = "LeftOpen";
constexpr char SlotPrefix[] = "Unit";
constexpr int SlotCount = 64;
constexpr char OrderWord[] = "seq=";
// An order is the microsecond a record was written at: 16 digits for centuries to come, and never
// one that overflows.
constexpr size_t MostOrderDigits = 18;
// A file's name, as the notices name it: its bytes, never a folder's separator or a zero.
constexpr size_t MostFileNameBytes = 255;

constexpr char WorkWord[] = "work=";
// The first line of a record: its form. A version before wrote the entry alone, in the form before.
constexpr char FormWord[] = "form=";
constexpr unsigned long RecordForm = 2;

// The work an entry names, as a word of its own, the most its number may be (-1: it has none), and
// whether it may name the file it loads instead.
struct WorkName
{
    TransferWork m_work;
    const char* m_pName;
    int m_nMost;
    bool m_bNamesFile;
};
constexpr WorkName WorkNames[] = {
    {TransferWork::PresetStore, "store", MACHINE_PRESET_COUNT, false},
    {TransferWork::PresetRecall, "recall", MACHINE_PRESET_COUNT, false},
    {TransferWork::PresetFileLoad, "file", -1, true},
    {TransferWork::AllPresetsFileLoad, "allfile", -1, true},
    {TransferWork::AllPresetsFileSave, "allsave", -1, false},
    {TransferWork::FactoryOutputs, "factory", -1, false},
    {TransferWork::OutputEqReset, "eqreset", -1, false},
    {TransferWork::OutputChannelWrite, "output", OUT_CHANNEL_COUNT - 1, false},
};

// The settings file's first form kept one list of closings for every unit of a tag: never read again.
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

bool IsFileName(const std::string& name)
{
    return !name.empty() && name.size() <= MostFileNameBytes && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// "work=<name>" with ":<number>" for a work that has one, or ":<hex>" for the name of the file a
// load sends; empty for work no entry names.
std::string EncodeWork(const CUnfinishedWork& work)
{
    const auto name = std::find_if(std::begin(WorkNames), std::end(WorkNames),
                                   [&work](const WorkName& known) { return known.m_work == work.m_work; });
    if (name == std::end(WorkNames))
        return "";
    std::string word = WorkWord;
    word += name->m_pName;
    if (name->m_nMost >= 0) {
        word += ':';
        word += std::to_string(work.m_nPreset);
    } else if (name->m_bNamesFile && IsFileName(work.m_strFile)) {
        word += ':';
        word += CHexText::Encode(reinterpret_cast<const BYTE*>(work.m_strFile.data()), work.m_strFile.size());
    }
    return word;
}

// What follows the colon: a number of one or two digits, or a file's name in hexadecimal.
CUnfinishedWork ReadWork(const WorkName& known, const std::string& after)
{
    CUnfinishedWork read{known.m_work, 0, {}};
    std::vector<BYTE> bytes;
    if (known.m_nMost >= 0 && !after.empty() && after.size() <= 2 &&
        std::all_of(after.begin(), after.end(), [](char c) { return c >= '0' && c <= '9'; }))
        read.m_nPreset = std::stoi(after);
    else if (known.m_bNamesFile && CHexText::Decode(after, bytes))
        read.m_strFile.assign(bytes.begin(), bytes.end());
    return read;
}

// The work word, when the last word is one, read back only as EncodeWork writes it.
BOOL DecodeWork(std::vector<std::string>& words, std::optional<CUnfinishedWork>& work)
{
    work.reset();
    const std::string prefix(WorkWord);
    if (words.empty() || words.back().compare(0, prefix.size(), prefix) != 0)
        return TRUE;
    const std::string word = words.back();
    words.pop_back();
    const size_t colon = word.find(':');
    const std::string name = word.substr(prefix.size(), colon == std::string::npos ? colon : colon - prefix.size());
    const std::string after = colon == std::string::npos ? "" : word.substr(colon + 1);
    for (const WorkName& known : WorkNames) {
        if (name != known.m_pName)
            continue;
        const CUnfinishedWork read = ReadWork(known, after);
        if (read.m_nPreset > std::max(known.m_nMost, 0) || EncodeWork(read) != word)
            return FALSE;
        work = read;
        return TRUE;
    }
    return FALSE;
}

// ---- The settings file's group an earlier version kept ----

// The group's values, each name with its text.
using GroupValuesMap = std::map<std::string, std::string>;

std::string SlotName(int slot)
{
    std::string name(SlotPrefix);
    name += std::to_string(slot);
    return name;
}

// The slots among the group's names, in order.
std::vector<int> SlotsNamed(const GroupValuesMap& values)
{
    const std::string prefix(SlotPrefix);
    std::vector<int> named;
    for (const auto& [name, text] : values) {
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

// The group's values by name: only a slot's is read, since nothing else in the group is ever an
// entry, so that a group of many foreign values costs no more than one of a few.
GroupValuesMap GroupValues(CSettingsStore& settings)
{
    GroupValuesMap values;
    std::vector<std::string> names;
    if (!settings.ValueNames(LeftOpenKey, names))
        return values;
    for (const std::string& name : names)
        values[name];
    for (int slot : SlotsNamed(values))
        settings.ReadValue(LeftOpenKey, SlotName(slot), values[SlotName(slot)]);
    return values;
}

// Later entries first; of two written at one moment, the one whose record or value comes first.
void NewestFirst(std::vector<CLeftOpenFound>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const CLeftOpenFound& a, const CLeftOpenFound& b) {
        return a.m_entry.m_nOrder > b.m_entry.m_nOrder;
    });
}

} // namespace

bool CLeftOpenPlace::IsNowhere() const
{
    return m_strRecord.empty() && m_strSetting.empty();
}

CLeftOpenRecords::CLeftOpenRecords(CSettingsStore& settings, const std::string& folder)
    : m_settings(settings), m_folder(folder)
{
}

void CLeftOpenRecords::TakeIn()
{
    m_folder.SweepTemporary();
    DropDamagedRecords();
    MoveFromSettings();
}

// Nothing is sent from a record that is not whole in a form this version writes: one of the
// program's own by its name, read whole and found malformed, goes, and the user can see which. One
// that could not be read may be whole, and one of a later form is a later version's: both stay. A
// file of another user's under a record's name is never this user's to read or undo: it is named,
// so that the cut it may hold is not lost without a word.
void CLeftOpenRecords::DropDamagedRecords()
{
    for (const CRecordFolder::CRecord& record : m_folder.Records()) {
        const std::string path = m_folder.Path() + '/' + record.m_strName;
        CLeftOpenEntry entry;
        switch (DecodeRecord(record, entry)) {
        case Holds::Unreadable:
            std::fprintf(stderr, "VYJ-W58T: could not read the record %s of a cut transfer (%s); it stays for a later start\n",
                         path.c_str(), std::strerror(record.m_nError));
            break;
        case Holds::Damage:
            if (m_folder.Remove(record.m_strName))
                std::fprintf(stderr, "VYJ-W58T: removed the damaged record %s of a cut transfer\n", path.c_str());
            break;
        case Holds::Entry:
        case Holds::LaterForm: break;
        }
    }
    for (const std::string& name : m_folder.OtherUsersNames())
        std::fprintf(stderr, "VYJ-W58T: the record %s/%s of a cut transfer is another user's; it is left to that user\n",
                     m_folder.Path().c_str(), name.c_str());
}

// Each entry's value goes only once its record is on disk, so a start that cannot write the folder
// keeps it where it is; one already moved by a start whose removal did not reach the settings file
// is not written twice. The group is emptied in one change and what stays written back (at most
// its slots), so that a group of many foreign values costs no more than one of a few.
void CLeftOpenRecords::MoveFromSettings()
{
    for (const char* name : EarlierValues) {
        std::string text;
        if (m_settings.ReadValue(EarlierKey, name, text))
            m_settings.DeleteValue(EarlierKey, name);
    }
    const GroupValuesMap values = GroupValues(m_settings);
    if (values.empty())
        return;
    std::vector<std::string> written;
    for (const CRecordFolder::CRecord& record : m_folder.Records()) {
        std::string entryText;
        if (EntryTextOf(record, entryText) == Holds::Entry)
            written.push_back(entryText);
    }
    GroupValuesMap staying;
    for (const CLeftOpenFound& entry : SettingEntriesIn(values)) {
        const std::string& text = values.at(entry.m_place.m_strSetting);
        std::string record;
        const bool moved = std::find(written.begin(), written.end(), text) != written.end() ||
                           m_folder.Create(RecordText(text), record);
        if (!moved)
            staying[entry.m_place.m_strSetting] = text;
    }
    if (staying.size() == values.size())
        return;
    m_settings.DeleteKey(LeftOpenKey);
    if (!staying.empty())
        m_settings.CreateKey(LeftOpenKey);
    for (const auto& [name, text] : staying)
        m_settings.WriteValue(LeftOpenKey, name, text);
}

// A repeat of an earlier slot's text is no entry of its own.
std::vector<CLeftOpenFound> CLeftOpenRecords::SettingEntriesIn(const GroupValuesMap& values)
{
    std::vector<CLeftOpenFound> entries;
    std::vector<std::string> texts;
    for (int slot : SlotsNamed(values)) {
        CLeftOpenFound entry;
        entry.m_place.m_strSetting = SlotName(slot);
        const std::string& text = values.at(entry.m_place.m_strSetting);
        if (std::find(texts.begin(), texts.end(), text) == texts.end() && Decode(text, entry.m_entry)) {
            texts.push_back(text);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

std::vector<CLeftOpenFound> CLeftOpenRecords::RecordEntries() const
{
    std::vector<CLeftOpenFound> entries;
    for (const CRecordFolder::CRecord& record : m_folder.Records()) {
        CLeftOpenFound entry;
        entry.m_place.m_strRecord = record.m_strName;
        if (DecodeRecord(record, entry.m_entry) == Holds::Entry)
            entries.push_back(std::move(entry));
    }
    return entries;
}

// The settings file holds entries only where the start could not move them.
std::vector<CLeftOpenFound> CLeftOpenRecords::Entries()
{
    std::vector<CLeftOpenFound> entries = RecordEntries();
    for (CLeftOpenFound& setting : SettingEntriesIn(GroupValues(m_settings)))
        entries.push_back(std::move(setting));
    NewestFirst(entries);
    return entries;
}

bool CLeftOpenRecords::HoldsAny()
{
    std::vector<std::string> names;
    return !m_folder.Names().empty() || (m_settings.ValueNames(LeftOpenKey, names) && !names.empty());
}

// A record of this copy's is rewritten in place; a new one never takes the place of anything.
BOOL CLeftOpenRecords::Keep(std::string& record, CLeftOpenEntry entry, const std::string& takenOver)
{
    entry.m_nOrder = NextOrder();
    const std::string text = RecordText(Encode(entry));
    if (!record.empty())
        return m_folder.Write(record, text) ? TRUE : FALSE;
    if (!m_folder.Create(text, record))
        return FALSE;
    GiveWay(record, takenOver);
    return TRUE;
}

// Only a new unit's record makes one more: the records written longest ago give way to it, and
// only once it is on disk, so that a write that fails costs no cut. The record the new one takes
// over is on its way out, so it is not counted, and one the new record's unit never had (it
// undoes a cut found on it) costs no other unit's cut.
void CLeftOpenRecords::GiveWay(const std::string& kept, const std::string& takenOver)
{
    std::vector<std::string> names = m_folder.Names();
    std::erase(names, takenOver);
    if (names.size() <= static_cast<size_t>(MostKept))
        return;
    std::vector<CLeftOpenFound> entries = RecordEntries();
    std::erase_if(entries, [&](const CLeftOpenFound& entry) {
        const std::string& name = entry.m_place.m_strRecord;
        return name == kept || name == takenOver || !MayGiveWay(name);
    });
    NewestFirst(entries);
    size_t over = names.size() - static_cast<size_t>(MostKept);
    for (auto oldest = entries.rbegin(); oldest != entries.rend() && over > 0; ++oldest, --over)
        m_folder.Remove(oldest->m_place.m_strRecord);
}

// Another copy still running may be rewriting its record as its transfer goes on: only a gone
// writer's record gives way, or one of this copy's own, which rewrites no record but the unit's it
// is connected to.
bool CLeftOpenRecords::MayGiveWay(const std::string& record)
{
    CWriterMark writer;
    return CRecordFolder::WriterOf(record, writer) && (writer.IsGone() || writer.IsThisProcess());
}

std::uint64_t CLeftOpenRecords::NextOrder()
{
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    m_nLastOrder = std::max(m_nLastOrder + 1, static_cast<std::uint64_t>(std::max<std::int64_t>(now.count(), 1)));
    return m_nLastOrder;
}

BOOL CLeftOpenRecords::Remove(const CLeftOpenPlace& place)
{
    bool removed = place.m_strRecord.empty() || m_folder.Remove(place.m_strRecord);
    if (!place.m_strSetting.empty())
        removed = m_settings.DeleteValue(LeftOpenKey, place.m_strSetting) && removed;
    return removed ? TRUE : FALSE;
}

std::string CLeftOpenRecords::RecordText(const std::string& entryText)
{
    return FormWord + std::to_string(RecordForm) + '\n' + entryText + '\n';
}

// The form's line, when the record has one, names its form; without one it is of the form before,
// the entry's line alone. Either way the entry is the one line that follows, and then the end. A
// later form is judged by its first line alone, however long the record: what follows is that
// version's, this one knows nothing of its length.
CLeftOpenRecords::Holds CLeftOpenRecords::EntryTextOf(const CRecordFolder::CRecord& record, std::string& entryText)
{
    if (record.m_eReading == CRecordFolder::Reading::Unreadable)
        return Holds::Unreadable;
    std::string_view text = record.m_strText;
    const std::string_view formWord = FormWord;
    if (text.substr(0, formWord.size()) == formWord) {
        const size_t end = text.find('\n');
        unsigned long form = 0;
        if (end == std::string_view::npos ||
            !CFileSteps::ParseNumber(text.substr(formWord.size(), end - formWord.size()), form) || form < RecordForm)
            return Holds::Damage;
        if (form > RecordForm)
            return Holds::LaterForm;
        text.remove_prefix(end + 1);
    }
    if (record.m_eReading == CRecordFolder::Reading::TooLong)
        return Holds::Damage;
    if (text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1)
        return Holds::Damage;
    entryText = text.substr(0, text.size() - 1);
    return Holds::Entry;
}

CLeftOpenRecords::Holds CLeftOpenRecords::DecodeRecord(const CRecordFolder::CRecord& record, CLeftOpenEntry& entry)
{
    std::string entryText;
    const Holds holds = EntryTextOf(record, entryText);
    return holds != Holds::Entry || Decode(entryText, entry) ? holds : Holds::Damage;
}

std::string CLeftOpenRecords::Encode(const CLeftOpenEntry& entry)
{
    std::string text = entry.m_marks.Encode();
    text += ' ';
    text += entry.m_state.Encode();
    if (entry.m_work && !EncodeWork(*entry.m_work).empty()) {
        text += ' ';
        text += EncodeWork(*entry.m_work);
    }
    text += ' ';
    text += OrderWord;
    text += std::to_string(entry.m_nOrder);
    return text;
}

BOOL CLeftOpenRecords::Decode(const std::string& text, CLeftOpenEntry& entry)
{
    std::vector<std::string> words = Words(text);
    entry.m_work.reset();
    if (!DecodeOrder(words, entry.m_nOrder) || (entry.m_nOrder != 0 && !DecodeWork(words, entry.m_work)))
        return FALSE;
    const CUnitMarks::Form form = entry.m_nOrder != 0 ? CUnitMarks::Form::Current : CUnitMarks::Form::Earlier;
    const size_t marks = CUnitMarks::Decode(words, form, entry.m_marks);
    return marks != 0 &&
           CLeftOpenState::Decode(std::vector<std::string>(words.begin() + static_cast<long>(marks), words.end()),
                                  entry.m_state);
}
