#pragma once
// What the I/O worker's tests share: a view whose firmware exchanges only count their calls, and
// a fixture with the simulated device behind both transports (the fake HID backend and a TCP
// server on 127.0.0.1), the model, and a recording stand-in for the window the worker posts to.
// The program state is a fresh program's before each test and again after the worker has ended.

#include "link/DeviceIoView.h"
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/PendingFlags.h"
#include "platform/Messages.h"
#include "protocol/SendData.h"
#include "tests/core/CaseNames.h"
#include "tests/core/WaitFor.h"
#include "tests/devicesim/SimDevice.h"
#include "tests/devicesim/SimHidLink.h"
#include "tests/devicesim/SimMsgTarget.h"
#include "tests/devicesim/SimPingScript.h"
#include "tests/devicesim/SimTcpServer.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/HidFakeDevice.h"
#include "tests/doubles/SettingsStoreMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace iotest {

using Clock = std::chrono::steady_clock;

inline const char HidPath[] = "/dev/hidraw5";
inline const char PingAnswer[] = "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.040 ms";

// Cases of the parameterised tests are shown by their names, in test names and in messages. The
// tests keep their cases in this unnamed namespace, where PrintTo must be for them to find it.
using casenames::CaseName;
namespace {
using casenames::PrintTo;
} // namespace

inline long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// CPU time used by the calling thread, in milliseconds.
inline double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The firmware exchanges of the view stand in here: they count their calls and, when asked, have
// the worker suspend itself as the firmware loops do after a failure; a test may act in the gap
// between the suspend being asked for and the worker going to sleep.
class CTestIoView : public CDeviceIoView
{
public:
    using CDeviceIoView::CDeviceIoView;
    ~CTestIoView() override { StopIoThread(FALSE); }

    BOOL UsbFirmwareExchange() override { return FirmwareExchange(m_nUsbFirmware); }
    BOOL NetFirmwareExchange() override { return FirmwareExchange(m_nNetFirmware); }

    std::atomic<int> m_nUsbFirmware{0};
    std::atomic<int> m_nNetFirmware{0};
    std::atomic<bool> m_bSuspendOnFirmware{false};
    // Set before the worker starts; run on the worker right after it asked to be suspended.
    std::function<void()> m_afterSuspendAsked;

private:
    BOOL FirmwareExchange(std::atomic<int>& calls)
    {
        ++calls;
        if (m_bSuspendOnFirmware)
        {
            SignalIoSuspend();
            if (m_afterSuspendAsked)
                m_afterSuspendAsked();
        }
        IoPause(m_ioLimits.m_nExchangePauseMs);
        return FALSE;
    }
};

// A freshly started program's state with the defaults filled in and the device on 127.0.0.1, set on
// construction; a fresh program's state again on destruction.
class CLinkStateGuard
{
public:
    CLinkStateGuard()
    {
        ResetProgramState();
        InitDefaultData();
        DeviceIp = "127.0.0.1";
    }
    ~CLinkStateGuard() { ResetProgramState(); }
    CLinkStateGuard(const CLinkStateGuard&) = delete;
    CLinkStateGuard& operator=(const CLinkStateGuard&) = delete;
};

class CDeviceIoFixture : public ::testing::Test
{
protected:
    CDeviceIoFixture()
    {
        m_backend.Plug(m_hid);
        m_view.m_netSocket.SetPingTool(m_ping.Tool());
        m_view.SetIoModel(&m_model);
        m_view.m_KTVCommand.SetOwner(&m_target);
        TransportViewPtr = &m_target;
    }

    void SetUp() override { ASSERT_TRUE(m_server.Start()); DevicePort = m_server.Port(); }

    // Opening a link as connection management does, before the worker starts.
    void OpenUsb() { ASSERT_TRUE(m_view.ConnectUsb()); }
    void OpenNet()
    {
        m_view.m_netSocket.m_bReachable = 1;
        ASSERT_TRUE(m_view.m_netSocket.NetConnect());
        InterfaceType = 2;
        LinkUp = 1;
    }

    void Queue(std::unique_ptr<CSendData> packet) { m_view.m_KTVCommand.AddPacket(std::move(packet)); }
    void Start() { m_view.StartTransfer(TRUE); }
    void Limit(const std::function<void(DeviceIoLimits&)>& change)
    {
        DeviceIoLimits limits;
        change(limits);
        m_view.SetIoLimits(limits);
    }

    bool WaitForLoss(int waitMs) { return m_target.WaitFor(WM_DEVICE_DISCONNECTED, 1, waitMs); }
    bool QueueEmpties(int waitMs)
    {
        return WaitFor([this] { return m_view.m_KTVCommand.GetCount() == 0; }, waitMs);
    }

    // Destroyed in reverse order: the view, and with it the worker, goes first.
    CLinkStateGuard m_state;
    CSimDevice m_device;
    CSimTcpServer m_server{m_device};
    std::shared_ptr<CHidFakeDevice> m_hid = std::make_shared<CHidFakeDevice>(HidPath);
    CSimHidLink m_hidLink{m_device, *m_hid};
    CHidFakeBackend m_backend;
    CSettingsStoreMemory m_store;
    CSimPingScript m_ping{PingAnswer};
    CSimMsgTarget m_target;
    CKTV_Data m_model;
    CTestIoView m_view{m_backend, m_store};
};

} // namespace iotest
