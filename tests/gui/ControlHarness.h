#pragma once
// What the tests of the controls share: an active top-level window that notes every
// message its controls post or send it (number, wParam, lParam and how it came, in order), solid
// pictures registered for resource ids, real mouse, key and wheel input, pixel reads, and a folder
// of the test's own for the pictures it keeps for a person to look at.

#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "platform/ui/Wnd.h"
#include "res/SkinStore.h"

#include "EventLoopWait.h"
#include "LookFolder.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

// One message as the parent got it.
struct Heard
{
    UINT m_nMsg;
    WPARAM m_wParam;
    LPARAM m_lParam;
    bool m_bSent;
    bool operator==(const Heard&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Heard& h)
{
    return os << (h.m_bSent ? "sent " : "posted ") << std::hex << "0x" << h.m_nMsg << std::dec << " ("
              << h.m_wParam << ", " << h.m_lParam << ")";
}

// A parent window that notes what its children post and send it; messages of the window layer
// itself (paint, mouse, keys, timers) are not noted.
class CRecordingParent : public CWnd
{
public:
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override
    {
        Note(msg, wParam, lParam, false);
        return CWnd::PostMessage(msg, wParam, lParam);
    }
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override
    {
        Note(msg, wParam, lParam, true);
        return CWnd::SendMessage(msg, wParam, lParam);
    }
    std::vector<Heard> Of(UINT msg) const
    {
        std::vector<Heard> of;
        for (const Heard& h : m_heard)
            if (h.m_nMsg == msg)
                of.push_back(h);
        return of;
    }

    std::vector<Heard> m_heard;
    // Messages the test listens for; empty: every message of the program's own range, or every
    // message at all when m_bNoteAll is set.
    std::set<UINT> m_listen;
    bool m_bNoteAll = false;

private:
    void Note(UINT msg, WPARAM wParam, LPARAM lParam, bool sent)
    {
        const bool own = m_listen.empty() ? m_bNoteAll || msg >= 0x400 : m_listen.count(msg) != 0;
        if (own)
            m_heard.push_back({msg, wParam, lParam, sent});
    }
};

class ControlTest : public ::testing::Test, protected CFixtureWait
{
protected:
    void SetUp() override
    {
        m_savedChinese = UiChinese;
        UiChinese = 0;
        ASSERT_TRUE(m_top.Create(nullptr, 0, QRect(0, 0, 520, 400), WS_VISIBLE));
        QWidget* top = m_top.GetSafeHwnd();
        top->setAutoFillBackground(true);
        top->setPalette(QPalette(QColor(1, 2, 3)));
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    }
    void TearDown() override
    {
        for (UINT id : m_registered)
            CSkinStore::Instance().Forget(id);
        UiChinese = m_savedChinese;
    }

    // A solid picture for an id, forgotten again after the test.
    void Solid(UINT id, QSize size, const QColor& colour)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        Picture(id, image);
    }
    void Picture(UINT id, const QImage& image)
    {
        CSkinStore::Instance().Register(id, image);
        m_registered.push_back(id);
    }

    // Input as the user gives it.
    static void Press(CWnd& wnd, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(wnd.GetSafeHwnd(), button, {}, at);
    }
    static void Release(CWnd& wnd, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(wnd.GetSafeHwnd(), button, {}, at);
    }
    static void Click(CWnd& wnd, QPoint at) { QTest::mouseClick(wnd.GetSafeHwnd(), Qt::LeftButton, {}, at); }
    static void Move(CWnd& wnd, QPoint at) { QTest::mouseMove(wnd.GetSafeHwnd(), at); }
    static void Key(CWnd& wnd, Qt::Key key) { QTest::keyClick(wnd.GetSafeHwnd(), key); }
    static void Wheel(CWnd& wnd, int delta, QPoint at = QPoint(2, 2))
    {
        QWidget* w = wnd.GetSafeHwnd();
        QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    // A real pointer drag held down: press, moves, release, as the window system delivers them.
    static void MoveHeld(CWnd& wnd, QPoint at)
    {
        QWidget* w = wnd.GetSafeHwnd();
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // Runs the event loop until a timer of ms has gone off, and every timer due before it (only for
    // "nothing happens" checks).
    static void Pump(int ms) { PumpFor(ms); }

    static QImage Shot(CWnd& wnd) { return wnd.GetSafeHwnd()->grab().toImage(); }
    static QColor PixelAt(CWnd& wnd, QPoint at) { return Shot(wnd).pixelColor(at); }

    // Keeps a picture for a person to look at, in the test's own folder (see CLookFolder).
    bool KeepForALook(const QImage& picture, const char* name) { return m_look.Keep(picture, name); }

    CRecordingParent m_top;

private:
    std::vector<UINT> m_registered;
    int m_savedChinese = 0;
    CLookFolder m_look;
};
