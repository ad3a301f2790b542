/*
 * Registers each picture of the output strip in a CSkinStore as a size plus a painting function,
 * one Define step per control from DefineAll. Backgrounds come in two languages, and the role,
 * polarity, mute and link buttons come in several state pictures. Each picture first fills its
 * whole rectangle with the colour it stands on, so the antialiased rounded corners blend into
 * their surroundings.
 */
#include "res/StripArt.h"

#include "platform/ui/CaptionText.h"
#include "res/FormArt.h"
#include "res/ResourceIds.h"
#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include <QPen>

#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <QString>

namespace {

// Sizes: the template rectangles of the buttons at the strip's base units, and the delay
// slider's channel along the strip's width with its thumb.
const QSize RoleSize = StripLayout::Role.size();
const QSize PolaritySize = StripLayout::Polarity.size();
const QSize MuteSize = StripLayout::Mute.size();
const QSize DelayChannelSize = StripLayout::DelaySlider.size();
const QSize DelayThumbSize(9, 16);
const QSize LinkSize(26, 13);
// With the 9-pixel thumb, the thumb's centre on the 79-pixel channel travels from 2 + 4.5 = 6.5 to
// 79 - 6.5 = 72.5.
constexpr int DelayTravelMargin = 2;

// Colours of the states the strip's pictures show beside the form's own.
const QColor SoundingInk(0x2E, 0x9E, 0x5B);
const QColor MutedFace(0xF4, 0xD9, 0xD9);
const QColor MutedInk(0xC8, 0x3C, 0x3C);
const QColor InvertedFace(0xFF, 0xE7, 0xC4);
const QColor InvertedInk(0xB8, 0x5C, 0x00);
// The card of a strip, its header behind the channel and role buttons, and the dark wells the
// fields write their light text into.
const QColor Card(244, 245, 249);
const QColor FieldWell(0x2A, 0x30, 0x39);
// The header reaches below the role button, which runs from y 26 to 38, so the role picture's
// header-coloured fill lands on the header.
constexpr int HeaderHeight = 43;
// The labels over the fields: a line of the 11-pixel font, descenders and all.
constexpr int LabelHeight = 13;

// The weight goes straight into QFont::Weight, so 400 is normal and 700 bold.
QFont PixelFont(int px, int weight = 400)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    return font;
}

void Define(CSkinStore& store, UINT id, QSize size, std::function<void(QPainter&, const QRect&)> draw)
{
    // Adapts a two-argument painting to the store's entry, which also takes false and a painter
    // with a third bool that this wrapper ignores.
    store.Define(id, {size, false, [draw = std::move(draw)](QPainter& dc, const QRect& r, bool) { draw(dc, r); }});
}

} // namespace

void CStripArt::DefineAll(CSkinStore& store)
{
    DefineBackgrounds(store);
    DefineRoleButton(store);
    DefinePolarity(store);
    DefineMute(store);
    DefineDelaySlider(store);
    DefineLinkButton(store);
}

void CStripArt::DefineBackgrounds(CSkinStore& store)
{
    Define(store, IDB_STRIP_BACK_CHINESE, StripLayout::Size, [](QPainter& dc, const QRect& r) { DrawBackground(dc, r, true); });
    Define(store, IDB_STRIP_BACK_ENGLISH, StripLayout::Size, [](QPainter& dc, const QRect& r) { DrawBackground(dc, r, false); });
}

