#pragma once
// The I/O worker's view with the real firmware exchanges and no window, for tests and benchmarks of
// the update against the simulated device: the view is the link the transfer loops use and the
// worker's firmware host; an update file's bytes are loaded, the link for the update opened as the
// program opens it, and the worker started in firmware mode. Its progress bar and status line are
// stand-ins that keep what they were given.

#include "link/DeviceLink.h"
#include "link/FirmwareHost.h"
#include "link/FirmwareLink.h"
#include "link/FirmwareTransfer.h"
#include "link/ProgressSink.h"
#include "link/StatusTextSink.h"
#include "protocol/FirmwareFile.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// A progress bar that remembers its range and position.
class CSimProgressBar : public CProgressSink
{
public:
    int GetPos() const override { return m_nPos; }
    void SetPos(int pos) override { m_nPos = pos; }
    int GetRangeUpper() const override { return m_nUpper; }
    void SetRange(int, int upper) override { m_nUpper = upper; }

private:
    std::atomic<int> m_nPos{0};
    std::atomic<int> m_nUpper{0};
};

// A status line that remembers every text it showed.
class CSimStatusLine : public CStatusTextSink
{
public:
    void SetText(const std::string& text) override;
    std::vector<std::string> Texts() const;
    bool Showed(const std::string& text) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_texts;
};

class CSimFirmwareView : public CDeviceLink, private CFirmwareHost, private CFirmwareLink
{
public:
    CSimFirmwareView(CHidBackend& hid, CSettingsStore& settings);
    ~CSimFirmwareView() override;

    // An update of the file's bytes over the USB device or the network: the file parsed, the bar's
    // range set, the link opened and the worker started in firmware mode; false when the file was
    // refused or the link did not open.
    bool StartUsbUpdate(const std::vector<BYTE>& file, const FirmwareLimits& limits);
    bool StartNetUpdate(const std::vector<BYTE>& file, const FirmwareLimits& limits);

    CFirmwareTransfer m_transfer{*this};
    CSimProgressBar m_bar;
    CSimStatusLine m_tip;

private:
    bool Prepare(const std::vector<BYTE>& file, const FirmwareLimits& limits);

    // The worker's firmware host.
    BOOL UsbFirmwareExchange() override;
    BOOL NetFirmwareExchange() override;

    // The link of the transfer loops.
    HidWait WriteReport(const BYTE* report, int waitMs) override;
    HidWait ReadReport(BYTE* report, int waitMs) override;
    BOOL ForgetUsbDevice() override;
    BOOL ReopenUsbDevice() override;
    CNet_Socket& Net() override;
    CKTVCommand& Engine() override;
    void SuspendWorker() override;
    BOOL Pause(int ms) override;
    BOOL IsQuitting() override;
};
