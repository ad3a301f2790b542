/*
 * Drives CDeviceLink's USB handling against a fake HID backend and an in-memory settings store.
 * The store's RegKeyUsb key lists, as value names, the device paths that running copies have
 * taken. Connecting claims a free path, ForgetUsbDevice releases it, and a listing that finds no
 * device empties the key. A second copy is simulated by resetting the global program state and
 * building another CDeviceLink on the same backend and store. Later tests push frames through a
 * simulated device and check timeouts, unplugging during a read, input purging, device-change
 * notices and the real hidapi backend's refusals.
 */
#include "link/ProgramState.h"
#include "link/DeviceLink.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "platform/HidApiBackend.h"
#include "platform/HidHandle.h"
#include "platform/Messages.h"
#include "tests/core/WaitFor.h"
#include "tests/devicesim/SimDevice.h"
#include "tests/devicesim/SimHidLink.h"
#include "tests/devicesim/SimMsgTarget.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/HidFakeDevice.h"
#include "tests/doubles/SettingsStoreMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Paths exist only inside the fake backend.
const char PathA[] = "/dev/hidraw1";
const char PathB[] = "/dev/hidraw2";
const char PathC[] = "/dev/hidraw3";

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class UsbTransportTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }

    // By default the device carries the identifiers the program looks for; the returned handle
    // lets a test check whether it was opened.
    std::shared_ptr<CHidFakeDevice> Plug(const char* path, WORD vendor = UsbVendorId, WORD product = UsbProductId,
                                         WORD version = UsbVersionNumber)
    {
        auto device = std::make_shared<CHidFakeDevice>(path, vendor, product, version);
        m_backend.Plug(device);
        return device;
    }

    // The value names under the USB key are the paths taken by running copies.
    std::vector<std::string> TakenPaths() const { return m_store.ValueNames(RegKeyUsb); }

    CHidFakeBackend m_backend;
    CSettingsStoreMemory m_store;
    // Declared after the backend and store, so both are constructed before the link that is built
    // on them.
    CDeviceLink m_view{m_backend, m_store};
};

TEST_F(UsbTransportTest, ListingKeepsTheMatchingDevicesInSystemOrder)
{
    // Devices with another vendor, product or version number are left out, and the rest keep their
    // plugged order.
    Plug(PathA);
    Plug("/dev/hidraw7", 0x046D);
    Plug("/dev/hidraw8", UsbVendorId, 0x5751);
    Plug("/dev/hidraw9", UsbVendorId, UsbProductId, 0x0201);
    Plug(PathB);
    EXPECT_TRUE(m_view.EnumHidDevices());
    EXPECT_EQ(HidDevicePaths, (std::vector<std::string>{PathA, PathB}));
}

TEST_F(UsbTransportTest, ListingWithoutDeviceEmptiesTheUsbKey)
{
    // A stale entry and the open flag are set beforehand to show that a listing with no matching
    // device clears both while keeping the key.
    Plug("/dev/hidraw7", 0x046D);
    m_store.CreateKey(RegKeyUsb);
    m_store.WriteValue(RegKeyUsb, PathA, "0");
    UsbOpen = 1;
    EXPECT_FALSE(m_view.EnumHidDevices());
    EXPECT_TRUE(HidDevicePaths.empty());
    EXPECT_TRUE(m_store.OpenKey(RegKeyUsb));
    EXPECT_TRUE(TakenPaths().empty());
    EXPECT_EQ(UsbOpen, 0);
}

