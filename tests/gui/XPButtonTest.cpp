/*
 * Checks the XP button control inside the ControlTest harness by colour. SetUp gives each state id
 * in StateColours a 30x18 picture of its own colour. It creates one visible button under m_top and
 * hands it the six normal pictures and the two disabled ones. Each test then drives the pointer
 * with Move, Press, Release or Click, or changes a setting, and reads the face at one pixel. What
 * reached the parent window is read back by message type through m_top.Of. The later tests cover
 * the enter notice, the beep, hold-repeat, the bypass pictures from the skin store and a linked
 * label.
 */
#include "ControlHarness.h"

#include "controls/FontStatic.h"
#include "controls/SysColors.h"
#include "controls/XPButton.h"
#include "platform/ui/BeepHook.h"
#include "platform/ui/ColorRef.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"

#include <QPainter>

#include <map>
#include <memory>
#include <utility>

namespace {

// The control id, which the parent gets back in the low word of WM_COMMAND and as the lParam of
// WM_CTRL_MOUSEMOVE.
constexpr UINT ButtonId = 5320;
// Inside falls within the 30x18 face the button takes from its pictures, and Outside falls well
// beyond it.
const QPoint Inside(10, 8);
const QPoint Outside(60, 60);

// Test pictures: one colour per state id.
enum : UINT { CheckNormal = 61001, CheckHover, CheckPressed, ClearNormal, ClearHover, ClearPressed,
              // The ids run on from 61001, so CheckHover is 61002 and FixedClear is 61010.
              DisabledCheck, DisabledClear, FixedCheck, FixedClear };

// Every colour here differs from the others, so a single sampled pixel tells which picture the
// button shows.
const std::map<UINT, QColor> StateColours{
    {CheckNormal, QColor(200, 0, 0)},   {CheckHover, QColor(0, 200, 0)},    {CheckPressed, QColor(0, 0, 200)},
    {ClearNormal, QColor(200, 200, 0)}, {ClearHover, QColor(0, 200, 200)},  {ClearPressed, QColor(200, 0, 200)},
    {DisabledCheck, QColor(90, 90, 90)}, {DisabledClear, QColor(60, 60, 60)}, {FixedCheck, QColor(250, 120, 0)},
    {FixedClear, QColor(120, 250, 0)}};

class XPButton : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_top.m_bNoteAll = true;
        for (const auto& [id, colour] : StateColours)
            Solid(id, QSize(30, 18), colour);
        // The 50x40 rectangle does not last: once SetBitmaps runs, the button takes the pictures'
        // 30x18 size, as the first test checks.
        ASSERT_TRUE(m_button.Create(&m_top, ButtonId, QRect(20, 20, 50, 40), WS_CHILD | WS_VISIBLE));
        // The order is checked normal, hover and pressed, then unchecked normal, hover and
        // pressed.
        m_button.SetBitmaps(CheckNormal, CheckHover, CheckPressed, ClearNormal, ClearHover, ClearPressed);
        m_button.SetDisabledBitmaps(DisabledCheck, DisabledClear);
    }
    // (15, 9) is the middle of the 30x18 face.
    QColor Face() { return PixelAt(m_button, QPoint(15, 9)); }
    // at() throws for an id missing from the table, so a mistyped id fails the test instead of
    // comparing against a default colour.
    static QColor Of(UINT id) { return StateColours.at(id); }

    CXPButton m_button;
};

} // namespace

// A newly made button starts checked, so the checked picture shows before any SetCheck call.
TEST_F(XPButton, NewButtonShowsTheCheckedPictureAndTakesItsSize)
{
    EXPECT_EQ(m_button.GetCheck(), 1);
    EXPECT_EQ(m_button.GetSafeHwnd()->size(), QSize(30, 18));
    EXPECT_EQ(Face(), Of(CheckNormal));
    m_button.SetCheck(0);
    EXPECT_EQ(Face(), Of(ClearNormal));
}

