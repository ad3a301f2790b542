#include "link/FirmwareTransfer.h"
#include "link/KTVCommand.h"
#include "model/GlobalsLink.h"
#include "platform/Messages.h"
#include "protocol/SendData.h"
#include "tests/core/CaseNames.h"
#include "tests/core/WaitFor.h"
#include "tests/devicesim/SimFirmwareFile.h"
#include "tests/devicesim/SimFirmwareView.h"
#include "tests/devicesim/SimRig.h"
#include "tests/doubles/HidFakeDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Long enough for a whole update under a sanitizer on a busy machine; a passing test never waits it out.
constexpr int UpdateLimitMs = 120000;
// The device's own times in these tests: its restart, its erase and a record's write.
constexpr int RestartDownMs = 60;
constexpr int EraseMs = 80;

enum class Link
{
    Usb,
    Net,
};

// A file with both sections: the DSP image, the unused byte, and an MCU image of 4 + 1000 bytes.
Bytes BothSections()
{
    return simfirmware::BothSections(1004);
}

// The device behind both links, the worker's view with the real firmware exchanges, the device
// restarting as it does in an update.
class FirmwareTransferTest : public ::testing::Test, public CSimRig
{
protected:
    FirmwareTransferTest()
    {
        PlugUsb();
        LendPing(m_view.m_netSocket);
        TakePosts(m_view);
        RestartOnUpdate(RestartDownMs);
    }

    bool Start(Link link, const Bytes& file, const FirmwareLimits& limits = CSimRig::QuickUpdateLimits())
    {
        if (link == Link::Usb)
            return m_view.StartUsbUpdate(file, limits);
        return Serve() && m_view.StartNetUpdate(file, limits);
    }

    bool WaitForEnd()
    {
        return WaitFor([this] { return m_target.Count(WM_UPDATE_DONE) + m_target.Count(WM_DEVICE_DISCONNECTED) > 0; },
                       UpdateLimitMs);
    }

    std::size_t StepsReceived(int step) const
    {
        return CountFrames([step](const CSimFrame& f) { return f.m_byType == CSimDevice::TypeSystem && f.m_byItem == step; });
    }

    CSimFirmwareView m_view{m_backend, m_store};
};

class FirmwareUpdateTest : public FirmwareTransferTest, public ::testing::WithParamInterface<Link>
{
};

// The images the device wrote equal the file's sections byte for byte; what follows them is the
// last record's fill.
TEST_P(FirmwareUpdateTest, DeviceReceivesBothImagesAndTheBarFills)
{
    const Bytes file = BothSections();
    CFirmwareFile parsed;
    ASSERT_EQ(parsed.Parse(file), CFirmwareFile::Result::Loaded);
    m_device.SetUpdateWaits(EraseMs, 0);
    ASSERT_TRUE(Start(GetParam(), file));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
    ASSERT_EQ(m_target.Count(WM_UPDATE_DONE), 1);
    ASSERT_TRUE(m_device.WaitForUpdatesApplied(1, UpdateLimitMs));
    EXPECT_EQ(m_device.UpdatesApplied(), 1);

    const Bytes dsp = m_device.ReceivedDsp();
    ASSERT_GE(dsp.size(), parsed.DspImage().size());
    EXPECT_TRUE(std::equal(parsed.DspImage().begin(), parsed.DspImage().end(), dsp.begin()));
    EXPECT_EQ(Bytes(dsp.begin() + std::ptrdiff_t(parsed.DspImage().size()), dsp.end()), Bytes(9, 0));
    const Bytes mcu = m_device.ReceivedMcu();
    ASSERT_GE(mcu.size(), parsed.McuImage().size());
    EXPECT_TRUE(std::equal(parsed.McuImage().begin(), parsed.McuImage().end(), mcu.begin()));
    EXPECT_TRUE(std::all_of(mcu.begin() + std::ptrdiff_t(parsed.McuImage().size()), mcu.end(), [](BYTE b) { return b == 0xFF; }));
    EXPECT_EQ(m_device.ReceivedChecksum(), parsed.McuChecksum());

    EXPECT_EQ(m_view.m_bar.GetPos(), parsed.ProgressMax()) << "the bar reaches 100 %";
    EXPECT_GT(m_device.PreambleReports(), 0);
    EXPECT_TRUE(m_view.m_tip.Showed("Erasing......"));
    EXPECT_EQ(StepsReceived(CSimDevice::StepApply), 1u);
    if (GetParam() == Link::Usb)
    {
        EXPECT_GE(Restarts(), 1) << "the device restarted into its loader and was reopened";
    }
}