TEST_F(UsbTransportTest, TwoCopiesTakeTwoDevices)
{
    auto first = Plug(PathA);
    auto second = Plug(PathB);
    m_view.CreateUsbRegistryKey();
    ASSERT_TRUE(m_view.ConnectUsb());
    EXPECT_EQ(CurrentHidPath, PathA);
    EXPECT_EQ(InterfaceType, 1);
    EXPECT_EQ(UsbOpen, 1);
    EXPECT_NE(HidReadHandle, InvalidHidHandle);
    EXPECT_EQ(HidWriteHandle, HidReadHandle);
    EXPECT_TRUE(first->IsOpen());
    std::string value;
    EXPECT_TRUE(m_store.ReadValue(RegKeyUsb, PathA, value));
    EXPECT_EQ(value, "0");

    // The first copy's entry for PathA stays in the store, so the second copy must pass over it to
    // PathB.
    ResetProgramState(); // the second copy starts with globals of its own
    CDeviceLink secondCopy(m_backend, m_store);
    ASSERT_TRUE(secondCopy.ConnectUsb());
    EXPECT_EQ(CurrentHidPath, PathB);
    EXPECT_TRUE(second->IsOpen());
    EXPECT_EQ(TakenPaths(), (std::vector<std::string>{PathA, PathB}));
}

TEST_F(UsbTransportTest, AllDevicesTakenLeavesNoPathAndNoLinkType)
{
    Plug(PathA);
    m_view.CreateUsbRegistryKey();
    m_store.WriteValue(RegKeyUsb, PathA, "0");
    // Even the current path is refused once the store lists it as taken.
    CurrentHidPath = PathA;
    EXPECT_FALSE(m_view.ConnectUsb());
    EXPECT_TRUE(CurrentHidPath.empty());
    EXPECT_EQ(InterfaceType, 0);
    EXPECT_EQ(HidReadHandle, InvalidHidHandle);
}

TEST_F(UsbTransportTest, DeviceHeldByAnotherProgramIsPassedOver)
{
    Plug(PathA);
    auto free = Plug(PathB);
    // The test holds PathA open itself, standing in for another program, so the fake's single open
    // fails there.
    ASSERT_NE(m_backend.Open(PathA), InvalidHidHandle);
    ASSERT_TRUE(m_view.ConnectUsb());
    EXPECT_EQ(CurrentHidPath, PathB);
    EXPECT_TRUE(free->IsOpen());
    EXPECT_EQ(TakenPaths(), std::vector<std::string>{PathB});
}

TEST_F(UsbTransportTest, NormalEndReleasesTheDeviceAndAnUnreleasedOneStaysTakenUntilNoneIsFound)
{
    Plug(PathA);
    ASSERT_TRUE(m_view.ConnectUsb());
    m_view.CloseUsbDevice();
    m_view.ForgetUsbDevice();
    EXPECT_TRUE(TakenPaths().empty());

    ASSERT_TRUE(m_view.ConnectUsb());
    // Without ForgetUsbDevice, PathA stays listed as taken and the next copy finds nothing free.
    m_view.CloseUsbDevice(); // ends without releasing its path
    ResetProgramState();
    CDeviceLink nextCopy(m_backend, m_store);
    EXPECT_FALSE(nextCopy.ConnectUsb());

    m_backend.Unplug(PathA);
    // A listing that finds no device empties the key, which is what frees PathA once it returns.
    EXPECT_FALSE(nextCopy.EnumHidDevices());
    EXPECT_TRUE(TakenPaths().empty());
    Plug(PathA);
    EXPECT_TRUE(nextCopy.ConnectUsb());
}

TEST_F(UsbTransportTest, FreeCurrentPathIsReusedWithoutListing)
{
    Plug(PathA);
    auto wanted = Plug(PathB);
    CurrentHidPath = PathB;
    ASSERT_TRUE(m_view.ConnectUsb());
    // A free current path is opened directly, so the backend is never enumerated.
    EXPECT_EQ(m_backend.EnumerateCount(), 0);
    EXPECT_TRUE(wanted->IsOpen());
}

