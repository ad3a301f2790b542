#pragma once
// What the I/O worker's tests share: a fixture on the I/O rig (the simulated device behind the fake
// HID backend and a TCP server on 127.0.0.1, the model, the device link and a recording stand-in
// for the window the worker posts to), and the clocks they read. The program state is a fresh
// program's before each test and again after the worker has ended.

#include "link/DeviceLink.h"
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
#include "tests/devicesim/SimIoRig.h"
#include "tests/doubles/HidFakeDevice.h"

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

// Two more passes of a held worker: long enough for anything it wrongly sent to have gone out.
inline bool HeldTwiceMore(const CDeviceLink& link)
{
    const int passes = link.HeldPasses();
    return WaitFor([&] { return link.HeldPasses() >= passes + 2; }, FactLimitMs);
}

// The worker's tests run on the I/O rig: the simulated device behind both transports, the model,
// and the device link with its stand-in firmware exchanges, posting to a recording message
// target. The device is served on 127.0.0.1 before each test.
class CDeviceIoFixture : public ::testing::Test, protected CSimIoRig
{
protected:
    void SetUp() override { ASSERT_TRUE(Serve()); }

    // Opening a link as connection management does, before the worker starts.
    void OpenUsb() { ASSERT_TRUE(OpenUsbLink()); }
    void OpenNet() { ASSERT_TRUE(OpenNetLink()); }

    void Queue(std::unique_ptr<CSendData> packet) { m_link.m_KTVCommand.AddPacket(std::move(packet)); }
    void Start() { m_link.StartTransfer(TRUE); }
    void Limit(const std::function<void(DeviceIoLimits&)>& change)
    {
        DeviceIoLimits limits;
        change(limits);
        m_link.SetIoLimits(limits);
    }

    bool WaitForLoss(int waitMs) { return m_target.WaitFor(WM_DEVICE_DISCONNECTED, 1, waitMs); }
    bool QueueEmpties(int waitMs)
    {
        return WaitFor([this] { return m_link.m_KTVCommand.GetCount() == 0; }, waitMs);
    }

    // Stops the worker and closes its last connection, then waits until the server, which takes
    // connections and frames on threads of its own, has read every connection the worker made to
    // its end, and so every frame it sent; answers the count of those connections.
    int StopAndReadEverything()
    {
        EXPECT_TRUE(m_link.StopIoThread(TRUE));
        m_link.m_netSocket.NetClose();
        const int connections = 1 + m_link.Reopens();
        EXPECT_TRUE(WaitFor([&] { return m_server.ClientCloseCount() >= connections; }, 30000))
            << "the server never read a connection to its end";
        return connections;
    }
};

} // namespace iotest
