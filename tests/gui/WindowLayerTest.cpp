/*
 * Checks the window layer that turns Qt widget events into Windows-style messages for CWnd
 * subclasses. CProbeWnd overrides the handlers and records each call: in m_log as
 * "name:wParam:lParam" text, in m_timers, or in m_paintRects. Each test then compares those
 * records with the messages it expects. CProbeEdit wraps a QLineEdit, so a test can see whether
 * calling Default() let the standard editing run. Every test starts from the fixture's visible 300
 * by 200 top-level m_top and builds children on it. Results that come later are waited for with
 * PumpUntil, PumpFor or CPostedSettle::Wait, bounded by WaitLimitMs.
 */
#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Wnd.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/PostedSettle.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A private message that only CProbeWnd::WindowProc handles; every other message goes on to the
// base class, so probes never touch the mapped handlers.
constexpr UINT WM_PROBE = WM_USER + 1;

// A window that notes every message it handles, as "name:wParam:lParam".
class CProbeWnd : public CWnd
{
public:
    std::vector<std::string> m_log;
    std::vector<UINT> m_timers;
    // When set, it decides PreTranslateMessage's answer, and TRUE swallows the message; left
    // empty, the answer is FALSE and every message passes.
    std::function<BOOL(MSG*)> m_preTranslate;
    // True keeps OnChar from calling Default(), so a line edit never receives the typed character.
    bool m_bSwallowChars = false;
    // False makes OnClose skip Default(), which the close test expects to veto the close and keep
    // the window visible.
    bool m_bMayClose = true;
    // A default-constructed QColor is invalid, which leaves painting to Default(); a valid colour
    // makes OnPaint fill the client area itself.
    QColor m_fill;
    std::vector<QRect> m_paintRects;
    // The other side of the latest focus change: the window that lost the focus in OnSetFocus, or
    // the one that gains it in OnKillFocus.
    CWnd* m_pFocusPeer = nullptr;
    // Compared with the test's own thread, to show that probes sent or posted from worker threads
    // are still handled on the UI thread.
    Qt::HANDLE m_probeThread = nullptr;
    // Shared by all probe windows, so a test can still count handled probes after the window that
    // would have run one is gone.
    static inline int s_nProbes = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        return m_preTranslate ? m_preTranslate(pMsg) : FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PROBE)
            return CWnd::WindowProc(message, wParam, lParam);
        m_probeThread = QThread::currentThreadId();
        ++s_nProbes;
        Note("probe", wParam, lParam);
        // The result comes from wParam so that SendMessage's return can be checked: sending 7
        // returns 70.
        return LRESULT(wParam * 10);
    }
    void OnTimer(UINT nIDEvent) override { m_timers.push_back(nIDEvent); }
    void OnLButtonDown(UINT nFlags, QPoint point) override
    {
        Note("ldown", nFlags, MAKELPARAM(point.x(), point.y()));
        Default();
    }
    void OnLButtonDblClk(UINT nFlags, QPoint point) override
    {
        Note("ldbl", nFlags, MAKELPARAM(point.x(), point.y()));
    }
    void OnKeyDown(UINT nChar, UINT, UINT) override
    {
        Note("keydown", nChar, 0);
        Default();
    }
    void OnChar(UINT nChar, UINT, UINT) override
    {
        Note("char", nChar, 0);
        if (!m_bSwallowChars)
            Default();
    }
    void OnSetFocus(CWnd* pOldWnd) override
    {
        m_pFocusPeer = pOldWnd;
        Note("setfocus", 0, 0);
        Default();
    }
    void OnKillFocus(CWnd* pNewWnd) override
    {
        m_pFocusPeer = pNewWnd;
        Note("killfocus", 0, 0);
        Default();
    }
    void OnClose() override
    {
        Note("close", 0, 0);
        if (m_bMayClose)
            Default();
    }
    void OnPaint() override
    {
        // Recorded first, so the rectangle is kept whether this handler or Default() does the
        // painting.
        m_paintRects.push_back(GetPaintRect());
        if (!m_fill.isValid())
            return Default();
        // QPainter may draw on a widget only inside its paint event, so this relies on OnPaint
        // being called from one.
        QPainter dc(GetSafeHwnd());
        dc.fillRect(GetClientRect(), m_fill);
    }

private:
    void Note(const char* name, WPARAM w, LPARAM l)
    {
        // For example, Note("probe", 7, 3) stores "probe:7:3".
        m_log.push_back(std::string(name) + ":" + std::to_string(w) + ":" + std::to_string(l));
    }
};

