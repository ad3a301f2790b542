/*
 * Tests label controls by drawing each one and finding where pixels of a given colour land. InkOf
 * turns a shot into the bounding box of its matching pixels, and the Labels fixture supplies one
 * font label on the harness's top window, on white with the text "Gain". Most tests change the
 * label through its setters and then compare ink boxes or pixels, so nearly every check depends on
 * the shot taken after the change. StaticDrawFlags is checked on its own, as a pure mapping.
 */
#include "ControlHarness.h"

#include "controls/FontStatic.h"
#include "controls/HyLink.h"
#include "controls/MuteStatic.h"
#include "controls/StaticDrawFlags.h"
#include "controls/TransparentStatic.h"

#include <string>

namespace {

constexpr UINT LabelId = 3100;

// The span of columns and rows where pixels of the colour are (near enough), as a rectangle.
QRect InkOf(const QImage& image, QColor colour, int tolerance = 60)
{
    // A null rectangle united with a pixel gives that pixel, so an image with no matching pixel
    // returns an invalid rectangle; tests rely on isValid for "colour absent".
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Distance is the sum of channel differences with alpha ignored: near-white
            // (250,250,250) against white gives 15, under the default 60.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < tolerance)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

class Labels : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_top.m_bNoteAll = true;
        ASSERT_TRUE(m_label.Create(&m_top, LabelId, QRect(10, 10, 240, 40), WS_CHILD | WS_VISIBLE));
        m_label.SetBkColor(RGB(255, 255, 255));
        m_label.SetText("Gain");
    }
    // Each call takes a fresh shot, so the box reflects the latest paint.
    QRect Ink(QColor colour) { return InkOf(Shot(m_label), colour); }

    CFontStatic m_label;
};

} // namespace

TEST_F(Labels, AlignmentLeftWinsAndTheSameColourIgnoresNewFlags)
{
    const QRect centred = Ink(Qt::black);
    ASSERT_TRUE(centred.isValid());
    // The label starts centred: in a 240-wide label the ink lies between x 80 and 160.
    EXPECT_GT(centred.left(), 80);
    EXPECT_LT(centred.right(), 160);

    m_label.SetFontStyle("Arial", 14, RGB(0, 0, 0), CFontStatic::StyleRight);
    m_label.RefreshParentArea();
    // Right style with an unchanged colour leaves the centred box exactly as it was.
    EXPECT_EQ(Ink(Qt::black), centred) << "the same colour leaves the alignment alone";

    m_label.SetAlignLeft(TRUE);
    m_label.RefreshParentArea();
    EXPECT_LT(Ink(Qt::black).left(), 5) << "left wins although the centre flag stays";

    m_label.SetFontStyle("Arial", 14, RGB(0, 0, 255), CFontStatic::StyleRight);
    // With a new colour the right flag applies at last, pushing the ink past x 230.
    EXPECT_GT(Ink(Qt::blue).right(), 230);
}

TEST_F(Labels, ValueWithOffsetAndSuffix)
{
    // The third argument acts as an offset subtracted from the shown value: 75 gives 25 and 20
    // gives -30, each followed by the suffix.
    m_label.SetValueFormat(0, 0, 50, " dB");
    m_label.ShowValue(75);
    EXPECT_EQ(m_label.GetWindowText(), "25 dB");
    m_label.ShowValue(20);
    EXPECT_EQ(m_label.GetWindowText(), "-30 dB");
}

TEST_F(Labels, WordWrapBreaksALongTextOverLines)
{
    m_label.SetText("Output levels follow the master gain of the current input source");
    const QRect single = Ink(Qt::black);
    m_label.SetWordWrap(TRUE);
    m_label.UpdateWindow();
    const QRect wrapped = Ink(Qt::black);
    // More than 8 pixels taller means at least one extra line, while the width stays inside the
    // 240-pixel label.
    EXPECT_GT(wrapped.height(), single.height() + 8) << "a second line";
    EXPECT_LT(wrapped.width(), 241);
}

TEST_F(Labels, BlinkAlternatesRedAndWhiteAndStopsOnTheTextColour)
{
    m_label.SetBkColor(RGB(0, 0, 0));
    m_label.SetTextColor(RGB(0, 0, 255));
    m_label.StartBlink();
    EXPECT_TRUE(Ink(Qt::red).isValid());
    // The blink is timer-driven, so the shot is polled until a near-white pixel appears.
    EXPECT_TRUE(WaitFor([&] { return InkOf(Shot(m_label), QColor(250, 250, 250)).isValid(); }))
        << "the blink timer turns the text near-white";
    m_label.StopBlink();
    EXPECT_FALSE(Ink(Qt::red).isValid());
    EXPECT_TRUE(Ink(Qt::blue).isValid());
}

