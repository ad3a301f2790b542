/*
 * Turns static style bits into Qt alignment and text flags plus an ellipsis choice. DrawStaticText
 * then cuts the text to the rectangle's width when asked and hands the result to WriteCaption.
 */
#include "controls/StaticDrawFlags.h"

#include "platform/ui/CaptionText.h"
#include "platform/ui/MsgParams.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Bits that choose a layout other than word breaking.
constexpr DWORD NonWrapBits = 0xC20C;

} // namespace

StaticDrawFlags StaticStyleToDrawFlags(DWORD dwStyle)
{
    StaticDrawFlags flags;
    int qt = Qt::AlignTop;
    if (dwStyle & SS_RIGHT)
        qt |= Qt::AlignRight;
    else if (dwStyle & SS_CENTER)
        qt |= Qt::AlignHCenter;
    else
        qt |= Qt::AlignLeft;
    // A centred image replaces top alignment with vertical centring and forces a single line.
    if (dwStyle & SS_CENTERIMAGE)
        qt = (qt & ~Qt::AlignTop) | Qt::AlignVCenter | Qt::TextSingleLine;
    if (!(dwStyle & SS_NOPREFIX))
        qt |= Qt::TextShowMnemonic;
    // Words wrap only when none of the NonWrapBits is set.
    if (!(dwStyle & NonWrapBits))
        qt |= Qt::TextWordWrap;
    flags.m_nQtFlags = qt;
    flags.m_bEllipsis = (dwStyle & (SS_ENDELLIPSIS | SS_PATHELLIPSIS)) != 0;
    // When both ellipsis bits are set, the end ellipsis wins.
    flags.m_bPathEllipsis = (dwStyle & SS_PATHELLIPSIS) && !(dwStyle & SS_ENDELLIPSIS);
    return flags;
}

void DrawStaticText(QPainter& dc, const QRect& rect, const QString& text, const StaticDrawFlags& flags)
{
    QString shown = text;
    if (flags.m_bEllipsis)
        shown = dc.fontMetrics().elidedText(text, flags.m_bPathEllipsis ? Qt::ElideMiddle : Qt::ElideRight,
                                            rect.width());
    WriteCaption(dc, rect, flags.m_nQtFlags, shown);
}
