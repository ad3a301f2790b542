// Failures of the platform layer keep their reason and write it to the log: the socket's connect,
// the HID backend's open and transfers (through the fake backend), and the ping tool.

#include "link/DeviceLink.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/HidFakeDevice.h"
#include "platform/LogHook.h"
#include "platform/PingTool.h"
#include "tests/doubles/SettingsStoreMemory.h"
#include "platform/Socket.h"
#include "tests/core/TestLog.h"
#include "tests/core/WaitFor.h"
#include "link/ProgramState.h"
#include "tests/devicesim/SimPingScript.h"
#include "tests/devicesim/SimStuckPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// How long a call that should end early is waited for.
constexpr int ReturnLimitMs = 30000;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class PlatformErrorTest : public ::testing::Test
{
protected:
    void SetUp() override { CTestLog::Clear(); }
};

TEST_F(PlatformErrorTest, ConnectToAClosedLoopbackPortKeepsAndLogsTheRefusal)
{
    const int port = CSimStuckPort::ClosedPort();
    ASSERT_NE(port, 0);
    CSocket socket;
    ASSERT_TRUE(socket.Create());
    EXPECT_FALSE(socket.Connect("127.0.0.1", port, 1000));

    const CPlatformError why = socket.LastError();
    ASSERT_TRUE(why.IsSet());
    EXPECT_EQ(why.Errno(), ECONNREFUSED);
    EXPECT_FALSE(why.IsPermissionDenied());
    const std::string where = "127.0.0.1:" + std::to_string(port);
    EXPECT_NE(why.Describe().find(where), std::string::npos) << why.Describe();
    EXPECT_TRUE(CTestLog::Holds({where, "refused"}));
}

// A connect that hangs ends at its wait with a kept but unlogged time-out, and at once when its
// caller gives up.
TEST_F(PlatformErrorTest, HangingConnectEndsOnItsWaitOrItsCallersCheck)
{
    CSimStuckPort stuck;
    ASSERT_NE(stuck.Port(), 0);
    CSocket socket;

    ASSERT_TRUE(socket.Create());
    Clock::time_point start = Clock::now();
    BOOL connected = TRUE;
    EXPECT_TRUE(Returns([&] { connected = socket.Connect("127.0.0.1", stuck.Port(), 200); }, ReturnLimitMs))
        << "the connect waited for the system to give up";
    EXPECT_FALSE(connected);
    EXPECT_GE(MsSince(start), 190);
    EXPECT_EQ(socket.LastError().Errno(), ETIMEDOUT);
    EXPECT_TRUE(CTestLog::Lines().empty()) << "a time-out is not a fault to log";

    // The caller gives up at its second check, while the connect waits: the connect ends then
    // rather than at its wait, which is longer than the connect is waited for here.
    ASSERT_TRUE(socket.Create());
    int checks = 0;
    connected = TRUE;
    EXPECT_TRUE(Returns([&] {
        connected = socket.Connect("127.0.0.1", stuck.Port(), 2 * ReturnLimitMs, [&checks] { return ++checks >= 2; });
    }, ReturnLimitMs));
    EXPECT_FALSE(connected);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(socket.LastError().Errno(), ECANCELED);
}

TEST_F(PlatformErrorTest, BadAddressIsRefusedWithItsReason)
{
    CSocket socket;
    ASSERT_TRUE(socket.Create());
    EXPECT_FALSE(socket.Connect("127.0.0.300", 8899, 100));
    EXPECT_EQ(socket.LastError().Errno(), EINVAL);
}

// How opening a fake device fails, and the reason the backend keeps.
struct OpenCase
{
    const char* name;
    int deviceError; // what the device answers to an open, 0 for nothing
    bool openTwice;  // the path is open already
    const char* path;
    int expectedErrno;
    bool permissionDenied;
};

void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.name;
}

class HidOpenErrorTest : public PlatformErrorTest, public ::testing::WithParamInterface<OpenCase>
{
};

TEST_P(HidOpenErrorTest, FailedOpenKeepsItsReason)
{
    const OpenCase& c = GetParam();
    CHidFakeBackend backend;
    auto device = std::make_shared<CHidFakeDevice>("/dev/hidraw3");
    device->FailOpens(c.deviceError);
    backend.Plug(device);
    if (c.openTwice)
    {
        ASSERT_NE(backend.Open("/dev/hidraw3"), InvalidHidHandle);
    }

    EXPECT_EQ(backend.Open(c.path), InvalidHidHandle);
    const CPlatformError why = backend.LastError();
    EXPECT_EQ(why.Errno(), c.expectedErrno);
    EXPECT_EQ(why.IsPermissionDenied(), c.permissionDenied);
    EXPECT_TRUE(CTestLog::Holds({std::string("open ") + c.path}));
}

