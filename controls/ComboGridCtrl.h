#pragma once
// A grid whose chosen columns take their values from lists of options: such a column's cells are
// edited through a drop-down (CInPlaceList) and refuse a text that is none of the options. Other
// columns, and the fixed rows, behave as in the plain grid.

#include "controls/GridCtrl.h"

#include "controls/InPlaceList.h"

#include <string>
#include <utility>
#include <vector>

class CComboGridCtrl : public CGridCtrl
{
public:
    using CGridCtrl::CGridCtrl;

    // Declares a column's options (a fixed column is refused; the first declaration stays).
    BOOL SetColumnOptions(int nColumn, const std::vector<std::string>& options);
    // The place of the column's options, or -1.
    int FindColumnOptions(int nColumn) const;
    BOOL SelectOption(int nRow, int nColumn, int nIndex);
    void SetListStyle(DWORD dwStyle) { m_dwListStyle = dwStyle; }

    BOOL SetItemText(int nRow, int nCol, const std::string& text) override;
    // SetItem with the option check: a refused text changes no field of the cell.
    virtual BOOL SetItemChecked(const GridCellItem* pItem);

protected:
    void CreateInPlaceEditControl(const QRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
                                  const std::string& text, UINT nChar) override;

private:
    // Whether the text may go into the cell: any text outside an option column or in a fixed row.
    bool IsAllowedText(int nRow, int nCol, const std::string& text) const;

    std::vector<std::pair<int, std::vector<std::string>>> m_columnOptions;
    DWORD m_dwListStyle = CBS_DROPDOWN;
};
