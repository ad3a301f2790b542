#pragma once
// The report list that colours single cells or whole rows: each colour is a record of a row and
// a column with its text and background colours; a cell is drawn in the colours of the last
// record naming it, any other cell in the window's own colours, a selected row on the highlight.
// Records name rows by number: deleting a row drops that row's records and leaves the records of
// later rows as they are, so they colour the rows that moved up into their places. The texts of
// the cells and the heading are in the shared font of the interface language. Column widths
// cannot be dragged.

#include "controls/SysColors.h"
#include "platform/ui/ListCtrl.h"

#include <vector>

// The colours of one cell.
struct CellColorRec
{
    int nRow = -1;
    int nCol = -1;
    COLORREF crText = SysWindowText;
    COLORREF crBack = SysWindow;
};

class CColorListCtrl : public CListCtrl
{
public:
    // Colours a cell, or every column of a row (nothing without columns); forgets them all.
    void SetCellColor(int nRow, int nCol, COLORREF crText, COLORREF crBack);
    void SetRowColor(int nRow, COLORREF crText, COLORREF crBack);
    void ClearColors();

    // Deleting rows drops the colours of the rows deleted.
    BOOL DeleteItem(int nItem) override;
    BOOL DeleteAllItems() override;

    // The colours a cell is drawn in.
    CellColorRec GetCellColors(int nRow, int nCol) const;

protected:
    void PreSubclassWindow() override;

private:
    std::vector<CellColorRec> m_colors;
};
