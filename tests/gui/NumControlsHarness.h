#pragma once
// What the tests of the numeric field, its spin and its step button share: an active top-level
// window that records the notifications its controls send it, a plain edit to move the focus to,
// and real mouse and key input.

#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Wnd.h"
#include "tests/gui/EventLoopWait.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// A parent window noting each WM_COMMAND and WM_NUMSPIN_DELTA it gets.
class CNotifyRecorder : public CWnd
{
public:
    struct Note
    {
        UINT m_nMsg;
        UINT m_nId;
        LPARAM m_lParam;
    };

    int Count(UINT msg, UINT id) const
    {
        int n = 0;
        for (const Note& note : m_notes)
            n += note.m_nMsg == msg && note.m_nId == id;
        return n;
    }
    std::vector<LPARAM> Params(UINT msg) const
    {
        std::vector<LPARAM> params;
        for (const Note& note : m_notes)
            if (note.m_nMsg == msg)
                params.push_back(note.m_lParam);
        return params;
    }

    std::vector<Note> m_notes;
    // Runs inside the WM_COMMAND handler, as a page's handler would.
    std::function<void(UINT id)> m_onCommand;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_COMMAND && message != WM_NUMSPIN_DELTA)
            return CWnd::WindowProc(message, wParam, lParam);
        m_notes.push_back({message, LOWORD(wParam), lParam});
        if (message == WM_COMMAND && m_onCommand)
            m_onCommand(LOWORD(wParam));
        return 0;
    }
};

class NumControls : public ::testing::Test
{
protected:
    static constexpr UINT OtherId = 999;

    void SetUp() override
    {
        m_savedChinese = UiChinese;
        UiChinese = 0;
        ASSERT_TRUE(m_top.Create(nullptr, 0, QRect(0, 0, 480, 320), WS_VISIBLE));
        ASSERT_TRUE(m_other.Create(&m_top, OtherId, QRect(300, 280, 100, 20), WS_CHILD | WS_VISIBLE));
        QWidget* top = m_top.GetSafeHwnd();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    }
    void TearDown() override { UiChinese = m_savedChinese; }

    // Input as the user gives it.
    static void Click(CWnd& wnd, QPoint at = QPoint(5, 5)) { QTest::mouseClick(wnd.GetSafeHwnd(), Qt::LeftButton, {}, at); }
    static void Type(CWnd& wnd, const char* text) { QTest::keyClicks(wnd.GetSafeHwnd(), text); }
    static void Key(CWnd& wnd, Qt::Key key) { QTest::keyClick(wnd.GetSafeHwnd(), key); }
    void FocusAway() { Click(m_other); }

    static std::string SelectedText(CWnd& wnd)
    {
        return static_cast<QLineEdit*>(wnd.GetSafeHwnd())->selectedText().toStdString();
    }

    // Runs the event loop until a timer of ms has gone off, for "nothing more happens" checks of
    // what timers do (every timer due sooner goes off first); or until the fact holds.
    static void Pump(int ms) { PumpFor(ms); }
    static void Pump(const std::function<bool()>& until) { PumpUntil(until, WaitLimitMs); }

    CNotifyRecorder m_top;
    CEdit m_other;

private:
    int m_savedChinese = 0;
};
