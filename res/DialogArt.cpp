/*
 * Defines the phase dialog's pictures in the skin store, and gives the question dialogs their
 * gradient backdrop and text colour. Positions on the phase background come from dialog units
 * converted with Arial 7 base units, so frames and labels line up with the template's controls.
 * The channel and thumb pictures share ThumbTop and ThumbSize, so the groove lies under the
 * thumb's centre.
 */
#include "res/DialogArt.h"

#include "platform/ui/CaptionText.h"
#include "platform/ui/DialogUnits.h"
#include "res/FormArt.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

namespace {

// The phase dialog's template is in Arial 7 points (base units 5 by 10 pixels), 324 by 137 units.
constexpr DialogBaseUnits PhaseBaseUnits{5, 10};
// The background takes the template's full size once it is converted to pixels.
const QSize PhaseBackSize = DialogUnitsToPixels(QRect(0, 0, 324, 137), PhaseBaseUnits).size();

// The phase slider's channel and the polarity indicator's: the thumb rides 42 pixels down, between
// the margins the dialog gives each of them.
const QSize PhaseChannelSize(150, 58);
const QSize IndicatorSize(70, 58);
// The thumb's top edge within both channel pictures; the groove is centred at ThumbTop plus half
// the thumb height, which is 49.
constexpr int ThumbTop = 42;
// The slider's travel ends at these margins. For the phase channel the groove runs from x 35 to x
// 101.
constexpr int PhaseMarginLeft = 28, PhaseMarginRight = 42;
// For the indicator the groove runs from x 35 to x 48, which is 70 minus 15 minus 7.
constexpr int IndicatorMarginLeft = 28, IndicatorMarginRight = 15;
const QSize ThumbSize(14, 14);
// The polarity button is wider than its place in the template, so its word reads in full.
const QSize PolarityButtonSize(66, 19);

// The thumbs are drawn on this colour, which the sliders take as transparent.
const QColor ThumbKey(255, 0, 255);

// Families are tried in order, so Latin text takes Arial and Chinese glyphs fall back to
// ChineseFamily. Weight 400 is the normal weight.
QFont PixelFont(int px, int weight = 400)
{
    QFont font;
    font.setFamilies(QStringList{QString::fromLatin1(ArialFamily), QString::fromLatin1(ArialTwinFamily),
                                 QString::fromLatin1(ChineseFamily)});
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Where the controls stand on the background (pixels of template 1137).
QRect PhaseRect(int x, int y, int cx, int cy)
{
    return DialogUnitsToPixels(QRect(x, y, cx, cy), PhaseBaseUnits);
}

} // namespace

void CDialogArt::DefineAll(CSkinStore& store)
{
    store.Define(IDB_PHASE_BACK_ZH, {PhaseBackSize, false, [](QPainter& dc, const QRect& r, bool) { DrawPhaseBackground(dc, r, true); }});
    store.Define(IDB_PHASE_BACK_EN, {PhaseBackSize, false, [](QPainter& dc, const QRect& r, bool) { DrawPhaseBackground(dc, r, false); }});
    store.Define(IDB_PHASE_CHANNEL, {PhaseChannelSize, false, [](QPainter& dc, const QRect& r, bool) {
                                         DrawChannel(dc, r, PhaseMarginLeft, PhaseMarginRight, true);
                                     }});
    store.Define(IDB_PHASE_INDICATOR, {IndicatorSize, false, [](QPainter& dc, const QRect& r, bool) {
                                           DrawChannel(dc, r, IndicatorMarginLeft, IndicatorMarginRight, false);
                                       }});
    const std::pair<UINT, bool> thumbs[] = {{IDB_THUMB_INVERTED_ZH, true}, {IDB_THUMB_NORMAL_ZH, false},
                                            {IDB_THUMB_NORMAL_EN, false}, {IDB_THUMB_INVERTED_EN, true}};
    // A structured binding is copied into the lambda through an init-capture, since the binding
    // itself cannot be captured by name.
    for (const auto& [id, inverted] : thumbs)
        store.Define(id, {ThumbSize, false, [inverted = inverted](QPainter& dc, const QRect& r, bool) { DrawThumb(dc, r, inverted); }});
    struct Face { UINT id; const char* text; int face; };
    const Face faces[] = {
        {IDB_POLARITY_EN, "Normal", CFormArt::Normal}, {IDB_POLARITY_HOT_EN, "Normal", CFormArt::Hot},
        {IDB_POLARITY_INV_EN, "Inverted", CFormArt::Checked}, {IDB_POLARITY_ZH, "正相", CFormArt::Normal},
        {IDB_POLARITY_HOT_ZH, "正相", CFormArt::Hot}, {IDB_POLARITY_INV_ZH, "反相", CFormArt::Checked},
    };
    // Text and face are copied out so each stored lambda owns them once f goes out of scope.
    for (const Face& f : faces) {
        const QString text = QString::fromUtf8(f.text);
        const int face = f.face;
        store.Define(f.id, {PolarityButtonSize, false, [text, face](QPainter& dc, const QRect& r, bool) {
                                DrawPolarityButton(dc, r, text, face);
                            }});
    }
}

void CDialogArt::DrawQuestionBackground(QPainter& dc, const QRect& rect)
{
    // A vertical gradient from the group colour at the top to the panel colour at the bottom.
    QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
    shade.setColorAt(0.0, FormPalette::Group);
    shade.setColorAt(1.0, FormPalette::Panel);
    dc.fillRect(rect, shade);
}

COLORREF CDialogArt::TextRef()
{
    const QColor& c = FormPalette::Text;
    // Converts the form's text colour to a COLORREF for callers that draw with that type.
    return RGB(c.red(), c.green(), c.blue());
}

void CDialogArt::DrawPhaseBackground(QPainter& dc, const QRect& rect, bool chinese)
{
    DrawQuestionBackground(dc, rect);
    dc.setRenderHint(QPainter::Antialiasing);
    // Two framed groups: polarity on the left, phase on the right.
    const QRectF polarity = QRectF(PhaseRect(8, 6, 130, 96)).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF phase = QRectF(PhaseRect(146, 6, 170, 96)).adjusted(0.5, 0.5, -0.5, -0.5);
    // Both groups are inset half a pixel, so the 1-pixel antialiased pen lands on whole pixels.
    for (const QRectF& group : {polarity, phase}) {
        dc.setPen(QPen(FormPalette::Line, 1.0));
        dc.setBrush(FormPalette::Group);
        dc.drawRoundedRect(group, 5.0, 5.0);
    }
    dc.setFont(PixelFont(12, 700));
    dc.setPen(FormPalette::Text);
    const QRect polarityLabel = PhaseRect(12, 17, 56, 12);
    const QRect phaseLabel = PhaseRect(152, 17, 84, 12);
    WriteCaption(dc, polarityLabel, Qt::AlignVCenter | Qt::AlignLeft, chinese ? QString::fromUtf8("极性") : QStringLiteral("Polarity"));
    WriteCaption(dc, phaseLabel, Qt::AlignVCenter | Qt::AlignLeft, chinese ? QString::fromUtf8("相位 (度)") : QStringLiteral("Phase (deg)"));
    // The dark well the phase field's white figures stand on.
    const QRectF well = QRectF(PhaseRect(239, 18, 34, 10)).adjusted(-4, -3, 5, 4);
    // The well is grown beyond the field's converted rectangle, by 4 pixels left, 5 right, 3 above
    // and 4 below.
    dc.setPen(Qt::NoPen);
    dc.setBrush(FormPalette::Text);
    dc.drawRoundedRect(well, 3.0, 3.0);
    // What the indicator's two thumbs mean.
    dc.setFont(PixelFont(11));
    dc.setPen(FormPalette::TextDim);
    WriteCaption(dc, PhaseRect(12, 86, 120, 12), Qt::AlignVCenter | Qt::AlignLeft,
                chinese ? QString::fromUtf8("+ 正相     − 反相") : QStringLiteral("+ normal     − inverted"));
    // The hint spans both groups' combined width below them.
    WriteCaption(dc, PhaseRect(8, 108, 308, 20), Qt::AlignCenter,
                chinese ? QString::fromUtf8("拖动滑块或输入数值, 每步 2 度")
                        : QStringLiteral("Drag the slider or type a value, in steps of 2 degrees"));
}

void CDialogArt::DrawChannel(QPainter& dc, const QRect& rect, int left, int right, bool scale)
{
    dc.fillRect(rect, FormPalette::Group);
    dc.setRenderHint(QPainter::Antialiasing);
    // All three values are in the picture's own pixels. For the phase channel they are y 49, x0 35
    // and x1 101.
    const double y = ThumbTop + ThumbSize.height() / 2.0;
    const double x0 = left + ThumbSize.width() / 2.0;
    const double x1 = rect.width() - right - ThumbSize.width() / 2.0;
    dc.setPen(Qt::NoPen);
    dc.setBrush(FormPalette::Well);
    // The groove is 5 pixels tall and reaches 3 pixels past each end of the travel, so the thumb
    // never overhangs it.
    dc.drawRoundedRect(QRectF(x0 - 3, y - 2.5, x1 - x0 + 6, 5), 2.5, 2.5);
    if (!scale)
        return;
    // The scale: ticks every 90 degrees, figures at 0, 180 and 360.
    dc.setFont(PixelFont(10));
    dc.setPen(QPen(FormPalette::TextDim, 1.0));
    for (int k = 0; k <= 4; ++k) {
        // Five ticks split the travel in quarters. On the phase channel they fall at x 35, 51.5,
        // 68, 84.5 and 101.
        const double x = x0 + (x1 - x0) * k / 4.0;
        dc.drawLine(QPointF(x, y - 9), QPointF(x, y - 5));
        // Only even ticks carry figures, which gives 0, 180 and 360.
        if (k % 2 == 0)
            WriteCaption(dc, QRectF(x - 16, y - 24, 32, 12).toRect(), Qt::AlignCenter, QString::number(k * 90));
    }
}

void CDialogArt::DrawThumb(QPainter& dc, const QRect& rect, bool inverted)
{
    // The key colour fills the corners outside the knob, which the sliders show as transparent.
    dc.fillRect(rect, ThumbKey);
    const QColor face = inverted ? QColor(214, 120, 58) : FormPalette::Accent;
    const QRectF knob = QRectF(rect).adjusted(1, 1, -1, -1);
    dc.setPen(QPen(face.darker(140), 1.0));
    dc.setBrush(face);
    dc.drawRect(knob);
    dc.setPen(QPen(Qt::white, 1.6));
    const QPointF c = knob.center();
    dc.drawLine(QPointF(c.x() - 3, c.y()), QPointF(c.x() + 3, c.y()));
    // A normal thumb gets a plus and an inverted one a minus, matching the hint on the background.
    if (!inverted)
        dc.drawLine(QPointF(c.x(), c.y() - 3), QPointF(c.x(), c.y() + 3));
}

void CDialogArt::DrawPolarityButton(QPainter& dc, const QRect& rect, const QString& text, int face)
{
    dc.setRenderHint(QPainter::Antialiasing);
    // Turns the int into CFormArt's face enum, so the face and its ink come from the form's shared
    // looks.
    const auto look = CFormArt::Face(face);
    CFormArt::DrawFace(dc, rect, look);
    dc.setFont(PixelFont(12, 700));
    dc.setPen(CFormArt::InkOf(look));
    WriteCaption(dc, rect, Qt::AlignCenter, text);
}
