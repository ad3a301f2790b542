#pragma once
// A TCP client socket over IPv4 on POSIX sockets: blocking transfers bounded by send and receive
// time-outs, a connect bounded by a wait of its own, and never a SIGPIPE. A receive that runs into
// its time-out fails with EAGAIN, which the callers read as "timed out".

#include "platform/WinTypes.h"

#include <atomic>
#include <string>

class CSocket
{
public:
    CSocket() = default;
    ~CSocket();
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    // Life: a fresh stream socket, and closing it (which also wakes a receive waiting on it).
    BOOL Create();
    void Close();
    BOOL IsOpen() const;

    // Options; each answers FALSE when the system refuses it.
    BOOL SetBufferSizes(int receiveBytes, int sendBytes);
    BOOL SetSendTimeout(int ms);
    BOOL SetRecvTimeout(int ms);

    // Connecting to a dotted IPv4 address, waiting at most waitMs.
    BOOL Connect(const std::string& ip, int port, int waitMs);

    // Transfers. Send puts out every byte or fails. Recv answers the byte count, 0 when the peer
    // closed, or -1 with the system's error number in error.
    BOOL Send(const BYTE* data, int len, int flags);
    int Recv(BYTE* buffer, int len, int& error);

private:
    static BOOL SetTimeout(int fd, int option, int ms);
    BOOL WaitConnected(int fd, int waitMs);

    std::atomic<int> m_nFd{-1};
};