// A window whose widget is a line edit, to see what the default processing does.
class CProbeEdit : public CProbeWnd
{
protected:
    // Overrides the widget hook, so Default() in the key and char handlers reaches a real
    // QLineEdit.
    QWidget* CreateWidget(QWidget* parent) override { return new QLineEdit(parent); }
};

class WindowLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Created with no parent and id 0; WS_VISIBLE shows it at once.
        ASSERT_TRUE(m_top.Create(nullptr, 0, QRect(0, 0, 300, 200), WS_VISIBLE));
    }
    CProbeWnd m_top;
};

} // namespace

TEST_F(WindowLayer, PostedMessagesFromOtherThreadsArriveInOrderOnTheUiThread)
{
    std::thread poster([this] {
        for (int i = 0; i < 50; ++i)
            m_top.PostMessage(WM_PROBE, WPARAM(i), -i);
    });
    poster.join();
    // The poster thread has finished by now, yet nothing may have run, because delivery has to
    // wait for the UI thread to pump.
    EXPECT_TRUE(m_top.m_log.empty()) << "a posted message must wait for the event loop";
    PumpUntil([this] { return m_top.m_log.size() == 50; }, WaitLimitMs);
    ASSERT_EQ(m_top.m_log.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(m_top.m_log[i], "probe:" + std::to_string(i) + ":" + std::to_string(-i));
    // The handler ran on the test thread, not on the poster's thread.
    EXPECT_EQ(m_top.m_probeThread, QThread::currentThreadId());
}

TEST_F(WindowLayer, SendMessageCallsTheHandlerAtOnceAndReturnsItsResult)
{
    EXPECT_EQ(m_top.SendMessage(WM_PROBE, 7, 3), 70);
    ASSERT_EQ(m_top.m_log.size(), 1u);
    EXPECT_EQ(m_top.m_log[0], "probe:7:3");
}

TEST_F(WindowLayer, SendMessageFromAWorkerThreadIsQueuedNotRunThere)
{
    LRESULT fromWorker = -1;
    std::thread worker([&] { fromWorker = m_top.SendMessage(WM_PROBE, 4, 0); });
    worker.join();
    // A send from a thread other than the window's returns 0 at once instead of 4 * 10 = 40; the
    // handler runs only later, when the UI thread pumps.
    EXPECT_EQ(fromWorker, 0);
    EXPECT_TRUE(m_top.m_log.empty());
    PumpUntil([this] { return !m_top.m_log.empty(); }, WaitLimitMs);
    ASSERT_EQ(m_top.m_log.size(), 1u);
    EXPECT_EQ(m_top.m_probeThread, QThread::currentThreadId());
}

TEST_F(WindowLayer, PendingPostedMessagesDieWithTheirWindow)
{
    auto doomed = std::make_unique<CProbeWnd>();
    doomed->PostMessage(WM_PROBE, 1, 1);
    // Taken before the reset, because the window object it would be read from is destroyed next.
    const int handled = CProbeWnd::s_nProbes;
    doomed.reset();
    ASSERT_TRUE(CPostedSettle::Wait());
    EXPECT_EQ(CProbeWnd::s_nProbes, handled) << "a message for a destroyed window is dropped";
}

TEST_F(WindowLayer, TimerRepeatsUntilKilled)
{
    // Timer 5 ticks every 20 ms, so three ticks are well within the wait limit.
    m_top.SetTimer(5, 20);
    PumpUntil([this] { return m_top.m_timers.size() >= 3; }, WaitLimitMs);
    EXPECT_GE(m_top.m_timers.size(), 3u);
    EXPECT_TRUE(m_top.KillTimer(5));
    const size_t fired = m_top.m_timers.size();
    // Every tick a live timer would have given falls due before this one.
    PumpFor(80);
    EXPECT_EQ(m_top.m_timers.size(), fired);
    EXPECT_FALSE(m_top.KillTimer(5)) << "a killed timer is gone";
    for (UINT id : m_top.m_timers)
        EXPECT_EQ(id, 5u);
}

TEST_F(WindowLayer, SettingATimerIdAgainReplacesIt)
{
    m_top.SetTimer(9, 1000);
    // Same id as the 1000 ms timer just set, so this call must replace that timer rather than add
    // a second one.
    m_top.SetTimer(9, 15);
    // A tick before a timer of half the long interval, started after both, is the short one's.
    PumpFor(500);
    EXPECT_GE(m_top.m_timers.size(), 1u) << "the short interval replaced the long one";
    PumpUntil([this] { return m_top.m_timers.size() >= 2; }, WaitLimitMs);
    EXPECT_GE(m_top.m_timers.size(), 2u);
    m_top.KillTimer(9);
    const size_t fired = m_top.m_timers.size();
    PumpFor(60);
    EXPECT_EQ(m_top.m_timers.size(), fired) << "no second timer of the same id lives on";
}

// Id 0 asks for a free id: the answer is what the ticks carry and what kills the timer, and it
// does not take over a timer the window already runs.
TEST_F(WindowLayer, TimerWithoutAnIdRunsUnderTheIdItAnswers)
{
    // Timer 1 runs at 1000 ms, so it stays quiet while the new 15 ms timer ticks; that makes every
    // recorded id the free one.
    m_top.SetTimer(1, 1000);
    const UINT id = m_top.SetTimer(0, 15);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, 1u) << "the free id replaced a running timer";
    PumpUntil([this] { return m_top.m_timers.size() >= 2; }, WaitLimitMs);
    ASSERT_GE(m_top.m_timers.size(), 2u);
    for (UINT fired : m_top.m_timers)
        EXPECT_EQ(fired, id);
    EXPECT_TRUE(m_top.KillTimer(id));
    const size_t fired = m_top.m_timers.size();
    PumpFor(60);
    EXPECT_EQ(m_top.m_timers.size(), fired) << "the answered id did not kill the timer";
    // Removes timer 1, which proves that asking for a free id left timer 1 running.
    EXPECT_TRUE(m_top.KillTimer(1));
}

