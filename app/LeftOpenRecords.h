#pragma once
// What transfers cut short left open, unit by unit: one record for each unit, a file of its own in
// the program's state folder (CRecordFolder), named as its writer's own. Only the copy that wrote a
// record rewrites it, while its transfer lasts; the copy whose connection undoes it removes it. No
// lock, slot or number is shared between copies, so a copy stopped, stalled or killed at any step
// can never remove, replace or shadow another's record.
//
// A record holds one entry: the unit's marks, what may be left open on it, the work that was cut,
// and when it was written (later entries count higher), under a first line that says the record's
// form ("form=2"); a version before wrote the entry alone. It is read only whole as this program
// writes it, as it wrote it before it kept the work, or as one of the earlier form. A record of a
// form this version does not know (one a later version wrote, whatever its length) is left alone,
// neither sent nor removed; one that could not be read stays for a later start, and one of another
// user's is named and left to that user; only one read whole and found malformed, or of this form
// and longer than a record may be, is removed as damaged. A change of the entry's words takes a
// new form number, so that no version reads another's entry as damage or as its own. A working
// day's cuts fit: past the most kept, once a new unit's record is on disk, the records written
// longest ago give way to it, so the newest cut is never the one lost; the record an undoing takes
// over is not counted, and the record of another copy still running never gives way, as that copy
// may be rewriting it.
//
// Earlier versions kept the entries under "[LeftOpen] Unit1" to "Unit64" of the settings file.
// They are moved into records at the first start that can write the state folder, each removed
// from the settings file only once its record is on disk; where none can be written they stay
// there and are still found and undone. Anything else in that group, and the values of the file's
// first form, are removed whole and never sent.

#include "app/LeftOpenState.h"
#include "app/TransferWork.h"
#include "app/UnitMarks.h"
#include "platform/RecordFolder.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CSettingsStore;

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

// Where an entry stands: the record holding it, or the settings value an earlier version kept it in
// (both empty: nowhere).
struct CLeftOpenPlace
{
    std::string m_strRecord;
    std::string m_strSetting;

    bool IsNowhere() const;
};

// An entry as found: where it stands, and what it says.
struct CLeftOpenFound
{
    CLeftOpenPlace m_place;
    CLeftOpenEntry m_entry;
};

class CLeftOpenRecords
{
public:
    // The records kept at most: at least the 64 units the README promises.
    static constexpr int MostKept = 64;

    CLeftOpenRecords(CSettingsStore& settings, const std::string& folder);

    // At start: the damaged records of the program's removed, and those that could not be read
    // named, each in a line on standard error; the temporary files of writers gone removed; the
    // settings file's entries moved.
    void TakeIn();

    // The unit's entry written into this copy's record (a new one when record is empty, which is
    // then named), ordered after every entry this copy wrote; FALSE when it did not reach the disk.
    // takenOver: the record found on the unit whose undoing this is, which its caller removes once
    // the entry is on disk.
    BOOL Keep(std::string& record, CLeftOpenEntry entry, const std::string& takenOver = {});
    // The entry removed wherever it stands; FALSE when it could not be.
    BOOL Remove(const CLeftOpenPlace& place);

    // The entries held now, the newest first; and whether any is, without reading one.
    std::vector<CLeftOpenFound> Entries();
    bool HoldsAny();

    // The entry's text, and reading it back: FALSE for anything but exactly Encode's text (with the
    // work or, as written before it was kept, without) or an entry of the earlier form whole.
    static std::string Encode(const CLeftOpenEntry& entry);
    static BOOL Decode(const std::string& text, CLeftOpenEntry& entry);

private:
    // What a record holds: an entry's text, in this form or the one before; nothing this version
    // reads (a later form); nothing known, as it could not be read; or damage.
    enum class Holds
    {
        Entry,
        LaterForm,
        Unreadable,
        Damage,
    };
    // A record's bytes: the form's line, the entry's text and a line end; and the entry's text and
    // the entry back from a record (an entry's text that does not decode is damage).
    static std::string RecordText(const std::string& entryText);
    static Holds EntryTextOf(const CRecordFolder::CRecord& record, std::string& entryText);
    static Holds DecodeRecord(const CRecordFolder::CRecord& record, CLeftOpenEntry& entry);

    // The records read whole, and the entries among the settings file's values of the group.
    std::vector<CLeftOpenFound> RecordEntries() const;
    static std::vector<CLeftOpenFound> SettingEntriesIn(const std::map<std::string, std::string>& values);
    // The damaged records removed and the unreadable ones named; the settings file's entries moved
    // into records.
    void DropDamagedRecords();
    void MoveFromSettings();
    // Once a new record is on disk: the oldest others give way until no more than the most are kept,
    // the one it takes over not counted; and whether a record may give way, by its writer.
    void GiveWay(const std::string& kept, const std::string& takenOver);
    static bool MayGiveWay(const std::string& record);
    // The next entry's order: after every one this copy wrote, and after the time it is written.
    std::uint64_t NextOrder();

    CSettingsStore& m_settings;
    CRecordFolder m_folder;
    std::uint64_t m_nLastOrder = 0;
};
