#include "tests/devicesim/SimStuckPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A socket bound to an ephemeral port on 127.0.0.1, and that port; -1 on failure.
int BindLoopback(int& port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &len) != 0)
    {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

// The filler's connect completes (the queue holds one), and from then on the queue is full.
CSimStuckPort::CSimStuckPort()
{
    int port = 0;
    m_nListenFd = BindLoopback(port);
    if (m_nListenFd < 0 || listen(m_nListenFd, 0) != 0)
        return;
    m_nFillerFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (m_nFillerFd < 0 || connect(m_nFillerFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return;
    m_nPort = port;
}

CSimStuckPort::~CSimStuckPort()
{
    if (m_nFillerFd >= 0)
        close(m_nFillerFd);
    if (m_nListenFd >= 0)
        close(m_nListenFd);
}

// A line of /proc/net/tcp: "sl: local-address:port remote-address:port state ...", in hex; state 2
// is a connect that has sent its request and waits for the answer.
bool CSimStuckPort::ConnectPending() const
{
    std::ifstream table("/proc/net/tcp");
    for (std::string line; std::getline(table, line);)
    {
        unsigned remotePort = 0, state = 0;
        if (std::sscanf(line.c_str(), " %*d: %*x:%*x %*x:%x %x", &remotePort, &state) == 2 && state == 2 &&
            int(remotePort) == m_nPort)
            return true;
    }
    return false;
}

int CSimStuckPort::ClosedPort()
{
    int port = 0;
    int fd = BindLoopback(port);
    if (fd < 0)
        return 0;
    close(fd);
    return port;
}
