// What the program writes to the simulated device around an edit, with the real view and worker
// over TCP on 127.0.0.1: one typed gain sends the live name once, and a device that restarted on a
// write is sent nothing from the handshake until its live read is done, however long the window
// takes to queue that read, nor has the preset that read found current ended by a rename answered
// before it. A window that is slow to take the tag's answer in is made so by holding that message
// back until the test lets it go.

#include "app/DisplayDlg.h"
#include "app/MainFormControls.h"
#include "app/MainFrm.h"
#include "app/TRN470View.h"
#include "link/DeviceLink.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "platform/Messages.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/FormOnSimDevice.h"
#include "tests/gui/PostedSettle.h"
#include "tests/gui/ViewInFrame.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// The view with the tag's answer held back while the test asks it to, as a window thread that has
// not come to it yet.
class CTagHoldingView : public CTRN470View
{
public:
    using CTRN470View::CTRN470View;

    bool m_bHoldTag = false;
    bool m_bTagHeld = false;

    void LetTheTagIn()
    {
        m_bHoldTag = false;
        if (std::exchange(m_bTagHeld, false))
            PostMessage(WM_DEVICE_TAG, m_heldTag.first, m_heldTag.second);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DEVICE_TAG && m_bHoldTag) {
            m_bTagHeld = true;
            m_heldTag = {wParam, lParam};
            return 0;
        }
        return CTRN470View::WindowProc(message, wParam, lParam);
    }

private:
    std::pair<WPARAM, LPARAM> m_heldTag;
};

bool IsNameWrite(const CSimFrame& f)
{
    return f.m_byCmd == SIM_WRITE && f.m_byType == TYPE_SYSTEM && f.m_byItem == SYS_NAME && f.m_byPreset == 0;
}

bool IsPoll(const CSimFrame& f)
{
    return f.m_byCmd == SIM_READ && f.m_byType == TYPE_SYSTEM && f.m_byItem == SYS_ITEM_LIST;
}

bool IsHandshake(const CSimFrame& f)
{
    return f.m_byCmd == SIM_READ && f.m_byType == TYPE_SYSTEM && f.m_byItem == SYS_HANDSHAKE;
}

class WritesBeforeRead : public ::testing::Test, protected CFormOnSimDevice
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Prepare());
        HoldProgramsSet(m_document.Data());
    }

    void TearDown() override { Restore(); }

    // The form in its frame, active so that a field can take the keyboard, connected over the
    // network and read, the name sends of the opening read out, and everything it posted handled.
    bool StartOnline()
    {
        LanguageName = "English";
        m_pFrame = std::make_unique<CMainFrame>();
        auto view = std::make_unique<CTagHoldingView>(m_document, m_backend, m_store);
        m_pHoldingView = view.get();
        m_pView = view.get();
        Attach(m_pView->Link(), true);
        if (!ShowViewInFrame(*m_pFrame, std::move(view)))
            return false;
        m_pView->SendMessage(WM_AUTO_CONNECT);
        if (!WaitFor([this] { return IsOnline() && CountFrames(IsNameWrite) >= 2; }))
            return false;
        m_pFrame->GetSafeHwnd()->activateWindow();
        return WaitFor([this] { return m_pFrame->GetSafeHwnd()->isActiveWindow(); }) &&
               CPostedSettle::Wait(WaitLimitMs);
    }

    // Two more polls reach the device: the scan had nothing pending left when it sent them.
    bool TwoMorePolls()
    {
        const std::size_t polls = CountFrames(IsPoll) + 2;
        return WaitFor([&] { return CountFrames(IsPoll) >= polls; });
    }

    // The device's frames from the last handshake on.
    std::vector<CSimFrame> FramesSinceTheLastHandshake() const
    {
        const std::vector<CSimFrame> frames = m_device.Frames();
        const auto last = std::find_if(frames.rbegin(), frames.rend(), IsHandshake);
        if (last == frames.rend())
            return {};
        return std::vector<CSimFrame>(std::prev(last.base()), frames.end());
    }


    // The machine preset the program takes for current, as the preset name box and a delete go by.
    static int CurrentPreset()
    {
        std::lock_guard lock(DataLock);
        return cur_password_data[0];
    }

    CTagHoldingView* m_pHoldingView = nullptr;
};

