#pragma once
// The system calls a record's write makes that no file left behind shows, taken over in the test
// program itself (its own fsync and renameat2, passed on to the system's): which files a write
// flushes, in order among the steps a test notes beside them; and a rename that never replaces
// refused, as a file system without it refuses, so that every new record takes its other way in.
// The refusal is asked for by a test, or for a whole run by VYJ_TEST_REFUSE_NOREPLACE_RENAME=1 in
// the environment, under which the record suites run once more.

#include <string>
#include <vector>

class CFileCallSeams
{
public:
    // From Start on, each flush is noted as "fsync <path of the file flushed>", each note a test
    // adds as it is, in the order they came; Stop ends it and gives them.
    static void Start();
    static void Note(const std::string& note);
    static std::vector<std::string> Stop();

    // Whether the rename that never replaces is refused (EINVAL) now, set by a test or for the run;
    // and how many times it was refused since the process began.
    static void RefuseNoReplaceRename(bool refuse);
    static bool RefusesNoReplaceRename();
    static int NoReplaceRefusals();
};
