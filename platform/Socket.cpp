#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

CSocket::~CSocket()
{
    Close();
}

BOOL CSocket::Create()
{
    Close();
    m_nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return m_nFd >= 0 || Fail("socket", errno);
}

void CSocket::Close()
{
    int fd = m_nFd.exchange(-1);
    if (fd < 0)
        return;
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

BOOL CSocket::IsOpen() const
{
    return m_nFd >= 0;
}

BOOL CSocket::SetBufferSizes(int receiveBytes, int sendBytes)
{
    int fd = m_nFd;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof sendBytes) != 0)
        return Fail("socket buffer sizes", errno);
    return TRUE;
}

BOOL CSocket::SetTimeout(int option, int ms)
{
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    if (setsockopt(m_nFd, SOL_SOCKET, option, &tv, sizeof tv) != 0)
        return Fail("socket time-out", errno);
    return TRUE;
}

BOOL CSocket::SetSendTimeout(int ms)
{
    return SetTimeout(SO_SNDTIMEO, ms);
}

BOOL CSocket::SetRecvTimeout(int ms)
{
    return SetTimeout(SO_RCVTIMEO, ms);
}

// The connect runs non-blocking so that an absent address costs at most waitMs and a caller who
// gives up is heard within one poll; the socket is blocking again afterwards.
BOOL CSocket::Connect(const std::string& ip, int port, int waitMs, const CancelCheck& cancelled)
{
    const std::string what = "connect to " + ip + ":" + std::to_string(port);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    int fd = m_nFd;
    if (fd < 0)
        return Fail(what.c_str(), EBADF);
    if (port <= 0 || port > 0xFFFF || inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1)
        return Fail(what.c_str(), EINVAL);
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return Fail(what.c_str(), errno);
    int error = 0;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        error = errno == EINPROGRESS ? WaitConnected(fd, waitMs, cancelled) : errno;
    if (fcntl(fd, F_SETFL, flags) != 0 && error == 0)
        error = errno;
    return error == 0 || Fail(what.c_str(), error);
}

// The connect's outcome as an error number: 0 once connected, ETIMEDOUT when waitMs ran out,
// ECANCELED when the caller's check ended the wait.
int CSocket::WaitConnected(int fd, int waitMs, const CancelCheck& cancelled)
{
    const int waited = PollCancellable(fd, POLLOUT, Clock::now() + std::chrono::milliseconds(waitMs), cancelled);
    if (waited != 0)
        return waited;
    int error = 0;
    socklen_t len = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        return errno;
    return error;
}

BOOL CSocket::Send(const BYTE* data, int len, int flags)
{
    int fd = m_nFd;
    for (int sent = 0; sent < len;)
    {
        ssize_t n = send(fd, data + sent, size_t(len - sent), flags | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail("send", errno);
        if (n == 0)
            return Fail("send", EPIPE);
        sent += int(n);
    }
    return TRUE;
}

int CSocket::Recv(BYTE* buffer, int len, int& error)
{
    ssize_t n;
    do
        n = recv(m_nFd, buffer, size_t(len), 0);
    while (n < 0 && errno == EINTR);
    error = n < 0 ? errno : 0;
    if (n < 0)
        Fail("receive", error);
    return int(n);
}

CPlatformError CSocket::LastError() const
{
    std::lock_guard lock(m_errorMutex);
    return m_lastError;
}

// A time-out is an ordinary event of the link (the worker receives in short slices), so it is
// kept but not logged.
BOOL CSocket::Fail(const char* what, int error)
{
    CPlatformError kept = CPlatformError::FromErrno(what, error);
    if (!kept.IsTimeout())
        kept.Log();
    std::lock_guard lock(m_errorMutex);
    m_lastError = std::move(kept);
    return FALSE;
}