INSTANTIATE_TEST_SUITE_P(Links, FirmwareUpdateTest, ::testing::Values(Link::Usb, Link::Net),
                         [](const auto& info) { return info.param == Link::Usb ? "Usb" : "Net"; });

// Refusals: the erase request may be sent four times in all, any other frame twice over the
// network and once over USB; one more refusal loses the link, and nothing after it is sent. The
// sends count every frame of the refused step the device received.
struct RefusalCase
{
    const char* name;
    Link link;
    int step;
    int refusals;
    bool completes;
    std::size_t sends;
};
using casenames::PrintTo;

class FirmwareRefusalTest : public FirmwareTransferTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(FirmwareRefusalTest, RetriesThenLosesTheLink)
{
    const RefusalCase& c = GetParam();
    FirmwareLimits limits = CSimRig::QuickUpdateLimits();
    // A refused frame over the network goes again after the receive time-out.
    limits.m_nNetEraseMs = limits.m_nNetDspDataMs = 300;
    m_device.RefuseStep(c.step, c.refusals);
    ASSERT_TRUE(Start(c.link, BothSections(), limits));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_target.Count(WM_UPDATE_DONE), c.completes ? 1 : 0);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), c.completes ? 0 : 1);
    // Over the network a record answered after the time-out goes again as a refused one does, and
    // a busy machine may hold back any answer of the thousands after the refusal: an update that
    // completes there sent its step at least as often as the refusals ask.
    if (c.link == Link::Net && c.completes)
    {
        EXPECT_GE(StepsReceived(c.step), c.sends);
    }
    else
    {
        EXPECT_EQ(StepsReceived(c.step), c.sends);
    }
    if (c.completes)
    {
        ASSERT_TRUE(m_device.WaitForUpdatesApplied(1, UpdateLimitMs));
        EXPECT_EQ(m_device.UpdatesApplied(), 1);
    }
    if (!c.completes)
    {
        EXPECT_EQ(m_device.UpdatesApplied(), 0);
        EXPECT_EQ(StepsReceived(CSimDevice::StepEnd), 0u);
        EXPECT_EQ(LastUpdateStep.load(), c.step);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FirmwareRefusalTest,
    ::testing::Values(RefusalCase{"UsbEraseRefusedThrice", Link::Usb, CSimDevice::StepErase, 3, true, 4},
                      RefusalCase{"UsbEraseRefusedFourTimes", Link::Usb, CSimDevice::StepErase, 4, false, 4},
                      RefusalCase{"UsbDspRecordRefusedOnce", Link::Usb, CSimDevice::StepDspData, 1, false, 1},
                      RefusalCase{"UsbMcuRecordRefusedOnce", Link::Usb, CSimDevice::StepMcuData, 1, false, 1},
                      RefusalCase{"NetEraseRefusedThrice", Link::Net, CSimDevice::StepErase, 3, true, 4},
                      RefusalCase{"NetEraseRefusedFourTimes", Link::Net, CSimDevice::StepErase, 4, false, 4},
                      RefusalCase{"NetDspRecordRefusedOnce", Link::Net, CSimDevice::StepDspData, 1, true, 5958 + 1},
                      RefusalCase{"NetDspRecordRefusedTwice", Link::Net, CSimDevice::StepDspData, 2, false, 2}),
    casenames::CaseName());

