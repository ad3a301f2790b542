/*
 * Exercises the bitmap slider through a parent test window that records the notices the slider
 * sends. Each test calls Make first: it defines solid-coloured channel and thumb pictures, creates
 * the slider, sets its range, margins and pictures, and names the three messages the parent
 * records. The tests then drive mouse, keys, wheel and focus through the harness. They check the
 * slider's position, the recorded notices, or the colour of pixels in a screenshot. The geometry
 * cases cover the mapping between positions and pixels in both directions, for travels both
 * shorter and longer than the range.
 */
#include "controls/BitmapSlider.h"

#include "controls/FocusMarkBuddy.h"
#include "controls/SkinMask.h"

#include "ControlHarness.h"
#include "tests/core/CaseNames.h"

#include <QPainter>

#include <memory>
#include <string>

namespace {

using casenames::PrintTo;

// Ids for the slider and for the pictures the tests define with Solid or Picture; NoSuchPic is
// never defined, so any load of it fails.
constexpr UINT SliderId = 2570;
constexpr UINT ChannelPic = 9601;
constexpr UINT ChannelActivePic = 9602;
constexpr UINT ThumbPic = 9603;
constexpr UINT ThumbActivePic = 9604;
constexpr UINT MarkPic = 9605;
constexpr UINT NoSuchPic = 9699;

// Each picture has its own colour, so a pixel read from a screenshot tells which picture was drawn
// there.
const QColor ChannelColour(200, 0, 0);
const QColor ChannelActiveColour(0, 200, 0);
const QColor ThumbColour(0, 0, 200);
const QColor ThumbActiveColour(220, 220, 0);
const QColor MarkColour(120, 0, 120);

// A focus partner that notes what it was told.
struct FakeBuddy : CFocusMarkBuddy
{
    // Records every mark state in the order it arrives, so a test can check that gaining and
    // losing the focus give TRUE then FALSE.
    void SetFocusMark(BOOL bOn) override { m_told.push_back(bOn); }
    std::vector<BOOL> m_told;
};

// Owns the slider under test; Make must run before any of the helpers, because they read the
// slider's geometry.
class SliderTest : public ControlTest
{
protected:
    // A vertical slider 40 x 200 with a 40 x 20 thumb, margins 0, 10, 0, 10: travel 160.
    void Make(int max = 160, BOOL vertical = TRUE, QSize channel = QSize(40, 200), QSize thumb = QSize(40, 20))
    {
        // The pictures must be in the store before the Set...Bitmaps calls below load them.
        Solid(ChannelPic, channel, ChannelColour);
        Solid(ChannelActivePic, channel, ChannelActiveColour);
        Solid(ThumbPic, thumb, ThumbColour);
        Solid(ThumbActivePic, thumb, ThumbActiveColour);
        // The 10 x 10 rectangle is only a starting size; the tests read pixels 200 rows down,
        // which relies on the slider taking its size from the channel picture.
        ASSERT_TRUE(m_slider.Create(&m_top, SliderId, QRect(20, 20, 10, 10), WS_CHILD | WS_VISIBLE));
        m_slider.SetVertical(vertical);
        m_slider.SetRange(0, max);
        // With the default 40 x 200 channel and 40 x 20 thumb, travel is 200 - 10 - 10 - 20 = 160,
        // so with max 160 there is one position per pixel: position 0 sits at 10 + 20/2 = 20, and
        // position 160 at 180.
        vertical ? m_slider.SetMargins(0, 10, 0, 10) : m_slider.SetMargins(10, 0, 10, 0);
        ASSERT_TRUE(m_slider.SetChannelBitmaps(ChannelPic, 0, FALSE, CSkinMask::KeyFromPixel, 0, 0));
        ASSERT_TRUE(m_slider.SetThumbBitmaps(ThumbPic, ThumbActivePic, FALSE, CSkinMask::KeyFromPixel, 0, 0));
        // Only these three messages go into m_heard; anything else the slider sends is not
        // recorded.
        m_top.m_listen = {WM_SLIDER_MOVING, WM_SLIDER_MOVED, WM_CTRL_MOUSEMOVE};
    }
    // A point on the thumb's centre line for a position.
    QPoint At(int pos) const
    {
        const int pixel = m_slider.PosToPixel(pos);
        // The orientation is judged from the client rectangle's shape; the cross coordinate is 20
        // on a vertical slider, half its 40-pixel width.
        return m_slider.GetClientRect().height() > m_slider.GetClientRect().width() ? QPoint(20, pixel) : QPoint(pixel, 10);
    }
    // The last field false expects the notice not to be flagged as sent, unlike the mouse-move
    // notices checked later, which are.
    Heard Moving(int pos) const { return {WM_SLIDER_MOVING, SliderId, pos, false}; }
    Heard Moved(int pos) const { return {WM_SLIDER_MOVED, SliderId, pos, false}; }

