#pragma once
// What transfers cut short left open, unit by unit, in the settings file: one value for each unit
// ("[LeftOpen] Unit1" to "Unit64"), written and removed alone, so that copies of the program sharing
// the file never rewrite or remove each other's units. A value is read only whole as an entry this
// program writes (the unit's marks, what may be left open on it, the work that was cut, and the
// order it was written in), as this program wrote it before it kept the work, or as one of the
// earlier form; anything else in the group, a repeat of another entry, and the
// values of the file's first form are removed whole and never sent. A working day's cuts fit: when
// every slot is held, the entry written longest ago gives way, so the newest cut is never the one
// lost. A slot is picked again over what the file holds when the entry is written, with the other
// copies held off; where they cannot be (one of them stopped while it held them), it writes only its
// own slot or a free one that the stopped copy would not pick. A copy knows its entry by what it
// says, whatever number it carries. Order numbers stay within what is read back: before the next
// would pass the last, the group is numbered afresh.

#include "app/LeftOpenState.h"
#include "app/TransferWork.h"
#include "app/UnitMarks.h"
#include "platform/SettingsStore.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One unit's entry: how it is known, what may be left open on it, when it was written (later
// entries count higher), and the user's work that was cut (none in an entry written before the
// work was kept, or for work that is not the user's).
struct CLeftOpenEntry
{
    CUnitMarks m_marks;
    CLeftOpenState m_state;
    std::uint64_t m_nOrder = 0;
    std::optional<CUnfinishedWork> m_work;
};

// The slot this copy's entry stood in when it was written (0 for none), and the text it wrote, by
// which it is known.
struct CHeldSlot
{
    int m_nSlot = 0;
    std::string m_strText;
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
    static constexpr int SlotCount = 64;

    explicit CLeftOpenFile(CSettingsStore& settings);

    // Removes everything in the group that is not an entry in a slot (another name, another form,
    // a repeat of an earlier slot's), and the earlier form's values.
    void DropDamaged();

    // The unit's entry written, ordered after every other: where this copy's entry (held) stands,
    // numbered afresh or not, else into a slot no unit holds, else over the entry written longest
    // ago; held becomes the slot and text written (slot 0 when none could be taken). FALSE when no
    // slot could be taken or the write did not reach the file (a store that keeps it for the run
    // holds it all the same).
    BOOL Keep(CHeldSlot& held, CLeftOpenEntry entry);
    // This copy's entry removed wherever it stands, numbered afresh or not; FALSE when the file
    // could not be written.
    BOOL Remove(const CHeldSlot& held);
    // TRUE when an entry can be kept now without waiting for another copy; else whenFree is called
    // once, on another thread, when it can.
    BOOL AwaitTurn(std::function<void()> whenFree);

    // The entries held now, in slot order.
    std::vector<CLeftOpenSlot> Entries();

    // The value's text, and reading it back: FALSE for anything but exactly Encode's text (with the
    // work or, as written before it was kept, without) or an entry of the earlier form whole.
    static std::string Encode(const CLeftOpenEntry& entry);
    static BOOL Decode(const std::string& text, CLeftOpenEntry& entry);

private:
    using Values = CSettingsStore::Values;

    static std::string SlotName(int slot);
    // The entries among the group's values, in slot order, and the names that are none (another
    // name, another form, a repeat of an earlier slot's); the slots among names, in order.
    static std::vector<CLeftOpenSlot> EntriesIn(const Values& values);
    static std::vector<std::string> DamagedIn(const Values& values);
    static std::vector<int> SlotsNamed(const std::vector<std::string>& names);
    // The entry put into the group's values where this copy's entry (previous, or the entry itself)
    // stands, else where SlotForNew says.
    static void PlaceIn(Values& values, const std::string& previous, CLeftOpenEntry entry, bool othersHeldOff);
    // The slots no unit holds, lowest first; and the slot a new entry goes to: while the other copies
    // are held off, the lowest free, else the one written longest ago; unheld, the highest free while
    // another is free besides; 0 for none.
    static std::vector<int> FreeSlots(const std::vector<CLeftOpenSlot>& entries);
    static int SlotForNew(const std::vector<CLeftOpenSlot>& entries, bool othersHeldOff);
    // The number after every entry's; the entries numbered afresh from 1 in their order, rewritten
    // into the values; and whether a slot's text is the entry written there, whatever number it
    // carries now.
    static std::uint64_t NextOrder(const std::vector<CLeftOpenSlot>& entries);
    static void RenumberIn(Values& values, std::vector<CLeftOpenSlot>& entries);
    static bool IsSameEntry(const std::string& text, const std::string& written);

    CSettingsStore& m_settings;
};