TEST_F(WindowLayer, TimersOfDifferentIdsRunSideBySide)
{
    m_top.SetTimer(1, 15);
    m_top.SetTimer(2, 15);
    // Both timers run at 15 ms; each id must tick twice, so neither timer replaces the other.
    PumpUntil([this] {
        return std::count(m_top.m_timers.begin(), m_top.m_timers.end(), 1u) >= 2 &&
               std::count(m_top.m_timers.begin(), m_top.m_timers.end(), 2u) >= 2;
    }, WaitLimitMs);
    m_top.KillTimer(1);
    m_top.KillTimer(2);
    EXPECT_GE(std::count(m_top.m_timers.begin(), m_top.m_timers.end(), 1u), 2);
    EXPECT_GE(std::count(m_top.m_timers.begin(), m_top.m_timers.end(), 2u), 2);
}

TEST_F(WindowLayer, ChildrenAreFoundByIdAndKnowTheirParent)
{
    CProbeWnd a, b;
    ASSERT_TRUE(a.Create(&m_top, 1001, QRect(10, 10, 50, 20)));
    ASSERT_TRUE(b.Create(&m_top, 1002, QRect(10, 40, 50, 20)));
    EXPECT_EQ(m_top.GetDlgItem(1001), &a);
    EXPECT_EQ(m_top.GetDlgItem(1002), &b);
    EXPECT_EQ(m_top.GetDlgItem(1003), nullptr);
    EXPECT_EQ(a.GetParent(), &m_top);
    EXPECT_EQ(b.GetDlgCtrlID(), 1002u);
    // Destroying the child must also remove it from GetDlgItem's lookup by id.
    b.DestroyWindow();
    EXPECT_EQ(m_top.GetDlgItem(1002), nullptr);
}

TEST_F(WindowLayer, ShowHideEnableFollowTheStyleAndTheCalls)
{
    CProbeWnd hidden;
    // Without WS_VISIBLE the child starts hidden, and WS_DISABLED starts it disabled.
    ASSERT_TRUE(hidden.Create(&m_top, 1, QRect(0, 0, 10, 10), WS_CHILD | WS_DISABLED));
    EXPECT_FALSE(hidden.IsWindowVisible());
    EXPECT_FALSE(hidden.IsWindowEnabled());
    // ShowWindow returns the previous visibility, which is false here.
    EXPECT_FALSE(hidden.ShowWindow(SW_SHOW));
    EXPECT_TRUE(hidden.IsWindowVisible());
    EXPECT_TRUE(hidden.ShowWindow(SW_HIDE)) << "returns whether it was visible";
    EXPECT_TRUE(hidden.EnableWindow(TRUE)) << "returns whether it was disabled";
    EXPECT_TRUE(hidden.IsWindowEnabled());
}

