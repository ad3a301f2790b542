/*
 * Tests the picture button: its size comes from the normal picture, and its look moves between the
 * normal, hover, pressed and checked pictures. A second set shows while the interface is Chinese,
 * and pictures come from the skin store drawn only when a look first shows. Transparent or missing
 * pictures let the parent show, partner buttons light, and mouse-move notices are sent. SetUp
 * defines seven solid 64 x 32 pictures. Make creates a button with the normal, hover and pressed
 * pictures and the pressed one for every checked look. Seen reads what the parent shows over the
 * button, so transparency counts.
 */
#include "controls/BtnPng.h"

#include "ControlHarness.h"

#include <QObject>
#include <QPainter>

#include <map>
#include <memory>
#include <utility>

namespace {

constexpr UINT Normal = 7106, Hover = 7107, Pressed = 7108;
constexpr UINT ZhNormal = 9906, ZhHover = 9907, ZhPressed = 9908, Other = 9909, NoSuch = 9999;
const QColor NormalColour(200, 0, 0), HoverColour(0, 200, 0), PressedColour(0, 0, 200);
const QColor ZhColour(200, 200, 0), OtherColour(0, 200, 200);
// The colour the tests expect from the parent where the button draws nothing.
const QColor Background(1, 2, 3);

// Counts the paints a widget gets.
struct PaintCounter : QObject
{
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Counts paint events only, and returning false lets the widget still paint them.
        m_nPaints += e->type() == QEvent::Paint;
        return false;
    }
    int m_nPaints = 0;
};

class PngTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        const QSize size(64, 32);
        Solid(Normal, size, NormalColour);
        Solid(Hover, size, HoverColour);
        Solid(Pressed, size, PressedColour);
        Solid(ZhNormal, size, ZhColour);
        Solid(ZhHover, size, ZhColour);
        Solid(ZhPressed, size, ZhColour);
        Solid(Other, size, OtherColour);
    }
    void Make(CBtnPng& button, UINT id, QPoint at = QPoint(30, 30))
    {
        // The 10 x 10 rectangle is replaced by the normal picture's size once pictures are given.
        ASSERT_TRUE(button.Create(&m_top, id, QRect(at, QSize(10, 10)), WS_CHILD | WS_VISIBLE));
        button.SetImages(Normal, Hover, Pressed);
        button.SetCheckedImages(Pressed, Pressed, Pressed);
    }
    // What the dialog shows at a point of the button.
    QColor Seen(CBtnPng& button, QPoint at = QPoint(2, 2))
    {
        const QRect where = button.GetSafeHwnd()->geometry();
        // Grabs the parent over the button's area, so the result is what a user sees, including
        // any parent showing through.
        return m_top.GetSafeHwnd()->grab(where).toImage().pixelColor(at);
    }
    CBtnPng m_button;
};

TEST_F(PngTest, TheNormalPictureGivesTheSizeAndRaisesTheButton)
{
    CWnd sibling;
    ASSERT_TRUE(sibling.Create(&m_top, 1, QRect(20, 20, 100, 100), WS_CHILD | WS_VISIBLE));
    Make(m_button, 200);
    sibling.GetSafeHwnd()->raise();
    m_button.SetImages(Normal, Hover, Pressed);
    // Setting the pictures both sizes the button to 64 x 32 and raises it back over the sibling.
    EXPECT_EQ(m_button.GetSafeHwnd()->geometry(), QRect(30, 30, 64, 32));
    EXPECT_EQ(m_top.GetSafeHwnd()->childAt(40, 40), m_button.GetSafeHwnd());
}

TEST_F(PngTest, TheHoverLookComesWhenThePointerRestsAndPressAndCheckLooksFollow)
{
    Make(m_button, 200);
    EXPECT_EQ(Seen(m_button), NormalColour);
    Move(m_button, QPoint(5, 5));
    // Right after the move the look is still normal; hover comes only once the pointer has rested.
    EXPECT_EQ(Seen(m_button), NormalColour);
    ASSERT_TRUE(WaitFor([&] { return Seen(m_button) == HoverColour; }));
    Press(m_button, QPoint(5, 5));
    EXPECT_EQ(Seen(m_button), PressedColour);
    Release(m_button, QPoint(5, 5));
    MoveHeld(m_button, QPoint(200, 5));
    EXPECT_EQ(Seen(m_button), NormalColour);
    m_button.SetCheck(1);
    // A checked button shows the pressed picture given for checked looks.
    EXPECT_EQ(Seen(m_button), PressedColour);
}

