// The grid's object, its cells and its structure: counts, rows and columns inserted and deleted,
// cell access and the modified flags. Geometry and painting are in GridCtrlView.cpp, focus,
// selection, mouse and keys in GridCtrlInput.cpp, editing, clipboard, drops and sorting in
// GridCtrlEdit.cpp, printing and text files in GridCtrlPrint.cpp.

#include "controls/GridCtrl.h"

#include "controls/GridArea.h"
#include "controls/GridDropTarget.h"
#include "controls/GridNotify.h"
#include "controls/SysColors.h"

#include "platform/Messages.h"

#include <QApplication>

#include <algorithm>

namespace {

// The key of a cell in the selected-cell maps: rows are told apart below 65536 only.
DWORD SelectionKey(int nRow, int nCol)
{
    // Column 2, row 3 gives 2*65536+3 = 131075; row 65539 in the same column gives the same key.
    return DWORD(nCol) * 65536u + DWORD(nRow % 65536);
}

} // namespace

// m_Logfont is set before the counts are, since every cell that CreateCell makes copies it.
CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols)
    : m_crTextColour(SysWindowText),
      m_crTextBkColour(SysWindow),
      m_crGridBkColour(SysBtnShadow),
      m_crFixedTextColour(SysWindowText),
      m_crFixedBkColour(SysBtnFace),
      m_Logfont(QApplication::font()),
      m_nRowsPerWheelNotch(QApplication::wheelScrollLines()),
      m_pDropTarget(std::make_unique<CGridDropTarget>())
{
    m_Font = m_Logfont;
    SetRowCount(nRows);
    SetColumnCount(nCols);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);
    m_PopupMenu.CreatePopupMenu();
}

// Editors and the title tip go before the cells, and the cells go before the window.
CGridCtrl::~CGridCtrl()
{
    m_editors.clear();
    m_TitleTip.DestroyWindow();
    DeleteAllItems();
    DestroyWindow();
}

QWidget* CGridCtrl::CreateWidget(QWidget* parent)
{
    return new CGridArea(this, parent);
}

// Runs once the widget exists. The drop target is registered on it, the title tip is made only
// when title tips are on, and then the font is applied and the scroll ranges set.
void CGridCtrl::PreSubclassWindow()
{
    m_pDropTarget->Register(this);
    if (m_bTitleTips)
        m_TitleTip.Create(this);
    OnSetFont(m_Logfont);
    UpdateScrollBars();
}

CGridArea* CGridCtrl::Area() const
{
    return static_cast<CGridArea*>(GetSafeHwnd());
}

LRESULT CGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_VSCROLL: OnScroll(SB_VERT, LOWORD(wParam)); return 0;
    case WM_HSCROLL: OnScroll(SB_HORZ, LOWORD(wParam)); return 0;
    case WM_SETFONT:
        // wParam carries a pointer to a QFont; zero leaves the font as it is.
        if (wParam)
            OnSetFont(*reinterpret_cast<const QFont*>(wParam));
        return 0;
    // The reply is the address of the grid's own font, good for as long as the grid lives.
    case WM_GETFONT: return reinterpret_cast<LRESULT>(&m_Font);
    case WM_NOTIFY: {
        const auto* notify = reinterpret_cast<const GridEditNotify*>(lParam);
        // Only the end of a label edit from the in-place control is handled; other notifications
        // are dropped.
        if (notify && notify->hdr.code == LVN_ENDLABELEDIT && notify->hdr.idFrom == IDC_INPLACE_CONTROL)
            OnEndInPlaceEdit(*notify);
        return 0;
    }
    case WM_GRID_EDITOR_CLOSED: {
        const auto* editor = reinterpret_cast<const CWnd*>(wParam);
        // wParam names the closing editor. Erasing its owner destroys it, and a pointer the grid
        // does not hold erases nothing.
        std::erase_if(m_editors, [editor](const std::unique_ptr<CWnd>& e) { return e.get() == editor; });
        return 0;
    }
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

LRESULT CGridCtrl::SendNotifyToParent(int nRow, int nCol, int nCode) const
{
    CWnd* owner = GetParent();
    // Without a window of its own or a parent window, nothing is sent and the result is 0.
    if (!GetSafeHwnd() || !owner || !owner->GetSafeHwnd())
        return 0;
    GridNotify notify;
    notify.hdr.hwndFrom = const_cast<CGridCtrl*>(this);
    notify.hdr.idFrom = GetDlgCtrlID();
    notify.hdr.code = nCode;
    notify.iRow = nRow;
    notify.iColumn = nCol;
    // notify lives on the stack, so the parent may use it only during this synchronous send. The
    // parent's reply is returned.
    return owner->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&notify));
}

