/*
 * Runs the simulated device's network end on a thread of its own, started by Start and joined by
 * Stop. The thread waits in poll on an eventfd, the listener and the current client; each receive
 * from the client goes to the CSimDevice, and the pieces it returns are sent back, kept unsent
 * while a hold is on, and timed. Other threads only set atomic flags (drop the client, release
 * held answers, stop) and write the eventfd, so that the thread carries the request out at its
 * next turn. The fds, m_held and the per-client counts are touched by the server thread alone
 * while it runs.
 */
#include "tests/devicesim/SimTcpServer.h"

#include "tests/devicesim/SimDevice.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

CSimTcpServer::CSimTcpServer(CSimDevice& device) : m_device(device)
{
}

CSimTcpServer::~CSimTcpServer()
{
    // Joins the server thread before the members it uses go away.
    Stop();
}

bool CSimTcpServer::Start()
{
    m_nListenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof address;
    // The address's port is left 0, so bind takes an ephemeral port, which getsockname reads back.
    if (m_nListenFd < 0 || bind(m_nListenFd, reinterpret_cast<sockaddr*>(&address), len) != 0 ||
        listen(m_nListenFd, 4) != 0 || getsockname(m_nListenFd, reinterpret_cast<sockaddr*>(&address), &len) != 0)
        return false;
    m_nPort = ntohs(address.sin_port);
    // Non-blocking, so a Wake never blocks; several wakes before the thread runs add up to one
    // readable count.
    m_nWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Cleared again so that a Start after a Stop runs the loop.
    m_bStopping = false;
    m_thread = std::thread(&CSimTcpServer::Serve, this);
    return true;
}

