/*
 * Tests for CBitButton built on the control harness. Each picture id gets a solid picture in its
 * own shade of red, so one pixel read from a button's face tells which picture it shows. The
 * fixture registers those pictures and sets the global PresetBarReady to 1 before every test, then
 * puts it back afterwards. Two parameterised suites cover how the state chooses the picture and
 * which ids report right clicks. The single tests cover sizing, drawing a picture only when it
 * first shows, captions, mouse gestures, move notices and partner buttons.
 */
#include "controls/BitButton.h"

#include "platform/ui/ColorRef.h"
#include "res/UiFonts.h"

#include "ControlHarness.h"
#include "tests/core/CaseNames.h"

#include <QPainter>

#include <memory>
#include <string>

namespace {

using casenames::PrintTo;

// The ids run in steps of one from Normal, so id - Normal indexes Colours. For example, Wide
// (9710) maps to index 9, which is QColor(100, 0, 0).
constexpr UINT Normal = 9701, Hover = 9702, Pressed = 9703;
constexpr UINT CheckNormal = 9704, CheckHover = 9705, CheckPressed = 9706;
// NoSuch lies outside the Colours table and is never given a picture, so it is never passed to
// ColourOf.
constexpr UINT Disabled = 9707, CheckDisabled = 9708, Focus = 9709, Wide = 9710, NoSuch = 9799;

const QColor Colours[] = {QColor(10, 0, 0), QColor(20, 0, 0), QColor(30, 0, 0), QColor(40, 0, 0), QColor(50, 0, 0),
                          QColor(60, 0, 0), QColor(70, 0, 0), QColor(80, 0, 0), QColor(90, 0, 0), QColor(100, 0, 0)};

// Focus (9709) maps to 9709 - 9701 = 8, which is QColor(90, 0, 0).
QColor ColourOf(UINT id)
{
    return Colours[id - Normal];
}

class BitButtonTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The nine ids from Normal through Focus all get 60x24 faces. Wide alone is 90x30, so a
        // change of picture can be seen in the button's size.
        for (UINT id = Normal; id <= Focus; ++id)
            Solid(id, QSize(60, 24), ColourOf(id));
        Solid(Wide, QSize(90, 30), ColourOf(Wide));
        // PresetBarReady is a global, so its old value is saved here and restored in TearDown,
        // keeping tests apart. The right-click cases then override it for each case.
        m_savedReady = PresetBarReady;
        PresetBarReady = 1;
    }
    void TearDown() override
    {
        PresetBarReady = m_savedReady;
        ControlTest::TearDown();
    }
    void Make(CBitButton& button, UINT id, QPoint at = QPoint(20, 20))
    {
        // The 10x10 rectangle does not last: the button takes the size of its picture.
        ASSERT_TRUE(button.Create(&m_top, id, QRect(at, QSize(10, 10)), WS_CHILD | WS_VISIBLE));
        button.SetBitmaps(Normal, Hover, Pressed, CheckNormal, CheckHover, CheckPressed);
        button.SetDisabledBitmaps(Disabled, CheckDisabled);
    }
    // m_button on a black face of the given size, enabled or not, with its caption in green.
    void MakeBlackWithGreenCaption(QSize face)
    {
        // Black Normal and Disabled faces make the caption's green the only green in a shot.
        QImage black(face, QImage::Format_ARGB32);
        black.fill(Qt::black);
        Picture(Normal, black);
        Picture(Disabled, black);
        ASSERT_TRUE(m_button.Create(&m_top, 100, QRect(20, 20, 10, 10), WS_CHILD | WS_VISIBLE));
        m_button.SetBitmaps(Normal, Normal, Normal);
        m_button.SetDisabledBitmaps(Disabled, Disabled);
        // Only the first text colour is green; the other five are 0.
        m_button.SetTextColors(RGB(0, 255, 0), 0, 0, 0, 0, 0);
    }
    // Pixel (1, 1) sits in the face's corner, away from any centred caption.
    static QColor Face(CBitButton& button) { return PixelAt(button, QPoint(1, 1)); }

    CBitButton m_button;

private:
    int m_savedReady = 0;
};

// One state of the button (check, pointer over it, button held) and the picture expected for it.
struct LookCase
{
    const char* name;
    BOOL check;
    bool hover;
    bool pressed;
    UINT expected;
};

const LookCase LookCases[] = {
    {"Normal", FALSE, false, false, Normal},
    {"Hover", FALSE, true, false, Hover},
    {"Pressed", FALSE, true, true, Pressed},
    {"CheckedNormal", TRUE, false, false, CheckNormal},
    {"CheckedHover", TRUE, true, false, CheckHover},
    {"CheckedPressed", TRUE, true, true, CheckPressed},
};

