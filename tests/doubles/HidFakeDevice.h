#pragma once
// A HID device that lives inside the process, for tests. The program side writes and reads
// reports through CHidFakeBackend exactly as it would through hidraw; the device side sees every
// written report (a handler called on the writing thread) and queues the reports it sends back.

#include "model/GlobalsTexts.h"
#include "platform/HidBackend.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class CHidFakeDevice
{
public:
    using Report = std::array<BYTE, HidReportBytes>;
    // Gets the 64 data bytes of each report the program writes.
    using ReportHandler = std::function<void(const BYTE* data)>;

    explicit CHidFakeDevice(std::string path, WORD vendorId = UsbVendorId, WORD productId = UsbProductId,
                            WORD version = UsbVersionNumber);
    CHidFakeDevice(const CHidFakeDevice&) = delete;
    CHidFakeDevice& operator=(const CHidFakeDevice&) = delete;

    const HidDeviceInfo& Info() const { return m_info; }

    // The device side: hearing writes, answering with input reports (len up to 64, zero padded),
    // and stopping to take reports (writes then wait out their limit) until told to take them.
    void SetReportHandler(ReportHandler handler);
    void TakeReports(bool take);
    void PushInput(const BYTE* data, int len);
    std::vector<Report> WrittenReports() const;
    int PendingInput() const;

    // How an open fails (an error number such as EACCES), 0 when it succeeds.
    void FailOpens(int error);
    int OpenError() const;

    // The program side, reached through the backend.
    bool TryOpen();
    void Release();
    bool IsOpen() const;
    HidWait Write(const BYTE* report, int waitMs);
    HidWait Read(BYTE* report, int waitMs);
    void Purge();

    // Pulling the plug: every transfer fails from now on and a waiting read ends at once.
    void Unplug();
    bool IsPlugged() const;

    // Reads held back, as those of a program that runs late: while held, a read waits, whatever
    // its limit, until the hold is let go (or the node is closed), and only then looks at the node.
    // LateReads counts the reads that found the node pulled out with input still queued: the
    // answer went with the node before the program read it.
    void HoldReads(bool hold);
    int LateReads() const;

    // Reads and writes of the program side waiting on the device right now, so that a test can
    // act while one waits rather than after a guessed pause.
    int ReadsWaiting() const;
    int WritesWaiting() const;
    // Reads, writes and purges of the program side so far, for a test that counts what the
    // program did rather than how long it took.
    int ReadsTried() const;
    int WritesTried() const;
    int Purges() const;

private:
    HidDeviceInfo m_info;
    mutable std::mutex m_mutex;
    std::condition_variable m_inputArrived;
    ReportHandler m_handler;
    std::deque<Report> m_input;
    std::vector<Report> m_written;
    std::condition_variable m_takingChanged;
    bool m_bOpen = false;
    bool m_bPlugged = true;
    bool m_bTaking = true;
    bool m_bReadsHeld = false;
    int m_nLateReads = 0;
    int m_nOpenError = 0;
    int m_nReadsWaiting = 0;
    int m_nWritesWaiting = 0;
    int m_nReadsTried = 0;
    int m_nWritesTried = 0;
    int m_nPurges = 0;
};
