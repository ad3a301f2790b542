/*
 * Keeps one fake device's state behind one mutex and two condition variables: m_inputArrived wakes
 * reads when input is queued, when reads are let go, or when the device is closed or pulled out,
 * and m_takingChanged wakes writes when taking resumes or the device is closed or pulled out. The
 * backend opens the device with TryOpen, moves reports through Write and Read, and ends with
 * Release. The test side answers with PushInput or a report handler and watches the counters.
 * Unplug and Release each notify both variables, so a transfer that is waiting wakes and fails.
 */
#include "tests/doubles/HidFakeDevice.h"

#include <algorithm>
#include <chrono>

CHidFakeDevice::CHidFakeDevice(std::string path, WORD vendorId, WORD productId, WORD version)
    : m_info{std::move(path), vendorId, productId, version}
{
}

void CHidFakeDevice::SetReportHandler(ReportHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void CHidFakeDevice::PushInput(const BYTE* data, int len)
{
    // Byte 0, the report number, stays zero and the data starts at byte 1. The length is clamped
    // to 0..HidReportDataBytes, so a len of 10 fills bytes 1 to 10 and leaves the rest zero, and a
    // negative len queues an all-zero report.
    Report report{};
    std::copy_n(data, std::clamp(len, 0, HidReportDataBytes), report.begin() + 1);
    std::lock_guard lock(m_mutex);
    m_input.push_back(report);
    m_inputArrived.notify_all();
}

std::vector<CHidFakeDevice::Report> CHidFakeDevice::WrittenReports() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

int CHidFakeDevice::PendingInput() const
{
    std::lock_guard lock(m_mutex);
    return int(m_input.size());
}

void CHidFakeDevice::TakeReports(bool take)
{
    std::lock_guard lock(m_mutex);
    m_bTaking = take;
    m_takingChanged.notify_all();
}

void CHidFakeDevice::FailOpens(int error)
{
    std::lock_guard lock(m_mutex);
    m_nOpenError = error;
}

int CHidFakeDevice::OpenError() const
{
    std::lock_guard lock(m_mutex);
    return m_nOpenError;
}

bool CHidFakeDevice::TryOpen()
{
    std::lock_guard lock(m_mutex);
    // A second open of a device that is already open, an unplugged device, or a set open error
    // each makes the open fail.
    if (m_bOpen || !m_bPlugged || m_nOpenError != 0)
        return false;
    m_bOpen = true;
    return true;
}

void CHidFakeDevice::Release()
{
    std::lock_guard lock(m_mutex);
    m_bOpen = false;
    // Wakes waiting reads and writes so that they see the closed device and return Failed.
    m_inputArrived.notify_all();
    m_takingChanged.notify_all();
}

bool CHidFakeDevice::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_bOpen;
}

// A device that does not take the report keeps the write waiting, like the system's write, for
// its whole limit. The handler runs without the lock held, so that it may answer with PushInput
// at once.
HidWait CHidFakeDevice::Write(const BYTE* report, int waitMs)
{
    ReportHandler handler;
    {
        std::unique_lock lock(m_mutex);
        ++m_nWritesTried;
        ++m_nWritesWaiting;
        // taken is true when any of the three conditions held, so the checks below tell a pulled
        // or closed device from one that took the report. Failure is tested first, so it wins over
        // a timeout.
        const bool taken = m_takingChanged.wait_for(lock, std::chrono::milliseconds(waitMs),
                                                    [this] { return m_bTaking || !m_bPlugged || !m_bOpen; });
        --m_nWritesWaiting;
        if (!m_bPlugged || !m_bOpen)
            return HidWait::Failed;
        if (!taken)
            return HidWait::TimedOut;
        Report copy;
        std::copy_n(report, HidReportBytes, copy.begin());
        m_written.push_back(copy);
        handler = m_handler;
    }
    // report + 1 skips the report-number byte, so the handler sees only data, the same view that
    // PushInput takes.
    if (handler)
        handler(report + 1);
    return HidWait::Completed;
}

HidWait CHidFakeDevice::Read(BYTE* report, int waitMs)
{
    std::unique_lock lock(m_mutex);
    ++m_nReadsTried;
    ++m_nReadsWaiting;
    // This first wait has no limit: a held read waits here until HoldReads(false) or Release, and
    // only after that does its own limit start.
    m_inputArrived.wait(lock, [this] { return !m_bReadsHeld || !m_bOpen; });
    bool ready = m_inputArrived.wait_for(lock, std::chrono::milliseconds(waitMs), [this] {
        return !m_input.empty() || !m_bPlugged || !m_bOpen;
    });
    --m_nReadsWaiting;
    // Counted before the failure return, so a read that finds the device pulled out with answers
    // still queued is recorded even though it fails.
    if (!m_bPlugged && !m_input.empty())
        ++m_nLateReads;
    if (!m_bPlugged || !m_bOpen)
        return HidWait::Failed;
    if (!ready)
        return HidWait::TimedOut;
    // Copies the whole stored report, report number included, oldest first.
    std::copy(m_input.front().begin(), m_input.front().end(), report);
    m_input.pop_front();
    return HidWait::Completed;
}

void CHidFakeDevice::HoldReads(bool hold)
{
    std::lock_guard lock(m_mutex);
    m_bReadsHeld = hold;
    m_inputArrived.notify_all();
}

int CHidFakeDevice::LateReads() const
{
    std::lock_guard lock(m_mutex);
    return m_nLateReads;
}

void CHidFakeDevice::Purge()
{
    std::lock_guard lock(m_mutex);
    // Drops queued input only. Written reports and the other counters stay as they were.
    m_input.clear();
    ++m_nPurges;
}

void CHidFakeDevice::Unplug()
{
    std::lock_guard lock(m_mutex);
    m_bPlugged = false;
    m_inputArrived.notify_all();
    m_takingChanged.notify_all();
}

bool CHidFakeDevice::IsPlugged() const
{
    std::lock_guard lock(m_mutex);
    return m_bPlugged;
}

int CHidFakeDevice::ReadsWaiting() const
{
    std::lock_guard lock(m_mutex);
    return m_nReadsWaiting;
}

int CHidFakeDevice::WritesWaiting() const
{
    std::lock_guard lock(m_mutex);
    return m_nWritesWaiting;
}

int CHidFakeDevice::ReadsTried() const
{
    std::lock_guard lock(m_mutex);
    return m_nReadsTried;
}

int CHidFakeDevice::WritesTried() const
{
    std::lock_guard lock(m_mutex);
    return m_nWritesTried;
}

int CHidFakeDevice::Purges() const
{
    std::lock_guard lock(m_mutex);
    return m_nPurges;
}
