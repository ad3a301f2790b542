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
const QSize PngKeySize(24, 34);

enum PngState { PngIdle, PngHot, PngPressed };

} // namespace

void CButtonArt::DefineAll(CSkinStore& store)
{
    DefineFaces(store);
    DefinePngKeys(store);
}

void CButtonArt::DefineFaces(CSkinStore& store)
{
    store.Define(IDB_PRESET_BUTTON, {PresetButtonSize, false, [](QPainter& dc, const QRect& rect, bool) {
                     CSkinArt::DrawPanel(dc, rect, SkinPalette::Face, SkinPalette::Edge);
                 }});
    store.Define(IDB_PRESET_BUTTON_HOT, {PresetButtonSize, false, [](QPainter& dc, const QRect& rect, bool) {
                     CSkinArt::DrawPanel(dc, rect, SkinPalette::AccentDeep, SkinPalette::Accent);
                 }});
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
