#include "tests/gui/RefusingPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Without SO_REUSEADDR or SO_REUSEPORT no other socket may bind the port while this one holds it.
// Not inherited by the programs a test starts, which must find the port refusing, not hold it.
CRefusingPort::CRefusingPort()
{
    m_nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_nFd >= 0 && bind(m_nFd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(m_nFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_nPort = ntohs(address.sin_port);
}

CRefusingPort::~CRefusingPort()
{
    if (m_nFd >= 0)
        close(m_nFd);
}
