/*
 * Checks two drawn controls placed on the harness's top window: the tab control set up as the main
 * form's page area, and the group box with its caption. The Tabs fixture creates the tab control
 * in a fixed 400 by 200 rectangle. SetGlobalStyle writes the process-wide TabStyleFlags, so the
 * fixture saves that value in SetUp and puts it back in TearDown. Most checks read pixel colours
 * from a screenshot or the cursor shape over a point, so the expected colours come from the
 * background and line colours the tests set.
 */
#include "ControlHarness.h"

#include "controls/EnTabCtrl.h"
#include "controls/SxGroupBox.h"
#include "controls/SysColors.h"
#include "platform/ui/ColorRef.h"
#include "res/LinkCursor.h"

namespace {

constexpr UINT PageAreaId = 1368;

class Tabs : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_top.m_bNoteAll = true;
        m_savedFlags = TabStyleFlags;
        ASSERT_TRUE(m_tabs.Create(&m_top, PageAreaId, QRect(1, 20, 400, 200), WS_CHILD | WS_VISIBLE));
    }
    void TearDown() override
    {
        TabStyleFlags = m_savedFlags;
        ControlTest::TearDown();
    }
    // The main form's set-up of its page area.
    void MainFormLook()
    {
        m_tabs.SetBkgndColor(RGB(227, 228, 238));
        ASSERT_TRUE(m_tabs.SetDrawMode(2));
        CEnTabCtrl::SetGlobalStyle(TRUE, 0x1F);
    }

    CEnTabCtrl m_tabs;
    DWORD m_savedFlags = 0;
};

} // namespace

TEST_F(Tabs, MainFormPageAreaShowsTheBackgroundStripAndThePageBorder)
{
    MainFormLook();
    const QImage shot = Shot(m_tabs);
    // Two rows above the page top is where the light top edge of the page border is drawn.
    const int top = m_tabs.GetPageTop() - 2;
    EXPECT_EQ(shot.pixelColor(100, 0), QColor(227, 228, 238)) << "the strip above the (absent) tabs";
    EXPECT_EQ(shot.pixelColor(100, top), QColor(255, 255, 255)) << "light top edge";
    EXPECT_EQ(shot.pixelColor(0, 100), QColor(255, 255, 255)) << "light left edge";
    // 399 and 199 are the last column and the last row of the 400 by 200 control.
    EXPECT_EQ(shot.pixelColor(399, 100), QColor(170, 171, 178)) << "dark right edge";
    EXPECT_EQ(shot.pixelColor(100, 199), QColor(170, 171, 178)) << "dark bottom edge";
    EXPECT_EQ(m_tabs.GetSafeHwnd()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Tabs, StyleOffClearsTheFlagsAndBadDrawModeIsRefused)
{
    CEnTabCtrl::SetGlobalStyle(TRUE, 0x1F);
    EXPECT_EQ(TabStyleFlags, 0x1Fu);
    // Switching the style off clears every flag, not only those in the mask.
    CEnTabCtrl::SetGlobalStyle(FALSE, 0x1F);
    EXPECT_EQ(TabStyleFlags, 0u);
    ASSERT_TRUE(m_tabs.SetDrawMode(1));
    // Only draw modes 1 and 2 are accepted here; a refused mode leaves the current mode unchanged.
    EXPECT_FALSE(m_tabs.SetDrawMode(3));
    EXPECT_FALSE(m_tabs.SetDrawMode(-1));
    EXPECT_EQ(m_tabs.GetDrawMode(), 1);
}

TEST_F(Tabs, ColoursOfTheFlatColouredLook)
{
    // Each channel is multiplied and then truncated: 127*0.9=114.3, 168*0.9=151.2 and
    // 222*0.9=199.8 give 114, 151 and 199.
    EXPECT_EQ(CEnTabCtrl::Darker(RGB(127, 168, 222), 0.9), RGB(114, 151, 199));
    EXPECT_EQ(CEnTabCtrl::Darker(RGB(100, 100, 100), 1.5), RGB(100, 100, 100)) << "never lighter";
    // 200*1.5=300 is capped at 255, while 100 and 10 become 150 and 15.
    EXPECT_EQ(CEnTabCtrl::Lighter(RGB(200, 100, 10), 1.5), RGB(255, 150, 15)) << "capped at 255";
    EXPECT_EQ(CEnTabCtrl::Lighter(RGB(200, 100, 10), 0.5), RGB(200, 100, 10)) << "never darker";
    MainFormLook();
    // The colour for FALSE is the background that MainFormLook set.
    EXPECT_EQ(m_tabs.GetTabColor(FALSE), RGB(227, 228, 238)) << "the home tab's colour";
    EXPECT_EQ(m_tabs.GetTabColor(TRUE), RGB(0, 0, 0));
    EXPECT_EQ(m_tabs.GetTabTextColor(TRUE), RGB(229, 0, 0));
    EXPECT_EQ(m_tabs.GetTabTextColor(FALSE), RGB(229, 229, 229));
}

TEST_F(Tabs, HandOverTabsThatCanBeChosenButNeverTheHomeTab)
{
    MainFormLook();
    for (int i = 0; i < 5; ++i)
        m_tabs.InsertItem(i, "Page " + std::to_string(i));
    m_tabs.SetCurSel(0);
    // Moves the mouse to the centre of a tab and reads the cursor shape shown there.
    const auto cursorOver = [&](int tab) {
        Move(m_tabs, m_tabs.GetItemRect(tab).center());
        return m_tabs.GetSafeHwnd()->cursor().shape();
    };
    // Tab 1 is neither the chosen tab nor the home tab, so it gets the bitmap cursor.
    EXPECT_EQ(cursorOver(1), Qt::BitmapCursor);
    EXPECT_EQ(cursorOver(0), Qt::ArrowCursor) << "the chosen tab";
    EXPECT_EQ(cursorOver(3), Qt::ArrowCursor) << "the home tab";
    Click(m_tabs, m_tabs.GetItemRect(2).center());
    EXPECT_EQ(m_tabs.GetCurSel(), 2);
    const QImage shot = Shot(m_tabs);
    const QRect chosen = m_tabs.GetItemRect(2);
    EXPECT_EQ(shot.pixelColor(chosen.left() + 1, chosen.top() + 10), QColor(0, 0, 0))
        << "the chosen tab's left edge in its own shadow colour (black)";
}

namespace {

class GroupBox : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_top.m_bNoteAll = true;
        ASSERT_TRUE(m_box.Create(&m_top, 1890, QRect(10, 10, 200, 100), WS_CHILD | WS_VISIBLE));
        m_box.SetTextColor(RGB(0, 0, 255));
        m_box.SetText("Update File");
    }
    CSxGroupBox m_box;
};

} // namespace

