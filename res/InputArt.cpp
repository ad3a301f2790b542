#include "res/InputArt.h"

#include "platform/ui/CaptionText.h"
#include "platform/ui/DialogUnits.h"
#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include <QFont>
#include <QPainter>

namespace {

// The strip's template rows are in Arial 7 points; its units are taken 5 by 12 pixels, so that
// the sixteen rows fill the 613 pixels the panel gives a strip. Each row: the field's top and the
// toggle's top in dialog units; the field is 22 by 10 units at x 6, tall enough for its digits'
// line, the toggle 16 by 9 at x 38.
constexpr DialogBaseUnits StripBaseUnits{5, 12};
struct RowTops
{
    int m_nField;
    int m_nToggle;
};
constexpr RowTops Rows[CInputArt::SourceCount] = {
    {6, 5},     {33, 32},   {58, 58},   {84, 83},   {109, 109}, {135, 135}, {162, 161}, {187, 186},
    {212, 211}, {238, 237}, {263, 263}, {290, 289}, {316, 315}, {341, 340}, {367, 366}, {392, 391},
};
constexpr int FieldX = 6, FieldWidth = 22, FieldHeight = 10, ToggleX = 38, ToggleWidth = 16, RowHeight = 9;

// A cell frames each row, 32 pixels high around the row's field.
constexpr int CellHalfHeight = 16;
constexpr int CellInset = 2;

// The strips stand 86 pixels apart from x 87, 50 pixels down; the output names sit under them.
constexpr int StripLeft = 87, StripPitch = 86, StripTop = 50;
constexpr int NameColumnLeft = 4;

const char* const SourceNames[CInputArt::SourceCount][2] = {
    {"高电平1", "Hi.Level1"}, {"高电平2", "Hi.Level2"}, {"高电平3", "Hi.Level3"}, {"高电平4", "Hi.Level4"},
    {"高电平5", "Hi.Level5"}, {"高电平6", "Hi.Level6"}, {"高电平7", "Hi.Level7"}, {"高电平8", "Hi.Level8"},
    {"高电平9", "Hi.Level9"}, {"高电平10", "Hi.Level10"}, {"低电平1", "AUX1"},    {"低电平2", "AUX2"},
    {"数字左", "SPDIF-L"},    {"数字右", "SPDIF-R"},      {"蓝牙左", "Bluetooth-L"}, {"蓝牙右", "Bluetooth-R"},
};

// The advanced values dialog: 196 by 91 units of Arial 7 points (5 by 10 pixels); the label sits
// left of the level field (95, 40, 88, 13 units), which holds a line of its font.
constexpr DialogBaseUnits AdvancedBaseUnits{5, 10};
const QRect AdvancedRect = DialogUnitsToPixels(QRect(0, 0, 196, 91), AdvancedBaseUnits);
const QRect AdvancedField = DialogUnitsToPixels(QRect(95, 40, 88, 13), AdvancedBaseUnits);

const QColor On(0x3C, 0xC8, 0x5A);
const QColor Well(0x16, 0x1A, 0x1F);
const QColor AdvancedFace(0xE3, 0xE4, 0xEE);
const QColor AdvancedInk(0x48, 0x48, 0x49);

QFont ArtFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString Tr(bool chinese, const char* zh, const char* en)
{
    return QString::fromUtf8(chinese ? zh : en);
}

} // namespace

QRect CInputArt::PanelStripRect(int nStrip)
{
    return QRect(StripLeft + StripPitch * nStrip, StripTop, StripWidth, StripHeight);
}

QRect CInputArt::StripFieldRect(int nRow)
{
    return DialogUnitsToPixels(QRect(FieldX, Rows[nRow].m_nField, FieldWidth, FieldHeight), StripBaseUnits);
}

QRect CInputArt::StripToggleRect(int nRow)
{
    return DialogUnitsToPixels(QRect(ToggleX, Rows[nRow].m_nToggle, ToggleWidth, RowHeight), StripBaseUnits);
}

QString CInputArt::SourceName(int nRow, bool bChinese)
{
    return QString::fromUtf8(SourceNames[nRow][bChinese ? 0 : 1]);
}

QRect CInputArt::AdvancedFieldRect()
{
    return AdvancedField;
}

