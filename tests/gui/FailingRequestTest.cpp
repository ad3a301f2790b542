// A network device that leaves some requests unanswered or answers them spoilt, as the user meets
// it on the main form: it loses every fifth frame, spoils every third reply, never answers the
// mode item, or never answers a write (the live set's name, which the program writes after every
// read of a device whose set it had to put right). The program reconnects and sends the failed
// request again, never reading the device afresh, then gives the link up with the usual notice
// once a request failed twice or the link failed again and again before it was steady: the
// transfer window closed, the form usable and the state field saying no device is connected, no
// request having gone out more than twice; the device, behaving again, is connected by the
// connection button and read whole. A single frame lost, in the middle of the opening read and
// again once online, is reconnected and sent again without a notice, the read going on to its
// end. The network is 127.0.0.1.

#include "app/ConnectionManager.h"
#include "app/DisplayDlg.h"
#include "app/MainFormControls.h"
#include "app/TRN470Doc.h"
#include "app/TRN470View.h"
#include "link/DeviceLink.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "tests/core/CaseNames.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/FormOnSimDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;


struct FailureCase
{
    const char* name;
    // The device's failure, from the connection on, and its end.
    std::function<void(CSimDevice&)> fail;
    std::function<void(CSimDevice&)> end;
    // The request that fails every time, if one does: a write, or a read of this system item.
    bool failingWrite;
    int failingItem;
    // The connections the device gets before it is given up.
    int connections;
    // The device holds the program's own set, so the read brings nothing to ask about; or its own
    // test pattern, which the program asks about and then writes to after every read.
    bool programsSet;
};

class FailingRequests : public ::testing::TestWithParam<FailureCase>, protected CFormOnSimDevice
{
protected:
    void SetUp() override { ASSERT_TRUE(Prepare()); }
    void TearDown() override { Restore(); }
};

TEST_P(FailingRequests, LinkIsGivenUpWithTheNoticeAndTheButtonConnectsAgain)
{
    const FailureCase& c = GetParam();
    if (c.programsSet)
        HoldProgramsSet(m_document.Data());
    c.fail(m_device);
    ASSERT_TRUE(Start(true));

    // A request sent a third time, or a connection too many, shows at once, before any notice.
    const auto lostOrRepeating = [&] {
        return IsLost() || MostSends() > std::size_t(NetSendLimit) || m_server.AcceptCount() > c.connections;
    };
    ASSERT_TRUE(WaitFor(lostOrRepeating));
    ASSERT_TRUE(IsLost()) << m_server.AcceptCount() << " connections, a frame sent " << MostSends() << " times";

    EXPECT_EQ(m_server.AcceptCount(), c.connections) << "no connection once the link was given up";
    EXPECT_EQ(Handshakes(), 1u) << "never read afresh";
    EXPECT_LE(MostSends(), std::size_t(NetSendLimit));
    if (c.failingWrite) {
        EXPECT_EQ(Writes(), std::size_t(NetSendLimit)) << "the unanswered write, and no other";
    }
    if (c.failingItem >= 0) {
        EXPECT_EQ(CountFrames([&](const CSimFrame& f) {
                      return f.m_byCmd == SIM_READ && f.m_byType == TYPE_SYSTEM && f.m_byItem == c.failingItem;
                  }),
                  std::size_t(NetSendLimit));
    }
    ASSERT_FALSE(m_notices.empty());
    EXPECT_EQ(m_notices.back(), "Connection failure!");
    EXPECT_EQ(std::count(m_notices.begin(), m_notices.end(), m_notices.back()), 1);
    EXPECT_FALSE(m_progressAtNotice.back()) << "the transfer window closes before the notice";
    if (c.programsSet) {
        EXPECT_EQ(m_notices.size(), 1u);
    }
    EXPECT_FALSE(Progress().IsWindowVisible());
    EXPECT_TRUE(m_pView->IsWindowEnabled());
    EXPECT_EQ(StateText(), NotConnectedText.English);
    EXPECT_EQ(OnlineFlag, 0);

    c.end(m_device);
    m_device.ClearFrames();
    m_pView->SendMessage(WM_COMMAND, CConnectionManager::ConnectButtonId, 0);
    ASSERT_TRUE(WaitFor([this] { return IsOnline(); }));
    EXPECT_EQ(InterfaceType, 2);
    EXPECT_EQ(BlockReads(), std::size_t(MUSIC_CHANNEL_COUNT + OUT_CHANNEL_COUNT));
    EXPECT_EQ(StateText(), ConnectedText.English);
    EXPECT_EQ(std::count(m_notices.begin(), m_notices.end(), "Connection failure!"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FailingRequests,
    ::testing::Values(FailureCase{"EveryFifthFrameLost", [](CSimDevice& d) { d.LoseEvery(5); },
                                  [](CSimDevice& d) { d.LoseEvery(0); }, false, -1, NetQuickReopenLimit + 1, true},
                      FailureCase{"EveryThirdReplySpoilt", [](CSimDevice& d) { d.SpoilEvery(3); },
                                  [](CSimDevice& d) { d.SpoilEvery(0); }, false, -1, NetQuickReopenLimit + 1, true},
                      FailureCase{"ModeNeverAnswered",
                                  [](CSimDevice& d) { d.IgnoreRead(CSimDevice::TypeSystem, SYS_MODE); },
                                  [](CSimDevice& d) { d.IgnoreRead(-1, -1); }, false, SYS_MODE, NetSendLimit, true},
                      FailureCase{"WritesNeverAnswered", [](CSimDevice& d) { d.SilenceWrites(CSimDevice::Always); },
                                  [](CSimDevice& d) { d.SilenceWrites(0); }, true, -1, NetSendLimit, false}),
    casenames::CaseName());

// One frame lost in the middle of the opening read, and one lost once the program is online: each
// time the link is reopened and the frame sent again, the read going on to its end and the program
// online, with no notice and nothing read twice.
TEST_F(FailingRequests, SingleLostFrameIsSentAgainAndGoesOnline)
{
    HoldProgramsSet(m_document.Data());
    m_device.LoseFrame(10);
    ASSERT_TRUE(Start(true));
    ASSERT_TRUE(WaitFor([this] { return (IsOnline() && m_server.AcceptCount() >= 2) || !m_notices.empty(); }));
    ASSERT_TRUE(m_notices.empty());
    EXPECT_EQ(StateText(), ConnectedText.English);

    // A reply late enough on a crowded machine to be taken for lost reopens the link once more.
    const int opened = m_server.AcceptCount();
    EXPECT_LE(std::size_t(opened), 2 + LateReplies());
    m_device.Silence(1);
    ASSERT_TRUE(WaitFor([&] { return (IsOnline() && m_server.AcceptCount() > opened) || !m_notices.empty(); }));
    EXPECT_TRUE(m_notices.empty());
    EXPECT_EQ(Handshakes(), 1u);
    EXPECT_EQ(BlockReads(), std::size_t(MUSIC_CHANNEL_COUNT + OUT_CHANNEL_COUNT));
    EXPECT_EQ(StateText(), ConnectedText.English);
    EXPECT_EQ(InterfaceType, 2);
}

} // namespace
