#include "res/ButtonArt.h"

#include "res/ResourceIds.h"
#include "res/SkinArt.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// Sizes of the pictures.
const QSize PresetButtonSize(44, 28);
const QSize NameFieldSize(260, 26);
const QSize DropSize(80, 22);
const QSize PngKeySize(24, 34);
const QSize GainChannelSize(64, 200);
const QSize ThumbSize(24, 14);

// The gain slider's layout, as its owner sets it: the thumb runs right of the scale, between
// these margins, over the range 0..66 with the largest value at the top.
constexpr int GainTopMargin = 10;
constexpr int GainBottomMargin = 7;
constexpr int GainLeftMargin = 33;
constexpr int GainRange = 66;
// The see-through key colour of the thumbs (their corner pixel).
const QColor ThumbKey(255, 0, 255);

enum PngState { PngIdle, PngHot, PngPressed };

// The pixel row of a gain value on the channel (the slider's own rounding).
int GainRow(int value)
{
    const int travel = GainChannelSize.height() - GainTopMargin - GainBottomMargin - ThumbSize.height();
    const int pos = GainRange - value;
    return GainTopMargin + ThumbSize.height() / 2 + int(std::lround(double(travel) * pos / GainRange));
}

} // namespace

void CButtonArt::DefineAll(CSkinStore& store)
{
    DefineFaces(store);
    DefinePngKeys(store);
    DefineGainSlider(store);
}

void CButtonArt::DefineFaces(CSkinStore& store)
{
    store.Define(IDB_PRESET_BUTTON, {PresetButtonSize, false, [](QPainter& dc, const QRect& rect, bool) {
                     CSkinArt::DrawPanel(dc, rect, SkinPalette::Face, SkinPalette::Edge);
                 }});
    store.Define(IDB_PRESET_BUTTON_HOT, {PresetButtonSize, false, [](QPainter& dc, const QRect& rect, bool) {
                     CSkinArt::DrawPanel(dc, rect, SkinPalette::AccentDeep, SkinPalette::Accent);
                 }});
    // The name field is a sunken light panel: its caption is dark blue on it.
    store.Define(IDB_PRESET_NAME_FIELD, {NameFieldSize, false, [](QPainter& dc, const QRect& rect, bool) {
                     CSkinArt::DrawPanel(dc, rect, QColor(0xE4, 0xE8, 0xEE), SkinPalette::Edge);
                 }});
    store.Define(IDB_PRESET_NAME_FIELD_CHECKED, {NameFieldSize, false, [](QPainter& dc, const QRect& rect, bool) {
                     CSkinArt::DrawPanel(dc, rect, QColor(0xCF, 0xE6, 0xF2), SkinPalette::Accent);
                 }});
    store.Define(IDB_DELAY_UNIT_DROP, {DropSize, false, [](QPainter& dc, const QRect& rect, bool) {
                     DrawDropFace(dc, rect, false);
                 }});
    store.Define(IDB_DELAY_UNIT_DROP_HOT, {DropSize, false, [](QPainter& dc, const QRect& rect, bool) {
                     DrawDropFace(dc, rect, true);
                 }});
}

// A panel with a downward arrow in the 20 pixels the caption leaves free on the right.
void CButtonArt::DrawDropFace(QPainter& dc, const QRect& rect, bool hot)
{
    CSkinArt::DrawPanel(dc, rect, hot ? SkinPalette::FaceHot : SkinPalette::Face,
                        hot ? SkinPalette::Accent : SkinPalette::Edge);
    const QRectF zone(rect.right() - 18, rect.top() + 1, 16, rect.height() - 2);
    dc.setPen(QPen(SkinPalette::Edge, 1.0));
    dc.drawLine(QPointF(zone.left() - 0.5, zone.top() + 3), QPointF(zone.left() - 0.5, zone.bottom() - 3));
    const QPointF c = zone.center();
    const QPolygonF arrow{{c.x() - 4, c.y() - 2}, {c.x() + 4, c.y() - 2}, {c.x(), c.y() + 3}};
    dc.setPen(Qt::NoPen);
    dc.setBrush(hot ? SkinPalette::Accent.lighter(140) : SkinPalette::Text);
    dc.drawPolygon(arrow);
}

void CButtonArt::DefinePngKeys(CSkinStore& store)
{
    const UINT ids[] = {IDP_OUTPUT_KEY, IDP_OUTPUT_KEY_HOT, IDP_OUTPUT_KEY_PRESSED};
    for (int state = PngIdle; state <= PngPressed; ++state)
        store.Define(ids[state], {PngKeySize, false, [state](QPainter& dc, const QRect& rect, bool) {
                                      DrawPngKey(dc, rect, state);
                                  }});
}

