/*
 * Maps the text-format flags to Qt's alignment and text flags and draws with QPainter::drawText,
 * first eliding a single line when asked.
 */
#include "platform/ui/DrawText.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

int AlignmentOf(UINT nFormat)
{
    // DT_LEFT and DT_TOP are zero, so they are the defaults. When both DT_RIGHT and DT_CENTER are
    // given, DT_RIGHT wins.
    int align = Qt::AlignLeft;
    if (nFormat & DT_RIGHT)
        align = Qt::AlignRight;
    else if (nFormat & DT_CENTER)
        align = Qt::AlignHCenter;
    // Only a single line is placed vertically; several lines start at the top.
    if (!(nFormat & DT_SINGLELINE))
        align |= Qt::AlignTop;
    else if (nFormat & DT_BOTTOM)
        align |= Qt::AlignBottom;
    else if (nFormat & DT_VCENTER)
        align |= Qt::AlignVCenter;
    else
        align |= Qt::AlignTop;
    if (nFormat & DT_WORDBREAK)
        align |= Qt::TextWordWrap;
    if (nFormat & DT_SINGLELINE)
        align |= Qt::TextSingleLine;
    if (nFormat & DT_NOCLIP)
        align |= Qt::TextDontClip;
    return align;
}

} // namespace

void DrawText(QPainter& dc, const QString& text, const QRect& rect, UINT nFormat)
{
    QString shown = text;
    // Elision needs both flags; a text allowed several lines is drawn whole even with
    // DT_END_ELLIPSIS.
    if ((nFormat & (DT_END_ELLIPSIS | DT_SINGLELINE)) == (DT_END_ELLIPSIS | DT_SINGLELINE))
        shown = dc.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    dc.drawText(rect, AlignmentOf(nFormat), shown);
}
