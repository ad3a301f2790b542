#pragma once
// The firmware exchanges of the I/O worker: one per pass while an update runs, over USB HID or
// TCP. Each sends the head update frame of the queue (asking the frame sequence for the next group
// when the queue is empty) and waits for the device's answer with a limit that depends on the
// step: the device erases its DSP memory after the erase request, restarts into its loader after
// HEXApply, when the USB device is reopened, and into the new firmware after HEXEnd. An answer to
// either that goes with the device as it restarts, before the worker could read it, is answered by
// the device's coming back under its path. A frame the device refuses is sent again up to
// the step's attempts, and so is one whose network connection failed and could not be made again;
// after that, or when the device falls silent, the link is reported lost (WM_DEVICE_DISCONNECTED
// to the view), which ends the update with its notice.
//
// Threads: Begin and End on the user-interface thread while no worker runs; the exchanges on the
// worker. The status texts go to the update dialog's status line (m_pCurHexUpTip), whose window
// hands them to its own thread.

#include "platform/WinTypes.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

class CFirmwareFile;
class CFirmwareFrames;
class CFirmwareLink;
class CSendData;
struct TextPair;

// The step code of the last update frame written: the view's handling of a removed device reads it.
extern std::atomic<int> LastUpdateStep;

// The waits of the update. The defaults are the device's; tests may shorten them.
struct FirmwareLimits
{
    int m_nUsbPreambleMs = 1000;      // the preamble train over USB
    int m_nPreambleGapMs = 5;         // between its reports
    int m_nNetPreambleMs = 4000;      // the preamble train over TCP, without pauses
    int m_nPreambleWriteMs = 5;       // one preamble report: one that is not taken is left out
    int m_nFrameWriteMs = 1000;       // one update frame's report: one not taken loses the link
    int m_nRestartPauseMs = 5000;     // after the device's restart, before the USB device is reopened
    int m_nUsbLostPauseMs = 10;       // before reports without the answer lose the link
    int m_nNoFramePauseMs = 50;       // no frame queued
    int m_nUnreachablePauseMs = 100;  // the network device not reachable
    int m_nNetResetPauseMs = 2000;    // after a reset connection or a failed preamble send
    int m_nNetSendRetryPauseMs = 1000; // after a failed frame send
    // The answer's limits by step over USB and TCP, in milliseconds.
    int m_nUsbApplyMs = 3000, m_nUsbStartMs = 8000, m_nUsbDataMs = 2000, m_nUsbEndMs = 2000;
    int m_nUsbEraseMs = 40000, m_nUsbDspDataMs = 10000;
    int m_nNetApplyMs = 10000, m_nNetStartMs = 8000, m_nNetDataMs = 2000;
    int m_nNetEraseMs = 50000, m_nNetDspDataMs = 10000;
};

// Send attempts per frame; the erase request gets more, over both links.
constexpr int UpdateSendLimit = 2;
constexpr int EraseSendLimit = 4;

class CFirmwareTransfer
{
public:
    explicit CFirmwareTransfer(CFirmwareLink& link);
    ~CFirmwareTransfer();
    CFirmwareTransfer(const CFirmwareTransfer&) = delete;
    CFirmwareTransfer& operator=(const CFirmwareTransfer&) = delete;

    // The update to send, from its first frame, and dropping it; set while no worker runs.
    void Begin(const CFirmwareFile& file);
    void End();
    void SetLimits(const FirmwareLimits& limits);
    const FirmwareLimits& Limits() const { return m_limits; }

    // One exchange each, on the worker: the write step, and the read step only when it answers
    // TRUE (a reply is to be read).
    BOOL UsbFirmwareExchange();
    BOOL NetFirmwareExchange();

    // The step of the frame being exchanged.
    int UpdateStep() const { return m_nUpdateStep; }

private:
    using Clock = std::chrono::steady_clock;

    // The USB steps and their pieces.
    BOOL UsbFirmwareWrite();
    BOOL UsbFirmwareRead();
    BOOL UsbPreamble();
    BOOL ReopenAfterRestart();
    BOOL RestartAnswers();
    enum class Wait { Completed, TimedOut, Failed, Gone, Quit };
    Wait WaitReport(int limitMs);

    // The TCP steps and their pieces.
    BOOL NetFirmwareWrite();
    BOOL NetFirmwareRead();
    BOOL NetPreamble();
    BOOL NetSendFrame(CSendData& frame);
    BOOL ReconnectAfterFailedSend();
    int ReceiveSmall(int limitMs, int& count);
    void Reconnect();

    // Shared: the head frame (the next group queued when none), counting its attempt; the step's
    // limits; the exchange's age; the status line; the lost link.
    std::shared_ptr<CSendData> TakeHeadFrame();
    BOOL CountAttempt(CSendData& frame);
    int UsbLimitMs(int step) const;
    int NetLimitMs(int step) const;
    long long MsSinceStart() const;
    void StartExchange();
    static void ShowTip(const TextPair& text);
    void ReportLost();
    void SuspendAndReportLost();

    CFirmwareLink& m_link;
    FirmwareLimits m_limits;
    // The frames still to come; guarded because Begin may meet a worker that just ended.
    std::mutex m_framesLock;
    std::unique_ptr<CFirmwareFrames> m_pFrames;
    std::atomic<int> m_nUpdateStep{0};
    Clock::time_point m_start;
};