void CInputArt::DefineAll(CSkinStore& store)
{
    store.Define(IDB_MIX_PANEL_ZH, {QSize(PanelWidth, PanelHeight), false, [](QPainter& dc, const QRect& r, bool) { DrawPanel(dc, r, true); }});
    store.Define(IDB_MIX_PANEL_EN, {QSize(PanelWidth, PanelHeight), false, [](QPainter& dc, const QRect& r, bool) { DrawPanel(dc, r, false); }});
    store.Define(IDB_MIX_STRIP, {QSize(StripWidth, StripHeight), false, [](QPainter& dc, const QRect& r, bool) { DrawStrip(dc, r); }});
    const QSize toggle = StripToggleRect(0).size();
    store.Define(IDB_MIX_OFF, {toggle, false, [](QPainter& dc, const QRect& r, bool) { DrawPower(dc, r, SkinPalette::TextDim, false); }});
    store.Define(IDB_MIX_OFF_HOT, {toggle, false, [](QPainter& dc, const QRect& r, bool) { DrawPower(dc, r, SkinPalette::Text, false); }});
    store.Define(IDB_MIX_ON, {toggle, false, [](QPainter& dc, const QRect& r, bool) { DrawPower(dc, r, On, true); }});
    store.Define(IDB_ADVANCED_ZH, {AdvancedRect.size(), false, [](QPainter& dc, const QRect& r, bool) { DrawAdvanced(dc, r, true); }});
    store.Define(IDB_ADVANCED_EN, {AdvancedRect.size(), false, [](QPainter& dc, const QRect& r, bool) { DrawAdvanced(dc, r, false); }});
}

// The title band, the sources' names beside the rows of the first strip, the outputs' names
// under the strips.
void CInputArt::DrawPanel(QPainter& dc, const QRect& rect, bool chinese)
{
    dc.fillRect(rect, SkinPalette::FaceLow);
    CSkinArt::DrawPanel(dc, QRectF(0, 0, rect.width(), TitleBandHeight), SkinPalette::FaceHot, SkinPalette::Edge);
    dc.setPen(SkinPalette::Text);
    dc.setFont(ArtFont(chinese ? 15 : 14, true));
    WriteCaption(dc, QRect(12, 0, 400, TitleBandHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 Tr(chinese, "输入混音", "Input mix"));
    dc.setFont(ArtFont(chinese ? 12 : 11, true));
    dc.setPen(SkinPalette::TextDim);
    for (int row = 0; row < SourceCount; ++row) {
        const int y = StripTop + StripFieldRect(row).center().y();
        WriteCaption(dc, QRect(NameColumnLeft, y - 10, StripLeft - NameColumnLeft - 4, 20), Qt::AlignRight | Qt::AlignVCenter,
                     SourceName(row, chinese));
    }
    dc.setFont(ArtFont(12, true));
    dc.setPen(SkinPalette::Text);
    for (int strip = 0; strip < 12; ++strip) {
        const QRect place = PanelStripRect(strip);
        WriteCaption(dc, QRect(place.left(), place.bottom() + 6, place.width(), 24), Qt::AlignCenter,
                     QStringLiteral("CH%1").arg(strip + 1));
    }
}

// Sixteen framed cells, each with a dark well under its level field.
void CInputArt::DrawStrip(QPainter& dc, const QRect& rect)
{
    dc.fillRect(rect, SkinPalette::FaceLow);
    dc.setRenderHint(QPainter::Antialiasing, true);
    for (int row = 0; row < SourceCount; ++row) {
        const int middle = StripFieldRect(row).center().y();
        const QRectF cell(CellInset, middle - CellHalfHeight, rect.width() - 2 * CellInset, 2 * CellHalfHeight);
        CSkinArt::DrawPanel(dc, cell, SkinPalette::Face, SkinPalette::Edge);
        dc.setPen(Qt::NoPen);
        dc.setBrush(Well);
        dc.drawRoundedRect(QRectF(StripFieldRect(row)).adjusted(-2.5, -1.5, 2.5, 1.5), 3, 3);
    }
}

// A power symbol: an open ring with a bar through its gap, lit green when the source is on.
void CInputArt::DrawPower(QPainter& dc, const QRect& rect, const QColor& ring, bool on)
{
    CSkinArt::DrawPanel(dc, rect, on ? SkinPalette::FacePressed : SkinPalette::Face, SkinPalette::Edge);
    dc.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c = QRectF(rect).center();
    const double r = rect.height() / 2.0 - 3.0;
    dc.setBrush(Qt::NoBrush);
    dc.setPen(QPen(ring, 1.6, Qt::SolidLine, Qt::RoundCap));
    dc.drawArc(QRectF(c.x() - r, c.y() - r + 0.5, 2 * r, 2 * r), 120 * 16, 300 * 16);
    dc.drawLine(QPointF(c.x(), c.y() - r - 0.5), QPointF(c.x(), c.y()));
}

void CInputArt::DrawAdvanced(QPainter& dc, const QRect& rect, bool chinese)
{
    dc.fillRect(rect, AdvancedFace);
    dc.setPen(AdvancedInk);
    dc.setFont(ArtFont(chinese ? 14 : 13, false));
    WriteCaption(dc, QRect(4, AdvancedField.top() - 4, AdvancedField.left() - 10, AdvancedField.height() + 8),
                 Qt::AlignRight | Qt::AlignVCenter, Tr(chinese, "输入噪声电平", "Input noise level"));
    dc.setPen(QPen(QColor(0xA0, 0xA6, 0xBA), 1.0));
    dc.setBrush(Qt::white);
    dc.drawRoundedRect(QRectF(AdvancedField).adjusted(-2.5, -2.5, 2.5, 2.5), 3, 3);
}
