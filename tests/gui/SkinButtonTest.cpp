/*
 * Checks the skinned button control inside a parent window harness. It covers the region built
 * from a mask picture, the picture shown for each mouse and check state, tiled drawing, radio and
 * check-box behaviour, double clicks and the hold timer. SetUp defines three solid 40x20 pictures,
 * one colour per state, and Make creates a visible child button skinned with them, so Face can
 * tell which picture was drawn from one pixel. SetUp also sets m_bNoteAll on the parent, and tests
 * read its noted messages back through Of.
 */
#include "ControlHarness.h"

#include "controls/SysColors.h"
#include "controls/xSkinButton.h"
#include "platform/ui/ColorRef.h"

#include <QMouseEvent>

#include <cstring>
#include <memory>

namespace {

// The enum numbers the picture ids consecutively from NormalId: the three state faces, then the
// mask, then the tile picture.
enum : UINT { NormalId = 62001, DownId, OverId, MaskId, TileId };
// The three colours differ in every channel, so a single sampled pixel shows which state picture
// was drawn.
const QColor NormalColour(200, 0, 0), DownColour(0, 0, 200), OverColour(0, 200, 0);
constexpr UINT FirstId = 1500;

// Builds a mask from text rows, '#' black and any other character white; width is taken from the
// first row, so there must be at least one row and every row must be at least that long.
QImage MaskOf(const std::vector<const char*>& rows)
{
    QImage mask(int(std::strlen(rows[0])), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            mask.setPixel(x, y, rows[y][x] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return mask;
}

class SkinButton : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_top.m_bNoteAll = true;
        Solid(NormalId, QSize(40, 20), NormalColour);
        Solid(DownId, QSize(40, 20), DownColour);
        Solid(OverId, QSize(40, 20), OverColour);
    }
    std::unique_ptr<CxSkinButton> Make(UINT id, DWORD style, QRect rect = QRect(20, 20, 40, 20))
    {
        auto button = std::make_unique<CxSkinButton>();
        EXPECT_TRUE(button->Create(&m_top, id, rect, WS_CHILD | WS_VISIBLE | style));
        button->SetSkin(NormalId, DownId, OverId, 0, 0, 0);
        return button;
    }
    // Samples column 20, row 3, which lies inside the default 40x20 rectangle and inside any face
    // picture drawn there.
    static QColor Face(CxSkinButton& b) { return PixelAt(b, QPoint(20, 3)); }
};

} // namespace

TEST(SkinButtonRegion, RunsPerRowFromTheMask)
{
    // With white as the colour left out, each run of black pixels becomes a one-pixel-high
    // rectangle: row 0 gives x 2..3, row 1 gives x 0 and x 3, and row 2 gives nothing.
    const QRegion region = CxSkinButton::CreateRgnFromBitmap(MaskOf({"..##", "#..#", "...."}), qRgb(255, 255, 255));
    EXPECT_EQ(region, QRegion(2, 0, 2, 1) + QRegion(0, 1, 1, 1) + QRegion(3, 1, 1, 1))
        << "a run on the last column reaches the right edge and does not spill into the next row";
    // A mask with no black pixels and a null image both give an empty region.
    EXPECT_TRUE(CxSkinButton::CreateRgnFromBitmap(MaskOf({"....", "...."}), qRgb(255, 255, 255)).isEmpty());
    EXPECT_TRUE(CxSkinButton::CreateRgnFromBitmap(QImage(), qRgb(255, 255, 255)).isEmpty());
}

TEST_F(SkinButton, FacesByStateAndTheButtonColourWithoutAPicture)
{
    auto button = Make(FirstId, 0);
    EXPECT_EQ(Face(*button), NormalColour);
    // Moving over the button switches it to the over picture and pressing switches it to the down
    // picture; the release restores a resting state before the skin changes.
    Move(*button, QPoint(10, 10));
    EXPECT_EQ(Face(*button), OverColour);
    Press(*button, QPoint(10, 10));
    EXPECT_EQ(Face(*button), DownColour);
    Release(*button, QPoint(10, 10));
    // Id 59999 names no picture, so the button is expected to fill with the system button-face
    // colour.
    button->SetSkin(59999, 0, 0, 0, 0, 0);
    EXPECT_EQ(Face(*button), ColorFromRef(SysBtnFace)) << "an unknown picture draws the face colour";
}

TEST_F(SkinButton, MaskShapesTheButtonAndShowsThePictureInside)
{
    // An 8x4 mask whose corner pairs in the top and bottom rows are white, giving a rounded shape.
    Picture(MaskId, MaskOf({"..####..", "########", "########", "..####.."}));
    auto button = Make(FirstId, 0, QRect(20, 20, 8, 4));
    button->SetSkin(NormalId, DownId, OverId, 0, 0, MaskId, CxSkinButton::DrawNormal);
    // Rows 1 and 2 are all black, so the bounding box spans the whole mask; (0,0) is a white
    // corner and (3,0) falls in row 0's black run.
    EXPECT_EQ(button->GetRegion().boundingRect(), QRect(0, 0, 8, 4));
    EXPECT_FALSE(button->GetRegion().contains(QPoint(0, 0)));
    EXPECT_TRUE(button->GetRegion().contains(QPoint(3, 0)));
    // The region is applied as the widget's mask as well as being kept by the button.
    EXPECT_EQ(button->GetSafeHwnd()->mask(), button->GetRegion());
    EXPECT_EQ(PixelAt(*button, QPoint(3, 1)), NormalColour);

    // Replacing the picture under MaskId and calling SetSkin again rebuilds the region from the
    // new, all-white mask.
    Picture(MaskId, MaskOf({"....", "...."}));
    button->SetSkin(NormalId, DownId, OverId, 0, 0, MaskId);
    EXPECT_TRUE(button->GetRegion().isEmpty());
    EXPECT_FALSE(button->GetSafeHwnd()->mask().intersects(button->GetSafeHwnd()->rect()))
        << "an all-white mask leaves nothing of the button visible";
}