TEST_F(WindowLayer, MouseEventsArriveAsMessagesWithPointAndKeyState)
{
    CProbeWnd child;
    ASSERT_TRUE(child.Create(&m_top, 7, QRect(20, 20, 100, 40)));
    QTest::mouseClick(child.GetSafeHwnd(), Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 8));
    QTest::mouseDClick(child.GetSafeHwnd(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
    ASSERT_GE(child.m_log.size(), 2u);
    // The Shift modifier adds MK_SHIFT to MK_LBUTTON, and MAKELPARAM packs x into the low word and
    // y into the high word.
    EXPECT_EQ(child.m_log[0], "ldown:" + std::to_string(MK_LBUTTON | MK_SHIFT) + ":" +
                                  std::to_string(MAKELPARAM(12, 8)));
    // Read from back() because the click before it logged its own press earlier.
    EXPECT_EQ(child.m_log.back(), "ldbl:" + std::to_string(MK_LBUTTON) + ":" + std::to_string(MAKELPARAM(3, 4)));
    EXPECT_TRUE(m_top.m_log.empty()) << "a child's mouse message does not reach its parent";
}

TEST_F(WindowLayer, KeyWithCharacterComesAsKeyDownThenCharAndDefaultTypesIt)
{
    CProbeEdit edit;
    ASSERT_TRUE(edit.Create(&m_top, 8, QRect(10, 10, 100, 20)));
    edit.SetFocus();
    QTest::keyClick(edit.GetSafeHwnd(), 'A');
    QTest::keyClick(edit.GetSafeHwnd(), Qt::Key_Left);
    auto* line = static_cast<QLineEdit*>(edit.GetSafeHwnd());
    EXPECT_EQ(line->text(), "A");
    // Left moved the cursor in front of "A", which shows that OnKeyDown's Default() reached the
    // line edit.
    EXPECT_EQ(line->cursorPosition(), 0) << "a key without a character is handled by its key message";
    // Only the last three entries are taken, because SetFocus logged "setfocus" first.
    const std::vector<std::string> keys(edit.m_log.end() - 3, edit.m_log.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"keydown:65:0", "char:65:0", "keydown:" + std::to_string(VK_LEFT) + ":0"}));
}

TEST_F(WindowLayer, CharHandlerThatSkipsDefaultKeepsTheCharacterOut)
{
    CProbeEdit edit;
    ASSERT_TRUE(edit.Create(&m_top, 8, QRect(10, 10, 100, 20)));
    edit.m_bSwallowChars = true;
    edit.SetFocus();
    QTest::keyClicks(edit.GetSafeHwnd(), "12");
    EXPECT_EQ(static_cast<QLineEdit*>(edit.GetSafeHwnd())->text(), "");
}

TEST_F(WindowLayer, PreTranslateSeesKeysFromTheFocusedWindowUpAndCanSwallowThem)
{
    CProbeEdit edit;
    ASSERT_TRUE(edit.Create(&m_top, 8, QRect(10, 10, 100, 20)));
    std::vector<std::string> order;
    edit.m_preTranslate = [&](MSG* m) {
        order.push_back("edit:" + std::to_string(m->message) + ":" + std::to_string(m->wParam));
        return FALSE;
    };
    m_top.m_preTranslate = [&](MSG* m) {
        order.push_back("top:" + std::to_string(m->message) + ":" + std::to_string(m->wParam));
        // The message names the focused edit even when the parent sees it, so hwnd is not the
        // window whose PreTranslateMessage runs.
        EXPECT_EQ(m->hwnd, &edit);
        return m->message == WM_KEYDOWN && m->wParam == VK_RETURN;
    };
    edit.SetFocus();
    QTest::keyPress(edit.GetSafeHwnd(), Qt::Key_Return);
    QTest::keyClick(edit.GetSafeHwnd(), Qt::Key_X);
    const std::string down = std::to_string(WM_KEYDOWN), chr = std::to_string(WM_CHAR);
    // The edit is asked first and then the parent. Return was only pressed, so it has no key-up,
    // and swallowing its key-down also leaves no WM_CHAR. The X key gives key code 88, then
    // character 120 for the unshifted 'x', then key-up 88.
    EXPECT_EQ(order, (std::vector<std::string>{"edit:" + down + ":13", "top:" + down + ":13", "edit:" + down + ":88",
                                               "top:" + down + ":88", "edit:" + chr + ":120", "top:" + chr + ":120",
                                               "edit:" + std::to_string(WM_KEYUP) + ":88",
                                               "top:" + std::to_string(WM_KEYUP) + ":88"}));
    const std::string enterDown = "keydown:" + std::to_string(VK_RETURN) + ":0";
    EXPECT_EQ(std::count(edit.m_log.begin(), edit.m_log.end(), enterDown), 0) << "swallowed keys never arrive";
    EXPECT_EQ(std::count(edit.m_log.begin(), edit.m_log.end(), std::string("keydown:88:0")), 1)
        << "a passed key arrives exactly once";
    EXPECT_EQ(static_cast<QLineEdit*>(edit.GetSafeHwnd())->text(), "x");
}

