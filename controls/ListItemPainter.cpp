/*
 * Paints each cell of a CListCtrlCl from the list's colour lookups and its header's alignment
 * codes, and sizes the rows.
 */
#include "controls/ListItemPainter.h"

#include "controls/HeaderCtrlCl.h"
#include "controls/ListCtrlCl.h"
#include "platform/ui/ColorRef.h"
#include "res/SharedUiResources.h"

#include <QPainter>

CListItemPainter::CListItemPainter(const CListCtrlCl* pList, QObject* parent) : QStyledItemDelegate(parent), m_pList(pList)
{
}

void CListItemPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const int col = index.column();
    QRect fill = option.rect;
    // The first column's fill reaches 2 pixels further left.
    if (col == 0)
        fill.adjust(-2, 0, 0, 0);
    COLORREF back = m_pList->GetBkColor();
    // A selected row's background ignores every kept colour; its text colours still apply.
    if (option.state & QStyle::State_Selected) {
        back = ListHighlightColor;
    } else {
        m_pList->FindColColor(col, back);
        // A lookup leaves back unchanged when nothing is found, so the cell's colour, looked up
        // last, wins over the column's.
        m_pList->FindItemColor(col, row, back);
    }
    painter->fillRect(fill, ColorFromRef(back));
    COLORREF text = m_pList->GetTextColor();
    m_pList->FindColTextColor(col, text);
    m_pList->FindItemTextColor(col, row, text);
    int align = Qt::AlignHCenter;
    const CHeaderCtrlCl* header = m_pList->GetHeaderCtrl();
    // With no header the cell is centred.
    switch (header ? header->GetAlignCode(col) : '1') {
    case '0': align = Qt::AlignLeft; break;
    case '2': align = Qt::AlignRight; break;
    default: break;
    }
    // Saved and restored so the pen and font do not carry over to the next cell.
    painter->save();
    painter->setPen(ColorFromRef(text));
    painter->setFont(LanguageFont(option.font));
    painter->drawText(option.rect, align | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize CListItemPainter::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem measured(option);
    // Measured with the same font the cell is painted in, so the rows fit the painted text.
    measured.font = LanguageFont(option.font);
    measured.fontMetrics = QFontMetrics(measured.font);
    QSize size = QStyledItemDelegate::sizeHint(measured, index);
    // A positive row height replaces the measured one; 0 keeps the font's height.
    if (m_pList->GetRowHeight() > 0)
        size.setHeight(m_pList->GetRowHeight());
    return size;
}
