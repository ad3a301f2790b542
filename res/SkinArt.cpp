/*
 * Puts every built-in image into the skin store and supplies the drawing steps that other art
 * shares. DefineAll defines the step button here, then hands the store to each art class in turn.
 * Define replaces any recipe already held for an id, so if two classes used one id, the later call
 * would win. DrawPanel gives a gradient panel with a rounded edge, and DrawArrow gives a filled
 * triangle. The step button uses both, with a down zone at its left end and an up zone at its
 * right.
 */
#include "res/SkinArt.h"

#include "res/DelayArt.h"
#include "res/DialogArt.h"
#include "res/FormArt.h"
#include "res/GainArt.h"
#include "res/OutputPageArt.h"
#include "res/GraphArt.h"
#include "res/InputArt.h"
#include "res/LineToggleArt.h"
#include "res/InputPageArt.h"
#include "res/LevelDelayArt.h"
#include "res/PanelArt.h"
#include "res/PresetPanelArt.h"
#include "res/RolePlanArt.h"
#include "res/ButtonArt.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"
#include "res/StripArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// The step button's face: the size of a delay field, and its states in image order.
const QSize StepButtonSize(110, 24);

// The values index the ids array in DefineStepButton.
enum StepState { StepInactive, StepDownHot, StepActive, StepUpHot };
// A zone is width / 5.5, so the 110 px button gets a 20 px zone at each end.
constexpr double StepZoneDivisor = 5.5;

} // namespace

void CSkinArt::DefineAll(CSkinStore& store)
{
    // The store also calls this from its constructor, so every class's recipes exist before any
    // image is asked for.
    DefineStepButton(store);
    CFormArt::DefineAll(store);
    CPanelArt::DefineAll(store);
    CButtonArt::DefineAll(store);
    CGraphArt::DefineAll(store);
    CGainArt::DefineAll(store);
    CDelayArt::DefineAll(store);
    COutputPageArt::DefineAll(store);
    CDialogArt::DefineAll(store);
    CStripArt::DefineAll(store);
    CRolePlanArt::DefineAll(store);
    CInputArt::DefineAll(store);
    CLineToggleArt::DefineAll(store);
    CLevelDelayArt::DefineAll(store);
    CInputPageArt::DefineAll(store);
    CPresetPanelArt::DefineAll(store);
}

void CSkinArt::DrawPanel(QPainter& dc, const QRectF& rect, const QColor& face, const QColor& edge)
{
    // The vertical gradient runs from the face lightened by 12 % at the top to the face darkened
    // by 12 % at the bottom.
    QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
    shade.setColorAt(0.0, face.lighter(112));
    shade.setColorAt(1.0, face.darker(112));
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    dc.setPen(QPen(edge, 1.0));
    dc.setBrush(shade);
    dc.drawRoundedRect(inner, 3.0, 3.0);
}

void CSkinArt::DrawArrow(QPainter& dc, const QRectF& zone, bool pointsRight, const QColor& color)
{
    const QPointF c = zone.center();
    // For the step button's 19 × 22 zones, half is 19 × 0.22 = 4.18, so the triangle spans about
    // 8.4 px each way.
    const double half = std::min(zone.width(), zone.height()) * 0.22;
    // The tip lies half to the pointing side of the centre, and both base corners lie half to the
    // other side.
    const double tip = pointsRight ? half : -half;
    const QPolygonF arrow{{c.x() + tip, c.y()}, {c.x() - tip, c.y() - half}, {c.x() - tip, c.y() + half}};
    dc.setPen(Qt::NoPen);
    dc.setBrush(color);
    dc.drawPolygon(arrow);
}

void CSkinArt::DefineStepButton(CSkinStore& store)
{
    const UINT ids[] = {IDB_STEP_INACTIVE, IDB_STEP_DOWN_HOT, IDB_STEP_ACTIVE, IDB_STEP_UP_HOT};
    // All four recipes are single-language, since the button carries no text.
    for (int state = StepInactive; state <= StepUpHot; ++state)
        store.Define(ids[state], {StepButtonSize, false, [state](QPainter& dc, const QRect& rect, bool) {
                                      DrawStepButton(dc, rect, state);
                                  }});
}

void CSkinArt::DrawStepButton(QPainter& dc, const QRect& rect, int state)
{
    // Every state but StepInactive counts as active, so both hot states draw on the active face
    // and edge.
    const bool active = state != StepInactive;
    DrawPanel(dc, rect, active ? SkinPalette::Face : SkinPalette::FaceLow,
              active ? SkinPalette::Accent : SkinPalette::Edge);
    const double zone = rect.width() / StepZoneDivisor;
    // For rect (0, 0, 110, 24), down is (1, 1, 19, 22) and up starts at 109 − 20 + 1 = 90, ending
    // at the right edge.
    const QRectF down(rect.left() + 1, rect.top() + 1, zone - 1, rect.height() - 2);
    const QRectF up(rect.right() - zone + 1, rect.top() + 1, zone - 1, rect.height() - 2);
    // For the inactive and active states this falls to up, but it is drawn only in the two hot
    // states.
    const QRectF hot = state == StepDownHot ? down : up;
    if (state == StepDownHot || state == StepUpHot) {
        dc.setPen(Qt::NoPen);
        dc.setBrush(SkinPalette::AccentDeep);
        dc.drawRoundedRect(hot, 2.0, 2.0);
    }
    dc.setPen(QPen(active ? SkinPalette::Edge.lighter(130) : SkinPalette::Edge, 1.0));
    // For the 110 × 24 button, the dividers stand at x 20.5 and 89.5 and run from y 4 to 20.
    dc.drawLine(QPointF(down.right() + 0.5, rect.top() + 4), QPointF(down.right() + 0.5, rect.bottom() - 3));
    dc.drawLine(QPointF(up.left() - 0.5, rect.top() + 4), QPointF(up.left() - 0.5, rect.bottom() - 3));
    const QColor idle = active ? SkinPalette::Text : SkinPalette::TextDim;
    // The down zone's arrow points left. Only the zone named by the hot state gets the light
    // accent.
    DrawArrow(dc, down, false, state == StepDownHot ? SkinPalette::Accent.lighter(140) : idle);
    DrawArrow(dc, up, true, state == StepUpHot ? SkinPalette::Accent.lighter(140) : idle);
}
