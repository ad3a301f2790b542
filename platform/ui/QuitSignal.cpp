#include "platform/ui/QuitSignal.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end of the pipe, for the handler.
volatile std::sig_atomic_t SignalPipeWrite = -1;

} // namespace

CQuitSignal::CQuitSignal(std::function<void()> onQuit) : m_onQuit(std::move(onQuit))
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    SignalPipeWrite = m_pipe[1];
    m_pNotifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] { TakeSignal(); });
    struct sigaction action = {};
    action.sa_handler = &CQuitSignal::OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &m_oldTerm);
    sigaction(SIGINT, &action, &m_oldInt);
}

CQuitSignal::~CQuitSignal()
{
    if (!IsWatching())
        return;
    sigaction(SIGTERM, &m_oldTerm, nullptr);
    sigaction(SIGINT, &m_oldInt, nullptr);
    SignalPipeWrite = -1;
    m_pNotifier.reset();
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

bool CQuitSignal::IsWatching() const
{
    return m_pNotifier != nullptr;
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
    char marks[64];
    while (::read(m_pipe[0], marks, sizeof(marks)) > 0) {
    }
    if (m_onQuit)
        m_onQuit();
}
