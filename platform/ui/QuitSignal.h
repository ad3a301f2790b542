#pragma once
// Turns the polite end requests of the system (SIGTERM from a session or a test, SIGINT from a
// terminal) into a call on the user-interface thread, so the program closes its main window and
// shuts down as if the user had closed it. The signal handler only writes to a pipe; the call
// follows from the event loop. One instance at a time; the previous handlers return with its end.

#include <QSocketNotifier>

#include <csignal>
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
    void TakeSignal();

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_pNotifier;
    std::function<void()> m_onQuit;
    struct sigaction m_oldTerm = {};
    struct sigaction m_oldInt = {};
};
