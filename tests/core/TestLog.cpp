/*
 * Captures the program's log for the core tests. A gtest global environment swaps the program's
 * log handler for Keep before the first test and restores the saved one after the last. Keep
 * echoes each line into the test output and appends it to a mutex-guarded list. CTestLog reads and
 * clears that list under the same lock.
 */
#include "tests/core/TestLog.h"

#include "platform/LogHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

std::mutex LinesLock;
std::vector<std::string> KeptLines;

void Keep(const std::string& line)
{
    std::printf("[ log      ] %s\n", line.c_str());
    // Printing happens outside the lock; only the shared list needs it, because lines can arrive
    // from other threads.
    std::lock_guard lock(LinesLock);
    KeptLines.push_back(line);
}

// Installs the handler before the first test and gives the program's own back after the last.
class CTestLogEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_previous = SetLogHandler(Keep); }
    void TearDown() override { SetLogHandler(m_previous); }

private:
    LogHandler m_previous;
};

// Registering in a namespace-scope initializer installs the environment before RUN_ALL_TESTS
// starts, and gtest takes ownership of the object.
[[maybe_unused]] ::testing::Environment* const Installed = ::testing::AddGlobalTestEnvironment(new CTestLogEnvironment);

} // namespace

std::vector<std::string> CTestLog::Lines()
{
    std::lock_guard lock(LinesLock);
    // Returns a copy, so callers search it without holding the lock.
    return KeptLines;
}

void CTestLog::Clear()
{
    std::lock_guard lock(LinesLock);
    KeptLines.clear();
}

bool CTestLog::Holds(const std::vector<std::string>& texts)
{
    const std::vector<std::string> lines = Lines();
    // All texts must appear in one and the same line. An empty texts list matches whenever any
    // line was kept.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return std::all_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return line.find(text) != std::string::npos; });
    });
}