// ---- Counts ----

BOOL CGridCtrl::SetRowCount(int nRows)
{
    if (nRows < 0)
        return FALSE;
    if (nRows == m_nRows)
        return TRUE;
    // The fixed rows never outnumber the rows.
    if (nRows < m_nFixedRows)
        m_nFixedRows = nRows;
    if (m_idCurrentCell.row >= nRows)
        SetFocusCell(-1, -1);
    // Rows to be cut are emptied first, so their selection bits leave the selected-cell map before
    // resize destroys the cells.
    for (int row = nRows; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col)
            if (CGridCell* cell = GetCell(row, col))
                EmptyCell(cell, row, col);
    const int oldRows = m_nRows;
    m_RowData.resize(size_t(nRows));
    // New rows take the default height; old rows keep theirs.
    m_arRowHeights.resize(size_t(nRows), m_nDefCellHeight);
    // The count is raised before cells are made, so that GetCell reaches rows made earlier in this
    // loop. CreateCell uses GetCell to copy the format of the row above: row 5 copies row 4, and
    // so on down.
    m_nRows = nRows;
    for (int row = oldRows; row < nRows; ++row) {
        m_RowData[size_t(row)].resize(size_t(m_nCols));
        for (int col = 0; col < m_nCols; ++col)
            m_RowData[size_t(row)][size_t(col)] = CreateCell(row, col);
    }
    // Redraw waits until the window exists and drawing is allowed.
    if (GetSafeHwnd() && m_bAllowDraw) {
        UpdateScrollBars();
        Invalidate();
    }
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols)
{
    if (nCols < 0)
        return FALSE;
    if (nCols == m_nCols)
        return TRUE;
    if (nCols < m_nFixedCols)
        m_nFixedCols = nCols;
    if (m_idCurrentCell.col >= nCols)
        SetFocusCell(-1, -1);
    for (int row = 0; row < m_nRows; ++row)
        for (int col = nCols; col < m_nCols; ++col)
            if (CGridCell* cell = GetCell(row, col))
                EmptyCell(cell, row, col);
    const int oldCols = m_nCols;
    for (GridRow& row : m_RowData)
        row.resize(size_t(nCols));
    m_arColWidths.resize(size_t(nCols), m_nDefCellWidth);
    // Raised before the new cells are made, because CreateCell copies a format only for a column
    // below m_nCols. When growing from 2 to 4 columns, column 3 passes only once m_nCols is 4.
    m_nCols = nCols;
    for (int row = 0; row < m_nRows; ++row)
        for (int col = oldCols; col < nCols; ++col)
            m_RowData[size_t(row)][size_t(col)] = CreateCell(row, col);
    if (GetSafeHwnd() && m_bAllowDraw) {
        UpdateScrollBars();
        Invalidate();
    }
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows)
{
    if (nFixedRows < 0)
        return FALSE;
    // Asking for more fixed rows than there are rows first grows the grid to that many.
    if (nFixedRows > m_nRows && !SetRowCount(nFixedRows))
        return FALSE;
    // A focus cell that would fall in the fixed area is let go.
    if (m_idCurrentCell.row < nFixedRows)
        SetFocusCell(-1, -1);
    m_nFixedRows = nFixedRows;
    if (GetSafeHwnd() && m_bAllowDraw)
        Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols)
{
    if (nFixedCols < 0)
        return FALSE;
    if (nFixedCols > m_nCols && !SetColumnCount(nFixedCols))
        return FALSE;
    if (m_idCurrentCell.col < nFixedCols)
        SetFocusCell(-1, -1);
    m_nFixedCols = nFixedCols;
    if (GetSafeHwnd() && m_bAllowDraw)
        Invalidate();
    return TRUE;
}

// ---- Structure ----

