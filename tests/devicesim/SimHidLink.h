#pragma once
// The simulated device behind a fake HID device: each report the program writes goes to the
// device's framer (the zero padding after a frame is hunted over), and each reply comes back in
// 64-byte input reports, the last one zero-padded. Replies are not cut into smaller pieces here:
// a HID report always carries 64 bytes. A reply the device takes its time over (an erase, a
// record's write) comes back from a thread of the link's own when that time is up, so that the
// program's write returns at once as with the real device; later replies queue behind it.

#include "tests/devicesim/SimFrame.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

class CHidFakeDevice;
class CSimDevice;

class CSimHidLink
{
public:
    // Attaches the device to the fake HID device for the life of the link.
    CSimHidLink(CSimDevice& device, CHidFakeDevice& hid);
    ~CSimHidLink();
    CSimHidLink(const CSimHidLink&) = delete;
    CSimHidLink& operator=(const CSimHidLink&) = delete;

private:
    using Due = std::pair<std::chrono::steady_clock::time_point, SimBytes>;

    void OnReport(const unsigned char* data);
    void Push(const SimBytes& reply);
    void DeliverLater();

    CSimDevice& m_device;
    CHidFakeDevice& m_hid;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Due> m_due;
    bool m_bQuit = false;
    std::thread m_thread;
};
