#pragma once
// The lock the running copies of the program take on one folder: an exclusive flock of the folder
// itself, which nothing can stand in the place of as a file beside it could, and which the system
// lets go with the copy that held it, however that copy ended. This copy holds it as a count, so
// that a hold taken inside another is free.
//
// Another copy holds it only for a few milliseconds, unless it was stopped (a debugger, Ctrl-Z)
// while it held it. So a wait for it is bounded, and once a wait has run out the hold is taken as
// one that will not end soon: later takes try once and go on without it, until it is let go. The
// wait does not poll: a thread of its own blocks in the lock and lets it go at once when it has it,
// and another marks the end of the bound; both end with the wait, except the first, which stays
// blocked while the hold lasts. A caller that must not block (the window thread) asks to be called
// back instead.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CFolderLock
{
public:
    explicit CFolderLock(std::string folder);
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // Taking and letting go: whether it is held, waiting at most bound for another copy's hold,
    // and not at all while an earlier wait for that hold has run out; FALSE too when the folder
    // cannot be opened. Each Take that answered TRUE is matched by one Let.
    bool Take(std::chrono::milliseconds bound);
    void Let();

    // Whether a Take would not wait now (the folder is free, or a wait for its hold has run out).
    // When it would, a wait of at most bound is begun (or joined) and whenFree is called once, on
    // a thread of the wait's, when the hold is let go or the bound runs out.
    bool AwaitFree(std::chrono::milliseconds bound, std::function<void()> whenFree);

private:
    struct CWait;
    enum class Try
    {
        Held,
        Busy,
        NoFolder,
    };

    // With m_mutex held: one try without waiting, the folder opened for it; its letting go; and
    // whether the last wait ran out while the hold it waited for still lasts.
    Try TryTake();
    void LetLocked();
    bool HoldLasts() const;
    // With m_mutex held: the wait for another copy's hold under way, begun when there is none.
    std::shared_ptr<CWait> WaitUnderWay(std::chrono::milliseconds bound);
    // The wait's two threads.
    static void BlockUntilLetGo(std::string folder, std::shared_ptr<CWait> wait);
    static void MarkTheBound(std::shared_ptr<CWait> wait);

    std::string m_strFolder;
    std::mutex m_mutex;
    // The folder held open while this copy holds the lock, and how many takes hold it.
    int m_nFd = -1;
    int m_nTakes = 0;
    // The last wait for another copy's hold: under way, let go or run out.
    std::shared_ptr<CWait> m_pWait;
};
