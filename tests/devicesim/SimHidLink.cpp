/*
 * Joins the simulated device to the fake HID device. Each report is fed to the device, and the
 * reply goes back as input reports at once, or through a queue that a thread of its own drains in
 * order as each reply's time comes.
 */
#include "tests/devicesim/SimHidLink.h"

#include "tests/devicesim/SimDevice.h"
#include "tests/doubles/HidFakeDevice.h"

#include <algorithm>

CSimHidLink::CSimHidLink(CSimDevice& device, CHidFakeDevice& hid) : m_device(device), m_hid(hid)
{
    m_thread = std::thread([this] { DeliverLater(); });
    m_hid.SetReportHandler([this](const BYTE* data) { OnReport(data); });
}

CSimHidLink::~CSimHidLink()
{
    m_hid.SetReportHandler(nullptr);
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CSimHidLink::OnReport(const unsigned char* data)
{
    int delayMs = 0;
    SimBytes reply;
    for (const SimBytes& piece : m_device.Receive(data, HidReportDataBytes, delayMs))
        reply.insert(reply.end(), piece.begin(), piece.end());
    if (reply.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        // A reply with no wait still joins the queue when earlier replies are waiting, so it
        // cannot go out ahead of them.
        if (delayMs > 0 || !m_due.empty())
        {
            auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
            if (!m_due.empty())
                due = std::max(due, m_due.back().first);
            m_due.emplace_back(due, std::move(reply));
            m_changed.notify_all();
            return;
        }
    }
    Push(reply);
}

void CSimHidLink::Push(const SimBytes& reply)
{
    for (std::size_t at = 0; at < reply.size(); at += HidReportDataBytes)
        m_hid.PushInput(reply.data() + at, int(std::min<std::size_t>(HidReportDataBytes, reply.size() - at)));
}

// A reply is taken off the queue only once it went out, so that a reply made meanwhile waits
// behind it.
void CSimHidLink::DeliverLater()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return m_bQuit || !m_due.empty(); });
        if (m_bQuit)
            return;
        const auto due = m_due.front().first;
        // This returns true only when quit was set before the due time.
        if (m_changed.wait_until(lock, due, [this] { return m_bQuit; }))
            return;
        // The reply is copied and the lock released for Push, so OnReport can queue new replies
        // meanwhile.
        const SimBytes reply = m_due.front().second;
        lock.unlock();
        Push(reply);
        lock.lock();
        m_due.pop_front();
    }
}
