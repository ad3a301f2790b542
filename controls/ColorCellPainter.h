#pragma once
// The painter of a CColorListCtrl's cells: an unselected cell filled with its background colour
// and its text in its text colour, in the column's alignment (with the list's grid lines when it
// has them); a selected row as the list paints its selection. The texts are in the shared font of
// the interface language, and the rows as high as it needs.

#include <QStyledItemDelegate>

class CColorListCtrl;

class CColorCellPainter : public QStyledItemDelegate
{
public:
    CColorCellPainter(const CColorListCtrl* pList, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CColorListCtrl* m_pList;
};
