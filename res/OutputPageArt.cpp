/*
 * Registers with the skin store every picture of the output page: the backgrounds in both
 * languages, the band and crossover slider tracks, three thumb colours, three drop-list faces and
 * the word buttons. DefineAll runs the four Define groups. Each entry pairs a fixed size with a
 * lambda that forwards to a static Draw routine, capturing only what tells one picture from
 * another, such as language, face colour, caption or hot flag. The background draws its panels and
 * titles at fixed page-pixel rectangles, so it expects to be painted at the origin at its full
 * 1220 x 435 size.
 */
#include "res/OutputPageArt.h"

#include "platform/ui/CaptionText.h"
#include "res/ResourceIds.h"
#include "res/RolePlanArt.h"
#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include <QFont>
#include <QPainter>
#include <QPolygonF>

namespace {

// Sizes the page lays its controls out by (pages/output/OutputDlg.cpp holds the positions).
const QSize BackgroundSize(1220, 435);
const QSize BandTrackSize(20, 116);
const QSize ThumbSize(18, 11);
const QSize CrossoverTrackSize(200, 22);
const QSize DropFaceSize(143, 22);
const QSize WordButtonSize(94, 30);

constexpr UINT IDB_BAND_TRACK = 610, IDB_THUMB = 611, IDB_THUMB_GREY = 612, IDB_THUMB_ACTIVE = 613;
constexpr UINT IDB_DROP_FACE = 701, IDB_DROP_FACE_HOT = 702, IDB_DROP_FACE_OFF = 1328;
constexpr UINT IDB_CROSSOVER_TRACK = 1333;

// Regions of the background: the crossover panel and the band rows' titles, in page pixels.
const QRect CrossoverPanel(908, 4, 306, 196);
const QRect HighPassTitle(916, 7, 290, 17);
const QRect LowPassTitle(916, 79, 290, 17);
const QRect BandArea(4, 204, 1212, 226);
// Row tops and heights are page pixels within the band area; the 116-pixel row, the band track's
// height, carries no words in either language.
struct RowTitle { int m_nTop; int m_nHeight; const char* m_pChinese; const char* m_pEnglish; };
const RowTitle RowTitles[] = {
    {206, 16, "段", "No."}, {224, 18, "频率", "Hz"}, {244, 18, "Q", "Q"},
    {264, 18, "增益", "dB"}, {286, 116, "", ""}, {408, 18, "直通", "BY"},
};
// Every row title is centred in the same 30-pixel column starting at x 5, left of the bands.
constexpr int RowTitleLeft = 5;
constexpr int RowTitleWidth = 30;

// The word buttons: check-set and clear-set faces (normal, hot) in each language.
struct WordButton { UINT m_nId; const char* m_pText; bool m_bChinese; bool m_bLit; bool m_bHot; };
// Each entry becomes one picture: m_bLit picks the green Lit face over the plain face, and m_bHot
// lightens it and edges it in the accent colour. For example, GEQ is 742 lit and 741 lit hot, and
// PEQ is 740 plain and 743 plain hot.
const WordButton WordButtons[] = {
    // Bypass of all bands: lit while every band is bypassed.
    {7002, "全部直通", true, true, false}, {7001, "全部直通", true, true, true},
    {7000, "全部直通", true, false, false}, {7005, "全部直通", true, false, true},
    {8822, "Bypass All", false, true, false}, {8823, "Bypass All", false, true, true},
    {8820, "Bypass All", false, false, false}, {8821, "Bypass All", false, false, true},
    // Equaliser mode: lit in graphic mode, plain in parametric mode.
    {746, "图示均衡", true, true, false}, {745, "图示均衡", true, true, true},
    {744, "参量均衡", true, false, false}, {747, "参量均衡", true, false, true},
    {742, "GEQ", false, true, false}, {741, "GEQ", false, true, true},
    {740, "PEQ", false, false, false}, {743, "PEQ", false, false, true},
    // Reset of every band.
    {7004, "均衡复位", true, false, false}, {7003, "均衡复位", true, false, true},
    {359, "EQ Reset", false, false, false}, {360, "EQ Reset", false, false, true},
};

const QColor Lit(0x2E, 0x9E, 0x5B);
const QColor Track(0x12, 0x15, 0x1A);

QFont ArtFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

void COutputPageArt::DefineAll(CSkinStore& store)
{
    DefineBackgrounds(store);
    DefineSliders(store);
    DefineDropFaces(store);
    DefineWordButtons(store);
}

void COutputPageArt::DefineBackgrounds(CSkinStore& store)
{
    // Every lambda in this file ignores the store's third argument.
    store.Define(IDB_PAGE_BACK_ZH, {BackgroundSize, false, [](QPainter& dc, const QRect& r, bool) { DrawBackground(dc, r, true); }});
    store.Define(IDB_PAGE_BACK_EN, {BackgroundSize, false, [](QPainter& dc, const QRect& r, bool) { DrawBackground(dc, r, false); }});
}

void COutputPageArt::DefineSliders(CSkinStore& store)
{
    store.Define(IDB_BAND_TRACK, {BandTrackSize, false, [](QPainter& dc, const QRect& r, bool) { DrawBandTrack(dc, r); }});
    store.Define(IDB_CROSSOVER_TRACK, {CrossoverTrackSize, false, [](QPainter& dc, const QRect& r, bool) { DrawCrossoverTrack(dc, r); }});
    store.Define(IDB_THUMB, {ThumbSize, false, [](QPainter& dc, const QRect& r, bool) { DrawThumb(dc, r, SkinPalette::Text); }});
    store.Define(IDB_THUMB_ACTIVE, {ThumbSize, false, [](QPainter& dc, const QRect& r, bool) { DrawThumb(dc, r, SkinPalette::Accent); }});
    // The grey thumb's face is TextDim with its value divided by 1.3; DrawThumb derives the edge
    // and grip from whatever face it is given.
    store.Define(IDB_THUMB_GREY, {ThumbSize, false, [](QPainter& dc, const QRect& r, bool) { DrawThumb(dc, r, SkinPalette::TextDim.darker(130)); }});
}

void COutputPageArt::DefineDropFaces(CSkinStore& store)
{
    store.Define(IDB_DROP_FACE, {DropFaceSize, false, [](QPainter& dc, const QRect& r, bool) { DrawDropFace(dc, r, SkinPalette::Face); }});
    store.Define(IDB_DROP_FACE_HOT, {DropFaceSize, false, [](QPainter& dc, const QRect& r, bool) { DrawDropFace(dc, r, SkinPalette::FaceHot); }});
    store.Define(IDB_DROP_FACE_OFF, {DropFaceSize, false, [](QPainter& dc, const QRect& r, bool) { DrawDropFace(dc, r, SkinPalette::FacePressed); }});
}

void COutputPageArt::DefineWordButtons(CSkinStore& store)
{
    for (const WordButton& button : WordButtons) {
        const QString text = QString::fromUtf8(button.m_pText);
        const QColor face = button.m_bLit ? Lit : SkinPalette::Face;
        const bool hot = button.m_bHot;
        // Text, face and hot are captured by value because the loop's locals are gone by the time
        // the store draws.
        store.Define(button.m_nId, {WordButtonSize, false, [text, face, hot](QPainter& dc, const QRect& r, bool) {
                                        DrawWordButton(dc, r, text, face, hot);
                                    }});
    }
}

void COutputPageArt::DrawBackground(QPainter& dc, const QRect& rect, bool chinese)
{
    dc.fillRect(rect, SkinPalette::FaceLow);
    CSkinArt::DrawPanel(dc, CrossoverPanel, SkinPalette::Face, SkinPalette::Edge);
    // The role plan is painted after the crossover panel and before the band area, so the band
    // panel covers anything the plan draws where they overlap.
    CRolePlanArt::DrawPlan(dc);
    CSkinArt::DrawPanel(dc, BandArea, SkinPalette::Face, SkinPalette::Edge);
    dc.setFont(ArtFont(13, true));
    dc.setPen(SkinPalette::Text);
    WriteCaption(dc, HighPassTitle, Qt::AlignLeft | Qt::AlignVCenter,
                chinese ? QString::fromUtf8("高通滤波器") : QStringLiteral("High-pass filter"));
    WriteCaption(dc, LowPassTitle, Qt::AlignLeft | Qt::AlignVCenter,
                chinese ? QString::fromUtf8("低通滤波器") : QStringLiteral("Low-pass filter"));
    dc.setFont(ArtFont(chinese ? 12 : 11, true));
    dc.setPen(SkinPalette::TextDim);
    for (const RowTitle& row : RowTitles)
        WriteCaption(dc, QRect(RowTitleLeft, row.m_nTop, RowTitleWidth, row.m_nHeight), Qt::AlignCenter,
                    QString::fromUtf8(chinese ? row.m_pChinese : row.m_pEnglish));
}

void COutputPageArt::DrawBandTrack(QPainter& dc, const QRect& rect)
{
    dc.fillRect(rect, SkinPalette::Face);
    const int middle = rect.center().x();
    // This is a 4-pixel groove centred across the track, inset 4 pixels top and bottom: on the 20
    // x 116 track at the origin, center().x() is 9, so the groove covers x 7..10 and y 4..111.
    dc.fillRect(QRect(middle - 2, rect.top() + 4, 4, rect.height() - 8), Track);
    // The 0 dB line, where a flat band's thumb rests.
    dc.fillRect(QRect(rect.left() + 3, rect.center().y(), rect.width() - 6, 1), SkinPalette::Edge);
}

void COutputPageArt::DrawCrossoverTrack(QPainter& dc, const QRect& rect)
{
    dc.fillRect(rect, SkinPalette::Face);
    const int middle = rect.center().y();
    // The same groove laid horizontally: on the 200 x 22 track center().y() is 10, so it spans y
    // 8..11 and x 4..195.
    dc.fillRect(QRect(rect.left() + 4, middle - 2, rect.width() - 8, 4), Track);
}

void COutputPageArt::DrawThumb(QPainter& dc, const QRect& rect, const QColor& face)
{
    // The edge is the face darkened by 1.6 and the grip line by 2, so all three thumbs shade
    // alike; the grip line crosses the middle inset 3 pixels, on an 18 x 11 thumb running x 3..14
    // at y 5.
    CSkinArt::DrawPanel(dc, rect, face, face.darker(160));
    dc.fillRect(QRect(rect.left() + 3, rect.center().y(), rect.width() - 6, 1), face.darker(200));
}

void COutputPageArt::DrawDropFace(QPainter& dc, const QRect& rect, const QColor& face)
{
    CSkinArt::DrawPanel(dc, rect, face, SkinPalette::Edge);
    // The arrow hangs 12 pixels in from the right edge: on a 143 x 22 face, x is 130 and y is 8,
    // giving the triangle (126, 8), (134, 8), (130, 13).
    const double x = rect.right() - 12.0, y = rect.center().y() - 2.0;
    // Antialiasing smooths the triangle's slanted sides.
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setPen(Qt::NoPen);
    dc.setBrush(SkinPalette::TextDim);
    dc.drawPolygon(QPolygonF({QPointF(x - 4, y), QPointF(x + 4, y), QPointF(x, y + 5)}));
    KeepCaptionsClear(dc, QRectF(x - 4, y, 8, 5));
}

void COutputPageArt::DrawWordButton(QPainter& dc, const QRect& rect, const QString& text, const QColor& face, bool hot)
{
    // A hot button gets its face value multiplied by 1.25 and an accent edge in place of the
    // normal edge.
    CSkinArt::DrawPanel(dc, rect, hot ? face.lighter(125) : face, hot ? SkinPalette::Accent : SkinPalette::Edge);
    dc.setFont(ArtFont(13, true));
    dc.setPen(SkinPalette::Text);
    WriteCaption(dc, rect, Qt::AlignCenter, text);
}
