// The main window: frameless at its fixed size, the two-pixel inset region and the title after
// every size change, and back to the top-left corner at its size when the screens change.

#include "app/MainFrm.h"
#include "platform/Messages.h"
#include "tests/gui/EventLoopWait.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class MainFrmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.CreateFrame());
        m_frame.ShowWindow(SW_SHOW);
        QCoreApplication::processEvents();
    }

    QWidget* Widget() { return m_frame.GetSafeHwnd(); }

    CMainFrame m_frame;
};

TEST_F(MainFrmTest, FramelessFixedSizeWithInsetRegion)
{
    EXPECT_TRUE(Widget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Widget()->size(), QSize(1228, 732));
    EXPECT_EQ(Widget()->minimumSize(), Widget()->maximumSize()) << "the user cannot resize it";
    EXPECT_EQ(Widget()->mask(), QRegion(2, 2, 1224, 728));
    EXPECT_EQ(m_frame.GetWindowText(), "VYJ-W58T");
}

TEST_F(MainFrmTest, SizeChangeReappliesRegionAndTitle)
{
    Widget()->clearMask();
    m_frame.SetWindowText("other");
    QResizeEvent resize(QSize(1228, 732), QSize(1228, 732));
    QCoreApplication::sendEvent(Widget(), &resize);
    EXPECT_EQ(Widget()->mask(), QRegion(2, 2, 1224, 728));
    EXPECT_EQ(m_frame.GetWindowText(), "VYJ-W58T");
}

// A change of a screen's geometry reaches the frame as WM_DISPLAYCHANGE.
TEST_F(MainFrmTest, ScreenChangeMovesToTopLeftAtFixedSize)
{
    Widget()->move(150, 90);
    Widget()->hide();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    emit screen->geometryChanged(screen->geometry());
    ASSERT_TRUE(PumpUntil([this] { return Widget()->isVisible(); }, WaitLimitMs));
    EXPECT_EQ(Widget()->geometry(), QRect(0, 0, 1228, 732));
    EXPECT_EQ(m_frame.SendMessage(WM_DISPLAYCHANGE), 1) << "the message counts as handled";
}

} // namespace