TEST_F(GroupBox, CentredCaptionSitsInTheMiddleOfTheBox)
{
    m_box.SetAlignment(CSxGroupBox::AlignCentre);
    const auto [xs, xe] = m_box.CaptionSpan();
    // Centred means the caption's left end sits at half the space that the 200-wide box leaves
    // beside the caption.
    EXPECT_EQ(xs, (200 - (xe - xs)) / 2);
    m_box.SetAlignment(0x123);
    m_box.SetMargins(8, 0);
    // With a margin of 8, the caption starts at 9 and is no longer centred.
    EXPECT_EQ(m_box.CaptionSpan().first, 9) << "an invalid alignment is left; the margin from the frame's left";
}

TEST_F(GroupBox, LineColoursZeroMeansTheSystemOnesAndDisabledDrawsNoCaption)
{
    m_box.SetLineColors(RGB(255, 0, 0), RGB(0, 255, 0));
    m_box.SetBoxStyle(CSxGroupBox::BoxFlat);
    m_box.UpdateWindow();
    EXPECT_EQ(PixelAt(m_box, QPoint(1, 60)), QColor(255, 0, 0));
    // Zero for both colours selects the system button colours; shadow and light start at 1, so the
    // check shows that GetLineColors wrote them.
    m_box.SetLineColors(0, 0);
    COLORREF shadow = 1, light = 1;
    m_box.GetLineColors(&shadow, &light);
    EXPECT_EQ(shadow, SysBtnShadow);
    EXPECT_EQ(light, SysBtnHighlight);

    const auto [xs, xe] = m_box.CaptionSpan();
    // The bindings are copied into the capture by name because a C++17 lambda cannot capture a
    // structured binding directly; the lambda counts pixels in the top 20 rows that are strongly
    // blue with little red, which is the caption's ink.
    const auto captionInk = [&, xs = xs, xe = xe] {
        const QImage shot = Shot(m_box);
        int blue = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = xs; x < xe; ++x)
                blue += shot.pixelColor(x, y).blue() > 150 && shot.pixelColor(x, y).red() < 100;
        return blue;
    };
    EXPECT_GT(captionInk(), 10);
    m_box.SetDisabledLineColors(RGB(0, 0, 128), 0);
    m_box.EnableWindow(FALSE);
    EXPECT_EQ(captionInk(), 0) << "a disabled box shows no caption";
    EXPECT_EQ(PixelAt(m_box, QPoint(1, 60)), QColor(0, 0, 128)) << "and its disabled line colour";
}

TEST_F(GroupBox, EveryBoxStyleStaysOnTheWindow)
{
    // 0x77 is not one of the named styles, yet it must still draw its bottom line.
    for (int style : {CSxGroupBox::BoxFlat, CSxGroupBox::BoxEtched, CSxGroupBox::BoxDouble, 0x77}) {
        m_box.SetBoxStyle(style);
        m_box.SetLineColors(RGB(255, 0, 0), RGB(0, 255, 0));
        const QImage shot = Shot(m_box);
        bool bottom = false;
        // Rows 95 to 99 are the last five rows of the 100-high box; depending on the style, the
        // line there may be either of the two colours.
        for (int y = 95; y < 100; ++y)
            bottom = bottom || shot.pixelColor(100, y) == QColor(255, 0, 0) || shot.pixelColor(100, y) == QColor(0, 255, 0);
        EXPECT_TRUE(bottom) << "style " << std::hex << style << " shows its bottom line";
    }
}
