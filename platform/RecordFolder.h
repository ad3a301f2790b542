#pragma once
// A folder of small records, each a file of its own written whole by one process, which no other
// process replaces: the program's state folder ($XDG_STATE_HOME/VYJ-W58T, else
// ~/.local/state/VYJ-W58T). Copies of the program share the folder without a lock: a record's name
// carries its writer's mark (CWriterMark: the boot, the process and a count), which no other
// process in this boot or another can repeat, and a new record never takes the place of anything
// standing under its name, so that a copy stopped, stalled or killed at any step of its write can
// never remove, replace or shadow another copy's record, nor one left from before a reboot.
//
// A record is written to a temporary file of the folder, flushed to disk, and renamed into place,
// and the folder is flushed after; a temporary file whose writer is gone is removed at the next
// sweep. A reader sees a record whole or not at all.
//
// Only what is the program's is read, replaced or removed: a regular file of this user's, named
// exactly as records are named, opened without following a link and without waiting (a FIFO of the
// name is never opened), in a folder of this user's that is no link. Anything else in the folder is
// left alone.

#include "platform/WriterMark.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CRecordFolder
{
public:
    // The most a record may hold; a longer file of a record's name reads as too long.
    static constexpr std::size_t MostBytes = 4096;

    // The folder the environment names now; "" when the user has no home folder and no state home.
    static std::string DefaultPath();
    explicit CRecordFolder(std::string path = DefaultPath());

    const std::string& Path() const;

    // A name for a new record of this process's, never given before by any process: "record-" and
    // a new writer's mark; whether a name is formed exactly as those are, or as a version before
    // formed them ("record-<pid>-<start>-<count>", with no boot), whose records are read too; and
    // the writer such a name names (an earlier name's boot unknown).
    std::string NewName();
    static bool IsRecordName(const std::string& name);
    static bool WriterOf(const std::string& name, CWriterMark& writer);

    // How a record read: whole, longer than MostBytes (its text then its first MostBytes bytes, so
    // that a reader can still tell what it begins with), or not at all: it could not be opened or
    // read (no permission, no descriptor or memory left, an input error), its text empty and the
    // system's error number kept.
    enum class Reading
    {
        Whole,
        TooLong,
        Unreadable,
    };
    struct CRecord
    {
        std::string m_strName;
        std::string m_strText;
        Reading m_eReading = Reading::Unreadable;
        int m_nError = 0;
    };
    // The records in the folder (none when it is missing or cannot be read), in name order; and
    // their names alone, which costs no read of a record.
    std::vector<CRecord> Records() const;
    std::vector<std::string> Names() const;
    // The regular files of another user's under a record's name, in name order: no record of this
    // user's program, so never read, replaced or removed, but worth telling the user of.
    std::vector<std::string> OtherUsersNames() const;

    // A new record of text, under a new name (NewName) where nothing stands: on a clash with
    // anything, a record or not, the next name is taken, and what stood there stays as it was. The
    // name it was written under. FALSE when the folder cannot be made or written (a file in its
    // place, no permission, a read-only file system, a full disk), with nothing of the record left
    // behind, and for a text longer than MostBytes (it would read as too long).
    bool Create(const std::string& text, std::string& name);
    // The record written whole under name, over the program's record standing there: this
    // process's rewrite of a record it created, through a temporary file and a rename as a new
    // record is, so that a rewrite cut short at any step leaves the record as it was or as it is
    // meant to be, never empty or in part. Refused, the name's file left as it is: a name not
    // formed as a record's, a name whose mark is not this process's own (only its writer rewrites
    // a record), and a name something not the program's stands under.
    bool Write(const std::string& name, const std::string& text);
    // The record removed, when it is the program's; TRUE when no record of the name is left, as
    // Records would find it: what stands under the name but is not the program's (a link, a FIFO,
    // a folder, another user's file) is no record, so it is left alone and the answer is TRUE.
    // FALSE only when the program's record stays (the folder refused the removal).
    bool Remove(const std::string& name);

    // Removes the temporary files of writers that are gone (CWriterMark::IsGone), the user's own
    // regular files alone; a stopped writer is not gone.
    void SweepTemporary();

    // The steps of a write, a new record's or a rewrite's, each a moment of its own, for a test to
    // stop a writer at or to look at what stands meanwhile: before its temporary file is made; the
    // temporary file made, still empty; written whole and flushed to disk; renamed into place; and
    // the folder flushed after.
    enum class Step
    {
        BeforeTemporary,
        TemporaryMade,
        TemporaryFlushed,
        Renamed,
        FolderFlushed,
    };
    using StepHook = std::function<void(Step)>;
    // One hook for the whole process, every folder object's writes calling it.
    static void SetStepHook(StepHook hook);

private:
    std::string m_strPath;
};