TEST_F(UsbTransportTest, GoneCurrentDeviceFallsBackToThePreviousListOnly)
{
    Plug(PathA);
    auto other = Plug(PathB);
    ASSERT_TRUE(m_view.EnumHidDevices());
    CurrentHidPath = PathA;
    m_backend.Unplug(PathA);
    ASSERT_TRUE(m_view.ConnectUsb());
    EXPECT_EQ(CurrentHidPath, PathB);
    // The one enumeration is the earlier listing; the fallback used the saved list instead of
    // listing again.
    EXPECT_EQ(m_backend.EnumerateCount(), 1);

    m_view.CloseUsbDevice();
    m_view.ForgetUsbDevice();
    HidDevicePaths = {PathA};
    CurrentHidPath = PathA;
    m_backend.Unplug(PathB);
    auto arrived = Plug(PathC);
    // The saved list holds only the departed PathA, so this attempt fails and clears the current
    // path; the next attempt lists afresh and finds PathC.
    EXPECT_FALSE(m_view.ConnectUsb()); // the device attached since the listing is not seen yet
    EXPECT_TRUE(CurrentHidPath.empty());
    EXPECT_TRUE(m_view.ConnectUsb());
    EXPECT_EQ(CurrentHidPath, PathC);
    EXPECT_TRUE(arrived->IsOpen());
}

