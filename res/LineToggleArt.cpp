/*
 * Registers with a skin store the pictures of the line-toggle column: its background and, for each
 * of the twelve channels, a normal, hover and pressed face. Ids come from one per-channel table,
 * which FacesOf also reads, so the ids callers load match the ids DefineAll defines. Each face is
 * a lambda holding its channel and state that calls DrawFace when the store paints it.
 */
#include "res/LineToggleArt.h"

#include "model/GlobalsTexts.h"
#include "platform/ui/CaptionText.h"
#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include <QFont>
#include <QPainter>

namespace {

const QSize BackSize(40, 290);
const QSize FaceSize(37, 15);

// Faces by channel; channel 6's and 7's pressed faces are numbered the other way round.
constexpr CLineToggleArt::Faces ChannelFaces[12] = {
    {969, 970, 971},    {972, 973, 974},    {975, 976, 977},    {978, 979, 980},
    {981, 982, 983},    {984, 985, 987},    {988, 989, 986},    {990, 991, 992},
    {1193, 1194, 1195}, {1196, 1197, 1198}, {1199, 1200, 1201}, {1202, 1203, 1204},
};

// These values index the ids array in DefineAll, so their order must follow the Faces members:
// normal, hover, pressed.
enum { Normal, Hover, Pressed };

QColor CurveColour(int channel)
{
    return QColor::fromRgba(ChannelCurveColor[channel]);
}

} // namespace

CLineToggleArt::Faces CLineToggleArt::FacesOf(int nChannel)
{
    // There is no range check: nChannel must lie in 0..11, the table's size.
    return ChannelFaces[nChannel];
}

void CLineToggleArt::DefineAll(CSkinStore& store)
{
    store.Define(IDB_LINE_BACK, {BackSize, false, [](QPainter& dc, const QRect& r, bool) {
                                     dc.fillRect(r, SkinPalette::FaceLow);
                                     CSkinArt::DrawPanel(dc, QRectF(r), SkinPalette::Face, SkinPalette::Edge);
                                 }});
    for (int channel = 0; channel < 12; ++channel) {
        const Faces& f = ChannelFaces[channel];
        const UINT ids[] = {f.m_nNormal, f.m_nHover, f.m_nPressed};
        for (int state : {Normal, Hover, Pressed})
            store.Define(ids[state], {FaceSize, false, [channel, state](QPainter& dc, const QRect& r, bool) {
                                          DrawFace(dc, r, channel, state);
                                      }});
    }
}

void CLineToggleArt::DrawFace(QPainter& dc, const QRect& rect, int nChannel, int nState)
{
    dc.fillRect(rect, nState == Pressed ? SkinPalette::FacePressed : nState == Hover ? SkinPalette::FaceHot : SkinPalette::Face);
    if (nState == Pressed) {
        dc.setPen(QPen(CurveColour(nChannel), 2.0));
        dc.setBrush(Qt::NoBrush);
        // Inset by one pixel so the 2-pixel pen, centred on the path, stays inside the 37 x 15
        // face.
        dc.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    font.setBold(true);
    dc.setFont(font);
    dc.setPen(nState == Normal ? SkinPalette::TextDim : nState == Hover ? QColor(Qt::white) : CurveColour(nChannel));
    // Channels count from one on the face: channel 0 reads CH1, channel 11 reads CH12.
    WriteCaption(dc, rect, Qt::AlignCenter, QStringLiteral("CH%1").arg(nChannel + 1));
}
