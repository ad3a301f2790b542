/*
 * Paints each cell of a CColorListCtrl. The options are first copied with the interface language's
 * shared font. A selected cell then goes to the standard delegate, and any other cell is filled
 * and written by hand in the colours the list reports for it. The size hint measures with the same
 * font, so rows are as high as the text drawn in them.
 */
#include "controls/ColorCellPainter.h"

#include "controls/ColorListCtrl.h"
#include "platform/ui/ColorRef.h"
#include "res/SharedUiResources.h"

#include <QPainter>

namespace {

// Room between a cell's edges and its text.
constexpr int TextMargin = 3;
// The colour of the grid lines, as the list's own.
const QColor GridLine(0xc8, 0xc8, 0xd0);

// The options with the shared font of the interface language in place of the list's.
QStyleOptionViewItem InLanguageFont(const QStyleOptionViewItem& option)
{
    QStyleOptionViewItem cell(option);
    cell.font = LanguageFont(option.font);
    // The metrics are rebuilt from the new font so that eliding and the size hint measure the
    // shared font and not the list's.
    cell.fontMetrics = QFontMetrics(cell.font);
    return cell;
}

} // namespace

CColorCellPainter::CColorCellPainter(const CColorListCtrl* pList, QObject* parent)
    : QStyledItemDelegate(parent), m_pList(pList)
{
}

void CColorCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = InLanguageFont(option);
    // A selected cell keeps the style's own selection look; only its font differs.
    if (option.state & QStyle::State_Selected) {
        QStyledItemDelegate::paint(painter, cell, index);
        return;
    }
    // Takes the text, alignment and other item data from the model, which the hand-drawn path
    // needs.
    initStyleOption(&cell, index);
    // A cell without a record comes back in the default window colours.
    const CellColorRec colors = m_pList->GetCellColors(index.row(), index.column());
    // Saved and restored so that this cell's pen, font and brush do not carry over to the next
    // cell.
    painter->save();
    painter->fillRect(cell.rect, ColorFromRef(colors.crBack));
    // Only the right and bottom edges are drawn; neighbouring cells supply the others, which
    // closes the grid.
    if (m_pList->GetExtendedStyle() & LVS_EX_GRIDLINES) {
        painter->setPen(GridLine);
        painter->drawLine(cell.rect.topRight(), cell.rect.bottomRight());
        painter->drawLine(cell.rect.bottomLeft(), cell.rect.bottomRight());
    }
    painter->setPen(ColorFromRef(colors.crText));
    painter->setFont(cell.font);
    const QRect text = cell.rect.adjusted(TextMargin, 0, -TextMargin, 0);
    // Text too wide for the margins is cut at the right with an ellipsis.
    painter->drawText(text, int(cell.displayAlignment), cell.fontMetrics.elidedText(cell.text, Qt::ElideRight, text.width()));
    painter->restore();
}

QSize CColorCellPainter::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QStyledItemDelegate::sizeHint(InLanguageFont(option), index);
}
