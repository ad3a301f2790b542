#pragma once
// A TCP client socket over IPv4 on POSIX sockets: blocking transfers bounded by send and receive
// time-outs, a connect bounded by a wait of its own and ended early by its caller's check, and
// never a SIGPIPE. A receive that runs into its time-out fails with EAGAIN, which the callers read
// as "timed out". Every failure keeps its reason; all but time-outs also go to the log.

#include "platform/CancelCheck.h"
#include "platform/PlatformError.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <mutex>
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

    // Connecting to a dotted IPv4 address, waiting at most waitMs; a check that answers true ends
    // the wait at once (ECANCELED).
    BOOL Connect(const std::string& ip, int port, int waitMs, const CancelCheck& cancelled = {});

    // Transfers. Send puts out every byte or fails. Recv answers the byte count, 0 when the peer
    // closed, or -1 with the system's error number in error.
    BOOL Send(const BYTE* data, int len, int flags);
    int Recv(BYTE* buffer, int len, int& error);

    // Why the last call that failed failed.
    CPlatformError LastError() const;

private:
    BOOL SetTimeout(int option, int ms);
    int WaitConnected(int fd, int waitMs, const CancelCheck& cancelled);
    BOOL Fail(const char* what, int error);

    std::atomic<int> m_nFd{-1};
    mutable std::mutex m_errorMutex;
    CPlatformError m_lastError;
};
