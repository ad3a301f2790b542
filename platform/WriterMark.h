#pragma once
// The mark a careful writer puts in the names of the files it writes, so that no other process, in
// this boot or another, ever picks one of its names, and so that the leftovers of a writer that is
// gone can be told from those of one still at work: "<boot>-<pid>-<start>-<count>", the boot's id
// (its 32 hexadecimal digits), the process's id and start time (clock ticks since the boot), and a
// count shared by the whole process.
//
// A process id and start time come again after a reboot (a program started by an automatic login
// starts at nearly the same moment each time), so the boot's id is what keeps one boot's names from
// the next's. Where the system shows no /proc, the boot reads as all zeros and the start as 0: the
// count alone then keeps this process's marks apart, and no writer can be told gone.
//
// The one rule for a writer that is gone, for every folder the program sweeps: it wrote in another
// boot, or no process of this boot has its id, or the one that has it started at another time (the
// id was given again). A process the system will not show is taken as there; a stopped one is
// there.

#include <string>
#include <string_view>

class CWriterMark
{
public:
    // The boot's part of a mark where the system gives no boot id.
    static constexpr std::string_view UnknownBoot = "00000000000000000000000000000000";

    CWriterMark() = default;
    CWriterMark(std::string boot, unsigned long pid, unsigned long start);

    // A new mark of this process's, never given before by any process (the count is the process's
    // own, shared by every caller; a forked child counts on from where its parent stood, its id
    // telling it apart).
    static std::string New();

    // A mark read back: TRUE only for one formed exactly as New forms them, each number as
    // std::to_string writes it, the process id one a process may have. The writer it names.
    static bool Parse(std::string_view text, CWriterMark& writer);

    // Whether the writer is gone, by the rule above; and whether it is this very process (its boot,
    // id and start time), the one writer a name's files may be rewritten by.
    bool IsGone() const;
    bool IsThisProcess() const;

    // The start time a process's stat text gives ("/proc/<pid>/stat"): its 22nd field, counted from
    // the last parenthesis, as the process's own name (the second field) may hold spaces and
    // parentheses itself; FALSE when the text has no such field.
    static bool StartTimeIn(const std::string& statText, unsigned long& start);

private:
    std::string m_strBoot;
    unsigned long m_nPid = 0;
    unsigned long m_nStart = 0;
};
