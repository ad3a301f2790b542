// The lock the running copies take on the settings folder. Another copy is stood for by a second
// open of the folder, which the system's lock tells apart from this copy's as it tells processes
// apart. A hold of this copy's counts; another copy's is waited for within the bound, without
// blocking a caller that asked to be called back; and once a wait has run out it is not waited for
// again until it is let go.

#include "platform/FolderLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Longer than any test runs: a take that waited for it would never end.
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
    ASSERT_TRUE(lock.Take(0ms));
    ASSERT_TRUE(lock.Take(0ms)) << "taken inside the first";
    lock.Let();
    EXPECT_FALSE(TakeElsewhere()) << "the outer hold lasts";
    EXPECT_TRUE(lock.AwaitFree(Forever, [] { FAIL() << "this copy holds it"; }));
    lock.Let();
    EXPECT_TRUE(TakeElsewhere());
}

TEST_F(FolderLockTest, NoFolderHoldsNothingAndWaitsForNothing)
{
    CFolderLock lock(m_strFolder + "/missing");
    EXPECT_FALSE(lock.Take(Forever));
    EXPECT_TRUE(lock.AwaitFree(Forever, [] { FAIL() << "nothing to wait for"; }));
}

// The window thread is not held: it is called back once the other copy lets go, and takes it then.
TEST_F(FolderLockTest, ACallerThatMustNotBlockIsCalledWhenTheHoldIsLetGo)
{
    ASSERT_TRUE(TakeElsewhere());
    CFolderLock lock(m_strFolder);
    CCalled called;
    EXPECT_FALSE(lock.AwaitFree(Forever, called.Call()));
    EXPECT_FALSE(called.IsCalled()) << "the other copy still holds it";
    LetGoElsewhere();
    called.Wait();
    EXPECT_TRUE(lock.Take(Forever));
    EXPECT_FALSE(TakeElsewhere());
    lock.Let();
}

// A copy stopped while it held the lock: the first take waits the bound, later ones and callers
// that must not block go on at once, until the copy lets go; then the lock is taken again.
TEST_F(FolderLockTest, OnceAWaitRanOutTheSameHoldIsNotWaitedFor)
{
    ASSERT_TRUE(TakeElsewhere());
    CFolderLock lock(m_strFolder);
    CCalled ranOut;
    // A wait this short may have run out before the call is asked for: then it answers at once.
    if (!lock.AwaitFree(1ms, ranOut.Call()))
        ranOut.Wait();
    EXPECT_FALSE(lock.Take(Forever)) << "the hold the wait ran out on is not waited for";
    EXPECT_TRUE(lock.AwaitFree(Forever, [] { FAIL() << "not waited for"; }));

    LetGoElsewhere();
    // The wait learns of the let-go on a thread of its own: a take goes on at once until then.
    while (!lock.Take(Forever))
        std::this_thread::yield();
    EXPECT_FALSE(TakeElsewhere()) << "taken by this copy";
    lock.Let();
}

} // namespace