TEST_F(PngTest, TheSecondSetShowsWhileChineseWithoutReloading)
{
    Make(m_button, 200);
    m_button.SetSixImages(ZhNormal, ZhHover, ZhPressed, ZhPressed, ZhPressed, ZhPressed);
    EXPECT_EQ(Seen(m_button), NormalColour);
    UiChinese = 1;
    // Redraw alone switches sets, so both sets are held already loaded.
    m_button.Redraw();
    EXPECT_EQ(Seen(m_button), ZhColour);
    UiChinese = 0;
    m_button.Redraw();
    EXPECT_EQ(Seen(m_button), NormalColour);
}

TEST_F(PngTest, PicturesGivenAfterTheFirstPaintDoNotChangeIt)
{
    Make(m_button, 200);
    EXPECT_EQ(Seen(m_button), NormalColour);
    // Pictures given after the first paint are ignored.
    m_button.SetImages(Other, Other, Other);
    EXPECT_EQ(Seen(m_button), NormalColour);
}

// A button told its pictures takes the normal one's size at once but draws a look's picture only
// when it first shows that look, so the looks a user never brings up are never drawn.
TEST_F(PngTest, ALooksPictureIsDrawnWhenTheButtonFirstShowsIt)
{
    constexpr UINT Idle = 61201, Hot = 61202, Down = 61203, Zh = 61204, Grey = 61205;
    // The store keeps the recipes beyond the test, so the counts live as long as they.
    const auto draws = std::make_shared<std::map<UINT, int>>();
    const std::pair<UINT, QColor> faces[] = {
        {Idle, NormalColour}, {Hot, HoverColour}, {Down, PressedColour}, {Zh, ZhColour}, {Grey, OtherColour}};
    for (const auto& face : faces) {
        const UINT id = face.first;
        const QColor colour = face.second;
        CSkinStore::Instance().Define(id, {QSize(48, 20), false, [draws, id, colour](QPainter& dc, const QRect& r, bool) {
                                               ++(*draws)[id];
                                               dc.fillRect(r, colour);
                                           }});
    }
    ASSERT_TRUE(m_button.Create(&m_top, 200, QRect(30, 30, 10, 10), WS_CHILD | WS_VISIBLE));
    m_button.SetImages(Idle, Hot, Down);
    m_button.SetCheckedImages(Down, Down, Down);
    m_button.SetTwoImages(Grey, Grey);
    m_button.SetSixImages(Zh, Zh, Zh, Zh, Zh, Zh);
    // The size is known from the store's definition before any recipe runs.
    EXPECT_EQ(m_button.GetSafeHwnd()->size(), QSize(48, 20));
    EXPECT_EQ(*draws, (std::map<UINT, int>{}));
    EXPECT_EQ(Seen(m_button), NormalColour);
    EXPECT_EQ(*draws, (std::map<UINT, int>{{Idle, 1}}));
    Move(m_button, QPoint(5, 5));
    ASSERT_TRUE(WaitFor([&] { return Seen(m_button) == HoverColour; }));
    Press(m_button, QPoint(5, 5));
    EXPECT_EQ(Seen(m_button), PressedColour);
    Release(m_button, QPoint(5, 5));
    // The disabled, checked and Chinese looks never showed, so their recipes were never called.
    EXPECT_EQ(*draws, (std::map<UINT, int>{{Idle, 1}, {Hot, 1}, {Down, 1}}));
}

// What each look shows is fixed at the first paint, each picture in the language it was given in,
// for the looks first shown later too: pictures given afterwards and a language switch change none.
TEST_F(PngTest, LooksFirstShownLaterKeepThePicturesTheyHadAtTheFirstPaint)
{
    constexpr UINT Worded = 61211, HotWorded = 61212;
    const std::pair<UINT, QColor> faces[] = {{Worded, NormalColour}, {HotWorded, HoverColour}};
    for (const auto& face : faces) {
        const QColor english = face.second;
        CSkinStore::Instance().Define(face.first, {QSize(48, 20), true, [english](QPainter& dc, const QRect& r, bool chinese) {
                                                       dc.fillRect(r, chinese ? ZhColour : english);
                                                   }});
    }
    ASSERT_TRUE(m_button.Create(&m_top, 200, QRect(30, 30, 10, 10), WS_CHILD | WS_VISIBLE));
    m_button.SetImages(Worded, HotWorded, HotWorded);
    EXPECT_EQ(Seen(m_button), NormalColour);
    UiChinese = 1;
    // New pictures and the switch to Chinese come after the first paint, so the hover look still
    // uses the English drawing of HotWorded.
    m_button.SetImages(Other, Other, Other);
    Move(m_button, QPoint(5, 5));
    ASSERT_TRUE(WaitFor([&] { return Seen(m_button) != NormalColour; }));
    EXPECT_EQ(Seen(m_button), HoverColour);
}