TEST_F(FirmwareTransferTest, UsbDeviceSilentInTheEraseLosesTheLinkAfterTheLimit)
{
    FirmwareLimits limits = CSimRig::QuickUpdateLimits();
    limits.m_nUsbEraseMs = 400;
    m_device.SilenceFromStep(CSimDevice::StepErase);
    ASSERT_TRUE(Start(Link::Usb, BothSections(), limits));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 1);
    EXPECT_EQ(LastUpdateStep.load(), CSimDevice::StepErase);
    EXPECT_EQ(StepsReceived(CSimDevice::StepDspData), 0u);
}

TEST_F(FirmwareTransferTest, NetDeviceSilentInTheEraseIsAskedAgainThenLost)
{
    FirmwareLimits limits = CSimRig::QuickUpdateLimits();
    limits.m_nNetEraseMs = 200;
    m_device.SilenceFromStep(CSimDevice::StepErase);
    ASSERT_TRUE(Start(Link::Net, BothSections(), limits));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 1);
    EXPECT_EQ(StepsReceived(CSimDevice::StepErase), 4u) << "each time-out reconnects and asks again";
    EXPECT_EQ(StepsReceived(CSimDevice::StepDspData), 0u);
}

// The device's network end going away in the update while the device still answers a ping (the
// processor behind the Wi-Fi module restarting), its connection closed or reset: every reconnect
// is refused, each one uses up one of the frame's attempts, and the link is lost within them.
// Nothing reaches the device after the drop. The wait ends on the loss or on more connects than
// the attempts allow, not on a time.
struct NetDropCase
{
    const char* name;
    int step;
    int nth;
    CSimDevice::NetworkDrop how;
    int sends;
};

constexpr CSimDevice::NetworkDrop Closed = CSimDevice::NetworkDrop::Close;
constexpr CSimDevice::NetworkDrop Reset = CSimDevice::NetworkDrop::Reset;

class FirmwareNetDropTest : public FirmwareTransferTest, public ::testing::WithParamInterface<NetDropCase>
{
};

