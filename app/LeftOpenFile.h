#pragma once
// What transfers cut short left open, unit by unit, in the settings file: one value for each unit
// ("[LeftOpen] Unit1" to "Unit8"), written and removed alone, so that copies of the program sharing
// the file never rewrite or remove each other's units. A value is read only as an entry this
// program writes (the unit's marks, what may be left open on it, and the order it was written
// in); anything else in the group, a repeat of another entry, and the values of the file's earlier
// form are removed whole and never sent. When every slot is held, the entry written longest ago
// gives way: the newest cut is never the one lost.

#include "app/LeftOpenState.h"
#include "app/UnitMarks.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CSettingsStore;

// One unit's entry: how it is known, what may be left open on it, and when it was written (later
// entries count higher).
struct CLeftOpenEntry
{
    CUnitMarks m_marks;
    CLeftOpenState m_state;
    std::uint64_t m_nOrder = 0;
};

// An entry as the file holds it: its slot and its text.
struct CLeftOpenSlot
{
    int m_nSlot = 0;
    CLeftOpenEntry m_entry;
    std::string m_strText;
};

class CLeftOpenFile
{
public:
    static constexpr int SlotCount = 8;

    explicit CLeftOpenFile(CSettingsStore& settings);

    // Removes everything in the group that is not an entry in a slot (another name, another form,
    // a repeat of an earlier slot's), and the earlier form's values.
    void DropDamaged();

    // The unit's entry written, ordered after every other: into slot while it still holds held (the
    // text this copy wrote there last), else into a slot no unit holds, else over the entry written
    // longest ago. The slot used, and written its text; FALSE when the write did not reach the
    // file (a store that keeps it for the run holds it all the same).
    BOOL Keep(int& slot, const std::string& held, CLeftOpenEntry entry, std::string& written);
    // The entry removed while its slot still holds held; FALSE when the file could not be written.
    BOOL Remove(int slot, const std::string& held);

    // The entries held now, in slot order.
    std::vector<CLeftOpenSlot> Entries();

    // The value's text, and reading it back: FALSE for anything but exactly Encode's text.
    static std::string Encode(const CLeftOpenEntry& entry);
    static BOOL Decode(const std::string& text, CLeftOpenEntry& entry);

private:
    static std::string SlotName(int slot);
    // The names in the group that are not an entry, a repeat of an earlier slot's included.
    std::vector<std::string> Damaged();
    // The slot a new entry goes to: one no unit holds, else the one written longest ago.
    static int SlotForNew(const std::vector<CLeftOpenSlot>& entries);

    CSettingsStore& m_settings;
};