// A hidden button told its pictures takes their size at once but draws a picture only when it
// shows it, so the faces it was told and never shown with (another language's) are never made.
TEST_F(XPButton, APictureIsDrawnWhenTheButtonFirstShowsIt)
{
    // These ids lie outside 61001 to 61010, so these recipes cannot replace the pictures that
    // SetUp defined.
    constexpr UINT Drawn = 61101, Replaced = 61102;
    // The store keeps the recipes beyond the test, so the counts live as long as they.
    const auto draws = std::make_shared<std::map<UINT, int>>();
    for (const auto& face : {std::pair{Drawn, QColor(Qt::darkCyan)}, std::pair{Replaced, QColor(Qt::darkRed)}}) {
        const UINT id = face.first;
        const QColor colour = face.second;
        // Each recipe counts its own draws under its id before it fills the rectangle, so the test
        // can see which faces were ever made.
        CSkinStore::Instance().Define(id, {QSize(44, 18), false, [draws, id, colour](QPainter& dc, const QRect& r, bool) {
                                              ++(*draws)[id];
                                              dc.fillRect(r, colour);
                                          }});
    }
    CXPButton button;
    // There is no WS_VISIBLE flag, so the button starts hidden.
    ASSERT_TRUE(button.Create(&m_top, ButtonId + 1, QRect(80, 20, 10, 10), WS_CHILD));
    button.SetBitmaps(Replaced, Replaced, Replaced, Replaced, Replaced, Replaced);
    // This replaces the Replaced faces before any of them is shown, so they should never be drawn.
    button.SetBitmaps(Drawn, Drawn, Drawn, Drawn, Drawn, Drawn);
    EXPECT_EQ(button.GetSafeHwnd()->size(), QSize(44, 18));
    // The size has already changed to 44x18, yet nothing has been painted.
    EXPECT_EQ(*draws, (std::map<UINT, int>{}));
    button.ShowWindow(SW_SHOW);
    EXPECT_EQ(PixelAt(button, QPoint(15, 9)), QColor(Qt::darkCyan));
    // Drawn was painted exactly once, and Replaced was never painted.
    EXPECT_EQ(*draws, (std::map<UINT, int>{{Drawn, 1}}));
}

TEST_F(XPButton, HoverAndPressPicturesAndThePressedOneOnlyWhileOverTheButton)
{
    m_button.SetCheck(0);
    Move(m_button, Inside);
    EXPECT_TRUE(m_button.IsHovering());
    EXPECT_EQ(Face(), Of(ClearHover));
    Press(m_button, Inside);
    EXPECT_EQ(Face(), Of(ClearPressed));
    Move(m_button, Outside);
    EXPECT_FALSE(m_button.IsHovering());
    // While the button is pressed and the pointer is off it, the button shows the normal face.
    // Coming back shows the pressed face again, because the press is still held.
    EXPECT_EQ(Face(), Of(ClearNormal)) << "dragged off, the button looks idle";
    Move(m_button, Inside);
    EXPECT_EQ(Face(), Of(ClearPressed));
    Release(m_button, Inside);
    // Releasing over the button sends exactly one WM_COMMAND and leaves the hover face showing.
    EXPECT_EQ(Face(), Of(ClearHover));
    const auto clicks = m_top.Of(WM_COMMAND);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(LOWORD(clicks[0].m_wParam), ButtonId);
    // The WM_COMMAND is sent rather than posted, so the parent has handled it by the time Release
    // returns.
    EXPECT_TRUE(clicks[0].m_bSent);
    EXPECT_EQ(m_button.GetCheck(), 0) << "the page, not the button, changes the check";
}