int CGridCtrl::InsertRow(const std::string& heading, int nRow)
{
    // Only an existing index or a negative one (append) is taken; index 3 in a 3-row grid returns
    // -1.
    if (nRow >= 0 && nRow >= m_nRows)
        return -1;
    // Cells move: the focus and the selection, which name cells by place, are let go first.
    ClearSelection();
    // A grid with no columns gets one, so the heading has a cell to go in.
    if (m_nCols == 0)
        SetColumnCount(1);
    if (nRow < 0)
        nRow = m_nRows;
    m_RowData.insert(m_RowData.begin() + nRow, GridRow(size_t(m_nCols)));
    // A zero height holds the slot until the heading is measured below.
    m_arRowHeights.insert(m_arRowHeights.begin() + nRow, 0);
    // Counted first, so SetItemText below finds the new row. Each new cell copies the format of
    // the row above.
    ++m_nRows;
    for (int col = 0; col < m_nCols; ++col)
        m_RowData[size_t(nRow)][size_t(col)] = CreateCell(nRow, col);
    SetItemText(nRow, 0, heading);
    m_arRowHeights[size_t(nRow)] = MeasureText(heading, TRUE).height();
    UpdateScrollBars();
    return nRow;
}

int CGridCtrl::InsertColumn(const std::string& heading, UINT nFormat, int nCol)
{
    if (nCol >= 0 && nCol >= m_nCols)
        return -1;
    ClearSelection();
    if (m_nRows == 0)
        SetRowCount(1);
    if (nCol < 0)
        nCol = m_nCols;
    for (GridRow& row : m_RowData)
        row.insert(row.begin() + nCol, nullptr);
    m_arColWidths.insert(m_arColWidths.begin() + nCol, 0);
    ++m_nCols;
    for (int row = 0; row < m_nRows; ++row) {
        m_RowData[size_t(row)][size_t(nCol)] = CreateCell(row, nCol);
        // The column format replaces any format CreateCell copied from the row above.
        m_RowData[size_t(row)][size_t(nCol)]->m_nFormat = nFormat;
    }
    // The heading goes in row 0, and the column's width comes from its measured text.
    SetItemText(0, nCol, heading);
    m_arColWidths[size_t(nCol)] = MeasureText(heading, TRUE).width();
    UpdateScrollBars();
    return nCol;
}

BOOL CGridCtrl::DeleteRow(int nRow)
{
    if (nRow < 0 || nRow >= m_nRows)
        return FALSE;
    ClearSelection();
    for (int col = 0; col < m_nCols; ++col)
        if (CGridCell* cell = GetCell(nRow, col))
            EmptyCell(cell, nRow, col);
    m_RowData.erase(m_RowData.begin() + nRow);
    m_arRowHeights.erase(m_arRowHeights.begin() + nRow);
    --m_nRows;
    // A deleted fixed row shrinks the fixed count, so the remaining fixed rows stay the same rows.
    if (nRow < m_nFixedRows)
        --m_nFixedRows;
    UpdateScrollBars();
    return TRUE;
}

BOOL CGridCtrl::DeleteColumn(int nCol)
{
    if (nCol < 0 || nCol >= m_nCols)
        return FALSE;
    ClearSelection();
    for (int row = 0; row < m_nRows; ++row) {
        if (CGridCell* cell = GetCell(row, nCol))
            EmptyCell(cell, row, nCol);
        m_RowData[size_t(row)].erase(m_RowData[size_t(row)].begin() + nCol);
    }
    m_arColWidths.erase(m_arColWidths.begin() + nCol);
    --m_nCols;
    if (nCol < m_nFixedCols)
        --m_nFixedCols;
    UpdateScrollBars();
    return TRUE;
}

BOOL CGridCtrl::DeleteNonFixedRows()
{
    // Deleting from the bottom up leaves the indices of the rows still to come unchanged.
    for (int row = m_nRows - 1; row >= m_nFixedRows; --row)
        DeleteRow(row);
    return TRUE;
}

BOOL CGridCtrl::DeleteAllItems()
{
    ClearSelection();
    m_arRowHeights.clear();
    m_arColWidths.clear();
    m_RowData.clear();
    // The maps and the focus are reset outright, since no cells remain for SetItemState or
    // SetFocusCell to reach.
    m_SelectedCellMap.clear();
    m_PrevSelectedCellMap.clear();
    m_idCurrentCell = {};
    m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
    UpdateScrollBars();
    return TRUE;
}

std::unique_ptr<CGridCell> CGridCtrl::CreateCell(int nRow, int nCol)
{
    auto cell = std::make_unique<CGridCell>();
    // A format set on a row is inherited by the rows made below it later.
    if (nRow > 0 && nCol >= 0 && nCol < m_nCols)
        cell->m_nFormat = GetItemFormat(nRow - 1, nCol);
    cell->m_font = m_Logfont;
    return cell;
}

