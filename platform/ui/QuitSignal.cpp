#include "platform/ui/QuitSignal.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end of the pipe, for the handler. The pipe is made once and stays open for the life of
// the process: a handler running on another thread may still hold the number, and a closed number
// can come back as a file the program writes.
volatile std::sig_atomic_t SignalPipeWrite = -1;
int SignalPipeReadEnd = -1;

void SetDisposition(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

CQuitSignal::CQuitSignal(std::function<void()> onQuit) : m_onQuit(std::move(onQuit))
{
    const int readEnd = PipeReadEnd();
    if (readEnd < 0)
        return;
    // Marks an earlier instance left unread are no request to this one.
    DrainPipe();
    m_pNotifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] { TakeSignal(); });
    SetDisposition(&CQuitSignal::OnSignal);
}

CQuitSignal::~CQuitSignal()
{
    if (!IsWatching())
        return;
    SetDisposition(SIG_IGN);
    m_pNotifier.reset();
}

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
        SignalPipeWrite = ends[1];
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
    const int fd = SignalPipeWrite;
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
