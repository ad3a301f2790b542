// A network device on a fair link, as the user meets it on the main form: it leaves one request in
// 1,000 unanswered at random (seeded, so each run loses the same frames), over a couple of minutes'
// worth of the idle poll, the opening read included. Each loss is mended in place: no notice, the
// device never read afresh, no request out more than twice, no reconnect but for a loss or a reply
// late enough to be taken for one, and an edit made at the end reaches the device. The link's time
// limits are short and the worker does not pause between exchanges, so the requests come in
// seconds. The network is 127.0.0.1.

#include "app/TRN470View.h"
#include "link/DeviceLink.h"
#include "model/GlobalsTexts.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "protocol/ImageLayout.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/FormOnSimDevice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// About two minutes of the device's idle poll.
constexpr std::size_t Requests = 9000;
constexpr int LossOneIn = 1000;
constexpr unsigned Seed = 53;

class RandomLoss : public ::testing::Test, protected CFormOnSimDevice
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Prepare());
        HoldProgramsSet(m_document.Data());
        m_adjustLimits = [](DeviceIoLimits& limits) { limits.m_nExchangePauseMs = 0; };
    }

    void TearDown() override { Restore(); }


    std::size_t Losses() const
    {
        return CountFrames([](const CSimFrame& f) { return f.m_bLeftUnanswered; });
    }
};

TEST_F(RandomLoss, LinkKeepsGoingAndALateEditReachesTheDevice)
{
    m_device.LoseAtRandom(LossOneIn, Seed);
    ASSERT_TRUE(Start(true));
    ASSERT_TRUE(WaitFor([this] { return m_device.FrameCount() >= Requests || !m_notices.empty(); }));
    EXPECT_EQ(m_notices, std::vector<std::string>{});

    m_document.Data().GetOutData(1)->SetGain(-33);
    ASSERT_TRUE(WaitFor([this] { return (DeviceGain(1) == -33 && IsOnline()) || !m_notices.empty(); }));
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    EXPECT_EQ(Handshakes(), 1u) << "never read afresh";
    EXPECT_GE(Losses(), 3u) << "the seed loses a few requests over the run";
    // The device loses nothing more, so that the counts hold still while they are read: a loss the
    // link was still mending when the run ended is mended by a reconnect as any other.
    m_device.LoseAtRandom(0, Seed);
    EXPECT_TRUE(WaitFor([this] { return std::size_t(m_server.AcceptCount()) >= 1 + Losses(); }))
        << "each loss mended by a reconnect";
    // A reply late enough on a crowded machine is taken for lost and mended as one: only the
    // losses the device made are counted on, and no reconnect is made but for them and for those.
    const std::size_t connects = std::size_t(m_server.AcceptCount());
    EXPECT_LE(connects, 1 + Losses() + LateReplies()) << "a reconnect for a reply that came in time";
    EXPECT_LE(MostSends(), std::size_t(NetSendLimit));
    EXPECT_EQ(m_document.Data().GetOutData(1)->GetGain(), -33);
    EXPECT_EQ(StateText(), ConnectedText.English);
}

} // namespace