TEST_P(FirmwareNetDropTest, RefusedReconnectsUseUpTheAttempts)
{
    const NetDropCase& c = GetParam();
    m_device.DropNetworkAtStep(c.step, c.nth, c.how);
    ASSERT_TRUE(Start(Link::Net, BothSections()));
    ASSERT_TRUE(WaitFor([this] { return m_server.ListenerCloseCount() > 0; }, UpdateLimitMs));
    const std::size_t pingsAtDrop = m_ping.Calls().size();
    const auto connects = [&] { return int(m_ping.Calls().size() - pingsAtDrop); };
    ASSERT_TRUE(WaitFor([&] { return m_target.Count(WM_DEVICE_DISCONNECTED) > 0 || connects() > c.sends; }, UpdateLimitMs));
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 1);
    EXPECT_LE(connects(), c.sends) << "one connect at most for each send";
    EXPECT_EQ(m_target.Count(WM_UPDATE_DONE), 0);
    EXPECT_EQ(LastUpdateStep.load(), c.step);
    EXPECT_EQ(StepsReceived(c.step), std::size_t(c.nth));
    EXPECT_EQ(m_device.UpdatesApplied(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, FirmwareNetDropTest,
                         ::testing::Values(NetDropCase{"ClosedInTheErase", CSimDevice::StepErase, 1, Closed, EraseSendLimit},
                                           NetDropCase{"ResetInTheErase", CSimDevice::StepErase, 1, Reset, EraseSendLimit},
                                           NetDropCase{"ClosedInProgramming", CSimDevice::StepDspData, 3, Closed, UpdateSendLimit},
                                           NetDropCase{"ResetInProgramming", CSimDevice::StepDspData, 3, Reset, UpdateSendLimit}),
                         casenames::CaseName());

// The device drops off USB as soon as it has answered HEXApply (into its loader) or HEXEnd (into
// the new firmware). The worker's read of that answer is held until the node has gone, as on a
// busy machine: the read fails on the node gone, the answer with it. A device back from its
// restart answers the step and the update goes on to its end, the step not sent again; a device
// that stays away loses the link as one that restarted in time does.
struct LateReadCase
{
    const char* name;
    CSimDevice::Restart restart;
    bool comesBack;
};

class FirmwareLateReadTest : public FirmwareTransferTest, public ::testing::WithParamInterface<LateReadCase>
{
};

TEST_P(FirmwareLateReadTest, DeviceBackFromItsRestartAnswersTheStep)
{
    const LateReadCase& c = GetParam();
    const bool atEnd = c.restart == CSimDevice::Restart::IntoFirmware;
    ReadLateAt(c.restart);
    if (!c.comesBack)
        StayAwayAfter(c.restart);
    CFirmwareFile parsed;
    ASSERT_EQ(parsed.Parse(BothSections()), CFirmwareFile::Result::Loaded);
    ASSERT_TRUE(Start(Link::Usb, BothSections()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(LateReads(), 1) << "the answer went with the node before the worker read it";
    EXPECT_EQ(m_target.Count(WM_UPDATE_DONE), c.comesBack ? 1 : 0);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), c.comesBack ? 0 : 1);
    EXPECT_EQ(m_device.UpdatesApplied(), c.comesBack || atEnd ? 1 : 0);
    EXPECT_EQ(StepsReceived(CSimDevice::StepApply), 1u);
    EXPECT_EQ(StepsReceived(CSimDevice::StepEnd), c.comesBack || atEnd ? 1u : 0u);
    if (c.comesBack)
    {
        EXPECT_TRUE(m_view.m_tip.Showed("Update successfully"));
        EXPECT_EQ(m_view.m_bar.GetPos(), parsed.ProgressMax()) << "the bar reaches 100 %";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FirmwareLateReadTest,
    ::testing::Values(LateReadCase{"ApplyDeviceBack", CSimDevice::Restart::IntoLoader, true},
                      LateReadCase{"EndDeviceBack", CSimDevice::Restart::IntoFirmware, true},
                      LateReadCase{"ApplyDeviceStaysAway", CSimDevice::Restart::IntoLoader, false},
                      LateReadCase{"EndDeviceStaysAway", CSimDevice::Restart::IntoFirmware, false}),
    casenames::CaseName());

TEST_F(FirmwareTransferTest, DeviceThatStaysAwayAfterItsRestartLosesTheLink)
{
    RestartOnUpdate(RestartDownMs, false);
    ASSERT_TRUE(Start(Link::Usb, BothSections()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 1);
    EXPECT_EQ(StepsReceived(CSimDevice::StepErase), 0u);
}

// The report writer takes one report at a time: an update frame the device does not take is not
// dropped without a word and left to the answer's limit (where a stray answer of the same step
// could pass for it), it loses the link at once, and the frame stays unsent at the head of the queue.
TEST_F(FirmwareTransferTest, UpdateFrameTheDeviceDoesNotTakeLosesTheLink)
{
    constexpr int WellWithinTheAnswersLimitMs = 20000;
    FirmwareLimits limits = CSimRig::QuickUpdateLimits();
    limits.m_nFrameWriteMs = 100;
    limits.m_nUsbApplyMs = 10 * WellWithinTheAnswersLimitMs;
    m_hid->TakeReports(false);
    ASSERT_TRUE(Start(Link::Usb, BothSections(), limits));
    ASSERT_TRUE(m_target.WaitFor(WM_DEVICE_DISCONNECTED, 1, WellWithinTheAnswersLimitMs));
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 1);
    EXPECT_EQ(m_target.Count(WM_UPDATE_DONE), 0);
    EXPECT_EQ(LastUpdateStep.load(), CSimDevice::StepApply);
    const auto head = m_view.m_KTVCommand.GetHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetStepCode(), CSimDevice::StepApply);
}

} // namespace