TEST_F(UsbTransportTest, ClosingClearsHandlesAndReportsButKeepsThePath)
{
    auto device = Plug(PathA);
    ASSERT_TRUE(m_view.ConnectUsb());
    // The reports are filled with non-zero bytes so their clearing on close is visible.
    std::memset(HidInReport, 0xAB, sizeof HidInReport);
    std::memset(HidOutReport, 0xCD, sizeof HidOutReport);
    m_view.CloseUsbDevice();
    EXPECT_EQ(HidReadHandle, InvalidHidHandle);
    EXPECT_EQ(HidWriteHandle, InvalidHidHandle);
    EXPECT_TRUE(std::all_of(std::begin(HidInReport), std::end(HidInReport), [](BYTE b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(std::begin(HidOutReport), std::end(HidOutReport), [](BYTE b) { return b == 0; }));
    EXPECT_FALSE(device->IsOpen());
    EXPECT_EQ(CurrentHidPath, PathA);
}

TEST_F(UsbTransportTest, ForgetThenReopenTakesTheSameDeviceAgain)
{
    auto first = Plug(PathA);
    Plug(PathB);
    ASSERT_TRUE(m_view.ConnectUsb());
    HidHandle before = HidReadHandle;
    m_view.ForgetUsbDevice();
    ASSERT_TRUE(m_view.ReopenUsbDevice());
    EXPECT_EQ(CurrentHidPath, PathA);
    // Reopening after forget opens a new handle on the same path and claims it again.
    EXPECT_NE(HidReadHandle, before);
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(TakenPaths(), std::vector<std::string>{PathA});
}

TEST_F(UsbTransportTest, OneDeviceOpensOnlyOnceAndAStaleHandleIsNotLost)
{
    Plug(PathA);
    HidHandle held = m_backend.Open(PathA);
    ASSERT_NE(held, InvalidHidHandle);
    // The fake allows one open at a time per device, which is what makes a held device look busy.
    EXPECT_EQ(m_backend.Open(PathA), InvalidHidHandle);
    m_backend.Close(held);

    ASSERT_TRUE(m_view.ConnectUsb());
    HidHandle stale = HidReadHandle;
    m_backend.Unplug(PathA); // the device drops off and comes back under the same path
    auto back = Plug(PathA);
    ASSERT_TRUE(m_view.OpenUsbDevice());
    EXPECT_NE(HidReadHandle, stale);
    BYTE report[HidReportBytes] = {};
    // After re-plugging, the old handle no longer reaches the device, while the link's fresh
    // handle writes normally.
    EXPECT_EQ(m_backend.Write(stale, report, 20), HidWait::Failed);
    EXPECT_EQ(m_view.UsbWriteReport(report), HidWait::Completed);
    EXPECT_TRUE(back->IsOpen());
}

TEST_F(UsbTransportTest, UnreachableSettingsMakeEveryPathFree)
{
    Plug(PathA);
    m_store.SetReachable(false);
    // With the store unreachable, every path counts as free and connecting still works, but
    // nothing is recorded.
    EXPECT_TRUE(m_view.IsUsbPathFree(PathA));
    ASSERT_TRUE(m_view.ConnectUsb());
    m_view.RememberUsbDevice();
    m_view.ForgetUsbDevice();
    m_store.SetReachable(true);
    EXPECT_FALSE(m_store.OpenKey(RegKeyUsb)); // nothing was written behind the refusal
}

TEST_F(UsbTransportTest, PathQueryCreatesAMissingKey)
{
    EXPECT_FALSE(m_store.OpenKey(RegKeyUsb));
    // The query itself creates the missing key.
    EXPECT_TRUE(m_view.IsUsbPathFree(PathA));
    EXPECT_TRUE(m_store.OpenKey(RegKeyUsb));
    m_view.ForgetUsbDevice();
    CurrentHidPath = PathA;
    m_view.RememberUsbDevice();
    EXPECT_FALSE(m_view.IsUsbPathFree(PathA));
    m_view.ResetUsbRegistryKey();
    EXPECT_TRUE(m_view.IsUsbPathFree(PathA));
}

TEST_F(UsbTransportTest, BlockWriteGoesOutAsFiveReportsAndTheReplyComesBack)
{
    CSimDevice device;
    auto hid = Plug(PathA);
    CSimHidLink link(device, *hid);
    ASSERT_TRUE(m_view.ConnectUsb());

    CSimFrame block;
    block.m_byCmd = SIM_WRITE;
    block.m_byType = 4;
    block.m_byItem = 6;
    block.m_payload.assign(296, 0x5C);
    SimBytes frame = block.Encode();
    ASSERT_EQ(frame.size(), 312u);
    // Each report carries up to HidReportDataBytes frame bytes after a leading report ID of 0. The
    // 312-byte frame fills four 64-byte reports and leaves 56 bytes, which sit at indices 1..56 of
    // the fifth, so index 56 holds the frame's last byte and the rest is zero.
    for (std::size_t at = 0; at < frame.size(); at += HidReportDataBytes)
    {
        std::memset(HidOutReport, 0, sizeof HidOutReport);
        std::copy(frame.begin() + at, frame.begin() + std::min(at + HidReportDataBytes, frame.size()), HidOutReport + 1);
        ASSERT_EQ(m_view.UsbWriteReport(HidOutReport), HidWait::Completed);
    }
    std::vector<CHidFakeDevice::Report> written = hid->WrittenReports();
    ASSERT_EQ(written.size(), 5u);
    for (const CHidFakeDevice::Report& report : written)
        EXPECT_EQ(report[0], 0);
    EXPECT_EQ(written[4][56], frame.back());
    EXPECT_TRUE(std::all_of(written[4].begin() + 57, written[4].end(), [](BYTE b) { return b == 0; }));

    ASSERT_EQ(m_view.UsbReadReport(HidInReport), HidWait::Completed);
    EXPECT_EQ(HidInReport[0], 0);
    // The reply is read at data offsets 4 and 8, past the report ID byte.
    EXPECT_EQ(HidInReport[1 + 4], SIM_ACK);
    EXPECT_EQ(HidInReport[1 + 8], 6);
    // The simulated device stored the whole 296-byte payload under the frame's type and item.
    EXPECT_EQ(device.Block(0, 4, 6), SimBytes(296, 0x5C));
}

TEST_F(UsbTransportTest, SilentDeviceTimesOutAfterTheReadWait)
{
    CSimDevice device;
    device.Silence(CSimDevice::Always);
    auto hid = Plug(PathA);
    CSimHidLink link(device, *hid);
    ASSERT_TRUE(m_view.ConnectUsb());
    BYTE request[HidReportBytes] = {0, 0x72, 0x72, 0x72, 0xEE, 0xA2, 1, 0, 9, 4, 0, 0, 0, 8, 0};
    ASSERT_EQ(m_view.UsbWriteReport(request), HidWait::Completed);
    auto start = Clock::now();
    EXPECT_EQ(m_view.UsbReadReport(HidInReport), HidWait::TimedOut);
    // The 50 ms slack allows for timer granularity; the device saw only the one request.
    EXPECT_GE(MsSince(start), UsbReadWaitMs - 50);
    EXPECT_EQ(device.FrameCount(), 1u);
}

// The plug is pulled while the read waits on the device; the read ends then, long before its wait,
// which is longer than the read is waited for here.
TEST_F(UsbTransportTest, PullingThePlugEndsAWaitingReadAtOnce)
{
    // The read is given twice this limit, so finishing within the limit shows that the unplug
    // ended it.
    constexpr int ReturnLimitMs = 30000;
    auto hid = Plug(PathA);
    ASSERT_TRUE(m_view.ConnectUsb());
    HidWait result = HidWait::Completed;
    std::future<void> reader =
        std::async(std::launch::async, [&] { result = m_view.UsbReadReport(HidInReport, 2 * ReturnLimitMs); });
    // Unplugging only after the read is blocked in the device tests the case described in the
    // comment above.
    const bool waiting = WaitFor([&hid] { return hid->ReadsWaiting() == 1; }, ReturnLimitMs);
    m_backend.Unplug(PathA);
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(ReturnLimitMs)), std::future_status::ready)
        << "the read sat out its wait";
    // The thread is joined before result is read and before the locals it captures go out of
    // scope.
    reader.wait();
    ASSERT_TRUE(waiting) << "the read never waited on the device";
    EXPECT_EQ(result, HidWait::Failed);
}

