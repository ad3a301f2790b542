// A device that refuses every write and answers every read, as the user meets it on the main form,
// over USB and over the network: a whole-set write starts with the transfer window up, the device
// refuses its first packet, and the link is given up with the usual notice and one that names the
// load that did not finish, the transfer window closed and the form usable again; the device,
// behaving again, is connected by the connection button and read. No real HID device is ever
// opened; the network is 127.0.0.1.

#include "app/ConnectionManager.h"
#include "app/DisplayDlg.h"
#include "app/MainFormControls.h"
#include "app/TRN470Doc.h"
#include "app/TRN470View.h"
#include "app/TransferManager.h"
#include "link/DeviceLink.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "protocol/ImageLayout.h"
#include "tests/core/CaseNames.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/FormOnSimDevice.h"
#include "tests/gui/PostedSettle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;


struct TransportCase
{
    const char* name;
    bool usb;
    // How often the device is sent the refused packet before the link is given up: exactly, or,
    // over USB, at least, as the worker may send it once more before the view has stopped it.
    std::size_t sends;
    bool exact;
};

class RefusedWrites : public ::testing::TestWithParam<TransportCase>, protected CFormOnSimDevice
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Prepare());
        // The device holds the program's own defaults, so the read brings nothing to ask about.
        HoldProgramsSet(m_document.Data());
    }

    void TearDown() override { Restore(); }

    // The frames of one kind the device received.
    std::vector<CSimFrame> FramesOf(std::uint8_t command) const
    {
        std::vector<CSimFrame> frames = m_device.Frames();
        std::erase_if(frames, [&](const CSimFrame& f) { return f.m_byCmd != command; });
        return frames;
    }
};

TEST_P(RefusedWrites, LinkIsGivenUpWithTheNoticeAndTheButtonConnectsAgain)
{
    const TransportCase& c = GetParam();
    if (c.usb)
        PlugUsb();
    ASSERT_TRUE(Start(!c.usb));
    ASSERT_TRUE(WaitFor([this] { return IsOnline(); }));
    ASSERT_EQ(InterfaceType, c.usb ? 1 : 2);

    m_device.RefuseWrites(CSimDevice::Always);
    m_device.ClearFrames();
    // As loading a preset file sends it: the whole set into the device's live set.
    m_pView->Transfers().SendAllToDevice(0, FALSE);
    EXPECT_TRUE(Progress().IsWindowVisible());
    // A send beyond an exact limit shows at once, before the link would be given up.
    ASSERT_TRUE(WaitFor([&] { return IsLost() || (c.exact && FramesOf(SIM_WRITE).size() > c.sends); }));
    ASSERT_TRUE(IsLost()) << "the refused write went out " << FramesOf(SIM_WRITE).size() << " times";

    const std::vector<CSimFrame> writes = FramesOf(SIM_WRITE);
    if (c.exact)
        EXPECT_EQ(writes.size(), c.sends);
    else
        EXPECT_GE(writes.size(), c.sends);
    for (const CSimFrame& write : writes)
        EXPECT_EQ(write.m_raw, writes.front().m_raw) << "only the refused packet went out";
    EXPECT_EQ(m_notices, (std::vector<std::string>{"Connection failure!",
                                                   "This did not finish, please do it again:\nLoading the preset file"}));
    EXPECT_EQ(m_progressAtNotice, (std::vector<bool>{false, false})) << "the transfer window closes before the notice";
    EXPECT_FALSE(Progress().IsWindowVisible());
    EXPECT_TRUE(m_pView->IsWindowEnabled());
    EXPECT_EQ(OnlineFlag, 0);

    // The notices are boxes whose own loop runs the queue before the user can press: a loss the
    // given-up link's worker posted before it was stopped is handled first, and finds no link.
    ASSERT_TRUE(CPostedSettle::Wait(WaitLimitMs));
    m_device.RefuseWrites(0);
    m_device.ClearFrames();
    m_pView->SendMessage(WM_COMMAND, CConnectionManager::ConnectButtonId, 0);
    ASSERT_TRUE(WaitFor([this] { return IsOnline(); }));
    EXPECT_EQ(InterfaceType, c.usb ? 1 : 2);
    EXPECT_EQ(BlockReads(), std::size_t(MUSIC_CHANNEL_COUNT + OUT_CHANNEL_COUNT));
    EXPECT_EQ(m_notices.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Transports, RefusedWrites,
                         ::testing::Values(TransportCase{"Usb", true, 1, false},
                                           TransportCase{"Network", false, std::size_t(NetSendLimit), true}),
                         casenames::CaseName());

} // namespace