TEST_F(PngTest, TransparentPartsAndMissingPicturesShowTheParent)
{
    QImage half(64, 32, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            half.setPixelColor(x, y, OtherColour);
    Picture(Normal, half);
    Make(m_button, 200);
    // The left half is transparent, so the parent shows there; the right half shows the picture.
    EXPECT_EQ(Seen(m_button, QPoint(5, 5)), Background);
    EXPECT_EQ(Seen(m_button, QPoint(40, 5)), OtherColour);
    CBtnPng missing;
    ASSERT_TRUE(missing.Create(&m_top, 201, QRect(200, 30, 40, 40), WS_CHILD | WS_VISIBLE));
    missing.SetImages(NoSuch, NoSuch, NoSuch);
    EXPECT_EQ(Seen(missing), Background);
    // With no picture loaded, the button keeps the size it was created with.
    EXPECT_EQ(missing.GetSafeHwnd()->size(), QSize(40, 40));
}

TEST_F(PngTest, PartnersLightOnlyWhileUncheckedAndHidingForgetsThem)
{
    CBtnPng partner;
    Make(m_button, 200);
    Make(partner, 201, QPoint(200, 30));
    m_button.SetPartners(&partner, nullptr);
    Move(m_button, QPoint(1, 1));
    // Two moves are made, so the pointer both enters and then rests inside the button.
    Move(m_button, QPoint(5, 5));
    ASSERT_TRUE(WaitFor([&] { return Seen(partner) == HoverColour; }));
    Move(m_button, QPoint(300, 5));
    EXPECT_EQ(Seen(partner), NormalColour);
    m_button.SetCheck(1);
    Move(m_button, QPoint(6, 6));
    ASSERT_TRUE(WaitFor([&] { return Seen(m_button) == PressedColour; })) << Seen(m_button).name().toStdString();
    Pump(50);
    // While the button is checked, its partner stays normal under the pointer.
    EXPECT_EQ(Seen(partner), NormalColour);
    m_button.SetCheck(0);
    m_button.ShowWindow(SW_HIDE);
    // Hiding the button drops its partners, so after it shows again a rest no longer lights the
    // partner.
    m_button.ShowWindow(SW_SHOW);
    Move(m_button, QPoint(7, 7));
    Pump(50);
    EXPECT_EQ(Seen(partner), NormalColour);
}

TEST_F(PngTest, SettingTheSameCheckDoesNotRepaintAndMovesAreSentWhenAsked)
{
    Make(m_button, 200);
    EXPECT_EQ(Seen(m_button), NormalColour);
    Pump(50);
    PaintCounter counter;
    m_button.GetSafeHwnd()->installEventFilter(&counter);
    m_button.SetCheck(0);
    Pump(30);
    // Setting the check state it already has causes no paint.
    EXPECT_EQ(counter.m_nPaints, 0);
    m_button.SetCheck(1);
    ASSERT_TRUE(WaitFor([&] { return counter.m_nPaints > 0; }));
    m_button.GetSafeHwnd()->removeEventFilter(&counter);

    m_top.m_listen = {WM_CTRL_MOUSEMOVE};
    Move(m_button, QPoint(3, 3));
    m_button.SetMarkFlag(TRUE);
    Move(m_button, QPoint(4, 3));
    // A repeated move to the same point sends no second notice, so one notice is expected, sent,
    // with the button's id 200.
    Move(m_button, QPoint(4, 3));
    ASSERT_EQ(m_top.m_heard.size(), 1u);
    EXPECT_EQ(m_top.m_heard[0].m_lParam, 200);
    EXPECT_TRUE(m_top.m_heard[0].m_bSent);
    m_button.SetUserValue(17);
    EXPECT_EQ(m_button.GetUserValue(), 17);
}

} // namespace
