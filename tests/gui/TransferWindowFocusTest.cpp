// The transfer window comes up without taking the keyboard from the window the user is typing in,
// on an X server under a window manager, which gives the keyboard to every window shown with
// activation. A window shown after it, with activation, stands for the window manager having
// dealt with the transfer window: it maps windows in the order they are shown, so every window
// given the keyboard on the way has been by the time that one has it.

#include "app/DisplayDlg.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "platform/ui/Wnd.h"
#include "tests/gui/EventLoopWait.h"

#include <QApplication>
#include <QLineEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TransferWindowFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "no X display with a window manager (Debian packages xvfb and openbox)";
        TransferActive = 0;
        UiChinese = 0;
        ASSERT_TRUE(m_typing.Create(nullptr, 0, QRect(100, 100, 600, 400), WS_VISIBLE));
        m_typing.GetSafeHwnd()->setWindowTitle(QStringLiteral("typing"));
        m_pField = new QLineEdit(m_typing.GetSafeHwnd());
        m_pField->show();
        ASSERT_TRUE(m_progress.Create(CDisplayDlg::IDD, &m_typing));
        m_progress.HideProgress();
        m_later.setWindowTitle(QStringLiteral("later"));
        m_later.resize(300, 200);
    }

    void TearDown() override
    {
        TransferActive = 0;
        m_progress.HideProgress();
    }

    // The window the window manager has given the keyboard, by its title.
    static std::string TitleOf(const QWindow* window)
    {
        return window ? window->title().toStdString() : "(none)";
    }

    // The window typed in, the transfer window over it, the window shown after it, and each
    // window given the keyboard from the transfer on.
    CWnd m_typing;
    QLineEdit* m_pField = nullptr;
    CDisplayDlg m_progress{&m_typing};
    QWidget m_later;
    std::vector<std::string> m_given;
};

TEST_F(TransferWindowFocus, ShownItLeavesTheKeyboardWithTheWindowTypedIn)
{
    m_typing.GetSafeHwnd()->activateWindow();
    m_pField->setFocus();
    ASSERT_TRUE(PumpUntil([this] { return m_pField->hasFocus(); }, WaitLimitMs));
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &m_later,
                     [this](QWindow* window) { m_given.push_back(TitleOf(window)); });

    TransferActive = 1;
    m_progress.ShowTransferProgress(1);
    m_later.show();
    ASSERT_TRUE(PumpUntil([this] { return m_later.isActiveWindow(); }, WaitLimitMs))
        << "the window manager gave the keyboard to no window shown";

    EXPECT_EQ(m_given, std::vector<std::string>{"later"}) << "the transfer window took the keyboard";
}

} // namespace
