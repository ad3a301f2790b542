#pragma once
// Report writes that honour a time limit although the system's write blocks: a write to a hidraw
// node returns only when the device took the report (or the kernel gave up, seconds later). The
// writes run on a thread of their own; the caller waits at most its limit and hears "timed out"
// when the device has not taken the report by then. A report still in flight holds back the next
// one, which then times out in its turn, so a device that stops taking reports costs each caller
// its limit and no more.

#include "platform/HidBackend.h"
#include "platform/PlatformError.h"
#include "platform/WinTypes.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CHidTimedWriter
{
public:
    // Writes one report as the system does, blocking; answers 0 or the error number.
    using BlockingWrite = std::function<int(const BYTE* report)>;

    explicit CHidTimedWriter(BlockingWrite write);
    // Waits for a report still in flight, then ends the thread.
    ~CHidTimedWriter();
    CHidTimedWriter(const CHidTimedWriter&) = delete;
    CHidTimedWriter& operator=(const CHidTimedWriter&) = delete;

    // One report of HidReportBytes, waiting at most waitMs in all; on Failed the reason is in
    // why (ETIMEDOUT on a time-out).
    HidWait Write(const BYTE* report, int waitMs, CPlatformError& why);

private:
    void ThreadProc();

    BlockingWrite m_write;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<BYTE, HidReportBytes> m_report{};
    bool m_bPending = false; // a report handed over, not yet written
    bool m_bBusy = false;    // handed over or being written
    bool m_bQuit = false;
    unsigned m_nHanded = 0;  // reports handed over so far
    unsigned m_nDone = 0;    // reports whose write returned
    int m_nLastErrno = 0;    // of the report m_nDone counts
    std::thread m_thread;
};
