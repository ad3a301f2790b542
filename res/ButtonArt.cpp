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
// The preset bar's buttons fill their 21 by 14 dialog-unit places in the bar's template.
const QSize PresetButtonSize(32, 25);

} // namespace

void CButtonArt::DefineAll(CSkinStore& store)
{
    DefineFaces(store);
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