void CGridCtrl::EmptyCell(CGridCell* pCell, int nRow, int nCol)
{
    // The state goes through SetItemState, so a selected cell leaves the map. Only the text is
    // cleared; the other fields stay.
    SetItemState(nRow, nCol, 0);
    pCell->m_strText.clear();
}

// ---- Cells ----

CGridCell* CGridCtrl::GetCell(int nRow, int nCol) const
{
    if (nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols)
        return nullptr;
    const GridRow& row = m_RowData[size_t(nRow)];
    // A slot may hold no cell yet, as in InsertColumn before its cells are made; get() then gives
    // null.
    return size_t(nCol) < row.size() ? row[size_t(nCol)].get() : nullptr;
}

BOOL CGridCtrl::SetCell(int nRow, int nCol, std::unique_ptr<CGridCell> pCell)
{
    if (!pCell || nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols)
        return FALSE;
    // The cell leaves the selection first, so the map never names a cell that is gone.
    SetItemState(nRow, nCol, 0);
    // The grid now owns the cell, and the cell it replaces is destroyed here.
    m_RowData[size_t(nRow)][size_t(nCol)] = std::move(pCell);
    return TRUE;
}

BOOL CGridCtrl::SetItem(const GridCellItem& item)
{
    // Only the fields named in the mask change. The state is written directly, not through
    // SetItemState, so the selected-cell map is left as it is.
    CGridCell* cell = GetCell(item.row, item.col);
    if (!cell)
        return FALSE;
    if (item.mask & GVIF_TEXT)
        cell->m_strText = item.strText;
    if (item.mask & GVIF_PARAM)
        cell->m_lParam = item.lParam;
    if (item.mask & GVIF_IMAGE)
        cell->m_nImage = item.iImage;
    if (item.mask & GVIF_STATE)
        cell->m_nState = item.nState;
    if (item.mask & GVIF_FORMAT)
        cell->m_nFormat = item.nFormat;
    if (item.mask & GVIF_BKCLR)
        cell->m_crBkClr = item.crBkClr;
    if (item.mask & GVIF_FGCLR)
        cell->m_crFgClr = item.crFgClr;
    if (item.mask & GVIF_FONT)
        cell->m_font = item.lfFont;
    return TRUE;
}

BOOL CGridCtrl::GetItem(GridCellItem& item) const
{
    // The caller fills row, col and mask; fields outside the mask keep whatever the caller put in
    // them.
    const CGridCell* cell = GetCell(item.row, item.col);
    if (!cell)
        return FALSE;
    if (item.mask & GVIF_TEXT)
        item.strText = GetItemText(item.row, item.col);
    if (item.mask & GVIF_PARAM)
        item.lParam = cell->m_lParam;
    if (item.mask & GVIF_IMAGE)
        item.iImage = cell->m_nImage;
    if (item.mask & GVIF_STATE)
        item.nState = cell->m_nState;
    if (item.mask & GVIF_FORMAT)
        item.nFormat = cell->m_nFormat;
    if (item.mask & GVIF_BKCLR)
        item.crBkClr = cell->m_crBkClr;
    if (item.mask & GVIF_FGCLR)
        item.crFgClr = cell->m_crFgClr;
    if (item.mask & GVIF_FONT)
        item.lfFont = cell->m_font;
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, const std::string& text)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    cell->m_strText = text;
    // Setting the text also resets the second copy to match; SetItemSecondText changes the copy
    // alone.
    cell->m_strSecondText = text;
    Invalidate();
    return TRUE;
}

std::string CGridCtrl::GetItemText(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_strText : std::string();
}

BOOL CGridCtrl::SetItemSecondText(int nRow, int nCol, const std::string& text)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    cell->m_strSecondText = text;
    return TRUE;
}

std::string CGridCtrl::GetItemSecondText(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_strSecondText : std::string();
}

BOOL CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    cell->m_lParam = lParam;
    return TRUE;
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_lParam : 0;
}

BOOL CGridCtrl::SetItemImage(int nRow, int nCol, int iImage)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    cell->m_nImage = iImage;
    return TRUE;
}

int CGridCtrl::GetItemImage(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_nImage : -1;
}

BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    // Only a change of the selected bit touches the map. Clearing the bit on a selected cell
    // erases its key, and setting it on an unselected cell adds one. Other bits pass straight to
    // the cell.
    const DWORD key = SelectionKey(nRow, nCol);
    const bool was = cell->m_nState & GVIS_SELECTED;
    const bool now = state & GVIS_SELECTED;
    if (was && !now)
        m_SelectedCellMap.erase(key);
    else if (!was && now)
        m_SelectedCellMap[key] = GridCellId{nRow, nCol};
    cell->m_nState = state;
    return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_nState : 0;
}

