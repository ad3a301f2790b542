#pragma once
// The lock the running copies of the program take on one folder: an exclusive flock of the folder
// itself, which nothing can stand in the place of as a file beside it could, and which the system
// lets go with the copy that held it, however that copy ended. This copy holds it as a count, so
// that a hold taken inside another is free; its owner takes it from one thread at a time (the
// settings store takes it under its own lock).
//
// Another copy holds it only for a few milliseconds, unless it was stopped (a debugger, Ctrl-Z)
// while it held it. Nothing here waits for it: a take that finds it held answers at once, and a
// wait for it is begun on threads of its own, bounded, which call back whoever asked once the hold
// is let go or the bound has run out. Once a wait has run out the hold is taken as one that will
// not end soon: later takes go on without it, until it is let go. The wait does not poll: a thread
// of its own blocks in the lock and lets it go at once when it has it, and another marks the end
// of the bound; both end with the wait, except the first, which stays blocked while the hold lasts.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CFolderLock
{
public:
    // What a take found: the lock held, to be let go by one Let; no lock to be had, to go on
    // without it (no folder to lock, or another copy's hold that a wait ran out on); or another
    // copy's hold, to be waited for.
    enum class Turn
    {
        Held,
        Unheld,
        Later,
    };

    explicit CFolderLock(std::string folder);
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // Taking without waiting, and letting go. On Later a wait of at most bound is begun (or joined)
    // and whenFree, when given, is called once, on a thread of the wait's, when the hold is let go
    // or the bound runs out.
    Turn Take(std::chrono::milliseconds bound, std::function<void()> whenFree = {});
    void Let();

private:
    struct CWait;
    enum class Try
    {
        Held,
        Busy,
        NoFolder,
    };

    // With m_mutex held: one try, the folder opened for it; its letting go; and whether the last
    // wait ran out while the hold it waited for still lasts.
    Try TryTake();
    void LetLocked();
    bool HoldLasts() const;
    // With m_mutex held: the wait for another copy's hold under way, begun when there is none.
    std::shared_ptr<CWait> WaitUnderWay(std::chrono::milliseconds bound);
    // The call asked for when the wait ends, taken from whenFree; FALSE when it has ended already.
    static bool CallWhenOver(const std::shared_ptr<CWait>& wait, std::function<void()>& whenFree);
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
