// Report writes under a time limit although the system's write blocks until the device takes the
// report: a device that stops taking reports costs each write its limit and no more.

#include "platform/HidTimedWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A device node as the writes see it: it takes reports while open for them, else the write
// blocks until it is; it may answer every write with an error.
class CBlockingNode
{
public:
    int Write(const BYTE* report)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_bTaking; });
        m_taken.push_back(report[1]);
        return m_nError;
    }
    void Take(bool take)
    {
        std::lock_guard lock(m_mutex);
        m_bTaking = take;
        m_changed.notify_all();
    }
    void Fail(int error)
    {
        std::lock_guard lock(m_mutex);
        m_nError = error;
    }
    std::vector<BYTE> Taken()
    {
        std::lock_guard lock(m_mutex);
        return m_taken;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bTaking = true;
    int m_nError = 0;
    std::vector<BYTE> m_taken;
};

class HidTimedWriterTest : public ::testing::Test
{
protected:
    // A limit for writes that are meant to complete.
    static constexpr int NeverRunsOutMs = 60000;

    HidWait Write(BYTE marker, int waitMs)
    {
        BYTE report[HidReportBytes] = {0, marker};
        return m_writer.Write(report, waitMs, m_why);
    }

    CBlockingNode m_node;
    CPlatformError m_why;
    // Declared after the node, so it ends first.
    CHidTimedWriter m_writer{[this](const BYTE* report) { return m_node.Write(report); }};
};

// A report the device takes completes as soon as it is taken; the limit, which no crowded machine
// runs out before the writer's thread has run, only bounds a write that hangs.
TEST_F(HidTimedWriterTest, TakenReportCompletes)
{
    EXPECT_EQ(Write(7, NeverRunsOutMs), HidWait::Completed);
    EXPECT_EQ(m_node.Taken(), std::vector<BYTE>{7});
}

// A stuck write returns at its limit, not before, while the device still holds the report; the
// next one, held back by the report in flight, too; once the device takes reports again the one in
// flight goes out and writing goes on.
TEST_F(HidTimedWriterTest, StuckDeviceCostsEachWriteItsLimit)
{
    m_node.Take(false);
    for (BYTE marker : {1, 2})
    {
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(Write(marker, 30), HidWait::TimedOut) << int(marker);
        EXPECT_GE(MsSince(start), 29);
        EXPECT_TRUE(m_node.Taken().empty()) << "the write waited for the device";
        EXPECT_EQ(m_why.Errno(), ETIMEDOUT);
    }
    m_node.Take(true);
    EXPECT_EQ(Write(3, NeverRunsOutMs), HidWait::Completed);
    EXPECT_EQ(m_node.Taken(), (std::vector<BYTE>{1, 3})) << "the held-back report is dropped, not sent late";
}

TEST_F(HidTimedWriterTest, FailedWriteKeepsTheSystemsReason)
{
    m_node.Fail(EIO);
    EXPECT_EQ(Write(1, NeverRunsOutMs), HidWait::Failed);
    EXPECT_EQ(m_why.Errno(), EIO);
}

} // namespace