TEST_F(UsbTransportTest, PurgeDropsUnreadInput)
{
    auto hid = Plug(PathA);
    ASSERT_TRUE(m_view.ConnectUsb());
    BYTE data[3] = {1, 2, 3};
    hid->PushInput(data, 3);
    hid->PushInput(data, 3);
    // Purging drops both queued inputs, so a 10 ms read then finds nothing.
    m_view.PurgeUsbDevice();
    EXPECT_EQ(hid->PendingInput(), 0);
    EXPECT_EQ(m_view.UsbReadReport(HidInReport, 10), HidWait::TimedOut);
}

TEST_F(UsbTransportTest, OpeningDiscardsWhatTheDeviceSentBefore)
{
    auto hid = Plug(PathA);
    BYTE data[2] = {9, 9};
    hid->PushInput(data, 2);
    ASSERT_TRUE(m_view.ConnectUsb());
    // Input queued before connecting is gone once the device is opened.
    EXPECT_EQ(hid->PendingInput(), 0);
}

TEST(UsbTransportNotices, DeviceChangesArePostedAndTakenInOrder)
{
    CSimMsgTarget view;
    CUdevMonitor monitor;
    monitor.Start(&view); // may find no udev in a container; delivery works either way
    monitor.Deliver("add", "/dev/hidraw4");
    monitor.Deliver("change", "/dev/hidraw4");
    monitor.Deliver("remove", "/dev/hidraw5");
    // A "change" event and an "add" with no path post nothing, which leaves two messages.
    monitor.Deliver("add", nullptr);
    auto start = Clock::now();
    monitor.Stop();
    // Stop must end the monitor thread promptly rather than waiting out a long poll.
    EXPECT_LT(MsSince(start), 1500);
    std::vector<SimMessage> posted = view.Messages();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].m_nMsg, WM_DEVICECHANGE);
    EXPECT_EQ(posted[0].m_wParam, DBT_DEVICEARRIVAL);
    EXPECT_EQ(posted[1].m_wParam, DBT_DEVICEREMOVECOMPLETE);
    DeviceChange change;
    // The changes are queued alongside the messages and come back in posting order until the queue
    // is empty.
    ASSERT_TRUE(monitor.TakeChange(change));
    EXPECT_EQ(change.m_nEvent, DBT_DEVICEARRIVAL);
    EXPECT_EQ(change.m_strPath, "/dev/hidraw4");
    ASSERT_TRUE(monitor.TakeChange(change));
    EXPECT_EQ(change.m_strPath, "/dev/hidraw5");
    EXPECT_FALSE(monitor.TakeChange(change));
    EXPECT_FALSE(monitor.IsWatching());
}

TEST(UsbTransportHidapi, RefusesAPathThatIsNoDevice)
{
    CHidApiBackend backend;
    EXPECT_EQ(backend.Open("/nonexistent/hidraw0"), InvalidHidHandle);
    BYTE report[HidReportBytes] = {};
    // A made-up handle reads as failed even with a zero wait.
    EXPECT_EQ(backend.Read(12345, report, 0), HidWait::Failed);
}

} // namespace
