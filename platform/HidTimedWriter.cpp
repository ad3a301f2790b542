/*
 * Runs each report write on one thread: Write fills a single slot under m_mutex and waits on
 * m_changed with its deadline, while the thread takes the slot, writes without the lock, then
 * counts the report done and wakes all waiters.
 */
#include "platform/HidTimedWriter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

CHidTimedWriter::CHidTimedWriter(BlockingWrite write) : m_write(std::move(write))
{
    m_thread = std::thread([this] { ThreadProc(); });
}

CHidTimedWriter::~CHidTimedWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
        m_changed.notify_all();
    }
    m_thread.join();
}

HidWait CHidTimedWriter::Write(const BYTE* report, int waitMs, CPlatformError& why)
{
    // One deadline covers both waits below, so time spent waiting for a slow earlier report comes
    // out of this write's own limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_until(lock, deadline, [this] { return !m_bBusy; }))
    {
        why = CPlatformError::FromErrno("report write (the previous one is still in flight)", ETIMEDOUT);
        return HidWait::TimedOut;
    }
    std::copy_n(report, HidReportBytes, m_report.begin());
    m_bPending = true;
    m_bBusy = true;
    // The ticket lets this caller tell its own report's end from an earlier one that timed out:
    // with mine at 3, it waits until m_nDone reaches 3.
    const unsigned mine = ++m_nHanded;
    m_changed.notify_all();
    if (!m_changed.wait_until(lock, deadline, [&] { return m_nDone >= mine; }))
    {
        why = CPlatformError::FromErrno("report write", ETIMEDOUT);
        return HidWait::TimedOut;
    }
    if (m_nLastErrno == 0)
        return HidWait::Completed;
    why = CPlatformError::FromErrno("report write", m_nLastErrno);
    return HidWait::Failed;
}

// A report handed over before the end is still written, so nothing is cut off half-way.
void CHidTimedWriter::ThreadProc()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return m_bPending || m_bQuit; });
        if (!m_bPending)
            return;
        // Copied so that the blocking write runs unlocked, and callers can still time out while it
        // runs.
        std::array<BYTE, HidReportBytes> report = m_report;
        m_bPending = false;
        lock.unlock();
        const int error = m_write(report.data());
        lock.lock();
        m_nLastErrno = error;
        ++m_nDone;
        m_bBusy = false;
        m_changed.notify_all();
    }
}