// A rounded key with soft transparent corners and a lamp that lights when hot or pressed.
void CButtonArt::DrawPngKey(QPainter& dc, const QRect& rect, int state)
{
    const QRectF body = QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor face = state == PngPressed ? SkinPalette::FacePressed : state == PngHot ? SkinPalette::FaceHot
                                                                                         : SkinPalette::Face;
    dc.setPen(QPen(state == PngIdle ? SkinPalette::Edge : SkinPalette::Accent, 1.0));
    dc.setBrush(face);
    dc.drawRoundedRect(body, 5.0, 5.0);
    const QRectF lamp(body.center().x() - 4, body.top() + 5, 8, 8);
    dc.setPen(Qt::NoPen);
    dc.setBrush(state == PngIdle ? SkinPalette::TextDim : SkinPalette::Accent.lighter(state == PngPressed ? 100 : 130));
    dc.drawEllipse(lamp);
    dc.setPen(QPen(state == PngIdle ? SkinPalette::TextDim : SkinPalette::Text, 1.5));
    for (int i = 0; i < 3; ++i) {
        const double y = body.bottom() - 7 - i * 4;
        dc.drawLine(QPointF(body.left() + 6, y), QPointF(body.right() - 6, y));
    }
}

void CButtonArt::DefineGainSlider(CSkinStore& store)
{
    store.Define(IDB_GAIN_CHANNEL, {GainChannelSize, true, [](QPainter& dc, const QRect& rect, bool chinese) {
                     DrawGainChannel(dc, rect, chinese);
                 }});
    store.Define(IDB_GAIN_THUMB, {ThumbSize, false, [](QPainter& dc, const QRect& rect, bool) {
                     DrawThumb(dc, rect, false);
                 }});
    store.Define(IDB_THUMB_ACTIVE, {ThumbSize, false, [](QPainter& dc, const QRect& rect, bool) {
                     DrawThumb(dc, rect, true);
                 }});
}

// The scale on the left (+6, 0, -20, -40 dB and off), the groove on the right where the thumb runs.
void CButtonArt::DrawGainChannel(QPainter& dc, const QRect& rect, bool chinese)
{
    dc.fillRect(rect, SkinPalette::FaceLow);
    const double grooveX = GainLeftMargin + ThumbSize.width() / 2.0;
    const QRectF groove(grooveX - 2, GainRow(GainRange), 4, GainRow(0) - GainRow(GainRange));
    dc.setPen(QPen(SkinPalette::Edge, 1.0));
    dc.setBrush(SkinPalette::FacePressed);
    dc.drawRoundedRect(groove, 2.0, 2.0);
    struct Mark
    {
        int value;
        QString text;
    };
    const Mark marks[] = {{66, "6"}, {60, "0"}, {40, "-20"}, {20, "-40"},
                          {0, chinese ? QString::fromUtf8("关闭") : QString("OFF")}};
    dc.setFont(ArialCellFont(11));
    for (const Mark& mark : marks) {
        const int y = GainRow(mark.value);
        dc.setPen(QPen(mark.value == 60 ? SkinPalette::Accent : SkinPalette::TextDim, 1.0));
        dc.drawLine(QPointF(GainLeftMargin - 5, y + 0.5), QPointF(GainLeftMargin - 1, y + 0.5));
        dc.setPen(SkinPalette::Text);
        dc.drawText(QRect(1, y - 7, GainLeftMargin - 7, 14), Qt::AlignRight | Qt::AlignVCenter, mark.text);
    }
}

// A flat grip on the key colour, without smoothing so no edge pixel mixes with the key.
void CButtonArt::DrawThumb(QPainter& dc, const QRect& rect, bool active)
{
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.fillRect(rect, ThumbKey);
    const QRect grip = rect.adjusted(0, 1, -1, -2);
    dc.setPen(active ? SkinPalette::Accent.lighter(130) : SkinPalette::Edge.lighter(150));
    dc.setBrush(active ? SkinPalette::AccentDeep : SkinPalette::FaceHot);
    dc.drawRect(grip);
    dc.setPen(active ? SkinPalette::Text : SkinPalette::TextDim);
    const int mid = grip.center().y();
    dc.drawLine(grip.left() + 4, mid, grip.right() - 4, mid);
}
