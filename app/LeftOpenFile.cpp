#include "app/LeftOpenFile.h"

#include "platform/SettingsStore.h"
#include "protocol/ImageLayout.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char LeftOpenKey[] = "LeftOpen";
constexpr char SlotPrefix[] = "Unit";
constexpr char OrderWord[] = "seq=";
// Enough digits for any count of writes, and never one that overflows; the group is numbered
// afresh before a new entry's number would pass the last.
constexpr size_t MostOrderDigits = 18;
constexpr std::uint64_t LastOrder = 999'999'999'999'999'999;

constexpr char WorkWord[] = "work=";

// The work an entry names, as a word of its own, and the most its number may be (-1: it has none).
struct WorkName
{
    TransferWork m_work;
    const char* m_pName;
    int m_nMost;
};
constexpr WorkName WorkNames[] = {
    {TransferWork::PresetStore, "store", MACHINE_PRESET_COUNT},
    {TransferWork::PresetRecall, "recall", MACHINE_PRESET_COUNT},
    {TransferWork::PresetFileLoad, "file", -1},
    {TransferWork::AllPresetsFileLoad, "allfile", -1},
    {TransferWork::AllPresetsFileSave, "allsave", -1},
    {TransferWork::FactoryOutputs, "factory", -1},
    {TransferWork::OutputEqReset, "eqreset", -1},
    {TransferWork::OutputChannelWrite, "output", OUT_CHANNEL_COUNT - 1},
};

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

// "work=<name>" with ":<number>" for a work that has one; empty for work no entry names.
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
    }
    return word;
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
    const std::string digits = colon == std::string::npos ? "" : word.substr(colon + 1);
    for (const WorkName& known : WorkNames) {
        if (name != known.m_pName)
            continue;
        const bool numbered = !digits.empty() && digits.size() <= 2 &&
                              std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        const CUnfinishedWork read{known.m_work, numbered ? std::stoi(digits) : 0};
        if (read.m_nPreset > std::max(known.m_nMost, 0) || EncodeWork(read) != word)
            return FALSE;
        work = read;
        return TRUE;
    }
    return FALSE;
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

std::vector<int> CLeftOpenFile::FreeSlots(const std::vector<CLeftOpenSlot>& entries)
{
    std::vector<int> free;
    for (int slot = 1; slot <= SlotCount; ++slot)
        if (std::none_of(entries.begin(), entries.end(), [slot](const CLeftOpenSlot& e) { return e.m_nSlot == slot; }))
            free.push_back(slot);
    return free;
}

// A copy that holds the others off picks the lowest free slot, and may be stopped between its pick
// and its write: unheld, a copy takes the highest free slot, and only while another is free too, so
// that it never writes the slot the holder is about to.
int CLeftOpenFile::SlotForNew(const std::vector<CLeftOpenSlot>& entries, bool othersHeldOff)
{
    const std::vector<int> free = FreeSlots(entries);
    if (!othersHeldOff)
        return free.size() >= 2 ? free.back() : 0;
    if (!free.empty())
        return free.front();
    return std::min_element(entries.begin(), entries.end(), [](const CLeftOpenSlot& a, const CLeftOpenSlot& b) {
               return a.m_entry.m_nOrder < b.m_entry.m_nOrder;
           })->m_nSlot;
}

// The order and the slot are decided over the group's values as the file holds them when the entry
// is written, where this copy's entry is known by what it says, whatever number it carries: the one
// it held or the one it writes.
BOOL CLeftOpenFile::Keep(CHeldSlot& held, CLeftOpenEntry entry)
{
    const std::string previous = held.m_strText;
    const BOOL reached = m_settings.UpdateValues(LeftOpenKey, [previous, entry](Values& values, bool othersHeldOff) {
        PlaceIn(values, previous, entry, othersHeldOff);
    });
    held = {0, Encode(entry)};
    for (const CLeftOpenSlot& kept : Entries())
        if (IsSameEntry(kept.m_strText, held.m_strText))
            held = {kept.m_nSlot, kept.m_strText};
    return reached && held.m_nSlot != 0;
}

// The entry ordered after every other, numbered afresh where the next number would pass the last
// and the others are held off: unheld, the others' numbers are left as they are, and the entry
// takes the last number, which reads back and is ordered with the newest. It goes where this copy's
// entry stands, else where SlotForNew says. Made again over its own outcome it changes nothing.
void CLeftOpenFile::PlaceIn(Values& values, const std::string& previous, CLeftOpenEntry entry, bool othersHeldOff)
{
    const std::string written = Encode(entry);
    std::vector<CLeftOpenSlot> others;
    int slot = 0;
    for (const CLeftOpenSlot& standing : EntriesIn(values)) {
        if (!IsSameEntry(standing.m_strText, written) && (previous.empty() || !IsSameEntry(standing.m_strText, previous)))
            others.push_back(standing);
        else if (slot == 0)
            slot = standing.m_nSlot;
        else
            values.erase(SlotName(standing.m_nSlot));
    }
    if (othersHeldOff && NextOrder(others) > LastOrder)
        RenumberIn(values, others);
    entry.m_nOrder = std::min(NextOrder(others), LastOrder);
    if (slot == 0)
        slot = SlotForNew(others, othersHeldOff);
    if (slot != 0)
        values[SlotName(slot)] = Encode(entry);
}

std::uint64_t CLeftOpenFile::NextOrder(const std::vector<CLeftOpenSlot>& entries)
{
    std::uint64_t next = 1;
    for (const CLeftOpenSlot& other : entries)
        next = std::max(next, other.m_entry.m_nOrder + 1);
    return next;
}

// The entries numbered 1 upwards in the order they were written (in slot order where two carry
// one number), each slot rewritten with its own unit and state.
void CLeftOpenFile::RenumberIn(Values& values, std::vector<CLeftOpenSlot>& entries)
{
    std::vector<CLeftOpenSlot*> byOrder;
    for (CLeftOpenSlot& entry : entries)
        byOrder.push_back(&entry);
    std::stable_sort(byOrder.begin(), byOrder.end(), [](const CLeftOpenSlot* a, const CLeftOpenSlot* b) {
        return a->m_entry.m_nOrder < b->m_entry.m_nOrder;
    });
    std::uint64_t order = 0;
    for (CLeftOpenSlot* entry : byOrder) {
        entry->m_entry.m_nOrder = ++order;
        entry->m_strText = Encode(entry->m_entry);
        values[SlotName(entry->m_nSlot)] = entry->m_strText;
    }
}

// An entry renumbered by another copy is still the one written: its unit and state are.
bool CLeftOpenFile::IsSameEntry(const std::string& text, const std::string& written)
{
    const std::string order = std::string(" ") + OrderWord;
    return text.substr(0, text.rfind(order)) == written.substr(0, written.rfind(order));
}

BOOL CLeftOpenFile::Remove(const CHeldSlot& held)
{
    if (held.m_strText.empty())
        return TRUE;
    return m_settings.UpdateValues(LeftOpenKey, [written = held.m_strText](Values& values, bool) {
        for (const CLeftOpenSlot& standing : EntriesIn(values))
            if (IsSameEntry(standing.m_strText, written))
                values.erase(SlotName(standing.m_nSlot));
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
    if (entry.m_work && !EncodeWork(*entry.m_work).empty()) {
        text += ' ';
        text += EncodeWork(*entry.m_work);
    }
    text += ' ';
    text += OrderWord;
    text += std::to_string(entry.m_nOrder);
    return text;
}

BOOL CLeftOpenFile::Decode(const std::string& text, CLeftOpenEntry& entry)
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
