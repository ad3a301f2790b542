#pragma once
// Turns the polite end requests of the system (SIGTERM from a session or a test, SIGINT from a
// terminal) into a call on the user-interface thread, so the program closes its main window and
// shuts down as if the user had closed it. The signal handler only writes to a pipe; the call
// follows from the event loop. One instance at a time.
//
// When the instance ends the program is ending: from then on the requests are ignored, as the
// program is already doing what they ask. Were the system's default put back, a request repeated
// while the program closes would kill it by the signal instead.

#include <QSocketNotifier>

#include <functional>
#include <memory>

class CQuitSignal
{
public:
    explicit CQuitSignal(std::function<void()> onQuit);
    ~CQuitSignal();
    CQuitSignal(const CQuitSignal&) = delete;
    CQuitSignal& operator=(const CQuitSignal&) = delete;

    // FALSE when the pipe or the handlers could not be set up.
    bool IsWatching() const;

private:
    static void OnSignal(int signal);
    // The pipe's read end, made at the first call; -1 when it cannot be made.
    static int PipeReadEnd();
    static void DrainPipe();
    void TakeSignal();

    std::unique_ptr<QSocketNotifier> m_pNotifier;
    std::function<void()> m_onQuit;
};
