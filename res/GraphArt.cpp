/*
 * Puts the response graph's watermark into the skin store: a 760 by 160 picture in the plot's
 * grey. It holds two centred lines in a slightly lighter ink, the program's title in bold 72-pixel
 * Arial and a tagline in 20-pixel Arial.
 */
#include "res/GraphArt.h"

#include "model/GlobalsTexts.h"
#include "platform/ui/CaptionText.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"

#include <QFont>
#include <QPainter>

namespace {

const QSize WatermarkSize(760, 160);
// The plot's own colour, and the watermark's ink a few steps lighter.
const QColor PlotColour(95, 93, 94);
const QColor MarkInk(112, 110, 111);

} // namespace

void CGraphArt::DefineAll(CSkinStore& store)
{
    store.Define(IDB_GRAPH_WATERMARK,
                 {WatermarkSize, false, [](QPainter& dc, const QRect& rect, bool) { DrawWatermark(dc, rect); }});
}

void CGraphArt::DrawWatermark(QPainter& dc, const QRect& rect)
{
    dc.fillRect(rect, PlotColour);
    dc.setRenderHint(QPainter::TextAntialiasing, true);
    dc.setPen(MarkInk);
    QFont name(QStringLiteral("Arial"));
    name.setPixelSize(72);
    name.setBold(true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    dc.setFont(name);
    // For the 160-pixel height, the title's band runs from y 10 to 110.
    WriteCaption(dc, rect.adjusted(0, 10, 0, -50), Qt::AlignHCenter | Qt::AlignVCenter, QString::fromLatin1(AppTitle));
    QFont line(QStringLiteral("Arial"));
    line.setPixelSize(20);
    line.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    dc.setFont(line);
    // The tagline's band runs from y 110 to 150, below the title's band.
    WriteCaption(dc, rect.adjusted(0, 110, 0, -10), Qt::AlignHCenter | Qt::AlignVCenter,
                QStringLiteral("12-CHANNEL AUDIO PROCESSOR"));
}
