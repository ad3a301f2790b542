#include "platform/FolderLock.h"

#include <cerrno>
#include <condition_variable>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// One wait for another copy's hold, shared with the threads that make it, which outlive the lock
// when the hold outlives the program.
struct CFolderLock::CWait
{
    using Calls = std::vector<std::function<void()>>;

    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_bLetGo = false;
    bool m_bRanOut = false;
    Calls m_whenEnded;

    // With m_mutex held.
    bool IsOver() const { return m_bLetGo || m_bRanOut; }
    bool HoldLasts() const { return m_bRanOut && !m_bLetGo; }

    // The hold let go or the bound run out: the calls asked for, to be made outside the lock.
    Calls End(bool letGo)
    {
        Calls calls;
        {
            std::lock_guard lock(m_mutex);
            (letGo ? m_bLetGo : m_bRanOut) = true;
            calls = std::exchange(m_whenEnded, {});
        }
        m_ended.notify_all();
        return calls;
    }
    static void Make(const Calls& calls)
    {
        for (const std::function<void()>& call : calls)
            call();
    }
};

namespace {

int OpenFolder(const std::string& folder)
{
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

CFolderLock::CFolderLock(std::string folder) : m_strFolder(std::move(folder))
{
}

CFolderLock::~CFolderLock()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
}

// A wait that ends between the try and the call asked of it is tried again: the lock is then
// free, held anew by another copy, or held past the bound.
CFolderLock::Turn CFolderLock::Take(std::chrono::milliseconds bound, std::function<void()> whenFree)
{
    for (;;) {
        std::shared_ptr<CWait> wait;
        {
            std::lock_guard lock(m_mutex);
            switch (TryTake()) {
            case Try::Held: return Turn::Held;
            case Try::NoFolder: return Turn::Unheld;
            case Try::Busy: break;
            }
            if (HoldLasts())
                return Turn::Unheld;
            wait = WaitUnderWay(bound);
        }
        if (!whenFree || CallWhenOver(wait, whenFree))
            return Turn::Later;
    }
}

void CFolderLock::Let()
{
    std::lock_guard lock(m_mutex);
    LetLocked();
}

bool CFolderLock::CallWhenOver(const std::shared_ptr<CWait>& wait, std::function<void()>& whenFree)
{
    std::lock_guard waiting(wait->m_mutex);
    if (wait->IsOver())
        return false;
    wait->m_whenEnded.push_back(std::move(whenFree));
    return true;
}

// With m_mutex held.
CFolderLock::Try CFolderLock::TryTake()
{
    if (m_nTakes > 0) {
        ++m_nTakes;
        return Try::Held;
    }
    m_nFd = OpenFolder(m_strFolder);
    if (m_nFd < 0)
        return Try::NoFolder;
    if (::flock(m_nFd, LOCK_EX | LOCK_NB) == 0) {
        m_nTakes = 1;
        return Try::Held;
    }
    const int error = errno;
    ::close(m_nFd);
    m_nFd = -1;
    return error == EWOULDBLOCK || error == EINTR ? Try::Busy : Try::NoFolder;
}

// With m_mutex held.
void CFolderLock::LetLocked()
{
    if (m_nTakes > 0 && --m_nTakes == 0) {
        ::close(m_nFd);
        m_nFd = -1;
    }
}

// With m_mutex held.
bool CFolderLock::HoldLasts() const
{
    if (!m_pWait)
        return false;
    std::lock_guard lock(m_pWait->m_mutex);
    return m_pWait->HoldLasts();
}

// With m_mutex held. A wait whose threads cannot be started is one that ran out.
std::shared_ptr<CFolderLock::CWait> CFolderLock::WaitUnderWay(std::chrono::milliseconds bound)
{
    if (m_pWait) {
        std::lock_guard lock(m_pWait->m_mutex);
        if (!m_pWait->IsOver())
            return m_pWait;
    }
    auto wait = std::make_shared<CWait>();
    wait->m_deadline = std::chrono::steady_clock::now() + bound;
    m_pWait = wait;
    try {
        std::thread(BlockUntilLetGo, m_strFolder, wait).detach();
        std::thread(MarkTheBound, wait).detach();
    } catch (const std::system_error&) {
        CWait::Make(wait->End(false));
    }
    return wait;
}

// The lock taken as soon as the holder lets it go, and let go at once: the copy that waits takes it
// then itself. The wait ends first, so that a take meeting this thread's moment of hold waits for
// it rather than take it for the hold that outlasted the wait; those who asked are called once it
// is let go, so that their take finds it free.
void CFolderLock::BlockUntilLetGo(std::string folder, std::shared_ptr<CWait> wait)
{
    const int fd = OpenFolder(folder);
    while (fd >= 0 && ::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    const CWait::Calls calls = wait->End(true);
    if (fd >= 0)
        ::close(fd);
    CWait::Make(calls);
}

void CFolderLock::MarkTheBound(std::shared_ptr<CWait> wait)
{
    {
        std::unique_lock lock(wait->m_mutex);
        if (wait->m_ended.wait_until(lock, wait->m_deadline, [&wait] { return wait->IsOver(); }))
            return;
    }
    CWait::Make(wait->End(false));
}
