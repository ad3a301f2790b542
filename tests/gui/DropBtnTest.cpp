/*
 * Tests the drop button's colours and hover, opening its list with a press and release, choosing
 * an item, and where the list goes near the bottom of the screen. The fixture creates the button
 * on the harness's top window with notification ID 36941 and fills it with numbered choices. Each
 * choice is checked through the WM_DROPLIST_SELECT message the top window records, which carries
 * the ID and the chosen index.
 */
#include "controls/DropBtn.h"

#include "controls/DropListBox.h"
#include "controls/DropWnd.h"

#include "ControlHarness.h"

#include <QScreen>

#include <string>

namespace {

class DropBtnTest : public ControlTest
{
protected:
    void Make(int items, QPoint at = QPoint(20, 20))
    {
        ASSERT_TRUE(m_drop.Create(&m_top, 500, QRect(at, QSize(120, 22)), WS_CHILD | WS_VISIBLE));
        ASSERT_TRUE(m_drop.Init(36941));
        for (int i = 0; i < items; ++i)
            m_drop.GetListBox()->AddString("Choice " + std::to_string(i));
        // Limits recording to this one message, so m_heard holds only selections.
        m_top.m_listen = {WM_DROPLIST_SELECT};
    }
    void Open()
    {
        // Opening takes both the press and the release; the assert confirms the drop window is
        // shown afterwards.
        Press(m_drop, QPoint(5, 5));
        Release(m_drop, QPoint(5, 5));
        ASSERT_TRUE(m_drop.GetDropWnd()->IsShown());
    }
    CDropBtn m_drop;
};

TEST_F(DropBtnTest, DefaultColoursShowAndHoverChangesTheBack)
{
    Make(3);
    EXPECT_EQ(PixelAt(m_drop, QPoint(3, 3)), QColor(255, 217, 205));
    EXPECT_EQ(PixelAt(m_drop, QPoint(0, 0)), QColor(0, 0, 0));
    Move(m_drop, QPoint(3, 3));
    EXPECT_EQ(PixelAt(m_drop, QPoint(3, 3)), QColor(233, 229, 255));
}

TEST_F(DropBtnTest, AChoiceShowsAndIsPostedWithTheNotificationId)
{
    Make(3);
    Open();
    // The list is as tall as its rows plus one pixel: 3 rows of height h give 3h+1.
    EXPECT_EQ(m_drop.GetDropWnd()->GetWindowRect().height(), 3 * m_drop.GetListBox()->GetItemHeight() + 1);
    const int h = m_drop.GetListBox()->GetItemHeight();
    CDropListBox& list = *m_drop.GetListBox();
    // A point halfway into the second row, at y = h + h/2, picks index 1.
    Move(list, QPoint(10, h + h / 2));
    Press(list, QPoint(10, h + h / 2));
    Release(list, QPoint(10, h + h / 2));
    EXPECT_EQ(m_drop.GetWindowText(), "Choice 1");
    EXPECT_EQ(m_top.m_heard, (std::vector<Heard>{{WM_DROPLIST_SELECT, 36941, 1, false}}));
    // With the caption no longer following, choosing index 0 still posts its index but leaves the
    // text at "Choice 1".
    m_drop.SetCaptionFollows(FALSE);
    Open();
    Move(list, QPoint(10, h / 2));
    Press(list, QPoint(10, h / 2));
    Release(list, QPoint(10, h / 2));
    EXPECT_EQ(m_drop.GetWindowText(), "Choice 1");
    EXPECT_EQ(m_top.m_heard.back(), (Heard{WM_DROPLIST_SELECT, 36941, 0, false}));
}

TEST_F(DropBtnTest, TheListStaysBelowEvenAtTheBottomOfTheScreen)
{
    const QRect work = m_top.GetSafeHwnd()->screen()->availableGeometry();
    // The top window sits 60 pixels above the work area's bottom. The 20-item list still opens
    // below the button, its height capped at ListHeightLimit plus one.
    m_top.GetSafeHwnd()->move(work.left(), work.bottom() - 60);
    Make(20, QPoint(10, 20));
    Open();
    EXPECT_EQ(m_drop.GetDropWnd()->GetWindowRect().top(), m_drop.GetWindowRect().bottom());
    EXPECT_EQ(m_drop.GetDropWnd()->GetWindowRect().height(), CDropBtn::ListHeightLimit + 1);
}

} // namespace
