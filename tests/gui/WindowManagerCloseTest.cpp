// The main window closed by the window manager in the middle of a store to preset 3, on the main
// form against the simulated device on 127.0.0.1: the close is WM_DELETE_WINDOW, sent over the X
// server by a client of the test's own as a window manager sends it. Qt itself drops such a close
// of a window a modal box blocks, and a box blocks from the moment it is shown, before it is on the
// screen; the program takes the close before Qt does, so that none is lost. One that comes while a
// box is up or about to show is remembered and carried out once the boxes are answered: the name
// box, the link's notice as it gives the store up, the box that names what did not finish. One that
// comes while only the transfer window is up (shown without activation, over the form during a
// store, over the form it disables while the device is read) is taken as it comes. Where a slow
// window thread would meet the close with a box already shown, the test holds the thread there
// and has the close reach it then.

#include "app/CloseHold.h"
#include "app/DisplayDlg.h"
#include "app/MainFrm.h"
#include "app/TRN470View.h"
#include "controls/MessageBox.h"
#include "platform/MessageBoxHook.h"
#include "platform/ui/Dialog.h"
#include "presets/SaveDlg.h"
#include "protocol/FrameFormat.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/PostedSettle.h"
#include "tests/gui/QuitMidStoreRig.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;
using namespace quitrig;

// A reply is taken for lost after this long. Where nothing holds the link, the write a silent device
// leaves unanswered after it was sent again stays in flight for this long before the link gives
// the store up, so that the close meant for that moment comes in it on all but the most crowded
// machine.
constexpr int LostReplyMs = 2000;
// The output block whose read a silent device leaves unanswered.
constexpr int SilentBlock = 5;

// A client of the X server of its own, asking windows to close as a window manager does. The
// program's connection gets its requests in the order they were sent.
class CDeleteWindowSender
{
public:
    CDeleteWindowSender() : m_pConnection(xcb_connect(nullptr, nullptr))
    {
        m_protocols = Atom("WM_PROTOCOLS");
        m_deleteWindow = Atom("WM_DELETE_WINDOW");
    }
    ~CDeleteWindowSender() { xcb_disconnect(m_pConnection); }
    CDeleteWindowSender(const CDeleteWindowSender&) = delete;
    CDeleteWindowSender& operator=(const CDeleteWindowSender&) = delete;

    bool IsConnected() const { return xcb_connection_has_error(m_pConnection) == 0 && m_deleteWindow != XCB_NONE; }

    void Close(WId window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window);
        event.type = m_protocols;
        event.data.data32[0] = m_deleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_pConnection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_pConnection);
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(m_pConnection, 0, std::uint16_t(std::strlen(name)), name);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_pConnection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    }

    xcb_connection_t* m_pConnection;
    xcb_atom_t m_protocols = XCB_NONE;
    xcb_atom_t m_deleteWindow = XCB_NONE;
};

class WindowManagerClose : public ::testing::Test, protected CQuitMidStoreRig
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "no X display with a window manager (Debian packages xvfb and openbox)";
        ASSERT_TRUE(m_sender.IsConnected());
        StartOnline(LostReplyMs);
    }

    void TearDown() override { Stop(); }

    // The closes that reached the main window; a close of the box the test watches is kept from
    // it and noted.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == m_pFrame->GetSafeHwnd())
            ++m_nFrameCloses;
        if (event->type() == QEvent::Close && watched == m_pBox) {
            m_bBoxCloseCame = true;
            event->ignore();
            return true;
        }
        return CQuitMidStoreRig::eventFilter(watched, event);
    }

    // With the window thread held while a box is up, the window manager's close is sent; a close
    // of the box sent after it, kept from the box, shows that the program's connection has had
    // both, and what either posted is handled. True when the close reached the main window.
    bool CloseWhileTheBoxIsUp(QWidget* box)
    {
        m_bQuit = true;
        m_pBox = box;
        m_bBoxCloseCame = false;
        m_pBox->installEventFilter(this);
        m_sender.Close(m_pFrame->GetSafeHwnd()->winId());
        m_sender.Close(m_pBox->winId());
        const bool dealtWith = WaitFor([this] { return m_bBoxCloseCame; }) && CPostedSettle::Wait(WaitLimitMs);
        m_pBox->removeEventFilter(this);
        m_pBox = nullptr;
        return dealtWith && m_nFrameCloses > 0;
    }

    CCloseHold::EReason HeldBy() const { return m_pView->CloseHold().Reason(); }

    // The transfer window is up, the link's reopening held, and no box waits for an answer: the
    // window manager's close is sent, the reopening let go once the close has reached the main
    // window, and the window goes.
    void CloseWithTheTransferWindowAloneUp()
    {
        ASSERT_TRUE(Progress().IsWindowVisible());
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        m_bQuit = true;
        m_sender.Close(m_pFrame->GetSafeHwnd()->winId());
        const bool reached = WaitFor([this] { return m_nFrameCloses > 0; });
        ReleaseReopenings();
        ASSERT_TRUE(reached) << "the window manager's close did not reach the main window";
        ASSERT_TRUE(WaitFor([this] { return m_atClose.m_bClosed; })) << "the window manager's close was not taken";
    }

    bool BlockReadLeftUnanswered() const
    {
        return CountFrames([](const CSimFrame& frame) {
                   return frame.m_bLeftUnanswered && frame.m_byCmd == SIM_READ && frame.m_byType == TYPE_OUTPUT;
               }) > 0;
    }

    CDeleteWindowSender m_sender;
    QWidget* m_pBox = nullptr;
    bool m_bBoxCloseCame = false;
    int m_nFrameCloses = 0;
};

