// The main window closed by the window manager in the middle of a store to preset 3, on the main
// form against the simulated device on 127.0.0.1: the close is WM_DELETE_WINDOW, sent over the X
// server by a client of the test's own as a window manager sends it. Qt hands the program no such
// close of a window a modal box blocks, as desktop programs do: one that comes while the name box
// is still up, before a slow window thread has taken the name, never reaches the program, and the
// store goes on with the window up. One that comes while only the transfer window is up (shown
// without activation, over the form during a store, over the form it disables while the device is
// read) is taken: the window waits for the work and goes once the device has answered it.

#include "app/DisplayDlg.h"
#include "app/MainFrm.h"
#include "app/TRN470View.h"
#include "presets/SaveDlg.h"
#include "protocol/FrameFormat.h"
#include "tests/gui/QuitMidStoreRig.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace quitrig;

// The store cannot end before the link has taken the lost reply as lost: this long, so that the
// close comes while it is in flight however slowly the window thread gets to it.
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

    // The closes that reached the main window; a close of the name box is kept from it and noted.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == m_pFrame->GetSafeHwnd())
            ++m_nFrameCloses;
        if (event->type() == QEvent::Close && watched == m_pNameBox) {
            m_bNameBoxCloseCame = true;
            event->ignore();
            return true;
        }
        return CQuitMidStoreRig::eventFilter(watched, event);
    }

    // The transfer window is up and no box waits for an answer: the window manager's close is
    // sent, and the window goes.
    void CloseWithTheTransferWindowAloneUp()
    {
        ASSERT_TRUE(Progress().IsWindowVisible());
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        m_bQuit = true;
        m_sender.Close(m_pFrame->GetSafeHwnd()->winId());
        ASSERT_TRUE(WaitFor([this] { return m_atClose.m_bClosed; })) << "the window manager's close was not taken";
    }

    bool BlockReadLeftUnanswered() const
    {
        return CountFrames([](const CSimFrame& frame) {
                   return frame.m_bLeftUnanswered && frame.m_byCmd == SIM_READ && frame.m_byType == TYPE_OUTPUT;
               }) > 0;
    }

    CDeleteWindowSender m_sender;
    QWidget* m_pNameBox = nullptr;
    bool m_bNameBoxCloseCame = false;
    int m_nFrameCloses = 0;
};

// The window thread is slow: the close comes while the name box still waits for the name. A close
// of the name box sent after it, kept from the box, shows that Qt has dealt with both.
TEST_F(WindowManagerClose, CloseWhileTheNameBoxIsUpNeverReachesTheProgram)
{
    bool dealtWith = false;
    StorePreset(StoredPreset, "Quit3", [this, &dealtWith](CSaveDlg& nameBox) {
        m_pNameBox = nameBox.GetSafeHwnd();
        m_pNameBox->installEventFilter(this);
        m_sender.Close(m_pFrame->GetSafeHwnd()->winId());
        m_sender.Close(m_pNameBox->winId());
        dealtWith = WaitFor([this] { return m_bNameBoxCloseCame; });
        m_pNameBox->removeEventFilter(this);
        m_pNameBox = nullptr;
    });
    ASSERT_TRUE(dealtWith) << "the window manager's closes never came";
    ASSERT_TRUE(WaitFor([this] { return BracketClosedOn(StoredPreset) && IsOnline(); }));
    EXPECT_EQ(m_nFrameCloses, 0) << "a close of the window the name box blocks reached the program";
    EXPECT_TRUE(m_pFrame->IsWindowVisible());
    EXPECT_TRUE(DeviceHoldsTheLiveSet(StoredPreset));
}

// The transfer window is up over the form while a store goes out, the device leaving one of its
// writes unanswered for the link to send again.
TEST_F(WindowManagerClose, CloseWhileAStoreGoesOutIsTaken)
{
    m_device.LoseWrite(FifthBlockWrite);
    StorePreset(StoredPreset, "Quit3");
    ASSERT_TRUE(WaitFor([this] { return WriteLeftUnanswered(); }));
    ASSERT_NO_FATAL_FAILURE(CloseWithTheTransferWindowAloneUp());
    EXPECT_TRUE(m_atClose.m_bStoreClosed) << "the window went with the store open on the device";
    EXPECT_TRUE(DeviceHoldsTheLiveSet(StoredPreset));
}

// The device resets the link and is read afresh, silent from a block's read on: the transfer
// window is up over the form it disables. A read changes nothing on the device, so the window goes
// at once.
TEST_F(WindowManagerClose, CloseWhileTheDeviceIsReadAfreshIsTaken)
{
    m_device.SilenceFromRead(TYPE_OUTPUT, SilentBlock);
    m_device.ResetAfterReply(1);
    ASSERT_TRUE(WaitFor([this] { return BlockReadLeftUnanswered() && Progress().IsWindowVisible(); }));
    ASSERT_FALSE(m_pView->IsWindowEnabled());
    ASSERT_NO_FATAL_FAILURE(CloseWithTheTransferWindowAloneUp());
}

} // namespace