    CBitmapSlider m_slider;
};

// ---- geometry ----------------------------------------------------------------------------------------

struct GeometryCase
{
    const char* name;
    int max;
    BOOL vertical;
    int channel;     // length along the axis
    int thumb;       // thumb length along the axis
    int low, high;   // margins at the two ends
};

// The ranges of the pages' sliders with travels shorter and longer than their ranges.
const GeometryCase GeometryCases[] = {
    {"GainStrip66", 66, TRUE, 200, 20, 10, 6},
    {"StripGain600", 600, TRUE, 218, 18, 4, 4},
    {"StripDelay960", 960, TRUE, 218, 18, 4, 4},
    {"BandGain240", 240, TRUE, 150, 11, 1, 1},
    {"BandGainTall240", 240, TRUE, 300, 11, 1, 1},
    {"Crossover53", 53, TRUE, 120, 11, 1, 1},
    {"InputMix100", 100, FALSE, 140, 12, 10, 10},
    {"Phase180", 180, FALSE, 200, 12, 5, 5},
    {"Exact100", 100, TRUE, 120, 20, 0, 0},
};

class SliderGeometry : public SliderTest, public ::testing::WithParamInterface<GeometryCase>
{
};

// Worked cases: GainStrip66 gives low = 10 + 10 = 20 and travel = 200 - 10 - 6 - 20 = 164 ≥ 66, so
// positions are checked; BandGain240 gives low = 1 + 11/2 = 6 and travel = 150 - 1 - 1 - 11 = 137
// < 240, so pixels are checked.
TEST_P(SliderGeometry, PositionsAndPixelsReadBackOverTheWholeRange)
{
    const GeometryCase& c = GetParam();
    // Only the length along the axis matters here; the cross size of 30 is the same for every
    // case.
    const QSize channel = c.vertical ? QSize(30, c.channel) : QSize(c.channel, 30);
    const QSize thumb = c.vertical ? QSize(30, c.thumb) : QSize(c.thumb, 30);
    Make(c.max, c.vertical, channel, thumb);
    // Replaces the 10/10 margins Make set, before any mapping is read.
    c.vertical ? m_slider.SetMargins(0, c.low, 0, c.high) : m_slider.SetMargins(c.low, 0, c.high, 0);
    // The thumb's centre when it rests on the low margin; the halving is integer, so an 11-pixel
    // thumb adds 5.
    const int low = c.low + c.thumb / 2;
    const int travel = c.channel - c.low - c.high - c.thumb;
    EXPECT_EQ(m_slider.PosToPixel(0), low);
    EXPECT_EQ(m_slider.PosToPixel(c.max), low + travel);
    EXPECT_EQ(m_slider.PixelToPos(low), 0);
    EXPECT_EQ(m_slider.PixelToPos(low + travel), c.max);
    // Only the smaller of the two sides can round-trip exactly; the larger side maps several of
    // its values onto one.
    if (travel >= c.max) {
        for (int p = 0; p <= c.max; ++p)
            ASSERT_EQ(m_slider.PixelToPos(m_slider.PosToPixel(p)), p) << "position " << p;
    } else {
        for (int y = low; y <= low + travel; ++y)
            ASSERT_EQ(m_slider.PosToPixel(m_slider.PixelToPos(y)), y) << "pixel " << y;
    }
    // PosToPixel must never step backwards as the position grows.
    for (int p = 1; p <= c.max; ++p)
        ASSERT_GE(m_slider.PosToPixel(p), m_slider.PosToPixel(p - 1));
}

INSTANTIATE_TEST_SUITE_P(PageSliders, SliderGeometry, ::testing::ValuesIn(GeometryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the range 0..0, every input leaves the position at 0, and PosToPixel(5) is the low end:
// margin 10 plus half the 20-pixel thumb.
TEST_F(SliderTest, NoTravelOrEmptyRangeKeepsEverythingAtTheLowEnd)
{
    Make(0);
    EXPECT_EQ(m_slider.PixelToPos(150), 0);
    EXPECT_EQ(m_slider.PosToPixel(5), 20);
    Press(m_slider, QPoint(20, 150));
    MoveHeld(m_slider, QPoint(20, 190));
    Release(m_slider, QPoint(20, 190));
    Key(m_slider, Qt::Key_End);
    Wheel(m_slider, -120);
    EXPECT_EQ(m_slider.GetPos(), 0);
    // A negative maximum still pins SetPos to 0.
    m_slider.SetRangeMax(-7);
    m_slider.SetPos(3);
    EXPECT_EQ(m_slider.GetPos(), 0);

    // A thumb taller than the channel: no travel at all.
    m_slider.SetRangeMax(100);
    // A 300-pixel thumb in a 200-pixel channel leaves a negative travel.
    Solid(ThumbPic + 10, QSize(40, 300), ThumbColour);
    ASSERT_TRUE(m_slider.SetThumbBitmaps(ThumbPic + 10, 0, FALSE, 0, 0, 0));
    Press(m_slider, QPoint(20, 150));
    Release(m_slider, QPoint(20, 150));
    EXPECT_EQ(m_slider.PixelToPos(199), 0);
    // Painting must still produce an image when there is no travel.
    EXPECT_FALSE(Shot(m_slider).isNull());
}

// ---- mouse ---------------------------------------------------------------------------------------------

TEST_F(SliderTest, DraggingTheThumbReportsWhileMovingAndOnRelease)
{
    Make();
    m_slider.SetPos(40);
    // Grabbing 3 pixels below the thumb's centre and moving to the same offset from position 100
    // must land exactly on 100, so the drag keeps the grab offset.
    Press(m_slider, At(40) + QPoint(0, 3));
    MoveHeld(m_slider, At(100) + QPoint(0, 3));
    EXPECT_EQ(m_slider.GetPos(), 100);
    // Two moving notices are expected: one from the focus the press brings, reporting 40, and one
    // from the drag.
    ASSERT_TRUE(WaitFor([&] { return m_top.Of(WM_SLIDER_MOVING).size() == 2; }));
    // Dragging past the end stops at the end.
    MoveHeld(m_slider, QPoint(20, 400));
    EXPECT_EQ(m_slider.GetPos(), 160);
    Release(m_slider, QPoint(20, 400));
    // Gaining the focus reports once; the drag's report follows within a tick; the release last.
    ASSERT_GE(m_top.m_heard.size(), 3u);
    EXPECT_EQ(m_top.m_heard[0], Moving(40));
    EXPECT_EQ(m_top.m_heard[1], Moving(100));
    EXPECT_EQ(m_top.m_heard.back(), Moved(160));
    // No report is due once the button is up.
    const std::size_t after = m_top.m_heard.size();
    // Pumps 150 ms of events to show that no delayed moving notice follows the release.
    Pump(150);
    EXPECT_EQ(m_top.m_heard.size(), after);
}

TEST_F(SliderTest, APressBesideTheThumbStepsOnceAndStartsNoDrag)
{
    Make();
    m_slider.SetPos(80);
    // Row 15 is above the thumb, which position 80 puts at row 100, so the press steps one
    // position toward 0; the drag that follows is ignored.
    Press(m_slider, QPoint(20, 15));
    EXPECT_EQ(m_slider.GetPos(), 79);
    MoveHeld(m_slider, QPoint(20, 180));
    EXPECT_EQ(m_slider.GetPos(), 79);
    Release(m_slider, QPoint(20, 180));
    EXPECT_EQ(m_top.m_heard.back(), Moved(79));
    // From 79 the thumb is at row 99, so row 195 is below it and the press steps back to 80.
    Press(m_slider, QPoint(20, 195));
    Release(m_slider, QPoint(20, 195));
    EXPECT_EQ(m_top.m_heard.back(), Moved(80));
}

TEST_F(SliderTest, AReleaseWithoutMovementStillReports)
{
    Make();
    m_slider.SetPos(60);
    Press(m_slider, At(60));
    Release(m_slider, At(60));
    EXPECT_EQ(m_top.m_heard.back(), Moved(60));
    // A press and release in place gives exactly one moved notice.
    EXPECT_EQ(m_top.Of(WM_SLIDER_MOVED).size(), 1u);
}

TEST_F(SliderTest, MouseMovesAreSentOnlyWhenAskedAndOncePerPoint)
{
    Make();
    // Before EnableMoveNotify, moves send nothing.
    Move(m_slider, QPoint(5, 5));
    EXPECT_TRUE(m_top.Of(WM_CTRL_MOUSEMOVE).empty());
    m_slider.EnableMoveNotify(TRUE);
    Move(m_slider, QPoint(6, 6));
    // A held move to the point already reported, followed by a move to a new point, gives two
    // notices in all, not three.
    MoveHeld(m_slider, QPoint(6, 6));
    Move(m_slider, QPoint(7, 6));
    const auto heard = m_top.Of(WM_CTRL_MOUSEMOVE);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].m_bSent);
    // The notice is sent rather than posted, and its lParam carries the slider's id.
    EXPECT_EQ(heard[0].m_lParam, LPARAM(SliderId));
}

// ---- keys and wheel --------------------------------------------------------------------------------------

struct KeyCase
{
    const char* name;
    Qt::Key key;
    int from;
    int to;
};

// Up and Left step one position toward 0, Down and Right one away, the page keys 13, and Home and
// End jump to 0 and the maximum 160; the last two cases show both ends clamping.
const KeyCase KeyCases[] = {
    {"UpRaisesTheValue", Qt::Key_Up, 50, 49},     {"LeftLikeUp", Qt::Key_Left, 50, 49},
    {"Down", Qt::Key_Down, 50, 51},               {"Right", Qt::Key_Right, 50, 51},
    {"Home", Qt::Key_Home, 50, 0},                {"End", Qt::Key_End, 50, 160},
    {"PageUp", Qt::Key_PageUp, 50, 37},           {"PageDown", Qt::Key_PageDown, 50, 63},
    {"PageUpClamps", Qt::Key_PageUp, 5, 0},       {"DownClampsAtTheEnd", Qt::Key_Down, 160, 160},
};

class SliderKeys : public SliderTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(SliderKeys, MoveThenReport)
{
    Make();
    m_slider.SetPos(GetParam().from);
    m_slider.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &m_slider; }));
    // Gaining the focus records a moving notice, so the list is cleared and only the key's own
    // notice is compared.
    m_top.m_heard.clear();
    Key(m_slider, GetParam().key);
    EXPECT_EQ(m_slider.GetPos(), GetParam().to);
    EXPECT_EQ(m_top.m_heard, std::vector<Heard>{Moved(GetParam().to)});
}

