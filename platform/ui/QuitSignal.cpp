#include "platform/ui/QuitSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end of the pipe, for the handler. The pipe is made once and stays open for the life of
// the process: a handler running on another thread may still hold the number, and a closed number
// can come back as a file the program writes. Atomics, as the handler may run on any thread.
std::atomic<int> SignalPipeWrite{-1};
int SignalPipeReadEnd = -1;
std::atomic<bool> Requested{false};
bool Installed = false;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

// A request the program was started to ignore stays ignored: nohup starts it with SIGHUP ignored
// so that it outlives its terminal, a shell's background job with SIGINT ignored so that the
// terminal's interrupt is not its own.
void TakeUnlessIgnored(int signal, void (*handler)(int))
{
    struct sigaction inherited = {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
        return;
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

bool CQuitSignal::Install()
{
    if (Installed)
        return true;
    if (PipeReadEnd() < 0)
        return false;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        TakeUnlessIgnored(signal, &CQuitSignal::OnSignal);
    Installed = true;
    return true;
}

bool CQuitSignal::IsRequested()
{
    return Requested.load();
}

// A request made before the watcher is left in the pipe, so the notifier fires for it at once.
CQuitSignal::CQuitSignal(std::function<void()> onQuit) : m_onQuit(std::move(onQuit))
{
    if (!Install())
        return;
    m_pNotifier = std::make_unique<QSocketNotifier>(PipeReadEnd(), QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] { TakeSignal(); });
}

CQuitSignal::~CQuitSignal() = default;

bool CQuitSignal::IsWatching() const
{
    return m_pNotifier != nullptr;
}

int CQuitSignal::PipeReadEnd()
{
    if (SignalPipeReadEnd < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return -1;
        SignalPipeReadEnd = ends[0];
        SignalPipeWrite.store(ends[1]);
    }
    return SignalPipeReadEnd;
}

void CQuitSignal::DrainPipe()
{
    char marks[64];
    while (::read(SignalPipeReadEnd, marks, sizeof(marks)) > 0) {
    }
}

void CQuitSignal::OnSignal(int)
{
    Requested.store(true);
    const int fd = SignalPipeWrite.load();
    if (fd < 0)
        return;
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    const char mark = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &mark, 1);
    errno = savedErrno;
}

// Several signals in a row end the program once: the pipe is drained before the call.
void CQuitSignal::TakeSignal()
{
    DrainPipe();
    if (m_onQuit)
        m_onQuit();
}