class BitButtonLooks : public BitButtonTest, public ::testing::WithParamInterface<LookCase>
{
};

TEST_P(BitButtonLooks, TheStateChoosesThePicture)
{
    const LookCase& c = GetParam();
    Make(m_button, 100);
    m_button.SetCheck(c.check);
    // Hover comes from moving the pointer inside the button. The press then lands at the same
    // point.
    if (c.hover)
        Move(m_button, QPoint(5, 5));
    if (c.pressed)
        Press(m_button, QPoint(5, 5));
    EXPECT_EQ(Face(m_button), ColourOf(c.expected));
    if (c.pressed) {
        // Dragged off while held: the press no longer counts.
        MoveHeld(m_button, QPoint(200, 5));
        // Once the press stops counting, the face falls back to the normal picture of the current
        // check state.
        EXPECT_EQ(Face(m_button), ColourOf(c.check ? CheckNormal : Normal));
        Release(m_button, QPoint(200, 5));
    }
}

INSTANTIATE_TEST_SUITE_P(States, BitButtonLooks, ::testing::ValuesIn(LookCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With zero check ids, a checked button shows the unchecked set. The focus look replaces it while
// it is set, and disabling shows the checked or unchecked disabled picture as the check state
// says.
TEST_F(BitButtonTest, ZeroCheckIdsTakeTheClearSetAndDisabledAndFocusLooksShow)
{
    ASSERT_TRUE(m_button.Create(&m_top, 100, QRect(20, 20, 10, 10), WS_CHILD | WS_VISIBLE));
    m_button.SetBitmaps(Normal, Hover, Pressed, 0, 0, 0);
    m_button.SetCheck(1);
    EXPECT_EQ(Face(m_button), ColourOf(Normal));
    m_button.SetFocusBitmaps(Focus, Focus);
    m_button.SetFocusLook(TRUE);
    EXPECT_EQ(Face(m_button), ColourOf(Focus));
    m_button.SetDisabledBitmaps(Disabled, CheckDisabled);
    m_button.EnableWindow(FALSE);
    EXPECT_EQ(Face(m_button), ColourOf(CheckDisabled));
    m_button.SetCheck(0);
    EXPECT_EQ(Face(m_button), ColourOf(Disabled));
}

TEST_F(BitButtonTest, TheButtonTakesTheSizeOfItsPictureAndAnUnknownIdShowsTheFaceColour)
{
    ASSERT_TRUE(m_button.Create(&m_top, 100, QRect(20, 20, 40, 40), WS_CHILD | WS_VISIBLE));
    m_button.SetBitmaps(Normal, Wide, Wide);
    // Normal is 60x24. Hovering switches to Wide, and the button's size follows the picture, to
    // 90x30.
    EXPECT_EQ(Shot(m_button).size(), QSize(60, 24));
    Move(m_button, QPoint(5, 5));
    EXPECT_EQ(Shot(m_button).size(), QSize(90, 30));
    m_button.SetBitmaps(NoSuch, NoSuch, NoSuch);
    // An id with no picture leaves the face in the palette's Button colour.
    EXPECT_EQ(Face(m_button), m_button.GetSafeHwnd()->palette().color(QPalette::Button));
}

// A button told its pictures takes their size at once but draws a picture only when it shows it,
// so the faces of a button never shown (or of the language not chosen) are never made.
TEST_F(BitButtonTest, APictureIsDrawnWhenTheButtonFirstShowsIt)
{
    constexpr UINT Drawn = 9798;
    // The store keeps the recipe beyond the test, so the count lives as long as it.
    const auto draws = std::make_shared<int>(0);
    // The recipe paints a 44x18 face dark cyan and counts each call. The shared_ptr keeps the
    // counter alive for as long as the store holds the lambda.
    CSkinStore::Instance().Define(Drawn, {QSize(44, 18), false, [draws](QPainter& dc, const QRect& r, bool) {
                                              ++*draws;
                                              dc.fillRect(r, Qt::darkCyan);
                                          }});
    // Without WS_VISIBLE the button starts hidden, so nothing asks for its picture.
    ASSERT_TRUE(m_button.Create(&m_top, 100, QRect(20, 20, 10, 10), WS_CHILD));
    m_button.SetBitmaps(Drawn, Drawn, Drawn);
    // The size is known from the definition before any drawing happens.
    EXPECT_EQ(m_button.GetSafeHwnd()->size(), QSize(44, 18));
    EXPECT_EQ(*draws, 0);
    m_button.ShowWindow(SW_SHOW);
    EXPECT_EQ(Face(m_button), QColor(Qt::darkCyan));
    // Showing the button draws the picture exactly once.
    EXPECT_EQ(*draws, 1);
}

TEST_F(BitButtonTest, CaptionsFollowTheStateColourAndTheDisabledOneIsDrawnLowerAndIndented)
{
    MakeBlackWithGreenCaption(QSize(80, 30));
    ASSERT_FALSE(HasFatalFailure());
    m_button.SetWindowText("MM");
    // Where the caption's green lies in a shot.
    auto extent = [](const QImage& shot, const QColor&) {
        // The box is the union of every pixel whose green is above 100, that is, the caption's
        // ink.
        QRect box;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y).green() > 100)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect enabled = extent(Shot(m_button), QColor(0, 255, 0));
    ASSERT_FALSE(enabled.isEmpty());
    m_button.SetDisabledTextColor(RGB(0, 255, 0));
    m_button.SetDisabledTextIndent(10);
    m_button.EnableWindow(FALSE);
    const QRect disabled = extent(Shot(m_button), QColor(0, 255, 0));
    const QPoint shift = disabled.center() - enabled.center();
    // The disabled caption moves right by the indent of 10 and down by about 3 pixels, each within
    // 1.
    EXPECT_NEAR(shift.x(), 10, 1);
    EXPECT_NEAR(shift.y(), 3, 1);
    // A disabled empty caption draws nothing visible but does not fail; an enabled one draws nothing.
    m_button.SetWindowText("");
    EXPECT_TRUE(extent(Shot(m_button), QColor(0, 255, 0)).isEmpty());
}

// Where a caption's green ink lies in a shot of a black face.
QRect GreenInk(const QImage& shot)
{
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y).green() > 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

// As on the buttons of the system, two ampersands in a caption show as one.
TEST_F(BitButtonTest, ADoubledAmpersandShowsAsOne)
{
    // Both the enabled and disabled captions are measured in this font, so the widths can be
    // compared.
    const QFont font = ArialCellFont(14);
    MakeBlackWithGreenCaption(QSize(120, 24));
    ASSERT_FALSE(HasFatalFailure());
    m_button.SetFonts(&font, &font, &font);
    m_button.SetWindowText("MM && MM");

    const QFontMetrics metrics(font);
    const int shown = GreenInk(Shot(m_button)).width();
    // The ink width is close to that of the single-ampersand text, and more than 4 pixels narrower
    // than the doubled text, so the two cannot be mistaken for each other.
    EXPECT_NEAR(shown, metrics.boundingRect(QStringLiteral("MM & MM")).width(), 2);
    EXPECT_LT(shown, metrics.boundingRect(QStringLiteral("MM && MM")).width() - 4);
}

// A face only a line high leaves the disabled caption no room to drop: it stays where the
// enabled one is rather than losing its lower part.
TEST_F(BitButtonTest, ADisabledCaptionInAFaceOneLineHighIsNotCut)
{
    // A bold 11-pixel font in a 13-pixel face leaves almost no room below the line.
    const QFont font = ArialCellFont(11, 700);
    MakeBlackWithGreenCaption(QSize(80, 13));
    ASSERT_FALSE(HasFatalFailure());
    m_button.SetFonts(&font, &font, &font);
    m_button.SetDisabledFont(&font);
    m_button.SetDisabledTextColor(RGB(0, 255, 0));
    m_button.SetWindowText("Subwoofer");
    const QRect enabled = GreenInk(Shot(m_button));
    ASSERT_FALSE(enabled.isEmpty());

    m_button.EnableWindow(FALSE);
    // Exact equality: the disabled caption neither drops nor loses pixels.
    EXPECT_EQ(GreenInk(Shot(m_button)), enabled);
}

TEST_F(BitButtonTest, GestureButtonReportsClickDoubleClickAndRightPress)
{
    Make(m_button, CBitButton::DefaultGestureId);
    m_top.m_listen = {WM_BITBUTTON_MOUSE, WM_COMMAND};
    QTest::mouseClick(m_button.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(5, 5));
    // A single click is not reported at once; it arrives only after a wait, so a double click can
    // still replace it.
    EXPECT_TRUE(m_top.Of(WM_BITBUTTON_MOUSE).empty());
    ASSERT_TRUE(WaitFor([&] { return !m_top.Of(WM_BITBUTTON_MOUSE).empty(); }));
    // 0x201 is the Windows left-button-down code, and the click also yields one WM_COMMAND.
    EXPECT_EQ(m_top.Of(WM_BITBUTTON_MOUSE), (std::vector<Heard>{{WM_BITBUTTON_MOUSE, 0x201, 0, false}}));
    EXPECT_EQ(m_top.Of(WM_COMMAND).size(), 1u);

    m_top.m_heard.clear();
    QTest::mouseClick(m_button.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(m_button.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(5, 5));
    // The 400 ms pump lets any delayed single click come due. Only the double click (0x203) is
    // reported.
    Pump(400);
    EXPECT_EQ(m_top.Of(WM_BITBUTTON_MOUSE), (std::vector<Heard>{{WM_BITBUTTON_MOUSE, 0x203, 0, false}}));

    m_top.m_heard.clear();
    Press(m_button, QPoint(5, 5), Qt::RightButton);
    // A right press is reported straight away with 0x204, the right-button-down code.
    EXPECT_EQ(m_top.Of(WM_BITBUTTON_MOUSE), (std::vector<Heard>{{WM_BITBUTTON_MOUSE, 0x204, 0, false}}));
    Release(m_button, QPoint(5, 5), Qt::RightButton);
}

struct RightCase
{
    const char* name;
    UINT id;
    int ready;
    bool reported;
};

// Right clicks report only for ids 2819 to 2824 while the bar is ready. For example, 2818 and 2825
// fall outside, and 2821 is silent when ready is 0.
const RightCase RightCases[] = {
    {"FirstPreset", 2819, 1, true}, {"ThirdPreset", 2821, 1, true}, {"LastPreset", 2824, 1, true},
    {"Beyond", 2825, 1, false},     {"Below", 2818, 1, false},      {"BarNotReady", 2821, 0, false},
};

class BitButtonRightClicks : public BitButtonTest, public ::testing::WithParamInterface<RightCase>
{
};

TEST_P(BitButtonRightClicks, OnlyThePresetRangeReportsWhileTheBarIsReady)
{
    const RightCase& c = GetParam();
    PresetBarReady = c.ready;
    Make(m_button, c.id);
    Press(m_button, QPoint(5, 5), Qt::RightButton);
    Release(m_button, QPoint(5, 5), Qt::RightButton);
    // The report carries the button's id in lParam and is marked as not sent.
    const std::vector<Heard> expected = c.reported ? std::vector<Heard>{{WM_BITBUTTON_RCLICK, 0x204, LPARAM(c.id), false}}
                                                   : std::vector<Heard>{};
    EXPECT_EQ(m_top.Of(WM_BITBUTTON_RCLICK), expected);
    // A right press on these ids never comes out as a gesture message.
    EXPECT_TRUE(m_top.Of(WM_BITBUTTON_MOUSE).empty());
}

INSTANTIATE_TEST_SUITE_P(Ids, BitButtonRightClicks, ::testing::ValuesIn(RightCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitButtonTest, TheOwnerChoosesTheGestureIds)
{
    Make(m_button, 4001);
    // With the owner's ids set, the button id 4001 reports its right click even though it lies
    // outside the preset range.
    m_button.SetGestureIds(4000, 4001, 4001);
    Press(m_button, QPoint(5, 5), Qt::RightButton);
    Release(m_button, QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(m_top.Of(WM_BITBUTTON_RCLICK), (std::vector<Heard>{{WM_BITBUTTON_RCLICK, 0x204, 4001, false}}));
}

TEST_F(BitButtonTest, MouseMovesAreSentOncePerPointWhenAsked)
{
    Make(m_button, 100);
    // A move made before EnableMoveNotify is not reported.
    Move(m_button, QPoint(3, 3));
    m_button.EnableMoveNotify(TRUE);
    Move(m_button, QPoint(4, 4));
    Move(m_button, QPoint(4, 4));
    Move(m_button, QPoint(5, 4));
    const auto heard = m_top.Of(WM_CTRL_MOUSEMOVE);
    // Two notices: the repeated move to (4, 4) counts once, and the move to (5, 4) counts once.
    ASSERT_EQ(heard.size(), 2u);
    for (const Heard& h : heard) {
        EXPECT_TRUE(h.m_bSent);
        EXPECT_EQ(h.m_lParam, 100);
    }
}

// Hovering m_button lights its partner only while m_button is unchecked. Hiding and showing
// m_button drops the partner link, so a later hover leaves the partner in Normal.
TEST_F(BitButtonTest, PartnersShareTheHoverOnlyWhileUncheckedAndAreForgottenOnHide)
{
    CBitButton partner;
    Make(m_button, 100);
    Make(partner, 101, QPoint(200, 20));
    m_button.SetPartners(&partner, nullptr);
    Move(m_button, QPoint(5, 5));
    EXPECT_EQ(Face(partner), ColourOf(Hover));
    Move(m_button, QPoint(300, 5));
    EXPECT_EQ(Face(partner), ColourOf(Normal));
    m_button.SetCheck(1);
    Move(m_button, QPoint(5, 5));
    EXPECT_EQ(Face(partner), ColourOf(Normal));
    m_button.SetCheck(0);
    m_button.ShowWindow(SW_HIDE);
    m_button.ShowWindow(SW_SHOW);
    Move(m_button, QPoint(300, 5));
    Move(m_button, QPoint(6, 6));
    EXPECT_EQ(Face(partner), ColourOf(Normal));
}

} // namespace