TEST_F(Labels, TransparentLabelTouchesTheWindowOnlyForANewText)
{
    CTransparentStatic label;
    ASSERT_TRUE(label.Create(&m_top, LabelId + 1, QRect(10, 60, 200, 20), WS_CHILD | WS_VISIBLE));
    label.SetText("Version 1.0");
    EXPECT_EQ(label.GetWindowText(), "Version 1.0");
    label.SetWindowText("changed by the owner");
    // Repeating the earlier text leaves the window text the owner set in between.
    label.SetText("Version 1.0");
    EXPECT_EQ(label.GetWindowText(), "changed by the owner");
}

TEST(StaticDrawFlags, StyleBitsToLayout)
{
    // Each case gives style bits, Qt flags that must all be set, and flags that must all be clear.
    struct Case { DWORD style; int set; int clear; };
    const Case cases[] = {
        {0, Qt::AlignLeft | Qt::TextWordWrap | Qt::TextShowMnemonic, Qt::TextSingleLine},
        {SS_CENTER, Qt::AlignHCenter | Qt::TextWordWrap, 0},
        {SS_RIGHT | SS_NOPREFIX, Qt::AlignRight | Qt::TextWordWrap, Qt::TextShowMnemonic},
        {SS_ENDELLIPSIS, Qt::AlignLeft, Qt::TextWordWrap},
        {SS_CENTERIMAGE, Qt::AlignVCenter | Qt::TextSingleLine, Qt::TextWordWrap | Qt::AlignTop},
    };
    for (const Case& c : cases) {
        const StaticDrawFlags flags = StaticStyleToDrawFlags(c.style);
        // Masking and comparing with the whole set demands every listed bit; the hex style tags
        // any failure.
        EXPECT_EQ(flags.m_nQtFlags & c.set, c.set) << std::hex << c.style;
        EXPECT_EQ(flags.m_nQtFlags & c.clear, 0) << std::hex << c.style;
    }
    EXPECT_TRUE(StaticStyleToDrawFlags(SS_PATHELLIPSIS).m_bPathEllipsis);
    EXPECT_FALSE(StaticStyleToDrawFlags(SS_ENDELLIPSIS).m_bPathEllipsis);
    EXPECT_TRUE(StaticStyleToDrawFlags(SS_ENDELLIPSIS).m_bEllipsis);
}

TEST_F(Labels, LinkLabelHighlightsUnderThePointerAndOpensItsText)
{
    std::vector<std::string> opened;
    // SetOpener returns the previous opener, restored after the click, so opening is recorded
    // instead of performed.
    const CHyLink::Opener saved = CHyLink::SetOpener([&](const std::string& target) { opened.push_back(target); });
    CHyLink link;
    ASSERT_TRUE(link.Create(&m_top, LabelId + 2, QRect(10, 100, 200, 20), WS_CHILD | WS_VISIBLE | SS_NOTIFY));
    link.SetWindowText("www.example.com");
    EXPECT_FALSE(InkOf(Shot(link), Qt::red).isValid());
    Move(link, QPoint(20, 10));
    EXPECT_TRUE(link.IsHovering());
    EXPECT_TRUE(InkOf(Shot(link), Qt::red).isValid());
    // x 300 lies outside the 200-wide link.
    Move(link, QPoint(300, 10));
    EXPECT_FALSE(link.IsHovering()) << "the move outside still reaches the label";
    Click(link, QPoint(20, 10));
    CHyLink::SetOpener(saved);
    EXPECT_EQ(opened, std::vector<std::string>{"www.example.com"});
}

TEST_F(Labels, OnOffLabelShowsEachStateAtOnce)
{
    CMuteStatic mute;
    ASSERT_TRUE(mute.Create(&m_top, LabelId + 3, QRect(10, 130, 60, 24), WS_CHILD | WS_VISIBLE));
    // A new on/off label starts on, dark grey with white text; off turns it light grey with red
    // text.
    EXPECT_EQ(PixelAt(mute, QPoint(1, 1)), QColor(100, 105, 109));
    EXPECT_TRUE(InkOf(Shot(mute), Qt::white).isValid());
    mute.SetOn(0);
    EXPECT_EQ(PixelAt(mute, QPoint(1, 1)), QColor(200, 201, 205));
    EXPECT_TRUE(InkOf(Shot(mute), Qt::red).isValid());
    EXPECT_FALSE(mute.IsOn());
    EXPECT_TRUE(mute.GetStyle() & SS_NOTIFY) << "clicks reach the owner";

    mute.SetTexts("开", "关");
    const QImage chinese = Shot(mute);
    mute.SetLanguage(1);
    mute.UpdateWindow();
    EXPECT_NE(Shot(mute), chinese) << "the words are back to On and OFF";
}
