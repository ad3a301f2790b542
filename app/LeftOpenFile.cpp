#include "app/LeftOpenFile.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace {

constexpr char LeftOpenKey[] = "LeftOpen";
constexpr char SlotPrefix[] = "Unit";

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

} // namespace

CLeftOpenFile::CLeftOpenFile(CSettingsStore& settings) : m_settings(settings)
{
}

std::string CLeftOpenFile::SlotName(int slot)
{
    return SlotPrefix + std::to_string(slot);
}

BOOL CLeftOpenFile::ReadSlot(int slot, std::string& text)
{
    return m_settings.ReadValue(LeftOpenKey, SlotName(slot), text);
}

void CLeftOpenFile::DropDamaged()
{
    for (const char* name : EarlierValues) {
        std::string text;
        if (m_settings.ReadValue(EarlierKey, name, text))
            m_settings.DeleteValue(EarlierKey, name);
    }
    std::vector<std::string> seen;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        std::string text;
        if (!ReadSlot(slot, text))
            continue;
        CLeftOpenEntry entry;
        if (!Decode(text, entry) || std::find(seen.begin(), seen.end(), text) != seen.end())
            Remove(slot);
        else
            seen.push_back(text);
    }
}

int CLeftOpenFile::FreeSlot()
{
    for (int slot = 1; slot <= SlotCount; ++slot) {
        std::string text;
        if (!ReadSlot(slot, text))
            return slot;
    }
    return 0;
}

void CLeftOpenFile::Write(int slot, const CLeftOpenEntry& entry)
{
    if (entry.m_state.IsEmpty()) {
        Remove(slot);
        return;
    }
    m_settings.CreateKey(LeftOpenKey);
    m_settings.WriteValue(LeftOpenKey, SlotName(slot), Encode(entry));
}

void CLeftOpenFile::Remove(int slot)
{
    m_settings.DeleteValue(LeftOpenKey, SlotName(slot));
}

std::vector<std::pair<int, CLeftOpenEntry>> CLeftOpenFile::Entries()
{
    std::vector<std::pair<int, CLeftOpenEntry>> entries;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        std::string text;
        CLeftOpenEntry entry;
        if (ReadSlot(slot, text) && Decode(text, entry))
            entries.emplace_back(slot, entry);
    }
    return entries;
}

std::string CLeftOpenFile::Encode(const CLeftOpenEntry& entry)
{
    return entry.m_marks.Encode() + " " + entry.m_state.Encode();
}

BOOL CLeftOpenFile::Decode(const std::string& text, CLeftOpenEntry& entry)
{
    const std::vector<std::string> words = Words(text);
    const size_t marks = CUnitMarks::Decode(words, entry.m_marks);
    return marks != 0 &&
           CLeftOpenState::Decode(std::vector<std::string>(words.begin() + static_cast<long>(marks), words.end()),
                                  entry.m_state);
}
