#pragma once
// A folder of small records, each a file of its own written whole by one process, which no other
// process replaces: the program's state folder ($XDG_STATE_HOME/VYJ-W58T, else
// ~/.local/state/VYJ-W58T). Copies of the program share the folder without a lock: a record's name
// is its writer's own (its process id, the process's start time and a count), so two copies never
// pick one name, and a copy stopped, stalled or killed at any step of its write can never remove,
// replace or shadow another copy's record.
//
// A record is written to a temporary file of the folder, flushed to disk, and renamed into place,
// and the folder is flushed after; a temporary file whose writer is gone (no process of that id and
// start time) is removed at the next sweep. A reader sees a record whole or not at all.
//
// Only what is the program's is read or removed: a regular file of this user's, named exactly as
// records are named, opened without following a link and without waiting (a FIFO of the name is
// never opened). Anything else in the folder is left alone.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CRecordFolder
{
public:
    // The most a record may hold; a longer file of a record's name reads as damaged.
    static constexpr std::size_t MostBytes = 4096;

    // The folder the environment names now.
    static std::string DefaultPath();
    explicit CRecordFolder(std::string path = DefaultPath());

    const std::string& Path() const;

    // A name for a new record of this process's, never given before by any process; and whether a
    // name is formed exactly as those are.
    std::string NewName();
    static bool IsRecordName(const std::string& name);

    // A record as read: its name, its text, and whether it was read whole (FALSE: longer than
    // MostBytes, or it could not be read).
    struct CRecord
    {
        std::string m_strName;
        std::string m_strText;
        bool m_bWhole = false;
    };
    // The records in the folder (none when it is missing or cannot be read), in name order; and
    // their names alone, which costs no read of a record.
    std::vector<CRecord> Records() const;
    std::vector<std::string> Names() const;

    // The record written whole under name, the folder made (for this user alone) when missing;
    // FALSE when the folder cannot be made or written (a file in its place, no permission, a
    // read-only file system, a full disk), with nothing of the record left behind.
    bool Write(const std::string& name, const std::string& text);
    // The record removed, when it is the program's; TRUE when no record of the name is left.
    bool Remove(const std::string& name);

    // Removes the temporary files of writers that are gone.
    void SweepTemporary();

    // The steps of a write, for a test to stop a writer at: before its temporary file is made, once
    // it is written, and before the rename.
    enum class Step
    {
        BeforeTemporary,
        TemporaryWritten,
        BeforeRename,
    };
    using StepHook = std::function<void(Step)>;
    static void SetStepHook(StepHook hook);

private:
    std::string m_strPath;
    unsigned long m_nCount = 0;
};
