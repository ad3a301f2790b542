#include "platform/HidApiBackend.h"

#include "platform/HidTimedWriter.h"

#include <hidapi.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// One write of a report to the node, as the system does it: it returns once the device took the
// report. A short write counts as a failure.
int WriteToNode(int fd, const BYTE* report)
{
    ssize_t n;
    do
        n = write(fd, report, HidReportBytes);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno;
    return n == HidReportBytes ? 0 : EIO;
}

// hidapi's error text for a device, or for the last open when device is null.
std::string HidApiErrorText(hid_device* device)
{
    const wchar_t* text = hid_error(device);
    if (!text)
        return "hidapi gave no reason";
    std::string narrow;
    for (const wchar_t* c = text; *c; ++c)
        narrow += *c < 0x80 ? char(*c) : '?';
    return narrow;
}

} // namespace

// One opened device: the hidapi handle for reading, and the descriptor that holds the exclusive
// lock, through which reports are written under a time limit (hidapi's own write blocks).
class CHidApiDevice
{
public:
    CHidApiDevice(hid_device* device, int lockFd)
        : m_pDevice(device), m_nLockFd(lockFd),
          m_pWriter(std::make_unique<CHidTimedWriter>([lockFd](const BYTE* report) { return WriteToNode(lockFd, report); }))
    {
    }
    // The writer ends first, a report in flight written, so that no write reaches a descriptor
    // number that is closed and perhaps already reused.
    ~CHidApiDevice()
    {
        m_pWriter.reset();
        hid_close(m_pDevice);
        close(m_nLockFd);
    }
    CHidApiDevice(const CHidApiDevice&) = delete;
    CHidApiDevice& operator=(const CHidApiDevice&) = delete;

    hid_device* m_pDevice;
    int m_nLockFd;
    std::unique_ptr<CHidTimedWriter> m_pWriter;
};

namespace {

// An exclusive lock on the device node, or -1 with the error number in error: EACCES when the
// user may not open the node, EWOULDBLOCK when someone else holds it.
int LockDeviceNode(const std::string& path, int& error)
{
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
    {
        error = errno;
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        error = errno;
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
    int error = 0;
    int lockFd = LockDeviceNode(path, error);
    if (lockFd < 0)
    {
        KeepError(CPlatformError::FromErrno("open " + path, error));
        return InvalidHidHandle;
    }
    hid_device* device = hid_open_path(path.c_str());
    if (!device)
    {
        KeepError(CPlatformError::FromText("open " + path, HidApiErrorText(nullptr)));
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

// A time-out keeps its reason but is not logged: the worker decides whether it matters.
HidWait CHidApiBackend::Write(HidHandle handle, const BYTE* report, int waitMs)
{
    std::shared_ptr<CHidApiDevice> device = Find(handle);
    if (!device)
    {
        KeepError(CPlatformError::FromErrno("report write", EBADF));
        return HidWait::Failed;
    }
    CPlatformError why;
    const HidWait result = device->m_pWriter->Write(report, waitMs, why);
    if (result == HidWait::Failed)
        KeepError(why);
    return result;
}

HidWait CHidApiBackend::Read(HidHandle handle, BYTE* report, int waitMs)
{
    std::shared_ptr<CHidApiDevice> device = Find(handle);
    if (!device)
    {
        KeepError(CPlatformError::FromErrno("report read", EBADF));
        return HidWait::Failed;
    }
    std::memset(report, 0, HidReportBytes);
    int n = hid_read_timeout(device->m_pDevice, report + 1, HidReportDataBytes, waitMs);
    if (n < 0)
    {
        KeepError(CPlatformError::FromText("report read", HidApiErrorText(device->m_pDevice)));
        return HidWait::Failed;
    }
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
