/*
 * Paints the delay-unit panel's pictures into the skin store. These are two titled backgrounds
 * and, for each of three units, a grey, blue and green button in each language, all drawn on
 * demand by stored lambdas.
 */
#include "res/DelayArt.h"

#include "platform/ui/CaptionText.h"
#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include <QFont>
#include <QPainter>

namespace {

const QSize BackgroundSize(131, 212);
const QSize UnitButtonSize(106, 26);
// The backgrounds' picture ids, Chinese then English.
constexpr UINT IDB_DELAY_BACK_ZH = 873, IDB_DELAY_BACK_EN = 1005;

// Unit buttons: the first id of each grey/blue/green run, and the words, Chinese then English.
struct UnitArt
{
    UINT m_nChinese;
    UINT m_nEnglish;
    const char* m_pChinese;
    const char* m_pEnglish;
};
// Each id starts a run of three consecutive ids, offset by the face's index. For milliseconds in
// Chinese that gives 4330 grey, 4331 blue and 4332 green.
const UnitArt Units[] = {
    {4330, 4320, "毫秒", "Ms"},
    {4333, 4323, "厘米", "Cm"},
    {4336, 4326, "英寸", "In"},
};
const QColor Grey(0x4A, 0x51, 0x5C);
const QColor Blue(0x2F, 0x7F, 0xB8);
const QColor Green(0x2E, 0x9E, 0x5B);

} // namespace

void CDelayArt::DefineAll(CSkinStore& store)
{
    store.Define(IDB_DELAY_BACK_ZH, {BackgroundSize, false, [](QPainter& dc, const QRect& r, bool) { DrawBackground(dc, r, true); }});
    store.Define(IDB_DELAY_BACK_EN, {BackgroundSize, false, [](QPainter& dc, const QRect& r, bool) { DrawBackground(dc, r, false); }});
    // Three units times three faces times two languages define 18 button pictures, besides the two
    // backgrounds.
    for (const UnitArt& unit : Units) {
        const QColor faces[] = {Grey, Blue, Green};
        for (int k = 0; k < 3; ++k) {
            const QColor face = faces[k];
            const QString zh = QString::fromUtf8(unit.m_pChinese);
            // The English words are plain ASCII, so Latin-1 decoding suffices; the Chinese ones
            // need UTF-8.
            const QString en = QString::fromLatin1(unit.m_pEnglish);
            // Text and colour are captured by value, so each stored picture keeps its own after
            // the loop moves on.
            store.Define(unit.m_nChinese + k, {UnitButtonSize, false, [zh, face](QPainter& dc, const QRect& r, bool) { DrawUnitButton(dc, r, zh, face); }});
            store.Define(unit.m_nEnglish + k, {UnitButtonSize, false, [en, face](QPainter& dc, const QRect& r, bool) { DrawUnitButton(dc, r, en, face); }});
        }
    }
}

void CDelayArt::DrawBackground(QPainter& dc, const QRect& rect, bool chinese)
{
    CSkinArt::DrawPanel(dc, rect, SkinPalette::FaceLow, SkinPalette::Edge);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    dc.setFont(font);
    dc.setPen(SkinPalette::Text);
    // The title sits in a 20-pixel strip starting 4 pixels from the top, across the full width.
    WriteCaption(dc, QRect(0, 4, rect.width(), 20), Qt::AlignCenter,
                chinese ? QString::fromUtf8("延时单位") : QStringLiteral("Delay unit"));
}

void CDelayArt::DrawUnitButton(QPainter& dc, const QRect& rect, const QString& text, const QColor& face)
{
    // The edge is the face colour darkened, so each of the three faces gets a matching border.
    CSkinArt::DrawPanel(dc, rect, face, face.darker(140));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    dc.setFont(font);
    dc.setPen(Qt::white);
    WriteCaption(dc, rect, Qt::AlignCenter, text);
}