// A card: a header behind the channel and role buttons, the gain column with the polarity and
// output switches beside it, and the delay row; each field in its well.
void CStripArt::DrawBackground(QPainter& dc, const QRect& rect, bool chinese)
{
    const auto tr = [chinese](const char* zh, const char* en) { return QString::fromUtf8(chinese ? zh : en); };
    const auto label = [&dc](const QRect& at, const QString& text, int flags) {
        dc.setFont(PixelFont(11));
        dc.setPen(FormPalette::TextDim);
        WriteCaption(dc, at, flags | Qt::TextSingleLine, text);
    };
    dc.fillRect(rect, FormPalette::Well);
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setPen(QPen(FormPalette::Line, 1.0));
    dc.setBrush(Card);
    // The half-pixel inset puts each 1-pixel antialiased outline on pixel centres, which keeps it
    // crisp; every rounded outline here uses it.
    dc.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
    dc.setPen(Qt::NoPen);
    dc.setBrush(FormPalette::TitleBar.lighter(104));
    dc.drawRoundedRect(QRectF(1, 1, rect.width() - 2, HeaderHeight), 3, 3);
    dc.fillRect(QRect(1, HeaderHeight, rect.width() - 2, 1), FormPalette::Line);

    const QRect gain = StripLayout::GainField, polarity = StripLayout::Polarity, mute = StripLayout::Mute;
    const QRect delay = StripLayout::DelayField;
    // Each label box ends one pixel above its field: over the gain field at top 58, the box covers
    // y 44 to 56.
    label(QRect(gain.left(), gain.top() - LabelHeight - 1, gain.width(), LabelHeight), tr("增益", "Gain"),
          Qt::AlignHCenter | Qt::AlignBottom);
    label(QRect(polarity.left() - 4, polarity.top() - LabelHeight - 1, polarity.width() + 8, LabelHeight), tr("相位", "Phase"),
          Qt::AlignHCenter | Qt::AlignBottom);
    label(QRect(mute.left() - 4, mute.top() - LabelHeight - 1, mute.width() + 8, LabelHeight), tr("输出", "Output"),
          Qt::AlignHCenter | Qt::AlignBottom);
    // The rule lies just under the gain slider's last row: 53 + 94 - 1 + 1 = 147.
    const int rule = StripLayout::GainSlider.bottom() + 1;
    dc.fillRect(QRect(6, rule, rect.width() - 12, 1), FormPalette::Line);
    // The delay label fills the space from x 3 to 3 px short of the field, right-aligned toward
    // it.
    label(QRect(3, delay.top(), delay.left() - 6, delay.height()), tr("延时", "Delay"), Qt::AlignRight | Qt::AlignVCenter);

    dc.setBrush(FieldWell);
    for (const QRect& field : {gain, delay})
        dc.drawRoundedRect(QRectF(field).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

// A dark field the light caption stands on, with the menu's arrow in the middle of the zone at
// its right end.
void CStripArt::DefineRoleButton(CSkinStore& store)
{
    const struct { UINT id; QColor face, arrow; } faces[] = {
        {IDB_STRIP_ROLE, SkinPalette::Face, SkinPalette::TextDim},
        {IDB_STRIP_ROLE_HOT, SkinPalette::FaceHot, SkinPalette::Accent},
        {IDB_STRIP_ROLE_PRESSED, SkinPalette::FacePressed, SkinPalette::Accent},
        {IDB_STRIP_ROLE_DISABLED, SkinPalette::FaceLow, SkinPalette::Edge},
    };
    for (const auto& f : faces)
        Define(store, f.id, RoleSize, [face = f.face, arrow = f.arrow](QPainter& dc, const QRect& r) {
            DrawRoleFace(dc, r, face, arrow);
        });
}

void CStripArt::DrawRoleFace(QPainter& dc, const QRect& rect, const QColor& face, const QColor& arrow)
{
    // The same header colour as DrawBackground, so the panel's corners blend with the header
    // behind the button.
    dc.fillRect(rect, FormPalette::TitleBar.lighter(104));
    dc.setRenderHint(QPainter::Antialiasing, true);
    CSkinArt::DrawPanel(dc, rect, face, SkinPalette::Edge);
    // The arrow's centre sits half the arrow zone in from the right edge, at 79 - 4.5 = 74.5 on
    // the 79-pixel button, and one pixel below the middle.
    const double cx = rect.left() + rect.width() - StripLayout::RoleArrowZone / 2.0, cy = rect.center().y() + 1.0;
    dc.setPen(Qt::NoPen);
    dc.setBrush(arrow);
    dc.drawPolygon(QPolygonF{{cx - 2.5, cy - 1.5}, {cx + 2.5, cy - 1.5}, {cx, cy + 1.5}});
    KeepCaptionsClear(dc, QRectF(cx - 2.5, cy - 1.5, 5.0, 3.0));
}

// Normal shows the channel's polarity, inverted is lit; each language says it in its words.
void CStripArt::DefinePolarity(CSkinStore& store)
{
    const struct { UINT base; const char* normal; const char* inverted; } sets[] = {
        {IDB_STRIP_POLARITY_ZH, "正相", "反相"},
        {IDB_STRIP_POLARITY_EN, "NOR", "INV"},
    };
    for (const auto& set : sets) {
        const QString normal = QString::fromUtf8(set.normal), inverted = QString::fromUtf8(set.inverted);
        // Offsets 0 and 1 show the normal text and 3 and 4 the inverted text; 1 and 4 take accent
        // edges. Offset 2 gets no picture here.
        const struct { UINT offset; QString text; QColor face, ink, edge; } faces[] = {
            {0, normal, FormPalette::Group, FormPalette::Text, FormPalette::Line},
            {1, normal, FormPalette::AccentSoft, FormPalette::Accent, FormPalette::Accent},
            {3, inverted, InvertedFace, InvertedInk, InvertedInk},
            {4, inverted, InvertedFace.lighter(104), InvertedInk.darker(115), FormPalette::Accent},
        };
        for (const auto& f : faces)
            Define(store, set.base + f.offset, PolaritySize, [f](QPainter& dc, const QRect& r) {
                DrawTextFace(dc, r, f.text, f.face, f.ink, f.edge);
            });
    }
}

void CStripArt::DrawTextFace(QPainter& dc, const QRect& rect, const QString& text, const QColor& face,
                             const QColor& ink, const QColor& edge)
{
    // The corners sit on the group colour; the text is bold 10 px, centred on one line.
    dc.fillRect(rect, FormPalette::Group);
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setPen(QPen(edge, 1.0));
    dc.setBrush(face);
    dc.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    dc.setFont(PixelFont(10, 700));
    dc.setPen(ink);
    WriteCaption(dc, rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void CStripArt::DefineMute(CSkinStore& store)
{
    const struct { UINT id; bool muted, hot; } faces[] = {
        {IDB_STRIP_ON, false, false}, {IDB_STRIP_ON_HOT, false, true},
        {IDB_STRIP_MUTED, true, false}, {IDB_STRIP_MUTED_HOT, true, true},
    };
    for (const auto& f : faces)
        Define(store, f.id, MuteSize, [f](QPainter& dc, const QRect& r) { DrawMute(dc, r, f.muted, f.hot); });
}

// A speaker: sounding with its waves in green, muted crossed out in red.
void CStripArt::DrawMute(QPainter& dc, const QRect& rect, bool muted, bool hot)
{
    dc.fillRect(rect, FormPalette::Group);
    dc.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink = muted ? MutedInk : SoundingInk;
    // The edge is accent when hot, else red when muted, else the plain line. The face is pink
    // whenever muted, hot or not, else soft accent when hot.
    dc.setPen(QPen(hot ? FormPalette::Accent : (muted ? MutedInk : FormPalette::Line), 1.0));
    dc.setBrush(muted ? MutedFace : (hot ? FormPalette::AccentSoft : FormPalette::Group));
    dc.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // The glyph centre is 3 px left of the button's centre, which leaves the right side for the
    // waves or the cross.
    const double cx = rect.center().x() - 3.0, cy = rect.center().y() + 0.5;
    QPolygonF body;
    // A box from cx - 6 to cx - 3, 4 px tall, widening into a cone 10 px tall at cx + 1.
    body << QPointF(cx - 6, cy - 2) << QPointF(cx - 3, cy - 2) << QPointF(cx + 1, cy - 5) << QPointF(cx + 1, cy + 5)
         << QPointF(cx - 3, cy + 2) << QPointF(cx - 6, cy + 2);
    dc.setPen(Qt::NoPen);
    dc.setBrush(ink);
    dc.drawPolygon(body);
    dc.setBrush(Qt::NoBrush);
    dc.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
    // Muted draws a 5 by 6 cross and returns before the waves.
    if (muted) {
        dc.drawLine(QPointF(cx + 4, cy - 3), QPointF(cx + 9, cy + 3));
        dc.drawLine(QPointF(cx + 9, cy - 3), QPointF(cx + 4, cy + 3));
        return;
    }
    // Qt arc angles are in sixteenths of a degree, so each wave spans -60° to +60° around the
    // right-hand side; the inner arc is 5 px across and the outer 9 px.
    dc.drawArc(QRectF(cx - 1, cy - 3, 5, 6), -60 * 16, 120 * 16);
    dc.drawArc(QRectF(cx - 1, cy - 5.5, 9, 11), -60 * 16, 120 * 16);
}

// A groove along the strip with a tick every quarter, and a small upright thumb.
void CStripArt::DefineDelaySlider(CSkinStore& store)
{
    Define(store, IDB_STRIP_DELAY_CHANNEL, DelayChannelSize, [](QPainter& dc, const QRect& r) {
        dc.fillRect(r, FormPalette::Group);
        dc.setRenderHint(QPainter::Antialiasing, true);
        const double left = DelayTravelMargin + DelayThumbSize.width() / 2.0;
        const double right = r.width() - DelayTravelMargin - DelayThumbSize.width() / 2.0;
        const double cy = r.height() / 2.0 - 1.0;
        dc.setPen(QPen(FormPalette::Line, 1.0));
        dc.setBrush(QColor(200, 205, 219));
        dc.drawRoundedRect(QRectF(left - 2, cy - 2, right - left + 4, 4), 2, 2);
        dc.setPen(QPen(FormPalette::TextDim, 1.0));
        // Five ticks at each quarter of the travel: on 79 px they fall at 6.5, 23, 39.5, 56 and
        // 72.5.
        for (int i = 0; i <= 4; ++i) {
            const double x = left + (right - left) * i / 4.0;
            dc.drawLine(QPointF(x, cy + 4), QPointF(x, cy + 6));
        }
    });
    Define(store, IDB_STRIP_DELAY_THUMB, DelayThumbSize, [](QPainter& dc, const QRect& r) {
        dc.fillRect(r, FormPalette::Group);
        dc.setRenderHint(QPainter::Antialiasing, true);
        // The panel leaves 1 px above and 3 px below, covering rows 1 to 13 of 16.
        CSkinArt::DrawPanel(dc, QRectF(r).adjusted(0, 1, 0, -3), FormPalette::Accent, FormPalette::Accent.darker(130));
        dc.setPen(QPen(Qt::white, 1.0));
        // center().x() is 4 for the 9-pixel width, so the line at 4.5 falls on a pixel centre.
        dc.drawLine(QPointF(r.center().x() + 0.5, 4), QPointF(r.center().x() + 0.5, r.height() - 7));
    });
}

// The link button at rest says "link"; the checked picture of a slot carries its number.
void CStripArt::DefineLinkButton(CSkinStore& store)
{
    const auto define = [&store](UINT id, const QString& text, bool lit) {
        Define(store, id, LinkSize, [text, lit](QPainter& dc, const QRect& r) {
            DrawTextFace(dc, r, text, lit ? FormPalette::AccentSoft : FormPalette::Group,
                         lit ? FormPalette::Accent : FormPalette::TextDim, lit ? FormPalette::Accent : FormPalette::Line);
        });
    };
    define(IDB_STRIP_LINK_ZH, QStringLiteral("联调"), false);
    define(IDB_STRIP_LINK_EN, QStringLiteral("LINK"), false);
    // Slots 0 to 7 count up from the first base and slots 8 to 11 from the later one. Slot 9 thus
    // gets the later base + 1 and shows 联10 and L10, because the numbers shown start at 1.
    for (int slot = 0; slot < 12; ++slot) {
        const UINT step = UINT(slot < 8 ? slot : slot - 8);
        const UINT zh = (slot < 8 ? IDB_STRIP_LINK_SLOT_ZH : IDB_STRIP_LINK_SLOT_ZH_LATER) + step;
        const UINT en = (slot < 8 ? IDB_STRIP_LINK_SLOT_EN : IDB_STRIP_LINK_SLOT_EN_LATER) + step;
        define(zh, QStringLiteral("联%1").arg(slot + 1), true);
        define(en, QStringLiteral("L%1").arg(slot + 1), true);
    }
}
