#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

CSocket::~CSocket()
{
    Close();
}

BOOL CSocket::Create()
{
    Close();
    m_nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return m_nFd >= 0;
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
    return setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes) == 0 &&
           setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof sendBytes) == 0;
}

BOOL CSocket::SetTimeout(int fd, int option, int ms)
{
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    return setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) == 0;
}

BOOL CSocket::SetSendTimeout(int ms)
{
    return SetTimeout(m_nFd, SO_SNDTIMEO, ms);
}

BOOL CSocket::SetRecvTimeout(int ms)
{
    return SetTimeout(m_nFd, SO_RCVTIMEO, ms);
}

// The connect runs non-blocking so that an absent address costs at most waitMs; the socket is
// blocking again afterwards.
BOOL CSocket::Connect(const std::string& ip, int port, int waitMs)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    int fd = m_nFd;
    if (fd < 0 || port <= 0 || port > 0xFFFF || inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1)
        return FALSE;
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return FALSE;
    int result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    BOOL connected = result == 0 || (errno == EINPROGRESS && WaitConnected(fd, waitMs));
    return fcntl(fd, F_SETFL, flags) == 0 && connected;
}

BOOL CSocket::WaitConnected(int fd, int waitMs)
{
    pollfd pending{fd, POLLOUT, 0};
    if (poll(&pending, 1, waitMs) != 1)
        return FALSE;
    int error = 0;
    socklen_t len = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

BOOL CSocket::Send(const BYTE* data, int len, int flags)
{
    int fd = m_nFd;
    for (int sent = 0; sent < len;)
    {
        ssize_t n = send(fd, data + sent, size_t(len - sent), flags | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return FALSE;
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
    return int(n);
}
