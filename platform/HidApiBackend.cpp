#include "platform/HidApiBackend.h"

#include <hidapi.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

// One opened device: the hidapi handle plus the descriptor that holds the exclusive lock.
class CHidApiDevice
{
public:
    CHidApiDevice(hid_device* device, int lockFd) : m_pDevice(device), m_nLockFd(lockFd) {}
    ~CHidApiDevice()
    {
        hid_close(m_pDevice);
        close(m_nLockFd);
    }
    CHidApiDevice(const CHidApiDevice&) = delete;
    CHidApiDevice& operator=(const CHidApiDevice&) = delete;

    hid_device* m_pDevice;
    int m_nLockFd;
};

namespace {

// An exclusive lock on the device node, or -1 when someone else holds one.
int LockDeviceNode(const std::string& path)
{
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CHidApiBackend::CHidApiBackend()
{
    hid_init();
}

CHidApiBackend::~CHidApiBackend()
{
    m_devices.clear();
    hid_exit();
}

std::vector<HidDeviceInfo> CHidApiBackend::Enumerate()
{
    std::vector<HidDeviceInfo> found;
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* p = list; p; p = p->next)
    {
        // hidapi lists a node once per top-level usage; the program wants each node once.
        bool seen = std::any_of(found.begin(), found.end(),
                                [p](const HidDeviceInfo& info) { return info.m_strPath == p->path; });
        if (p->path && !seen)
            found.push_back({p->path, p->vendor_id, p->product_id, p->release_number});
    }
    hid_free_enumeration(list);
    return found;
}

HidHandle CHidApiBackend::Open(const std::string& path)
{
    int lockFd = LockDeviceNode(path);
    if (lockFd < 0)
        return InvalidHidHandle;
    hid_device* device = hid_open_path(path.c_str());
    if (!device)
    {
        close(lockFd);
        return InvalidHidHandle;
    }
    std::lock_guard lock(m_mutex);
    HidHandle handle = m_nNextHandle++;
    m_devices[handle] = std::make_shared<CHidApiDevice>(device, lockFd);
    return handle;
}

void CHidApiBackend::Close(HidHandle handle)
{
    std::shared_ptr<CHidApiDevice> closing;
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(handle);
    if (it == m_devices.end())
        return;
    closing = std::move(it->second);
    m_devices.erase(it);
}

std::shared_ptr<CHidApiDevice> CHidApiBackend::Find(HidHandle handle)
{
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(handle);
    return it == m_devices.end() ? nullptr : it->second;
}

// hidraw completes a write before the call returns, so the wait never runs out.
HidWait CHidApiBackend::Write(HidHandle handle, const BYTE* report, int)
{
    std::shared_ptr<CHidApiDevice> device = Find(handle);
    if (!device)
        return HidWait::Failed;
    return hid_write(device->m_pDevice, report, HidReportBytes) < 0 ? HidWait::Failed : HidWait::Completed;
}

HidWait CHidApiBackend::Read(HidHandle handle, BYTE* report, int waitMs)
{
    std::shared_ptr<CHidApiDevice> device = Find(handle);
    if (!device)
        return HidWait::Failed;
    std::memset(report, 0, HidReportBytes);
    int n = hid_read_timeout(device->m_pDevice, report + 1, HidReportDataBytes, waitMs);
    if (n < 0)
        return HidWait::Failed;
    return n == 0 ? HidWait::TimedOut : HidWait::Completed;
}

void CHidApiBackend::Purge(HidHandle handle)
{
    std::shared_ptr<CHidApiDevice> device = Find(handle);
    if (!device)
        return;
    unsigned char scratch[HidReportDataBytes];
    while (hid_read_timeout(device->m_pDevice, scratch, sizeof scratch, 0) > 0)
    {
    }
}

CHidBackend& DefaultHidBackend()
{
    static CHidApiBackend backend;
    return backend;
}