TEST_F(SkinButton, OutOfRangeDrawModeTilesAndNegativeMarginIsZero)
{
    QImage stripes(2, 1, QImage::Format_RGB32);
    stripes.setPixel(0, 0, qRgb(255, 0, 0));
    stripes.setPixel(1, 0, qRgb(0, 0, 255));
    Picture(TileId, stripes);
    auto button = Make(FirstId, 0);
    // Draw mode 7 is outside the named modes and the margin is -4; the test expects 1:1 tiling
    // from x 0, so x 10 lands on the stripe's red column and x 11 on its blue one.
    button->SetSkin(TileId, TileId, TileId, 0, 0, 0, 7, 0, -4);
    EXPECT_EQ(PixelAt(*button, QPoint(10, 5)), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(*button, QPoint(11, 5)), QColor(0, 0, 255)) << "tiled at 1:1";
}

TEST_F(SkinButton, RadioCheckClearsTheOthersOfItsGroupOnly)
{
    // WS_GROUP starts a group, so a, b and c make one group and other starts a second.
    auto a = Make(FirstId, BS_AUTORADIOBUTTON | WS_GROUP, QRect(0, 0, 40, 20));
    auto b = Make(FirstId + 1, BS_AUTORADIOBUTTON, QRect(0, 30, 40, 20));
    auto c = Make(FirstId + 2, BS_AUTORADIOBUTTON, QRect(0, 60, 40, 20));
    auto other = Make(FirstId + 3, BS_AUTORADIOBUTTON | WS_GROUP, QRect(0, 90, 40, 20));
    ASSERT_EQ(b->GetCheckMode(), CxSkinButton::ModeRadio);
    a->SendMessage(BM_SETCHECK, TRUE);
    other->SendMessage(BM_SETCHECK, TRUE);
    // Pump lets posted messages run, so any effect of a check on the rest of the group has arrived
    // before the next step.
    Pump(50);
    c->SendMessage(BM_SETCHECK, FALSE);
    Pump(50);
    EXPECT_TRUE(a->GetCheck()) << "clearing a check posts nothing";

    Click(*b, QPoint(10, 10));
    // The other buttons of the group are unchecked after the click returns, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return !a->GetCheck(); }));
    EXPECT_TRUE(b->GetCheck());
    EXPECT_FALSE(c->GetCheck());
    EXPECT_TRUE(other->GetCheck()) << "another group keeps its check";
    EXPECT_EQ(Face(*b), DownColour) << "a checked button shows its down picture";
}

TEST_F(SkinButton, PushButtonNeverChecksAndCheckBoxToggles)
{
    auto push = Make(FirstId, 0);
    // A push button ignores BM_SETCHECK and keeps reporting 0.
    push->SendMessage(BM_SETCHECK, TRUE);
    EXPECT_EQ(push->SendMessage(BM_GETCHECK), 0);

    auto box = Make(FirstId + 1, BS_AUTOCHECKBOX, QRect(100, 20, 40, 20));
    ASSERT_EQ(box->GetCheckMode(), CxSkinButton::ModeCheckBox);
    Click(*box, QPoint(10, 10));
    EXPECT_EQ(box->SendMessage(BM_GETCHECK), 1);
    Click(*box, QPoint(10, 10));
    EXPECT_EQ(box->SendMessage(BM_GETCHECK), 0);
    // The key goes to the button's widget, which needs keyboard focus for the toggle to happen.
    QTest::keyClick(box->GetSafeHwnd(), Qt::Key_Space);
    EXPECT_EQ(box->SendMessage(BM_GETCHECK), 1) << "space toggles too";
}

TEST_F(SkinButton, DoubleClickCountsAsTwoPresses)
{
    auto push = Make(FirstId, 0);
    QWidget* widget = push->GetSafeHwnd();
    Click(*push, QPoint(10, 10));
    // The second press of a double click arrives as the double-click event, then its release.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(10, 10), widget->mapToGlobal(QPointF(10, 10)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &second);
    Release(*push, QPoint(10, 10));
    // One Click plus the double-click event and its release must give exactly two WM_COMMAND
    // notes, the second carrying the control id in its low word.
    const auto clicks = m_top.Of(WM_COMMAND);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(LOWORD(clicks[1].m_wParam), FirstId);
}

TEST_F(SkinButton, HoldingPostsTheTimerValueUntilRelease)
{
    auto push = Make(FirstId, 0);
    // 77 is the value each tick is expected to carry; the wait for two ticks shows the posting
    // repeats while the button is held.
    push->EnableTimerPost(77);
    Press(*push, QPoint(10, 10));
    ASSERT_TRUE(WaitFor([&] { return m_top.Of(WM_SKINBUTTON_TIMER).size() >= 2; }));
    Release(*push, QPoint(10, 10));
    const size_t atRelease = m_top.Of(WM_SKINBUTTON_TIMER).size();
    // Three hold periods after the release must add no tick to the count taken at release.
    Pump(3 * CxSkinButton::HoldPeriod);
    const auto ticks = m_top.Of(WM_SKINBUTTON_TIMER);
    EXPECT_EQ(ticks.size(), atRelease);
    for (const auto& tick : ticks)
        EXPECT_EQ(tick, (Heard{WM_SKINBUTTON_TIMER, FirstId, 77, false}));
}