// The window thread is slow: the close comes while the name box still waits for the name. It is
// remembered while the box is up, and once the name is given the store goes out and the window
// goes when the device has closed it.
TEST_F(WindowManagerClose, CloseWhileTheNameBoxIsUpIsCarriedOutOnceItIsAnswered)
{
    bool reached = false;
    bool upAtTheAnswer = false;
    StorePreset(StoredPreset, "Quit3", [&](CSaveDlg& nameBox) {
        reached = CloseWhileTheBoxIsUp(nameBox.GetSafeHwnd());
        upAtTheAnswer = !m_atClose.m_bClosed && HeldBy() == CCloseHold::EReason::BoxUp;
    });
    ASSERT_TRUE(reached) << "the window manager's close was lost under the name box";
    EXPECT_TRUE(upAtTheAnswer) << "the window went with the name box up";
    ASSERT_TRUE(WaitFor([this] { return m_atClose.m_bClosed; })) << "the remembered close was not carried out";
    EXPECT_TRUE(m_atClose.m_bStoreClosed) << "the window went with the store open on the device";
    EXPECT_TRUE(DeviceHoldsTheLiveSet(StoredPreset));
}

// The transfer window is up over the form while a store goes out, the device leaving one of its
// writes unanswered for the link to send again once it has reopened, which is held until the close
// has come.
TEST_F(WindowManagerClose, CloseWhileAStoreGoesOutIsTaken)
{
    m_device.LoseWrite(FifthBlockWrite);
    HoldReopeningsAfter(0);
    StorePreset(StoredPreset, "Quit3");
    ASSERT_TRUE(WaitFor([this] { return WriteLeftUnanswered() && IsReopeningHeld(); }));
    ASSERT_NO_FATAL_FAILURE(CloseWithTheTransferWindowAloneUp());
    EXPECT_TRUE(m_atClose.m_bStoreClosed) << "the window went with the store open on the device";
    EXPECT_TRUE(DeviceHoldsTheLiveSet(StoredPreset));
}

// The device resets the link and is read afresh, silent from a block's read on: the transfer
// window is up over the form it disables, and the link's reopening after the silence held. A read
// changes nothing on the device, so the window goes at once.
TEST_F(WindowManagerClose, CloseWhileTheDeviceIsReadAfreshIsTaken)
{
    m_device.SilenceFromRead(TYPE_OUTPUT, SilentBlock);
    m_device.ResetAfterReply(1);
    HoldReopeningsAfter(1);
    ASSERT_TRUE(WaitFor([this] { return BlockReadLeftUnanswered() && IsReopeningHeld() && Progress().IsWindowVisible(); }));
    ASSERT_FALSE(m_pView->IsWindowEnabled());
    ASSERT_NO_FATAL_FAILURE(CloseWithTheTransferWindowAloneUp());
}

// The moments of a store the device leaves unanswered, which the link sends again on the reopened
// link and then gives up, telling it first in a notice of its own and then in the box that names
// the store: the writes going out, the write sent again after the reopen, the notice about to show
// (shown, modal, not yet on the screen as Qt knows it), the notice up, the box naming the store up.
enum class EMoment { WritesGoingOut, WriteSentAgain, NoticeAboutToShow, NoticeUp, UnfinishedBoxUp };

struct GiveUpMoment
{
    const char* name;
    EMoment m_moment;
};

