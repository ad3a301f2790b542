// The lock the running copies take on the settings folder. Another copy is stood for by a second
// open of the folder, which the system's lock tells apart from this copy's as it tells processes
// apart. A hold of this copy's counts; another copy's is never waited for by the caller, which is
// called back once it is let go or the bound has run out; and once a wait has run out the hold is
// not waited for again until it is let go.

#include "platform/FolderLock.h"
#include "tests/core/LockWaits.h"
#include "tests/core/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Turn = CFolderLock::Turn;

// Longer than any test runs: a wait that must end by a let-go never ends by this bound.
constexpr std::chrono::hours Forever{24};

class FolderLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string name = ::testing::TempDir() + "folder-lock-XXXXXX";
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        m_strFolder = name;
    }
    void TearDown() override
    {
        LetGoElsewhere();
        ::rmdir(m_strFolder.c_str());
    }

    // Another copy takes the lock, if it can, and lets it go.
    bool TakeElsewhere()
    {
        m_nOther = ::open(m_strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (::flock(m_nOther, LOCK_EX | LOCK_NB) == 0)
            return true;
        LetGoElsewhere();
        return false;
    }
    void LetGoElsewhere()
    {
        if (m_nOther >= 0)
            ::close(m_nOther);
        m_nOther = -1;
    }

    // Whether a lock of the folder is asked for and blocked behind another.
    bool SomeoneBlocksOnTheFolder() const { return WaitingTakes(m_strFolder) > 0; }

    std::string m_strFolder;
    int m_nOther = -1;
};

// A call from a thread of the wait's, waited for by the test.
class CCalled
{
public:
    std::function<void()> Call()
    {
        return [this] {
            std::lock_guard lock(m_mutex);
            m_bCalled = true;
            m_called.notify_all();
        };
    }
    bool IsCalled()
    {
        std::lock_guard lock(m_mutex);
        return m_bCalled;
    }
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_called.wait(lock, [this] { return m_bCalled; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_called;
    bool m_bCalled = false;
};

TEST_F(FolderLockTest, AHoldInsideAnotherEndsWithTheOuterOne)
{
    CFolderLock lock(m_strFolder);
    ASSERT_EQ(lock.Take(0ms), Turn::Held);
    ASSERT_EQ(lock.Take(0ms), Turn::Held) << "taken inside the first";
    lock.Let();
    EXPECT_FALSE(TakeElsewhere()) << "the outer hold lasts";
    lock.Let();
    EXPECT_TRUE(TakeElsewhere());
}

TEST_F(FolderLockTest, NoFolderHoldsNothingAndWaitsForNothing)
{
    CFolderLock lock(m_strFolder + "/missing");
    EXPECT_EQ(lock.Take(Forever, [] { ADD_FAILURE() << "nothing to wait for"; }), Turn::Unheld);
}

// A take that finds another copy's hold answers at once, and its caller is called back once the
// other copy lets go: not before, while the wait's thread is blocked in the lock (which the system
// lists), nor for a second take, which joins the wait; and then it takes the lock itself.
TEST_F(FolderLockTest, ATakeThatFindsAnotherCopysHoldIsCalledBackWhenItIsLetGo)
{
    ASSERT_TRUE(TakeElsewhere());
    CFolderLock lock(m_strFolder);
    CCalled called;
    ASSERT_EQ(lock.Take(Forever, called.Call()), Turn::Later);
    ASSERT_TRUE(WaitFor([&] { return SomeoneBlocksOnTheFolder() || called.IsCalled(); }, FactLimitMs));
    EXPECT_FALSE(called.IsCalled()) << "called back while the other copy still holds the folder";
    CCalled joined;
    EXPECT_EQ(lock.Take(Forever, joined.Call()), Turn::Later) << "the other copy still holds it";

    LetGoElsewhere();
    called.Wait();
    joined.Wait();
    ASSERT_TRUE(WaitFor([&] { return lock.Take(Forever) == Turn::Held; }, FactLimitMs));
    EXPECT_FALSE(TakeElsewhere()) << "taken by this copy";
    lock.Let();
}

// A copy stopped while it held the lock: the wait runs out, and from then on takes go on without it
// at once, until the copy lets go; then the lock is taken again. The wait ran out on the hold, not
// on a let-go it took for one.
TEST_F(FolderLockTest, OnceAWaitRanOutTheSameHoldIsNotWaitedFor)
{
    ASSERT_TRUE(TakeElsewhere());
    CFolderLock lock(m_strFolder);
    CCalled ranOut;
    // A wait this short may have run out before the call is asked for: then the take goes on
    // without the lock at once.
    const Turn first = lock.Take(1ms, ranOut.Call());
    ASSERT_NE(first, Turn::Held) << "the other copy holds it";
    if (first == Turn::Later)
        ranOut.Wait();
    EXPECT_EQ(lock.Take(Forever, [] { ADD_FAILURE() << "a wait begun again"; }), Turn::Unheld)
        << "the hold the wait ran out on is waited for again";

    LetGoElsewhere();
    // The wait learns of the let-go on a thread of its own: takes go on unheld until then.
    ASSERT_TRUE(WaitFor([&] { return lock.Take(Forever) == Turn::Held; }, FactLimitMs));
    EXPECT_FALSE(TakeElsewhere()) << "taken by this copy";
    lock.Let();
}

} // namespace