// The order of precedence is disabled, then fixed, then the pointer-driven faces.
TEST_F(XPButton, DisabledLookTakesPrecedenceAndDisablesTheWindow)
{
    m_button.SetFixedBitmaps(FixedCheck, FixedClear);
    m_button.SetFixedLook(TRUE);
    EXPECT_EQ(Face(), Of(FixedCheck));
    Move(m_button, Inside);
    EXPECT_EQ(Face(), Of(FixedCheck)) << "the fixed look ignores the pointer";

    m_button.SetDisabled(TRUE);
    EXPECT_EQ(Face(), Of(DisabledCheck));
    EXPECT_FALSE(m_button.IsWindowEnabled());
    Click(m_button, Inside);
    EXPECT_TRUE(m_top.Of(WM_COMMAND).empty()) << "a disabled button takes no clicks";

    m_button.SetDisabled(FALSE);
    m_button.SetFixedLook(FALSE);
    EXPECT_TRUE(m_button.IsWindowEnabled());
    Move(m_button, Outside);
    m_button.SetCheck(0);
    // Only SetDisabled switches to the disabled pictures. A plain EnableWindow(FALSE) leaves the
    // current face showing.
    m_button.EnableWindow(FALSE);
    EXPECT_EQ(Face(), Of(ClearNormal)) << "disabling the window by other means keeps the face";
}

// An id of 0, or an id that has no picture defined here, leaves the face it replaces. A button
// that never had a picture paints the system button-face colour.
TEST_F(XPButton, PictureIdZeroOrMissingKeepsTheFaceAndNoFaceAtAllIsTheButtonColour)
{
    m_button.SetBitmaps(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Face(), Of(CheckNormal));
    m_button.SetBitmaps(59999, 59999, 59999, 59999, 59999, 59999);
    EXPECT_EQ(Face(), Of(CheckNormal));

    CXPButton fresh;
    ASSERT_TRUE(fresh.Create(&m_top, ButtonId + 1, QRect(100, 20, 30, 18), WS_CHILD | WS_VISIBLE));
    fresh.SetBitmaps(59999, 59999, 59999, 59999, 59999, 59999);
    EXPECT_EQ(PixelAt(fresh, QPoint(5, 5)), ColorFromRef(SysBtnFace));
}

TEST_F(XPButton, EnterNotificationComesOncePerEntry)
{
    m_button.EnableMoveNotify(TRUE);
    Move(m_button, Inside);
    Move(m_button, Inside + QPoint(3, 2));
    Move(m_button, Inside + QPoint(6, 4));
    // Three moves inside the button make one notification, because only the entry counts.
    ASSERT_EQ(m_top.Of(WM_CTRL_MOUSEMOVE).size(), 1u);
    const Heard note = m_top.Of(WM_CTRL_MOUSEMOVE).front();
    EXPECT_EQ(note.m_lParam, LPARAM(ButtonId));
    EXPECT_TRUE(note.m_bSent) << "sent, so the parent acts before the button goes on";

    Move(m_button, Outside);
    Move(m_button, Inside + QPoint(1, 1));
    // Leaving and entering again gives a second notification.
    EXPECT_EQ(m_top.Of(WM_CTRL_MOUSEMOVE).size(), 2u);
}