TEST_F(WindowLayer, DestroyingAParentLeavesChildWindowsSafe)
{
    auto parent = std::make_unique<CProbeWnd>();
    CProbeWnd child;
    ASSERT_TRUE(parent->Create(&m_top, 1, QRect(0, 0, 100, 100)));
    ASSERT_TRUE(child.Create(parent.get(), 2, QRect(0, 0, 20, 20)));
    // The child holds the focus while its widget is destroyed together with the parent's widget.
    child.SetFocus();
    parent.reset();
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(child.IsWindowVisible());
    // With no widget, SendMessage must still run WindowProc, so the probe is logged.
    child.SendMessage(WM_PROBE, 1, 2); // a window without its widget still handles messages
    EXPECT_EQ(child.m_log.back(), "probe:1:2");
}

TEST_F(WindowLayer, FocusMovesWithTheOtherWindowNamedOnBothSides)
{
    CProbeEdit a, b;
    ASSERT_TRUE(a.Create(&m_top, 1, QRect(0, 0, 80, 20)));
    ASSERT_TRUE(b.Create(&m_top, 2, QRect(0, 30, 80, 20)));
    // Qt gives keyboard focus only inside the active window, so m_top is activated before any
    // focus change.
    m_top.GetSafeHwnd()->activateWindow();
    QApplication::setActiveWindow(m_top.GetSafeHwnd());
    a.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &a);
    EXPECT_EQ(b.SetFocus(), &a) << "SetFocus returns the window that had the focus";
    EXPECT_EQ(CWnd::GetFocus(), &b);
    EXPECT_EQ(a.m_log.back(), "killfocus:0:0");
    EXPECT_EQ(a.m_pFocusPeer, &b);
    EXPECT_EQ(b.m_log.back(), "setfocus:0:0");
    EXPECT_EQ(b.m_pFocusPeer, &a);
}

TEST_F(WindowLayer, OwnerDrawnWindowPaintsInItsPaintHandler)
{
    CProbeWnd drawn;
    ASSERT_TRUE(drawn.Create(&m_top, 3, QRect(5, 5, 40, 30)));
    drawn.m_fill = QColor(200, 30, 40);
    // grab() renders the widget through its paint event, so the pixels show what OnPaint drew.
    const QImage shot = drawn.GetSafeHwnd()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 15), drawn.m_fill);
    // The corner pixel is checked too, because the fill covers the whole client area.
    EXPECT_EQ(shot.pixelColor(0, 0), drawn.m_fill);
}

TEST_F(WindowLayer, APaintHandlerKnowsThePartItMustPaint)
{
    CProbeWnd drawn;
    ASSERT_TRUE(drawn.Create(&m_top, 3, QRect(5, 5, 40, 30)));
    drawn.m_fill = QColor(200, 30, 40);
    // Grabbing part of the widget repaints only that rectangle, and GetPaintRect reports it inside
    // OnPaint.
    drawn.GetSafeHwnd()->grab(QRect(3, 4, 10, 6));
    ASSERT_FALSE(drawn.m_paintRects.empty());
    EXPECT_EQ(drawn.m_paintRects.back(), QRect(3, 4, 10, 6));
    drawn.GetSafeHwnd()->grab();
    // A full grab reports the whole 40 by 30 client area given at Create.
    EXPECT_EQ(drawn.m_paintRects.back(), QRect(0, 0, 40, 30));
    EXPECT_TRUE(drawn.GetPaintRect().isEmpty()) << "outside a paint";
}

TEST_F(WindowLayer, WindowClosesOnlyWhenItsCloseHandlerLetsIt)
{
    // First the handler vetoes the close, then it lets it through; QWidget::close() returns
    // whether the close was accepted.
    for (bool mayClose : {false, true}) {
        CProbeWnd window;
        ASSERT_TRUE(window.Create(nullptr, 0, QRect(0, 0, 50, 50), WS_VISIBLE));
        window.m_bMayClose = mayClose;
        EXPECT_EQ(window.GetSafeHwnd()->close(), mayClose);
        EXPECT_EQ(window.IsWindowVisible(), !mayClose);
        EXPECT_EQ(window.m_log.back(), "close:0:0");
    }
}