void CSimTcpServer::Stop()
{
    // Only when the thread runs; a second Stop finds it joined and the fds already -1, so it
    // changes nothing.
    if (m_thread.joinable())
    {
        m_bStopping = true;
        Wake();
        m_thread.join();
    }
    // After the join, so the client fd is no longer in the thread's use when closed.
    CloseClient();
    for (int* fd : {&m_nListenFd, &m_nWakeFd})
    {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

int CSimTcpServer::Port() const
{
    return m_nPort;
}

int CSimTcpServer::AcceptCount() const
{
    return m_nAccepted;
}

int CSimTcpServer::ClientCloseCount() const
{
    return m_nClientClosed;
}

int CSimTcpServer::ListenerCloseCount() const
{
    return m_nListenerClosed;
}

int CSimTcpServer::AnswersSentAfter(std::chrono::milliseconds late) const
{
    std::lock_guard lock(m_delayMutex);
    // A delay equal to the limit counts: with delays of 1, 5 and 12 ms and late 5 ms this gives 2.
    return int(std::count_if(m_answerDelays.begin(), m_answerDelays.end(),
                             [late](std::chrono::nanoseconds delay) { return delay >= late; }));
}

void CSimTcpServer::DropClient()
{
    m_bDropClient = true;
    Wake();
}

void CSimTcpServer::HoldAfterTheNextHandshake()
{
    // The number of answers sent before keeping starts; Accept takes it for the next connection
    // only.
    m_nHoldNextAfter = 1;
}

void CSimTcpServer::HoldAfterTheNextTag()
{
    m_nHoldNextAfter = 2;
}

void CSimTcpServer::ReleaseHeld()
{
    m_bRelease = true;
    Wake();
}

bool CSimTcpServer::IsHolding() const
{
    return m_bHolding;
}

void CSimTcpServer::Wake()
{
    // Adds one to the eventfd's count, which makes its slot in the server's poll readable.
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(m_nWakeFd, &one, sizeof one);
}

void CSimTcpServer::Serve()
{
    while (!m_bStopping)
    {
        // With no client the third slot holds -1, and only the first two are polled.
        pollfd fds[3] = {{m_nWakeFd, POLLIN, 0}, {m_nListenFd, POLLIN, 0}, {m_nClientFd, POLLIN, 0}};
        // No timeout: only a wake or socket activity lets the loop go on; a failed poll, as on
        // EINTR, goes round again.
        if (poll(fds, m_nClientFd >= 0 ? 3 : 2, -1) < 0)
            continue;
        if (fds[0].revents)
        {
            std::uint64_t count;
            // Drains the count so the eventfd does not keep poll waking.
            [[maybe_unused]] ssize_t n = read(m_nWakeFd, &count, sizeof count);
        }
        // exchange clears each flag as it is taken, so one request acts once.
        if (m_bDropClient.exchange(false))
            CloseClient();
        if (m_bRelease.exchange(false))
            SendHeld();
        // What the current client sent, its hang-up included, is taken before the next client: a
        // program that reconnects at once has all its frames seen, however late this thread runs.
        if (m_nClientFd >= 0 && fds[2].revents)
            ServeClient();
        else if (fds[1].revents & POLLIN)
            Accept();
    }
}

void CSimTcpServer::Accept()
{
    // A new connection replaces the current one, whose kept answers are dropped with it.
    int client = accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    CloseClient();
    int on = 1;
    // No Nagle delay, so the pieces of a cut reply leave one by one; the receive stamps are what
    // ReceiveStamped reads.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(client, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    m_nClientFd = client;
    m_nClientAnswers = 0;
    // exchange(0) spends the hold on this connection: the one after is not held unless asked
    // again.
    m_nHoldAfter = m_nHoldNextAfter.exchange(0);
    m_bHolding = m_nHoldAfter > 0;
    ++m_nAccepted;
}

void CSimTcpServer::ServeClient()
{
    std::uint8_t buffer[4096];
    std::chrono::system_clock::time_point came;
    ssize_t n = ReceiveStamped(buffer, sizeof buffer, came);
    // 0 is the client's hang-up, below 0 a failed receive; either way the client is closed and
    // counted.
    if (n <= 0)
    {
        CloseClient();
        ++m_nClientClosed;
        return;
    }
    std::vector<SimBytes> pieces = m_device.Receive(buffer, std::size_t(n));
    // With m_nHoldAfter 1 the first answer goes out (0 answers so far), the count becomes 1 and
    // every later answer is kept; kept answers neither add to the count nor record a delay.
    if (!pieces.empty() && m_bHolding && m_nClientAnswers >= m_nHoldAfter)
        m_held.insert(m_held.end(), pieces.begin(), pieces.end());
    else if (!pieces.empty())
    {
        SendPieces(pieces);
        ++m_nClientAnswers;
        std::lock_guard lock(m_delayMutex);
        // From the kernel's receive stamp to the last piece sent, the gaps between pieces
        // included.
        m_answerDelays.push_back(std::chrono::system_clock::now() - came);
    }
    // Only one of these is acted on per receive: a network drop first, then a hang-up, then a
    // reset.
    const CSimDevice::NetworkDrop drop = m_device.TakeNetworkDrop();
    if (drop != CSimDevice::NetworkDrop::None)
        StopListening(drop == CSimDevice::NetworkDrop::Reset);
    else if (m_device.TakeHangUp())
    {
        CloseClient();
        ++m_nClientClosed;
    }
    else if (m_device.TakeReset())
    {
        ResetClient();
        ++m_nClientClosed;
    }
}

// A receive that also gives when the system took the bytes in; the receive's own time when it gave
// none.
ssize_t CSimTcpServer::ReceiveStamped(std::uint8_t* buffer, std::size_t size, std::chrono::system_clock::time_point& came)
{
    iovec data{buffer, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(m_nClientFd, &message, 0);
    // The fallback when no stamp comes with the bytes.
    came = std::chrono::system_clock::now();
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
    {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS)
            continue;
        timespec stamp;
        std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
        // The timespec's seconds and nanoseconds taken as a system_clock time.
        came = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
    }
    return n;
}

// The device's network end gone: the client hung up on and the port closed, so that connects are
// refused until the server is started again.
void CSimTcpServer::StopListening(bool reset)
{
    if (reset)
        ResetClient();
    else
        CloseClient();
    // With the listener closed, new connects are refused until Start opens a new one.
    if (m_nListenFd >= 0)
        close(m_nListenFd);
    m_nListenFd = -1;
    ++m_nListenerClosed;
}

// A linger of zero makes the close a reset.
void CSimTcpServer::ResetClient()
{
    if (m_nClientFd >= 0)
    {
        // l_onoff set with l_linger 0, so the close that follows sends a reset instead of a normal
        // close.
        const linger abortive{1, 0};
        setsockopt(m_nClientFd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    CloseClient();
}

void CSimTcpServer::SendPieces(const std::vector<SimBytes>& pieces)
{
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        // A gap only between pieces: three pieces are sent with two pauses of PieceGapMs.
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(PieceGapMs));
        // MSG_NOSIGNAL makes a send to a client that has gone fail instead of raising SIGPIPE; the
        // result is not looked at.
        send(m_nClientFd, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL);
    }
}

void CSimTcpServer::SendHeld()
{
    // Cleared first, so answers after the release go out at once even though the client's answer
    // count is past m_nHoldAfter.
    m_bHolding = false;
    // With no client left the kept answers are simply dropped.
    if (m_nClientFd >= 0)
        SendPieces(m_held);
    m_held.clear();
}

// What was kept for a client goes with it.
void CSimTcpServer::CloseClient()
{
    if (m_nClientFd >= 0)
        close(m_nClientFd);
    m_nClientFd = -1;
    m_held.clear();
}