INSTANTIATE_TEST_SUITE_P(Keys, SliderKeys, ::testing::ValuesIn(KeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// While disabled, keys and presses neither move nor report, yet a wheel step of -120 still moves
// from 50 to 51 and reports moved.
TEST_F(SliderTest, ADisabledSliderIgnoresKeysAndMouseButNotTheWheel)
{
    Make();
    m_slider.SetPos(50);
    m_slider.SetFocus();
    m_slider.Enable(FALSE);
    m_top.m_heard.clear();
    Key(m_slider, Qt::Key_Down);
    Key(m_slider, Qt::Key_A);
    Press(m_slider, QPoint(20, 190));
    Release(m_slider, QPoint(20, 190));
    EXPECT_EQ(m_slider.GetPos(), 50);
    EXPECT_TRUE(m_top.m_heard.empty());
    Wheel(m_slider, -120);
    EXPECT_EQ(m_slider.GetPos(), 51);
    EXPECT_EQ(m_top.m_heard, std::vector<Heard>{Moved(51)});
}

TEST_F(SliderTest, OnlyWholeNotchesMoveButEveryWheelMessageReports)
{
    Make();
    m_slider.SetPos(50);
    // Deltas of 240, 60 and -60 leave the position at 50, while 120 steps it to 49; each of the
    // four messages still reports moved.
    for (int delta : {240, 60, -60})
        Wheel(m_slider, delta);
    EXPECT_EQ(m_slider.GetPos(), 50);
    Wheel(m_slider, 120);
    EXPECT_EQ(m_slider.GetPos(), 49);
    const std::vector<Heard> expected = {Moved(50), Moved(50), Moved(50), Moved(49)};
    EXPECT_EQ(m_top.Of(WM_SLIDER_MOVED), expected);

    // A horizontal slider turns the other way.
    CBitmapSlider wide;
    ASSERT_TRUE(wide.Create(&m_top, SliderId, QRect(100, 20, 200, 30), WS_CHILD | WS_VISIBLE));
    wide.SetVertical(FALSE);
    wide.SetPos(10);
    Wheel(wide, 120);
    EXPECT_EQ(wide.GetPos(), 11);
}

// ---- focus ---------------------------------------------------------------------------------------------------

TEST_F(SliderTest, FocusTellsTheBuddyAndReportsThePosition)
{
    Make();
    FakeBuddy buddy;
    m_slider.SetBuddyEdit(&buddy);
    m_slider.SetPos(30);
    m_slider.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &m_slider; }));
    // Taking the focus reports the current position once, as a moving notice.
    EXPECT_EQ(m_top.m_heard, std::vector<Heard>{Moving(30)});
    CWnd other;
    ASSERT_TRUE(other.Create(&m_top, 1, QRect(300, 300, 20, 20), WS_CHILD | WS_VISIBLE));
    // Lets the plain window accept the focus, so that SetFocus can take it away from the slider.
    other.GetSafeHwnd()->setFocusPolicy(Qt::StrongFocus);
    other.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return buddy.m_told.size() == 2; }));
    EXPECT_EQ(buddy.m_told, (std::vector<BOOL>{TRUE, FALSE}));

    // Without a buddy, and by the take-focus message.
    m_slider.SetBuddyEdit(nullptr);
    // The take-focus message gives the slider the focus even with no buddy set.
    m_slider.SendMessage(WM_SLIDER_TAKEFOCUS, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &m_slider; }));
}