// Each name write is another request a lossy link can lose: the edited set's new name goes once.
TEST_F(WritesBeforeRead, OneTypedGainSendsTheLiveNameOnce)
{
    ASSERT_TRUE(StartOnline());
    const std::size_t namesBefore = CountFrames(IsNameWrite);

    CWnd& field = m_pView->Form().m_OutRouteDlg[0].m_editGain;
    QTest::mouseClick(field.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(field.GetSafeHwnd(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field.GetSafeHwnd(), "-6");
    QTest::keyClick(field.GetSafeHwnd(), Qt::Key_Return);

    ASSERT_TRUE(WaitFor([this, namesBefore] {
        return DeviceGain(0) == 540 && CountFrames(IsNameWrite) > namesBefore;
    }));
    ASSERT_TRUE(CPostedSettle::Wait(WaitLimitMs));
    ASSERT_TRUE(TwoMorePolls());
    EXPECT_EQ(CountFrames(IsNameWrite) - namesBefore, 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_device.Image(0).data())), DefaultPresetName);
    EXPECT_EQ(m_notices, std::vector<std::string>{});
}

// The device restarts on the write of an edit and is read afresh; the window has not yet taken in
// the tag's answer, so the read of the device's names and blocks is not queued, and the worker's
// queue runs dry. Nothing but the poll goes out then, and once the window queues the read, nothing
// is written before the read is done: the read shows what the device holds, the edit with it.
TEST_F(WritesBeforeRead, NothingIsWrittenFromTheHandshakeUntilTheReadIsDone)
{
    ASSERT_TRUE(StartOnline());
    const std::int16_t deviceGain = DeviceGain(0);
    m_pHoldingView->m_bHoldTag = true;
    m_device.HangUpAtWrite(1);
    m_document.Data().GetOutData(0)->SetGain(300);

    ASSERT_TRUE(WaitFor([this] { return m_pHoldingView->m_bTagHeld; }));
    ASSERT_TRUE(TwoMorePolls());
    for (const CSimFrame& f : FramesSinceTheLastHandshake())
        EXPECT_EQ(f.m_byCmd, SIM_READ) << "type " << int(f.m_byType) << " item " << int(f.m_byItem);
    EXPECT_EQ(OnlineFlag, 0);

    m_pHoldingView->LetTheTagIn();
    ASSERT_TRUE(WaitFor([this] { return IsOnline() || !m_notices.empty(); }));
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    const std::vector<CSimFrame> sinceHandshake = FramesSinceTheLastHandshake();
    const auto lastBlockRead = std::find_if(sinceHandshake.rbegin(), sinceHandshake.rend(), [](const CSimFrame& f) {
        return f.m_byCmd == SIM_READ && f.m_byType == TYPE_OUTPUT && f.m_byItem == OUT_CHANNEL_COUNT - 1;
    });
    ASSERT_NE(lastBlockRead, sinceHandshake.rend()) << "the live set was read";
    for (auto f = sinceHandshake.begin(); f != std::prev(lastBlockRead.base()); ++f)
        EXPECT_EQ(f->m_byCmd, SIM_READ) << "type " << int(f->m_byType) << " item " << int(f->m_byItem);
    EXPECT_EQ(m_document.Data().GetOutData(0)->GetGain(), deviceGain) << "the form shows what the device holds";
}

// The device has a stored preset current. Of two edits in a row, the first renames the set and the
// window answers the notice; the device restarts on the second one's write before the name goes
// out. The read afresh finds the device's current preset, which the answer from before it does not
// end.
TEST_F(WritesBeforeRead, ARenameAnsweredBeforeARestartLeavesTheDevicesCurrentPreset)
{
    SimBytes stored = m_device.Image(2);
    std::memcpy(stored.data(), "Tune2", 6);
    m_device.SetImage(2, stored);
    m_device.SetItem(CSimDevice::ItemCurPreset, {2});
    ASSERT_TRUE(StartOnline());
    ASSERT_EQ(CurrentPreset(), 2);

    m_device.HangUpAtWrite(2);
    m_document.Data().GetOutData(0)->SetGain(300);
    m_document.Data().GetOutData(1)->SetGain(300);
    ASSERT_TRUE(WaitFor([this] { return (Handshakes() >= 2 && IsOnline()) || !m_notices.empty(); }));
    ASSERT_TRUE(TwoMorePolls());
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    EXPECT_EQ(CurrentPreset(), 2);
}

} // namespace