// The sound comes on entering, once per entry, only with both switches on; without a name it is
// the simple beep, and a named sound is a wave the program does not hold, so nothing is heard.
TEST_F(XPButton, EnteringSoundsTheSimpleBeepOnlyWhenSwitchedOnAndUnnamed)
{
    // Each case sets both switches and the sound name, then gives the number of beeps expected for
    // each entry.
    struct Case
    {
        const char* what;
        BOOL hoverSound;
        BOOL sound;
        const char* name;
        int beepsPerEntry;
    };
    const Case cases[] = {{"both switches on, no name", TRUE, TRUE, "", 1},
                          {"sound switch off", TRUE, FALSE, "", 0},
                          {"hover sound off", FALSE, TRUE, "", 0},
                          {"the wave the program lacks", TRUE, TRUE, "IDR_WAVE1", 0}};
    int beeps = 0;
    // The handler counts into a local variable, so the earlier handler is put back at the end of
    // the test. No EXPECT returns early, so the restore is always reached.
    const BeepHandler before = SetBeepHandler([&beeps] { ++beeps; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting each case from outside the button makes the next Move a fresh entry.
        Move(m_button, Outside);
        m_button.SetHoverSound(c.hoverSound);
        m_button.SetSound(c.sound, c.name);
        beeps = 0;
        Move(m_button, Inside);
        Move(m_button, Inside + QPoint(3, 2));
        EXPECT_EQ(beeps, c.beepsPerEntry) << "once on entering, not for each move inside";
        Move(m_button, Outside);
        Move(m_button, Inside);
        // The count adds up across both entries, so two entries give twice the per-entry figure.
        EXPECT_EQ(beeps, 2 * c.beepsPerEntry) << "again on coming back";
    }
    SetBeepHandler(before);
}

TEST_F(XPButton, HoldRepeatPostsRisingCountsUntilRelease)
{
    m_button.EnableHoldRepeat(TRUE);
    Press(m_button, Inside);
    // The test waits for three repeats, enough to see the count rise.
    ASSERT_TRUE(WaitFor([&] { return m_top.Of(WM_XPBUTTON_REPEAT).size() >= 3; }));
    Release(m_button, Inside);
    // Releasing the button resets its repeat count to zero.
    EXPECT_EQ(m_button.GetRepeatCount(), 0);
    const size_t atRelease = m_top.Of(WM_XPBUTTON_REPEAT).size();
    // Three repeat periods give any stray repeat time to arrive, so the comparison below would
    // catch it.
    Pump(3 * CXPButton::RepeatPeriod);
    const auto repeats = m_top.Of(WM_XPBUTTON_REPEAT);
    EXPECT_EQ(repeats.size(), atRelease) << "releasing stops the repeat";
    for (size_t i = 0; i < repeats.size(); ++i) {
        EXPECT_EQ(repeats[i].m_wParam, ButtonId);
        // The lParam counts 1, 2, 3 and on in the order the repeats came, and each repeat is
        // posted rather than sent.
        EXPECT_EQ(repeats[i].m_lParam, LPARAM(i + 1));
        EXPECT_FALSE(repeats[i].m_bSent);
    }
}

TEST_F(XPButton, WithoutHoldRepeatNothingRepeats)
{
    Press(m_button, Inside);
    // Holding the button down without EnableHoldRepeat posts nothing, even across three repeat
    // periods.
    Pump(3 * CXPButton::RepeatPeriod);
    Release(m_button, Inside);
    EXPECT_TRUE(m_top.Of(WM_XPBUTTON_REPEAT).empty());
}

TEST_F(XPButton, BypassPicturesShareASizeAndDifferByState)
{
    CSkinStore& store = CSkinStore::Instance();
    // All four pictures must have the same size as IDB_BYPASS_OFF and differ from one another pair
    // by pair.
    const UINT ids[] = {IDB_BYPASS_OFF, IDB_BYPASS_OFF_HOT, IDB_BYPASS_ON, IDB_BYPASS_ON_HOT};
    for (UINT a : ids) {
        EXPECT_EQ(store.Image(a).size(), store.Image(IDB_BYPASS_OFF).size());
        for (UINT b : ids) {
            if (a != b) {
                EXPECT_NE(store.Image(a), store.Image(b)) << a << " and " << b;
            }
        }
    }
}

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The comparison adds 1 for a Paint event and 0 for anything else.
        m_nPaints += e->type() == QEvent::Paint;
        // Returning false lets every event, Paint included, reach the label as before.
        return false;
    }
};

} // namespace

TEST_F(XPButton, LinkedLabelRepaintsWithANewFaceAndTheTwoSettle)
{
    CFontStatic label;
    ASSERT_TRUE(label.Create(&m_top, ButtonId + 2, QRect(20, 20, 30, 18), WS_CHILD | WS_VISIBLE));
    label.SetText("BY");
    m_button.SetLinkedLabel(&label);
    PaintCounter counter;
    label.GetSafeHwnd()->installEventFilter(&counter);
    // Letting the first paints finish before the count is zeroed means that only paints caused by
    // SetCheck are counted.
    Pump(100);
    counter.m_nPaints = 0;
    m_button.SetCheck(0);
    EXPECT_TRUE(WaitFor([&] { return counter.m_nPaints > 0; })) << "the label is drawn again over the new face";
    Pump(300);
    const int settled = counter.m_nPaints;
    Pump(300);
    // Two equal 300 ms windows with no paints between them show that the button and the label
    // stopped repainting each other.
    EXPECT_EQ(counter.m_nPaints, settled) << "button and label do not keep repainting each other";
}
