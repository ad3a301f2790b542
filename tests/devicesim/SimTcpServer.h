#pragma once
// The simulated device on the network: a TCP server on 127.0.0.1 (an ephemeral port, never any
// other address) that feeds what a client sends to a CSimDevice and sends its replies back,
// piece by piece when the device cuts them up. One client at a time: a new connection replaces
// the old one, as the device's Wi-Fi module does when the program reconnects. When the device
// drops off the network (CSimDevice::DropNetworkAtStep) the server closes its client and its
// listener, and refuses connects until it is stopped and started again; when the device hangs up
// (CSimDevice::HangUpAtWrite) it closes its client alone and takes the next connection, and when it
// resets the connection after a reply (CSimDevice::ResetAfterReply) it does so with a reset.
// Each answer's delay is kept: from the moment its request reached the server's socket, as the
// system stamped it, so that a server thread the machine held up counts, to its last piece sent.

#include "tests/devicesim/SimFrame.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CSimDevice;

class CSimTcpServer
{
public:
    // Pause between the pieces of a cut reply, so that they arrive one by one.
    static constexpr int PieceGapMs = 2;

    explicit CSimTcpServer(CSimDevice& device);
    ~CSimTcpServer();
    CSimTcpServer(const CSimTcpServer&) = delete;
    CSimTcpServer& operator=(const CSimTcpServer&) = delete;

    // Listening on 127.0.0.1; false when no port could be had.
    bool Start();
    void Stop();
    int Port() const;

    // Connections accepted so far, those read to their end so far (the client closed them, or the
    // device hung up on them), the listener's closes for the device's drops so far, and hanging up
    // on the current one.
    int AcceptCount() const;
    int ClientCloseCount() const;
    int ListenerCloseCount() const;
    void DropClient();
    // The answers sent so far that went out late or later after their request came.
    int AnswersSentAfter(std::chrono::milliseconds late) const;
    // The next connection has its first answer (the handshake), or its first two (the tag's too,
    // from which on the program shows the read under way), sent and every later one kept unsent,
    // as a device slow to answer the read that follows, until ReleaseHeld sends them in order;
    // whether answers are kept now. The program's reply waits must outlast the hold, or it takes
    // the answer kept for lost and reopens the link, which is not held.
    void HoldAfterTheNextHandshake();
    void HoldAfterTheNextTag();
    void ReleaseHeld();
    bool IsHolding() const;

private:
    void Serve();
    void Accept();
    void ServeClient();
    ssize_t ReceiveStamped(std::uint8_t* buffer, std::size_t size, std::chrono::system_clock::time_point& came);
    void CloseClient();
    void ResetClient();
    void StopListening(bool reset);
    void SendPieces(const std::vector<SimBytes>& pieces);
    void SendHeld();
    void Wake();

    CSimDevice& m_device;
    int m_nListenFd = -1;
    int m_nClientFd = -1;
    int m_nWakeFd = -1;
    int m_nPort = 0;
    std::atomic<int> m_nAccepted{0};
    std::atomic<int> m_nClientClosed{0};
    std::atomic<int> m_nListenerClosed{0};
    std::atomic<bool> m_bStopping{false};
    std::atomic<bool> m_bDropClient{false};
    // The answers the next connection sends before it keeps the rest, none when 0.
    std::atomic<int> m_nHoldNextAfter{0};
    std::atomic<bool> m_bHolding{false};
    std::atomic<bool> m_bRelease{false};
    // The current client's answers so far, those it sends before it keeps the rest, and those kept
    // unsent; the server thread's alone.
    int m_nClientAnswers = 0;
    int m_nHoldAfter = 0;
    std::vector<SimBytes> m_held;
    mutable std::mutex m_delayMutex;
    std::vector<std::chrono::nanoseconds> m_answerDelays;
    std::thread m_thread;
};
