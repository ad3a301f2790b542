// The delay-unit panel: exactly the chosen unit is selected, each choice is told to the page, and
// the buttons show the pictures of their state in the current language.

#include "ControlHarness.h"

#include "pages/output/DelayDlg.h"

#include <algorithm>

namespace {

// Renders the button's widget to an image, so colours are read from what was actually drawn.
QImage ButtonFace(CWnd& button)
{
    return button.GetSafeHwnd()->grab().toImage();
}

// The skin's button faces by their hue: green for the chosen unit, a bluish grey otherwise.
bool IsGreen(const QColor& c)
{
    // Calls a colour green only when green leads red by more than 60 and blue by more than 30. For
    // example, (0,200,0) passes because 200 > 60 and 200 > 30.
    return c.green() > c.red() + 60 && c.green() > c.blue() + 30;
}

bool IsGrey(const QColor& c)
{
    // Treats a colour as grey when its channels spread by less than 40. For example, (90,90,90)
    // has a spread of 0, while (0,200,0) has a spread of 200, so no colour is both green and grey.
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) < 40;
}

// The bounds are inclusive on all four sides, matching QRect's bottom() and right(). Only pixels
// with lightness above 220 count as white.
int WhitePixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y).lightness() > 220;
    return count;
}

} // namespace

class DelayUnitPanel : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The panel is a child of m_top. m_pOwner makes m_top the window that the later
        // WM_OPTION_SELECTED checks read from.
        ASSERT_TRUE(m_panel.Create(CDelayDlg::IDD, &m_top));
        m_panel.m_pOwner = &m_top;
        m_panel.MoveWindow(QRect(13, 41, 130, 211));
        // Every test starts with the first unit (ms) chosen.
        m_panel.SetUnits(1, 0, 0);
        m_panel.ShowWindow(SW_SHOW);
        m_top.m_listen = {WM_OPTION_SELECTED};
    }
    // The order is ms, cm, inch, the same order as Step::flags.
    std::vector<int> Flags() const { return {m_panel.GetMsState(), m_panel.GetCmState(), m_panel.GetInchState()}; }
    static void ClickOn(CWnd& wnd) { Click(wnd, wnd.GetSafeHwnd()->rect().center()); }

    CDelayDlg m_panel;
};

TEST_F(DelayUnitPanel, AChoiceLeavesOnlyItSelectedAndTellsThePageEveryTime)
{
    struct Step
    {
        CBitButton CDelayDlg::*button;
        int choice;
        std::vector<int> flags;
    };
    // Inch is clicked twice. This checks that repeating the current choice keeps the flags and
    // still reports the choice, so four clicks must give four messages.
    const Step steps[] = {
        {&CDelayDlg::m_btnCm, 2, {0, 1, 0}},
        {&CDelayDlg::m_btnInch, 3, {0, 0, 1}},
        {&CDelayDlg::m_btnInch, 3, {0, 0, 1}},
        {&CDelayDlg::m_btnMs, 1, {1, 0, 0}},
    };
    std::vector<LPARAM> expected;
    for (const Step& step : steps) {
        ClickOn(m_panel.*step.button);
        EXPECT_EQ(Flags(), step.flags) << step.choice;
        expected.push_back(step.choice);
    }
    // The choices reach m_top asynchronously. Waiting for the count first keeps the index loop
    // below within range.
    ASSERT_TRUE(WaitFor([&] { return m_top.Of(WM_OPTION_SELECTED).size() == expected.size(); }));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(m_top.Of(WM_OPTION_SELECTED)[i].m_lParam, expected[i]);
}

TEST_F(DelayUnitPanel, TheChosenUnitShowsGreenTheOthersGreyInEitherLanguage)
{
    // The first pair of colours is expected on the English faces and the second pair on the
    // Chinese faces. Distinct colours show which set a button picked.
    Solid(4322, {106, 26}, Qt::green);
    Solid(4323, {106, 26}, Qt::gray);
    Solid(4332, {106, 26}, QColor(0, 200, 0));
    Solid(4333, {106, 26}, QColor(90, 90, 90));
    m_panel.SetUnits(1, 0, 0);
    EXPECT_EQ(ButtonFace(m_panel.m_btnMs).pixelColor(3, 3), QColor(Qt::green));
    EXPECT_EQ(ButtonFace(m_panel.m_btnCm).pixelColor(3, 3), QColor(Qt::gray));
    UiChinese = 1;
    // SetUnits is called again so that the buttons take their pictures for the new language.
    m_panel.SetUnits(1, 0, 0);
    EXPECT_EQ(ButtonFace(m_panel.m_btnMs).pixelColor(3, 3), QColor(0, 200, 0));
    EXPECT_EQ(ButtonFace(m_panel.m_btnCm).pixelColor(3, 3), QColor(90, 90, 90));
}

// With the skin's own pictures: the chosen unit is green and the others grey, each button carries
// its word in white, and the heading and the words follow the language.
TEST_F(DelayUnitPanel, LooksLikeAPanel)
{
    QImage shots[2];
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        UiChinese = chinese;
        m_panel.SetUnits(0, 1, 0);
        // Invalidating before the grab makes the shot show the newly set language and unit.
        m_panel.Invalidate();
        const QImage shot = m_panel.GetSafeHwnd()->grab().toImage();
        EXPECT_TRUE(KeepForALook(shot, chinese ? "delay_panel_zh.png" : "delay_panel_en.png"));
        const struct
        {
            CBitButton& button;
            bool chosen;
        } units[] = {{m_panel.m_btnMs, false}, {m_panel.m_btnCm, true}, {m_panel.m_btnInch, false}};
        for (const auto& unit : units) {
            const QRect at = unit.button.GetSafeHwnd()->geometry();
            // Samples the face four pixels inside the left edge, on the middle row.
            const QColor face = shot.pixelColor(at.left() + 4, at.center().y());
            EXPECT_EQ(IsGreen(face), unit.chosen) << face.name().toStdString();
            EXPECT_EQ(IsGrey(face), !unit.chosen) << face.name().toStdString();
            // The inset keeps the button's edges out of the white count.
            EXPECT_GT(WhitePixels(shot, at.adjusted(4, 3, -4, -3)), 10) << "the unit's word";
        }
        shots[chinese] = shot;
    }
    // The heading is the full-width strip above the top of the first button.
    const QRect heading(0, 0, shots[0].width(), m_panel.m_btnMs.GetSafeHwnd()->geometry().top());
    EXPECT_NE(shots[0].copy(heading), shots[1].copy(heading)) << "the heading speaks the language";
    const QRect words = m_panel.m_btnCm.GetSafeHwnd()->geometry();
    EXPECT_NE(shots[0].copy(words), shots[1].copy(words)) << "the units' words speak the language";
}
