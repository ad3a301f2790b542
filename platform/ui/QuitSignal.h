#pragma once
// Turns the polite end requests of the system (SIGTERM from a session or a test, SIGINT from a
// terminal, SIGHUP from a terminal that was closed or a session that ended) into a call on the
// user-interface thread, so the program closes its main window and shuts down as if the user had
// closed it. The signal handler only marks the request and writes
// to a pipe; the call follows from the event loop. One watching instance at a time.
//
// The handlers are installed once, first thing in the program, and stay for the life of the
// process: a request that comes while the program starts is kept, so start-up can stop between
// its steps and a watcher made later takes it at the first turn of the event loop. Were the
// system's default left in place until then, such a request would kill the program by the signal.
// A request the program was started with ignored (SIGHUP under nohup, SIGINT in a shell's
// background job) is left ignored: whoever started it asked for it to outlive that request.
// Once the watcher ends the program is ending, and the requests change nothing: it is already
// doing what they ask.

#include <QSocketNotifier>

#include <functional>
#include <memory>

class CQuitSignal
{
public:
    // Sets the handlers; FALSE when the pipe or the handlers could not be set up. Idempotent.
    static bool Install();
    // Whether a request has come since the handlers were installed.
    static bool IsRequested();

    // Watches for requests, one already made included, from the next turn of the event loop.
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
