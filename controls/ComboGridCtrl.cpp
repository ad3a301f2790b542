/*
 * Restricts chosen grid columns to lists of options. Each text written into such a column outside
 * the fixed rows is checked against the options, and editing such a cell opens a CInPlaceList
 * drop-down instead of the grid's plain editor.
 */
#include "controls/ComboGridCtrl.h"

#include <algorithm>
#include <memory>

BOOL CComboGridCtrl::SetColumnOptions(int nColumn, const std::vector<std::string>& options)
{
    if (nColumn < GetFixedColumnCount())
        return FALSE;
    // Appended with no duplicate check; FindColumnOptions returns the earliest entry, so a later
    // declaration for the same column is never used.
    m_columnOptions.emplace_back(nColumn, options);
    return TRUE;
}

int CComboGridCtrl::FindColumnOptions(int nColumn) const
{
    for (size_t i = 0; i < m_columnOptions.size(); ++i)
        if (m_columnOptions[i].first == nColumn)
            return int(i);
    return -1;
}

bool CComboGridCtrl::IsAllowedText(int nRow, int nCol, const std::string& text) const
{
    const int entry = FindColumnOptions(nCol);
    if (entry < 0 || nRow < GetFixedRowCount())
        return true;
    const std::vector<std::string>& options = m_columnOptions[size_t(entry)].second;
    // Exact, case-sensitive match: for options "On" and "Off", "on" is refused.
    return std::find(options.begin(), options.end(), text) != options.end();
}

BOOL CComboGridCtrl::SelectOption(int nRow, int nColumn, int nIndex)
{
    const int entry = FindColumnOptions(nColumn);
    if (entry < 0)
        return FALSE;
    const std::vector<std::string>& options = m_columnOptions[size_t(entry)].second;
    if (nIndex < 0 || nIndex >= int(options.size()))
        return FALSE;
    // Goes straight to the base class, since an option's own text needs no check.
    return CGridCtrl::SetItemText(nRow, nColumn, options[size_t(nIndex)]);
}

BOOL CComboGridCtrl::SetItemText(int nRow, int nCol, const std::string& text)
{
    if (!IsAllowedText(nRow, nCol, text))
        return FALSE;
    return CGridCtrl::SetItemText(nRow, nCol, text);
}

BOOL CComboGridCtrl::SetItemChecked(const GridCellItem* pItem)
{
    if (!pItem || !GetCell(pItem->row, pItem->col))
        return FALSE;
    // The text is checked only when the mask says the item carries text; other fields pass
    // unchecked.
    if ((pItem->mask & GVIF_TEXT) && !IsAllowedText(pItem->row, pItem->col, pItem->strText))
        return FALSE;
    return CGridCtrl::SetItem(*pItem);
}

void CComboGridCtrl::CreateInPlaceEditControl(const QRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
                                              const std::string& text, UINT nChar)
{
    const int entry = FindColumnOptions(nCol);
    if (entry < 0) {
        CGridCtrl::CreateInPlaceEditControl(rect, dwStyle, nID, nRow, nCol, text, nChar);
        return;
    }
    auto editor = std::make_unique<CInPlaceList>(nRow, nCol, m_columnOptions[size_t(entry)].second, text, nChar);
    CInPlaceList* list = editor.get();
    // The grid takes ownership first; the raw pointer still opens the list with the configured
    // list style.
    AdoptEditor(std::move(editor));
    list->Open(this, rect, m_dwListStyle, nID);
}
