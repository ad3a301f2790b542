#pragma once
// What the tests of the panel controls (state and region buttons, labels, tabs, progress bar,
// lamps, group box, pickers) share: an active top-level window that records every message its
// controls post or send to it, in order, real mouse input, solid-colour pictures for the skin,
// and pixel reading of a grabbed control.

#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "platform/ui/Wnd.h"
#include "res/SkinStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// A parent window noting each message reported to it, posted or sent, when it was reported.
class CPanelRecorder : public CWnd
{
public:
    struct Note
    {
        UINT m_nMsg;
        WPARAM m_wParam;
        LPARAM m_lParam;
        bool m_bPosted;
        bool operator==(const Note&) const = default;
    };

    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override
    {
        m_notes.push_back({msg, wParam, lParam, true});
        return CWnd::PostMessage(msg, wParam, lParam);
    }
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override
    {
        m_notes.push_back({msg, wParam, lParam, false});
        return CWnd::SendMessage(msg, wParam, lParam);
    }

    std::vector<Note> Of(UINT msg) const
    {
        std::vector<Note> notes;
        for (const Note& note : m_notes)
            if (note.m_nMsg == msg)
                notes.push_back(note);
        return notes;
    }

    std::vector<Note> m_notes;
};

class PanelControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedChinese = UiChinese;
        UiChinese = 0;
        ASSERT_TRUE(m_top.Create(nullptr, 0, QRect(0, 0, 480, 320), WS_VISIBLE));
        QWidget* top = m_top.GetSafeHwnd();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    }
    void TearDown() override
    {
        for (UINT id : m_registered)
            CSkinStore::Instance().Forget(id);
        UiChinese = m_savedChinese;
    }

    // A plain picture for an id, forgotten after the test.
    void RegisterSolid(UINT id, QColor color, QSize size = QSize(30, 18))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        RegisterImage(id, image);
    }
    void RegisterImage(UINT id, const QImage& image)
    {
        CSkinStore::Instance().Register(id, image);
        m_registered.push_back(id);
    }

    // What the control shows now.
    static QImage Shot(CWnd& wnd) { return wnd.GetSafeHwnd()->grab().toImage(); }
    static QColor ColourAt(CWnd& wnd, QPoint at) { return Shot(wnd).pixelColor(at); }

    // Input as the user gives it.
    static void Move(CWnd& wnd, QPoint to) { QTest::mouseMove(wnd.GetSafeHwnd(), to); }
    static void Press(CWnd& wnd, QPoint at = QPoint(5, 5)) { QTest::mousePress(wnd.GetSafeHwnd(), Qt::LeftButton, {}, at); }
    static void Release(CWnd& wnd, QPoint at = QPoint(5, 5)) { QTest::mouseRelease(wnd.GetSafeHwnd(), Qt::LeftButton, {}, at); }
    static void Click(CWnd& wnd, QPoint at = QPoint(5, 5)) { QTest::mouseClick(wnd.GetSafeHwnd(), Qt::LeftButton, {}, at); }

    // Runs the event loop for a while, or until the condition holds; returns the condition.
    static bool Pump(int ms, const std::function<bool()>& until = [] { return false; })
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && !until())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return until();
    }

    CPanelRecorder m_top;

private:
    std::vector<UINT> m_registered;
    int m_savedChinese = 0;
};
