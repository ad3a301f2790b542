#pragma once
// A port on 127.0.0.1 whose connects hang: it listens with no room in its queue and one client
// already filling it, so the system drops every further connect request and the connecting side
// waits as if the device had vanished mid-handshake. And a port that refuses: nobody listens.

class CSimStuckPort
{
public:
    CSimStuckPort();
    ~CSimStuckPort();
    CSimStuckPort(const CSimStuckPort&) = delete;
    CSimStuckPort& operator=(const CSimStuckPort&) = delete;

    // 0 when the port could not be set up.
    int Port() const { return m_nPort; }

    // Whether a connect to the port is under way: a socket waiting for the answer to its request,
    // as the system's table of TCP sockets shows it.
    bool ConnectPending() const;

    // A loopback port nobody listens on (taken and let go again), or 0.
    static int ClosedPort();

private:
    int m_nListenFd = -1;
    int m_nFillerFd = -1;
    int m_nPort = 0;
};
