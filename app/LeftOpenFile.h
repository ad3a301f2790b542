#pragma once
// What transfers cut short left open, unit by unit, in the settings file: one value for each unit
// ("[LeftOpen] Unit1" to "Unit8"), written and removed alone, so that copies of the program sharing
// the file never rewrite or remove each other's units. A value is read only as an entry this
// program writes (the unit's marks, then what may be left open on it); anything else, a repeat of
// another entry, and the values of the file's earlier form are dropped whole and never sent. The
// slots bound how many units can wait for their undoing at once.

#include "app/LeftOpenState.h"
#include "app/UnitMarks.h"
#include "platform/WinTypes.h"

#include <string>
#include <utility>
#include <vector>

class CSettingsStore;

// One unit's entry: how it is known, and what may be left open on it.
struct CLeftOpenEntry
{
    CUnitMarks m_marks;
    CLeftOpenState m_state;
};

class CLeftOpenFile
{
public:
    static constexpr int SlotCount = 8;

    explicit CLeftOpenFile(CSettingsStore& settings);

    // Drops every value that is not an entry, a repeat of an earlier slot's, and the earlier form.
    void DropDamaged();

    // A slot no unit holds (1 to SlotCount), 0 when every one is held; an entry written to a slot,
    // which an empty state removes; a slot removed.
    int FreeSlot();
    void Write(int slot, const CLeftOpenEntry& entry);
    void Remove(int slot);

    // The entries held now, each with its slot, in slot order.
    std::vector<std::pair<int, CLeftOpenEntry>> Entries();

    // The value's text, and reading it back: FALSE for anything but exactly Encode's text.
    static std::string Encode(const CLeftOpenEntry& entry);
    static BOOL Decode(const std::string& text, CLeftOpenEntry& entry);

private:
    static std::string SlotName(int slot);
    BOOL ReadSlot(int slot, std::string& text);

    CSettingsStore& m_settings;
};
