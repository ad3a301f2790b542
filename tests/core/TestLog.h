#pragma once
// The diagnostic log of the core tests: installed for the whole run, it writes every line the
// program logs into the test output and keeps the lines, so a test can check that a failure was
// logged with its reason.

#include <string>
#include <vector>

class CTestLog
{
public:
    // The lines logged since the last Clear.
    static std::vector<std::string> Lines();
    static void Clear();
    // Whether a line logged since the last Clear holds every one of the texts.
    static bool Holds(const std::vector<std::string>& texts);
};
