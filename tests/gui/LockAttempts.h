#pragma once
// The tries one thread of the test program makes at the flock of one folder. Every call of flock in
// the program goes through the test program's own (LockAttempts.cpp), which counts those of the
// recording thread on the recorded folder before it passes each on to the system. A wait for the
// lock shows here however it is made: blocked in the system's lock, tried again and again without
// blocking, or bounded; /proc/locks (tests/core/LockWaits.h) lists only the one blocked.

#include <atomic>
#include <string>

#include <sys/types.h>

class CLockAttempts
{
public:
    // Records the tries the calling thread makes at the lock of folder, from now until the
    // recording goes, which it does on the same thread. One recording on a thread at a time.
    explicit CLockAttempts(const std::string& folder);
    ~CLockAttempts();
    CLockAttempts(const CLockAttempts&) = delete;
    CLockAttempts& operator=(const CLockAttempts&) = delete;

    // The tries recorded so far, read from any thread.
    int Count() const;

    // A call of flock on fd, told by the test program's flock before it is made.
    static void Note(int fd);

private:
    // The folder, known by its device and inode; none when it could not be found.
    bool m_bFound = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::atomic<int> m_nTries{0};
};
