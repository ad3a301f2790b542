#pragma once
// The painter of the coloured report list's cells (CListCtrlCl): each cell filled with its own
// background (the cell's colour over the column's over the list's; the highlight on a selected
// row) and its text in its own colour, aligned as its heading says, in the shared font of the
// interface language; rows as high as the list asks, else as high as that font needs.

#include <QStyledItemDelegate>

class CListCtrlCl;

class CListItemPainter : public QStyledItemDelegate
{
public:
    CListItemPainter(const CListCtrlCl* pList, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CListCtrlCl* m_pList;
};