const GiveUpMoment GiveUpMoments[] = {
    {"WritesGoingOut", EMoment::WritesGoingOut},
    {"WriteSentAgain", EMoment::WriteSentAgain},
    {"NoticeAboutToShow", EMoment::NoticeAboutToShow},
    {"NoticeUp", EMoment::NoticeUp},
    {"UnfinishedBoxUp", EMoment::UnfinishedBoxUp},
};

const char LinkNotice[] = "Connection failure!";
const char UnfinishedStoreText[] = "This did not finish, please do it again:\nStoring to preset 3";

class WindowManagerCloseAtAGiveUp : public WindowManagerClose, public ::testing::WithParamInterface<GiveUpMoment>
{
protected:
    // The program's boxes shown modally, each answered as the user would once the moment's close,
    // if it is the box's, has been sent; whether the main window was still up at the last answer.
    void ShowRealBoxes()
    {
        SetMessageBoxHandler([this](const std::string& text, UINT type, int selector) {
            m_notices.push_back(text);
            return ShowMessageDlg(text, type, selector);
        });
        CDialog::SetModalHook([this](CDialog& dialog) {
            const std::string& text = m_notices.back();
            if (text == LinkNotice && Is(EMoment::NoticeAboutToShow))
                m_bReached = CloseWhileTheBoxIsUp(dialog.GetSafeHwnd());
            if ((text == LinkNotice && Is(EMoment::NoticeUp)) || (text == UnfinishedStoreText && Is(EMoment::UnfinishedBoxUp))) {
                WaitFor([&dialog] { return dialog.GetSafeHwnd()->windowHandle()->isExposed(); });
                m_bReached = CloseWhileTheBoxIsUp(dialog.GetSafeHwnd());
            }
            if (text == UnfinishedStoreText) {
                m_bUpAtTheLastAnswer = !m_atClose.m_bClosed;
                m_bAnswered = true;
            }
            return IDOK;
        });
    }

    bool Is(EMoment moment) const { return GetParam().m_moment == moment; }

    std::size_t WritesLeftUnanswered() const
    {
        return CountFrames([](const CSimFrame& frame) { return frame.m_bLeftUnanswered && frame.m_byCmd == SIM_WRITE; });
    }

    // The close sent with no box up, the window thread free, once the moment has come; a reopening
    // of the link held for the moment is let go once the close has reached the main window.
    void CloseWithNoBoxUp(const std::function<bool()>& moment)
    {
        ASSERT_TRUE(WaitFor(moment));
        m_bQuit = true;
        m_sender.Close(m_pFrame->GetSafeHwnd()->winId());
        m_bReached = WaitFor([this] { return m_nFrameCloses > 0; });
        ReleaseReopenings();
    }

    // Whether the close reached the main window, whether the user has answered the last box, and
    // whether the window was still up then.
    bool m_bReached = false;
    bool m_bAnswered = false;
    bool m_bUpAtTheLastAnswer = false;
};

// Whichever moment the close comes at, it reaches the program, the window stays up until the user
// has answered both boxes, and goes then without a second close. While the writes go out, the
// first one left unanswered, the link's reopening to send it again is held until the close has
// come; once that write has been sent again, nothing holds the link but its wait for the reply.
TEST_P(WindowManagerCloseAtAGiveUp, CloseIsCarriedOutOnceTheBoxesAreAnswered)
{
    m_device.SilenceWrites(CSimDevice::Always);
    if (Is(EMoment::WritesGoingOut))
        HoldReopeningsAfter(0);
    StorePreset(StoredPreset, "Quit3");
    ShowRealBoxes();
    if (Is(EMoment::WritesGoingOut)) {
        ASSERT_NO_FATAL_FAILURE(CloseWithNoBoxUp([this] { return WritesLeftUnanswered() >= 1 && IsReopeningHeld(); }));
    }
    if (Is(EMoment::WriteSentAgain)) {
        ASSERT_NO_FATAL_FAILURE(CloseWithNoBoxUp([this] { return WritesLeftUnanswered() >= 2; }));
    }
    ASSERT_TRUE(WaitFor([this] { return m_bAnswered; })) << "the store was not told as unfinished";
    ASSERT_TRUE(m_bReached) << "the window manager's close was lost";
    ASSERT_TRUE(WaitFor([this] { return m_atClose.m_bClosed; })) << "the close was not carried out";
    EXPECT_EQ(m_notices, (std::vector<std::string>{LinkNotice, UnfinishedStoreText}));
    EXPECT_TRUE(m_bUpAtTheLastAnswer) << "the window went before the user had answered the boxes";
}

INSTANTIATE_TEST_SUITE_P(Moments, WindowManagerCloseAtAGiveUp, ::testing::ValuesIn(GiveUpMoments), casenames::CaseName());

} // namespace
