/*
 * Keeps the list's cell colour records and puts the heading and the cell painter into its tree
 * widget. The painter asks GetCellColors for every cell it draws.
 */
#include "controls/ColorListCtrl.h"

#include "controls/ColorCellPainter.h"
#include "controls/ColorListHeader.h"

#include <QTreeWidget>

#include <algorithm>

// The cells are drawn in their records' colours, and the heading holds its column widths.
void CColorListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    QTreeWidget* tree = Tree();
    if (!tree)
        return;
    auto* header = new CColorListHeader(tree);
    tree->setHeader(header);
    // A heading put into a list already on screen starts hidden.
    header->show();
    tree->setItemDelegate(new CColorCellPainter(this, tree));
}

void CColorListCtrl::SetCellColor(int nRow, int nCol, COLORREF crText, COLORREF crBack)
{
    // Records are appended and never replaced, so the vector grows with each call. The lookup
    // keeps the last match, so a newer colour for the same cell wins over older ones.
    m_colors.push_back({nRow, nCol, crText, crBack});
    Repaint();
}

void CColorListCtrl::SetRowColor(int nRow, COLORREF crText, COLORREF crBack)
{
    for (int c = 0; c < GetColumnCount(); ++c)
        SetCellColor(nRow, c, crText, crBack);
}

void CColorListCtrl::ClearColors()
{
    m_colors.clear();
    Repaint();
}

BOOL CColorListCtrl::DeleteItem(int nItem)
{
    const BOOL deleted = CListCtrl::DeleteItem(nItem);
    // Records are dropped only when the row was actually deleted.
    if (deleted)
        std::erase_if(m_colors, [nItem](const CellColorRec& rec) { return rec.nRow == nItem; });
    return deleted;
}

BOOL CColorListCtrl::DeleteAllItems()
{
    const BOOL deleted = CListCtrl::DeleteAllItems();
    ClearColors();
    return deleted;
}

CellColorRec CColorListCtrl::GetCellColors(int nRow, int nCol) const
{
    // Starts from the default window colours, so a cell without a record draws normally. Each
    // later matching record overwrites the earlier one.
    CellColorRec colors{nRow, nCol};
    for (const CellColorRec& rec : m_colors)
        if (rec.nRow == nRow && rec.nCol == nCol)
            colors = rec;
    return colors;
}
