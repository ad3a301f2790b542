/*
 * Defines the skin pictures of the speaker-position keys and draws the car outline that sits
 * behind them on the output page. DefineAll walks a table of key families and gives the store one
 * recipe for each family and state. Each recipe captures its cone and state and calls DrawKey only
 * when the store renders that picture. All recipes pass false for the language flag, so the store
 * keeps a single picture of each for both languages. DrawPlan is called separately, while the page
 * background is painted, and sits on the shared panel from CSkinArt.
 */
#include "res/RolePlanArt.h"

#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The plan's panel in page pixels, between the graph and the crossover panel
// (pages/output/OutputDlg.cpp places the buttons inside it).
const QRect PlanPanel(702, 4, 200, 196);

// Woofers use the tall key, whose cone sits 3 px low with a small dome above it; subwoofers use
// the square key, whose 11 px outer ring fits its 30 px side.
const QSize WideKey(34, 24);
const QSize TallKey(24, 34);
const QSize SquareKey(30, 30);

// The values index KeyFamily::m_ids, and DefineAll's loop from Idle to Pressed relies on them
// being 0, 1 and 2.
enum KeyState { Idle, Hot, Pressed };

// One key family: its three pictures (idle, hot, pressed), its size and the cone it shows.
struct KeyFamily
{
    UINT m_ids[3];
    QSize m_size;
    // This is an int because a struct outside the class cannot name the private Cone; DefineAll
    // casts it back.
    int m_nCone;
};

} // namespace

void CRolePlanArt::DefineAll(CSkinStore& store)
{
    // There are eleven families of three consecutive ids each, so 33 recipes go into the store.
    const KeyFamily families[] = {
        {{7100, 7101, 7102}, WideKey, Tweeter},   {{7103, 7104, 7105}, WideKey, Midrange},
        {{7106, 7107, 7108}, TallKey, Woofer},    {{7110, 7111, 7112}, WideKey, Tweeter},
        {{7113, 7114, 7115}, WideKey, Midrange},  {{7116, 7117, 7118}, TallKey, Woofer},
        {{7120, 7121, 7122}, WideKey, Tweeter},   {{7123, 7124, 7125}, WideKey, Centre},
        {{582, 583, 584}, SquareKey, Subwoofer},  {{585, 586, 587}, SquareKey, Subwoofer},
        {{588, 589, 590}, SquareKey, Subwoofer},
    };
    for (const KeyFamily& family : families) {
        for (int state = Idle; state <= Pressed; ++state) {
            const Cone cone = Cone(family.m_nCone);
            // Cone and state are captured by value, so every recipe keeps its own. The painter's
            // language argument is ignored.
            store.Define(family.m_ids[state], {family.m_size, false, [cone, state](QPainter& dc, const QRect& r, bool) {
                                                   DrawKey(dc, r, cone, state);
                                               }});
        }
    }
}

// A car seen from above, the front at the top: body, windscreen and rear window.
void CRolePlanArt::DrawPlan(QPainter& dc)
{
    CSkinArt::DrawPanel(dc, PlanPanel, SkinPalette::Face, SkinPalette::Edge);
    // Save and restore keep antialiasing, pen and brush from reaching the caller's later
    // background drawing.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    // With PlanPanel at (702, 4, 200, 196), the body runs from 705.5 to 898.5 across and from 6.5
    // to 197.5 down.
    const QRectF body = QRectF(PlanPanel).adjusted(3.5, 2.5, -3.5, -2.5);
    dc.setPen(QPen(SkinPalette::Edge, 1.5));
    dc.setBrush(SkinPalette::FaceLow);
    dc.drawRoundedRect(body, 34, 26);
    QPainterPath windows;
    // The windscreen curve runs from x 745.5 to 858.5 at y 46.5. Its control point lies 14 px
    // higher at the centre, so the curve bows toward the front.
    windows.moveTo(body.left() + 40, body.top() + 40);
    windows.quadTo(body.center().x(), body.top() + 26, body.right() - 40, body.top() + 40);
    windows.moveTo(body.left() + 40, body.bottom() - 44);
    windows.quadTo(body.center().x(), body.bottom() - 34, body.right() - 40, body.bottom() - 44);
    // Without a brush the two open subpaths stay plain strokes; a fill would close and fill them.
    dc.setBrush(Qt::NoBrush);
    dc.drawPath(windows);
    dc.restore();
}

// A rounded key with transparent corners and the cone of its speaker; hot lights the edge,
// pressed (and checked) fills the key with the accent.
void CRolePlanArt::DrawKey(QPainter& dc, const QRect& rect, Cone cone, int state)
{
    dc.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the 1 px edge on pixel centres inside rect. Outside the rounded
    // corners, the store's transparent fill remains.
    const QRectF key = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor face = state == Pressed ? SkinPalette::AccentDeep : state == Hot ? SkinPalette::FaceHot
                                                                                  : SkinPalette::Face;
    const QColor ink = state == Pressed ? SkinPalette::Text : state == Hot ? SkinPalette::Accent.lighter(130)
                                                                         : SkinPalette::TextDim;
    dc.setPen(QPen(state == Idle ? SkinPalette::Edge : SkinPalette::Accent, 1.0));
    dc.setBrush(face);
    dc.drawRoundedRect(key, 5.0, 5.0);
    dc.setPen(QPen(ink, 1.4));
    dc.setBrush(Qt::NoBrush);
    const QPointF c = key.center();
    // Rings are outlines in the ink pen. Domes are filled discs without outline, and their save
    // and restore hand the pen back for later rings.
    const auto ring = [&dc](QPointF at, double r) { dc.drawEllipse(at, r, r); };
    const auto dome = [&dc, &ink](QPointF at, double r) {
        dc.save();
        dc.setPen(Qt::NoPen);
        dc.setBrush(ink);
        dc.drawEllipse(at, r, r);
        dc.restore();
    };
    switch (cone) {
    case Tweeter:
        ring(c, 6.5);
        dome(c, 3.0);
        break;
    case Midrange:
        ring(c, 8.5);
        ring(c, 4.5);
        dome(c, 1.8);
        break;
    case Woofer:
        // In a 24 × 34 key the centre is (12, 17), so this ring centres at y 20 and spans 11 to
        // 29.
        ring(c + QPointF(0, 3), 9.0);
        dome(c + QPointF(0, 3), 3.0);
        dome(QPointF(c.x(), key.top() + 5.5), 1.8);
        break;
    case Centre:
        // In a 34 px wide key, the larger ring centres at x 10 (3 to 17) and the smaller one at x
        // 26 (22 to 30).
        ring(c - QPointF(7, 0), 7.0);
        dome(c - QPointF(7, 0), 2.2);
        ring(c + QPointF(9, 0), 4.0);
        dome(c + QPointF(9, 0), 1.6);
        break;
    case Subwoofer:
        ring(c, 11.0);
        ring(c, 7.0);
        dome(c, 3.0);
        break;
    }
}