INSTANTIATE_TEST_SUITE_P(Opens, HidOpenErrorTest,
                         ::testing::Values(OpenCase{"PermissionDenied", EACCES, false, "/dev/hidraw3", EACCES, true},
                                           OpenCase{"NotPermitted", EPERM, false, "/dev/hidraw3", EPERM, true},
                                           OpenCase{"AlreadyOpen", 0, true, "/dev/hidraw3", EWOULDBLOCK, false},
                                           OpenCase{"NoSuchDevice", 0, false, "/dev/hidraw9", ENOENT, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reason reaches the link's side, where the connection notice can name it.
TEST_F(PlatformErrorTest, UsbConnectRefusedByPermissionsIsNamedAsSuch)
{
    ResetProgramState();
    CHidFakeBackend backend;
    auto device = std::make_shared<CHidFakeDevice>("/dev/hidraw4");
    device->FailOpens(EACCES);
    backend.Plug(device);
    CSettingsStoreMemory store;
    CDeviceLink view(backend, store);
    view.CreateUsbRegistryKey();

    EXPECT_FALSE(view.ConnectUsb());
    EXPECT_TRUE(view.LastUsbError().IsPermissionDenied());
    EXPECT_TRUE(CTestLog::Holds({"/dev/hidraw4", "Permission denied"}));
    ResetProgramState();
}

TEST_F(PlatformErrorTest, TransfersOnAPulledDeviceKeepTheirReason)
{
    CHidFakeBackend backend;
    backend.Plug(std::make_shared<CHidFakeDevice>("/dev/hidraw3"));
    const HidHandle handle = backend.Open("/dev/hidraw3");
    ASSERT_NE(handle, InvalidHidHandle);
    backend.Unplug("/dev/hidraw3");
    BYTE report[HidReportBytes] = {};

    EXPECT_EQ(backend.Write(handle, report, 20), HidWait::Failed);
    EXPECT_EQ(backend.LastError().Errno(), ENODEV);
    EXPECT_EQ(backend.Read(handle + 1, report, 20), HidWait::Failed);
    EXPECT_EQ(backend.LastError().Errno(), EBADF);
    EXPECT_TRUE(CTestLog::Holds({"report write"}));
    EXPECT_TRUE(CTestLog::Holds({"report read"}));
}

TEST_F(PlatformErrorTest, PingToolThatCannotStartSaysWhy)
{
    CPingTool tool("/nonexistent/ping");
    CPlatformError why;
    EXPECT_FALSE(tool.Ping("127.0.0.1", {}, &why));
    EXPECT_EQ(why.Errno(), ENOENT);
    EXPECT_TRUE(CTestLog::Holds({"/nonexistent/ping", "No such file"}));
}

// A ping whose caller gives up ends at once, and the tool is ended with it.
TEST_F(PlatformErrorTest, PingGivenUpEndsAtOnce)
{
    CSimPingScript slow("64 bytes from 127.0.0.1: icmp_seq=1 ttl=64", 2 * ReturnLimitMs);
    CPlatformError why;
    BOOL answered = TRUE;
    int checks = 0;
    EXPECT_TRUE(Returns([&] {
        answered = slow.Tool(2 * ReturnLimitMs).Ping("127.0.0.1", [&checks] { return ++checks >= 2; }, &why);
    }, ReturnLimitMs));
    EXPECT_FALSE(answered);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(why.Errno(), ECANCELED);
}

// Without a handler the log goes to standard error; SetLogHandler gives back the one it replaced.
TEST_F(PlatformErrorTest, LogHandlerCanBeReplacedAndGivenBack)
{
    std::string heard;
    LogHandler previous = SetLogHandler([&heard](const std::string& line) { heard = line; });
    LogLine("probe line");
    SetLogHandler(previous);
    EXPECT_EQ(heard, "probe line");
    LogLine("after");
    EXPECT_EQ(heard, "probe line");
    EXPECT_TRUE(CTestLog::Holds({"after"}));
}

} // namespace