BOOL CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    cell->m_nFormat = nFormat;
    return TRUE;
}

UINT CGridCtrl::GetItemFormat(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_nFormat : 0;
}

BOOL CGridCtrl::SetItemBkColor(int nRow, int nCol, COLORREF cr)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    cell->m_crBkClr = cr;
    return TRUE;
}

COLORREF CGridCtrl::GetItemBkColor(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    // A missing cell gives 0, not CLR_DEFAULT.
    return cell ? cell->m_crBkClr : 0;
}

BOOL CGridCtrl::SetItemFgColor(int nRow, int nCol, COLORREF cr)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    cell->m_crFgClr = cr;
    return TRUE;
}

COLORREF CGridCtrl::GetItemFgColor(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_crFgClr : 0;
}

BOOL CGridCtrl::SetItemFont(int nRow, int nCol, const QFont& font)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    cell->m_font = font;
    return TRUE;
}

QFont CGridCtrl::GetItemFont(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    // A missing cell reports the grid's font.
    return cell ? cell->m_font : m_Logfont;
}

BOOL CGridCtrl::IsCellFixed(int nRow, int nCol) const
{
    return nRow < m_nFixedRows || nCol < m_nFixedCols;
}

BOOL CGridCtrl::IsValidCell(int nRow, int nCol) const
{
    return nRow >= 0 && nRow < m_nRows && nCol >= 0 && nCol < m_nCols;
}

BOOL CGridCtrl::IsValidRange(const GridCellRange& range) const
{
    return range.IsValid() && range.maxRow < m_nRows && range.maxCol < m_nCols;
}

BOOL CGridCtrl::IsCellEditable(int nRow, int nCol) const
{
    // A missing cell has state 0, so it counts as editable whenever the grid is.
    return m_bEditable && !(GetItemState(nRow, nCol) & GVIS_READONLY);
}

void CGridCtrl::SetModified(BOOL bModified, int nRow, int nCol)
{
    // A row or column of 0 or less means the grid as a whole, so cells in row 0 or column 0 never
    // carry a flag of their own.
    if (nRow <= 0 || nCol <= 0) {
        m_bModified = bModified;
    } else if (CGridCell* cell = GetCell(nRow, nCol)) {
        if (bModified) {
            cell->m_nState |= GVIS_MODIFIED;
            // Marking any cell marks the grid; clearing one cell leaves the grid flag as it was.
            m_bModified = TRUE;
        } else {
            cell->m_nState &= ~GVIS_MODIFIED;
        }
    }
    // Whenever the grid ends up unmodified, every cell's flag is cleared too. SetModified(FALSE,
    // 0, 0) resets all of them, while SetModified(FALSE, 3, 2) on a modified grid touches cell
    // (3,2) alone.
    if (!m_bModified)
        for (GridRow& row : m_RowData)
            for (auto& cell : row)
                if (cell)
                    cell->m_nState &= ~GVIS_MODIFIED;
}

BOOL CGridCtrl::GetModified(int nRow, int nCol) const
{
    // The same rule applies here: a row or column of 0 or less asks about the grid.
    if (nRow <= 0 || nCol <= 0)
        return m_bModified;
    return (GetItemState(nRow, nCol) & GVIS_MODIFIED) ? TRUE : FALSE;
}

// ---- Flags ----

void CGridCtrl::SetEditable(BOOL bEditable)
{
    m_bEditable = bEditable;
    // The focus cell's state follows the new mode.
    SetFocusCell(m_idCurrentCell);
}

void CGridCtrl::SetListMode(BOOL bEnableListMode)
{
    // The selection is cleared before the mode changes, so no cell stays selected under the old
    // mode's rules.
    ClearSelection();
    m_bListMode = bEnableListMode;
}

void CGridCtrl::EnableSelection(BOOL bEnable)
{
    // The selection is cleared first for the same reason as in SetListMode.
    ClearSelection();
    m_bEnableSelection = bEnable;
}

void CGridCtrl::SetGridLines(int nWhichLines)
{
    m_nGridLines = nWhichLines;
    Invalidate();
}

void CGridCtrl::AdoptEditor(std::unique_ptr<CWnd> pEditor)
{
    // The grid owns the editor until the editor's WM_GRID_EDITOR_CLOSED arrives or the grid is
    // destroyed.
    m_editors.push_back(std::move(pEditor));
}