// ---- values ----------------------------------------------------------------------------------------------------

struct ModeCase
{
    const char* name;
    int mode;
    int max;
    int value;
    int pos;
};

// Pairs read from the cases: in mode 10 with max 240, value 320 sits at position 0 and value 80 at
// 240; in mode 0, position equals max minus value, so 70 gives 66 - 70 = -4, which SetValue keeps
// even though SetPos would clamp it.
const ModeCase ModeCases[] = {
    {"BandGainTop", 10, 240, 320, 0},       {"BandGainBottom", 10, 240, 80, 240},
    {"Direct", 33, 100, 37, 37},            {"Phase", 34, 180, 200, 180},
    {"DefaultGainStripTop", 0, 66, 66, 0},  {"DefaultGainStripBottom", 0, 66, 0, 66},
    {"OutOfRangeIsNotClamped", 0, 66, 70, -4},
};

class SliderModes : public SliderTest, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(SliderModes, ValueAndPositionMapBothWays)
{
    const ModeCase& c = GetParam();
    Make(c.max);
    m_slider.SetValueMode(c.mode);
    m_slider.SetValue(c.value);
    EXPECT_EQ(m_slider.GetPos(), c.pos);
    EXPECT_EQ(m_slider.GetValue(), c.value);
}

INSTANTIATE_TEST_SUITE_P(Modes, SliderModes, ::testing::ValuesIn(ModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SliderTest, RangeBottomIsAlwaysZeroAndALowerTopLeavesThePosition)
{
    Make();
    // The requested bottom of 5 is not kept: SetPos(-3) then lands on 0.
    m_slider.SetRange(5, 100, TRUE);
    m_slider.SetPos(-3);
    EXPECT_EQ(m_slider.GetPos(), 0);
    m_slider.SetPos(90);
    // Lowering the maximum below the position leaves the position at 90; the next key step clamps
    // it to 53 instead of giving 89.
    m_slider.SetRangeMax(53);
    EXPECT_EQ(m_slider.GetPos(), 90);
    Key(m_slider, Qt::Key_Up);
    EXPECT_EQ(m_slider.GetPos(), 53);
}

TEST_F(SliderTest, FrequencyModesMoveByTheGraphTable)
{
    Make(240);
    m_slider.SetValueMode(CBitmapSlider::ModeFrequency);
    m_slider.SetFrequency(1000);
    EXPECT_EQ(m_slider.GetFrequency(), 1000);
    m_slider.SetValueMode(CBitmapSlider::ModeBandGain);
    // After SetPos(300) past the 240 maximum in band-gain mode, SetFrequency(20) must leave the
    // position at 240.
    m_slider.SetPos(300);
    m_slider.SetFrequency(20);
    EXPECT_EQ(m_slider.GetPos(), 240);
}

// ---- painting --------------------------------------------------------------------------------------------------

TEST_F(SliderTest, TheThumbIsDrawnWhereItsPositionSits)
{
    Make();
    for (int pos : {0, 37, 80, 160}) {
        m_slider.SetPos(pos);
        const int y = m_slider.PosToPixel(pos);
        const QImage shot = Shot(m_slider);
        // The 20-row thumb covers rows y - 10 to y + 9, so rows y - 11 and y + 10 are the first
        // channel rows on either side.
        EXPECT_EQ(shot.pixelColor(20, y), ThumbColour) << pos;
        EXPECT_EQ(shot.pixelColor(20, y - 11), ChannelColour) << pos;
        EXPECT_EQ(shot.pixelColor(20, y + 10), ChannelColour) << pos;
    }
}

TEST_F(SliderTest, ActiveLooksShowTheFocusAndTheTrackBeforeTheThumb)
{
    Make();
    ASSERT_TRUE(m_slider.SetChannelBitmaps(ChannelPic, ChannelActivePic, FALSE, 0, 0, 0));
    m_slider.SetPos(80);
    const int y = m_slider.PosToPixel(80);
    QImage shot = Shot(m_slider);
    // The track from the low end up to the thumb uses the active channel picture, and the rest of
    // the track the plain one.
    EXPECT_EQ(shot.pixelColor(20, 2), ChannelActiveColour);
    EXPECT_EQ(shot.pixelColor(20, 198), ChannelColour);
    EXPECT_EQ(shot.pixelColor(20, y), ThumbColour);
    m_slider.SetFocusMark(TRUE);
    // Marking the focus swaps the thumb to its active picture.
    EXPECT_EQ(PixelAt(m_slider, QPoint(20, y)), ThumbActiveColour);
}

// The thumb's active picture is drawn when the slider first shows it, in the language it was given
// in, so a slider never dragged or marked never draws it; a picture the skin lacks is still refused.
TEST_F(SliderTest, TheActiveThumbIsDrawnWhenFirstShownInTheLanguageItWasGivenIn)
{
    Make();
    constexpr UINT Thumb = ThumbPic + 30, DrawnActive = 61301;
    Solid(Thumb, QSize(40, 20), ThumbColour);
    // The store keeps the recipe beyond the test, so the count lives as long as it.
    const auto draws = std::make_shared<int>(0);
    CSkinStore::Instance().Define(DrawnActive, {QSize(40, 20), true, [draws](QPainter& dc, const QRect& r, bool chinese) {
                                                    ++*draws;
                                                    dc.fillRect(r, chinese ? MarkColour : ThumbActiveColour);
                                                }});
    ASSERT_TRUE(m_slider.SetThumbBitmaps(Thumb, DrawnActive, FALSE, 0, 0, 0));
    m_slider.SetPos(80);
    const QPoint thumb(20, m_slider.PosToPixel(80));
    EXPECT_EQ(PixelAt(m_slider, thumb), ThumbColour);
    // A slider never marked has not asked the store to draw its active thumb.
    EXPECT_EQ(*draws, 0);
    // Switched after SetThumbBitmaps, so the active picture must still come out in the non-Chinese
    // colour.
    UiChinese = 1;
    for (BOOL mark : {TRUE, FALSE, TRUE}) {
        m_slider.SetFocusMark(mark);
        EXPECT_EQ(PixelAt(m_slider, thumb), mark ? ThumbActiveColour : ThumbColour);
    }
    // Three mark changes draw the picture once; the drawing is kept for reuse.
    EXPECT_EQ(*draws, 1);
    // Refused because the active picture cannot be loaded.
    EXPECT_FALSE(m_slider.SetThumbBitmaps(ThumbPic, NoSuchPic, FALSE, 0, 0, 0));
}

TEST_F(SliderTest, ADisabledSliderShowsItsMarkAndAPlainTrack)
{
    Make();
    ASSERT_TRUE(m_slider.SetChannelBitmaps(ChannelPic, ChannelActivePic, FALSE, 0, 0, 0));
    QImage mark(40, 20, QImage::Format_ARGB32);
    mark.fill(MarkColour);
    mark.setPixelColor(0, 0, QColor(1, 1, 1));
    Picture(MarkPic, mark);
    m_slider.SetMarkBitmap(MarkPic);
    m_slider.SetPos(80);
    m_slider.Enable(FALSE);
    const QImage shot = Shot(m_slider);
    // While disabled, the mark picture stands where the thumb is, and row 2 shows the plain
    // channel although it lies before the thumb.
    EXPECT_EQ(shot.pixelColor(20, m_slider.PosToPixel(80)), MarkColour);
    EXPECT_EQ(shot.pixelColor(20, 2), ChannelColour);
}

TEST_F(SliderTest, TheKeyColourOfATransparentThumbShowsTheTrack)
{
    Make();
    QImage thumb(40, 20, QImage::Format_ARGB32);
    // The whole thumb picture is one colour except its centre pixel.
    thumb.fill(QColor(255, 0, 255));
    thumb.setPixelColor(20, 10, ThumbColour);
    Picture(ThumbPic + 20, thumb);
    ASSERT_TRUE(m_slider.SetThumbBitmaps(ThumbPic + 20, 0, TRUE, CSkinMask::KeyFromPixel, 0, 0));
    m_slider.SetPos(80);
    const int y = m_slider.PosToPixel(80);
    const QImage shot = Shot(m_slider);
    EXPECT_EQ(shot.pixelColor(20, y), ThumbColour);
    // A pixel of that one colour is left out, so the channel shows through beside the thumb's
    // centre.
    EXPECT_EQ(shot.pixelColor(5, y), ChannelColour);
}

TEST_F(SliderTest, PicturesThatDoNotLoadLeaveNoTrackAndTheSameThumbIdChangesNothing)
{
    Make();
    // Either picture failing makes the call return FALSE and leaves no track drawn.
    EXPECT_FALSE(m_slider.SetChannelBitmaps(NoSuchPic, 0, FALSE, 0, 0, 0));
    EXPECT_FALSE(m_slider.SetChannelBitmaps(ChannelPic, NoSuchPic, FALSE, 0, 0, 0));
    m_slider.SetPos(0);
    // The parent's background shows where the track was.
    EXPECT_EQ(PixelAt(m_slider, QPoint(20, 190)), QColor(1, 2, 3));
    // Giving the thumb id already loaded returns TRUE and keeps its active picture, despite the
    // missing one named.
    EXPECT_TRUE(m_slider.SetThumbBitmaps(ThumbPic, NoSuchPic, TRUE, 0, 0, 0));
    m_slider.SetFocusMark(TRUE);
    EXPECT_EQ(PixelAt(m_slider, QPoint(20, m_slider.PosToPixel(0))), ThumbActiveColour);
    // A thumb that does not load removes the thumb too, so the parent's colour shows where it was.
    EXPECT_FALSE(m_slider.SetThumbBitmaps(NoSuchPic, 0, FALSE, 0, 0, 0));
    EXPECT_EQ(PixelAt(m_slider, QPoint(20, m_slider.PosToPixel(0))), QColor(1, 2, 3));
}

} // namespace
