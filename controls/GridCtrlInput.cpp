// The grid's focus cell, its selection and its answers to the mouse and the keys.

#include "controls/GridCtrl.h"

#include "controls/GridNotify.h"

#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>

namespace {

// The timer that would extend a selection dragged past the edges.
constexpr UINT SelectionTimerId = 0x201;

// A key is down when the high bit of GetKeyState's result is set, which makes the SHORT negative.
bool Held(int virtualKey)
{
    return GetKeyState(virtualKey) < 0;
}

} // namespace

// ---- Focus ----

GridCellId CGridCtrl::SetFocusCell(GridCellId cell)
{
    // An editable grid adds GVIS_FOCUSED to the cell's state and keeps its other flags. A
    // non-editable one replaces the whole state with GVIS_SELECTED, which drops any other flags
    // the cell had.
    auto markFocus = [this](GridCellId id) {
        if (m_bEditable)
            SetItemState(id.row, id.col, GetItemState(id.row, id.col) | GVIS_FOCUSED);
        else
            SetItemState(id.row, id.col, GVIS_SELECTED);
    };
    // Choosing the current cell again only re-marks and repaints it, with both heading strips, and
    // sends no notifications.
    if (cell == m_idCurrentCell) {
        if (IsValidCell(cell)) {
            markFocus(cell);
            RedrawCell(cell.row, cell.col);
            RepaintHeadingsOf(cell, true, true);
        }
        return m_idCurrentCell;
    }
    const GridCellId previous = m_idCurrentCell;
    // The new cell is stored before either notification, so a parent handling LVN_ITEMCHANGING for
    // the old cell already reads the new current cell.
    m_idCurrentCell = cell;
    if (IsValidCell(previous)) {
        SendNotifyToParent(previous.row, previous.col, LVN_ITEMCHANGING);
        SetItemState(previous.row, previous.col, GetItemState(previous.row, previous.col) & ~GVIS_FOCUSED);
        RedrawCell(previous.row, previous.col);
        // Headings are repainted only on the axes that changed. For example, a move within one row
        // repaints the old and new column headings but not the row heading.
        RepaintHeadingsOf(previous, previous.col != cell.col, previous.row != cell.row);
    }
    if (IsValidCell(cell)) {
        markFocus(cell);
        RedrawCell(cell.row, cell.col);
        RepaintHeadingsOf(cell, previous.col != cell.col, previous.row != cell.row);
        SendNotifyToParent(cell.row, cell.col, LVN_ITEMCHANGED);
    }
    // Answers the cell that had the focus before, which may be an invalid cell.
    return previous;
}

void CGridCtrl::RepaintHeadingsOf(GridCellId cell, bool column, bool row)
{
    // Fixed rows hold the column headings and fixed columns the row headings, so a column change
    // repaints every fixed row at that column.
    if (column)
        for (int r = 0; r < m_nFixedRows; ++r)
            RedrawCell(r, cell.col);
    if (row)
        for (int c = 0; c < m_nFixedCols; ++c)
            RedrawCell(cell.row, c);
}

// ---- Selection ----

void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint)
{
    SetSelectedRange(GridCellRange{nMinRow, nMinCol, nMaxRow, nMaxCol}, bForceRepaint);
}

// The second argument goes unused. With selection disabled nothing changes, and the old selection
// stays as well.
void CGridCtrl::SetSelectedRange(const GridCellRange& range, BOOL)
{
    if (!m_bEnableSelection)
        return;
    // Qt repaints inside its paint events only: every change schedules its cell.
    const std::map<DWORD, GridCellId> old = m_SelectedCellMap;
    for (const auto& [key, cell] : old) {
        if (!IsValidCell(cell))
            continue;
        // An old cell inside the new range loses GVIS_SELECTED here without being invalidated. The
        // range loop below then finds it unselected, sets the flag again and invalidates it.
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GVIS_SELECTED);
        if (!range.InRange(cell.row, cell.col))
            InvalidateCell(cell);
    }
    // With Ctrl held, OnLButtonDown copied the earlier selection into m_PrevSelectedCellMap. Those
    // cells are re-selected so the new range adds to them, except under single-row selection.
    if (!m_bSingleRowSelection)
        for (const auto& [key, cell] : m_PrevSelectedCellMap) {
            if (!IsValidCell(cell))
                continue;
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_SELECTED);
            InvalidateCell(cell);
        }
    // An invalid range, such as the (-1, -1, -1, -1) from ClearSelection, leaves only the
    // deselection done above.
    if (!IsValidRange(range))
        return;
    for (int row = range.minRow; row <= range.maxRow; ++row)
        for (int col = range.minCol; col <= range.maxCol; ++col) {
            const UINT state = GetItemState(row, col);
            if (!(state & GVIS_SELECTED)) {
                SetItemState(row, col, state | GVIS_SELECTED);
                InvalidateCell({row, col});
            }
        }
}

void CGridCtrl::SelectAllCells()
{
    // Covers every scrolling cell, from the first non-fixed row and column to the last ones, so
    // the headings stay unselected.
    if (m_bEnableSelection)
        SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

void CGridCtrl::SelectColumns(GridCellId currentCell)
{
    // Spans the columns between the selection's start cell and currentCell across all scrolling
    // rows. A pointer over a fixed column does nothing.
    if (!m_bEnableSelection || !IsValidCell(currentCell) || currentCell.col < m_nFixedCols)
        return;
    SetSelectedRange(m_nFixedRows, std::min(m_SelectionStartCell.col, currentCell.col), m_nRows - 1,
                     std::max(m_SelectionStartCell.col, currentCell.col));
}

void CGridCtrl::SelectRows(GridCellId currentCell)
{
    if (!m_bEnableSelection || !IsValidCell(currentCell) || currentCell.row < m_nFixedRows)
        return;
    // In list mode with single-row selection, only currentCell's row is taken, whatever the start
    // cell is. Otherwise every row between the start cell and currentCell is taken.
    if (m_bListMode && m_bSingleRowSelection)
        SetSelectedRange(currentCell.row, m_nFixedCols, currentCell.row, m_nCols - 1);
    else
        SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row), m_nFixedCols,
                         std::max(m_SelectionStartCell.row, currentCell.row), m_nCols - 1);
}

void CGridCtrl::SelectCells(GridCellId currentCell)
{
    if (!m_bEnableSelection || !IsValidCell(currentCell) || IsCellFixed(currentCell.row, currentCell.col))
        return;
    // The start cell and currentCell are opposite corners in whichever order they lie: start (5,
    // 7) and current (2, 3) give rows 2 to 5 and columns 3 to 7.
    SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row),
                     std::min(m_SelectionStartCell.col, currentCell.col),
                     std::max(m_SelectionStartCell.row, currentCell.row),
                     std::max(m_SelectionStartCell.col, currentCell.col));
}

void CGridCtrl::ExtendSelection(GridCellId currentCell)
{
    if (!m_bEnableSelection)
        return;
    // Only the four select modes extend the selection; MOUSE_NOTHING and the prepare modes leave
    // it as it is.
    switch (m_MouseMode) {
    case MOUSE_SELECT_ALL: SelectAllCells(); break;
    case MOUSE_SELECT_COL: SelectColumns(currentCell); break;
    case MOUSE_SELECT_ROW: SelectRows(currentCell); break;
    case MOUSE_SELECT_CELLS: SelectCells(currentCell); break;
    default: break;
    }
}

void CGridCtrl::ClearSelection()
{
    // Deselects everything, then moves the focus to (-1, -1). That clears the old focus cell's
    // flag and sends LVN_ITEMCHANGING for it.
    SetSelectedRange(-1, -1, -1, -1, FALSE);
    SetFocusCell(-1, -1);
}

GridCellRange CGridCtrl::GetSelectionBounds() const
{
    // The bounds start inverted so the first cell sets all four. An empty selection answers
    // (m_nRows, m_nCols, -1, -1), whose minimum lies past its maximum.
    GridCellRange bounds{m_nRows, m_nCols, -1, -1};
    for (const auto& [key, cell] : m_SelectedCellMap) {
        bounds.minRow = std::min(bounds.minRow, cell.row);
        bounds.minCol = std::min(bounds.minCol, cell.col);
        bounds.maxRow = std::max(bounds.maxRow, cell.row);
        bounds.maxCol = std::max(bounds.maxCol, cell.col);
    }
    return bounds;
}

GridCellRange CGridCtrl::GetWholeRange() const
{
    // Unlike SelectAllCells, this covers the fixed rows and columns too.
    return {0, 0, m_nRows - 1, m_nCols - 1};
}

// ---- Mouse ----

void CGridCtrl::OnLButtonDown(UINT nFlags, QPoint point)
{
    // Read before SetFocus below, so the drag test knows whether the grid had the keyboard before
    // this click.
    const bool hadFocus = GetFocus() == this;
    m_MouseMode = MOUSE_SELECT_ROW;
    m_LeftClickDownPoint = point;
    m_LeftClickDownCell = CellFromPoint(point);
    // The first heading row takes no clicks; the first column stands for the second.
    if (m_LeftClickDownCell.row == 0)
        return;
    if (m_LeftClickDownCell.col == 0)
        m_LeftClickDownCell.col = 1;
    if (!IsValidCell(m_LeftClickDownCell))
        return;
    // With Shift held, the current focus cell stays the anchor, so the selection runs from it to
    // the clicked cell.
    m_SelectionStartCell = (nFlags & MK_SHIFT) ? m_idCurrentCell : m_LeftClickDownCell;
    SetFocus();
    // Clearing the focus first makes the next call take the change path even when the clicked cell
    // already had the focus, so its marking and LVN_ITEMCHANGED still run.
    SetFocusCell(-1, -1);
    SetFocusCell(m_LeftClickDownCell);
    // This replaces the cell's whole state with GVIS_SELECTED.
    SetItemState(m_LeftClickDownCell.row, m_LeftClickDownCell.col, GVIS_SELECTED);
    Invalidate();
    if (m_bAllowDragAndDrop && hadFocus && (GetItemState(m_LeftClickDownCell.row, m_LeftClickDownCell.col) & GVIS_SELECTED)) {
        m_MouseMode = MOUSE_PREPARE_DRAG;
        return;
    }
    // The capture keeps mouse events coming to the grid when the pointer leaves it; OnLButtonUp
    // releases it.
    SetCapture();
    m_PrevSelectedCellMap.clear();
    // With Ctrl held, the earlier selection is kept, and SetSelectedRange adds it back to every
    // new range.
    if (nFlags & MK_CONTROL)
        m_PrevSelectedCellMap = m_SelectedCellMap;
    // A click on a heading row goes to OnFixedRowCellClick. A click in a fixed column stops just
    // below, with the mode still MOUSE_SELECT_ROW.
    if (m_LeftClickDownCell.row < m_nFixedRows) {
        OnFixedRowCellClick(m_LeftClickDownCell);
        return;
    }
    if (m_LeftClickDownCell.col < m_nFixedCols)
        return;
    // List mode selects whole rows; otherwise the click starts a cell rectangle anchored at
    // m_SelectionStartCell.
    m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
    ExtendSelection(m_LeftClickDownCell);
}

void CGridCtrl::OnLButtonUp(UINT, QPoint)
{
    // Capture is released only while the grid's widget is the one grabbing the mouse.
    if (GetSafeHwnd() && QWidget::mouseGrabber() == GetSafeHwnd())
        ReleaseCapture();
    if (m_nTimerID != 0) {
        KillTimer(m_nTimerID);
        m_nTimerID = 0;
    }
    // A press that prepared an edit starts it now, at the focus cell. A prepared drag that was
    // never started ends in a cleared selection.
    if (m_MouseMode == MOUSE_PREPARE_EDIT)
        BeginEditCell(m_idCurrentCell.row, m_idCurrentCell.col, VK_LBUTTON);
    else if (m_MouseMode == MOUSE_PREPARE_DRAG)
        ClearSelection();
    // Returning to MOUSE_NOTHING lets OnLButtonDblClk, OnKeyDown's focus moves and OnChar's edits
    // run again.
    m_MouseMode = MOUSE_NOTHING;
    if (GetSafeHwnd())
        GetSafeHwnd()->unsetCursor();
    CWnd* owner = GetParent();
    // The parent learns of each release after a press on a valid cell through a posted WM_COMMAND
    // carrying the control ID and the grid itself.
    if (IsValidCell(m_LeftClickDownCell) && owner)
        owner->PostMessage(WM_COMMAND, GetDlgCtrlID(), reinterpret_cast<LPARAM>(this));
}

void CGridCtrl::OnLButtonDblClk(UINT, QPoint point)
{
    const GridCellId cell = CellFromPoint(point);
    // Answered only when no mouse mode is active, which OnLButtonUp restored after the first
    // press.
    if (!IsValidCell(cell) || m_MouseMode != MOUSE_NOTHING)
        return;
    if (m_bEditable) {
        if (IsValidCell(m_LeftClickDownCell) && !IsCellFixed(m_LeftClickDownCell.row, m_LeftClickDownCell.col)) {
            SetFocus();
            SetCapture();
            // The focus is clamped into the scrolling cells, and the edit itself starts at the
            // button release through MOUSE_PREPARE_EDIT.
            SetFocusCell(std::max(cell.row, m_nFixedRows), std::max(cell.col, m_nFixedCols));
            m_MouseMode = MOUSE_PREPARE_EDIT;
        }
        return;
    }
    if (cell.row < m_nFixedRows || cell.col > m_nFixedCols)
        return;
    BeginEditCell(cell.row, cell.col, VK_LBUTTON);
    m_idCurrentCell = m_LeftClickDownCell;
    SendNotifyToParent(cell.row, cell.col, NM_DBLCLK);
}

void CGridCtrl::OnRButtonDown(UINT nFlags, QPoint point)
{
    m_MouseMode = MOUSE_SELECT_ROW;
    m_LeftClickDownPoint = point;
    m_LeftClickDownCell = CellFromPoint(point);
    // Presses on the first heading row or outside the cells are ignored and show no menu. Unlike a
    // left press, column 0 is not remapped here.
    if (m_LeftClickDownCell.row == 0 || !IsValidCell(m_LeftClickDownCell))
        return;
    m_SelectionStartCell = (nFlags & MK_SHIFT) ? m_idCurrentCell : m_LeftClickDownCell;
    SetFocus();
    // A right click on the focus cell keeps the selection and prepares an edit. On any other cell
    // the focus is cleared and the selection is extended by row, since the mode is
    // MOUSE_SELECT_ROW.
    if (m_LeftClickDownCell == m_idCurrentCell) {
        m_MouseMode = MOUSE_PREPARE_EDIT;
    } else {
        SetFocusCell(-1, -1);
        ExtendSelection(m_LeftClickDownCell);
    }
    m_RightClickDownCell = m_LeftClickDownCell;
    // When m_fnPrepareMenu is set, it fills the popup for the clicked cell; an empty menu shows
    // nothing.
    if (m_fnPrepareMenu)
        m_fnPrepareMenu(m_PopupMenu, m_RightClickDownCell);
    if (m_PopupMenu.GetMenuItemCount() == 0)
        return;
    const QPoint at = QCursor::pos();
    m_PopupMenu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x(), at.y(), GetParent());
}

void CGridCtrl::OnMouseMove(UINT, QPoint)
{
    // A press makes the selection by itself; moving the pointer changes nothing.
}

void CGridCtrl::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != SelectionTimerId)
        return;
    const QRect client = GetGridClientRect();
    const QPoint pt = GetSafeHwnd() ? GetSafeHwnd()->mapFromGlobal(QCursor::pos()) : QPoint();
    const int fixedHeight = GetFixedRowsHeight();
    const int fixedWidth = GetFixedColumnsWidth();
    // Past the bottom edge, the focus steps one row down and the selection extends to the cell at
    // the bottom edge under the pointer's x, clamped into the client area. Above the heading rows,
    // it steps up and aims just below them.
    if (pt.y() > client.bottom()) {
        SendMessage(WM_KEYDOWN, VK_DOWN);
        ExtendSelection(CellFromPoint(QPoint(std::clamp(pt.x(), 0, client.right()), client.bottom())));
    } else if (pt.y() < fixedHeight) {
        SendMessage(WM_KEYDOWN, VK_UP);
        ExtendSelection(CellFromPoint(QPoint(std::clamp(pt.x(), 0, client.right()), fixedHeight + 1)));
    }
    // Columns are tested apart from rows, so a pointer past a corner moves both ways in one tick.
    if (pt.x() > client.right()) {
        SendMessage(WM_KEYDOWN, VK_RIGHT);
        ExtendSelection(CellFromPoint(QPoint(client.right(), std::clamp(pt.y(), 0, client.bottom()))));
    } else if (pt.x() < fixedWidth) {
        SendMessage(WM_KEYDOWN, VK_LEFT);
        ExtendSelection(CellFromPoint(QPoint(fixedWidth + 1, std::clamp(pt.y(), 0, client.bottom()))));
    }
}

// ---- Keys ----

void CGridCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (!IsValidCell(m_idCurrentCell)) {
        Default();
        return;
    }
    // A Ctrl shortcut runs its edit command, and the key then still goes on to the navigation
    // below, so Ctrl+Down also moves the focus.
    if (Held(VK_CONTROL)) {
        switch (nChar) {
        case 'A': OnEditSelectAll(); break;
        case 'C': OnEditCopy(); break;
        case 'V': OnEditPaste(); break;
        case 'X': OnEditCut(); break;
        default: break;
        }
    }
    const bool shift = Held(VK_SHIFT);
    bool wrapped = false;
    bool handled = true;
    GridCellId next = m_idCurrentCell;
    if (nChar == VK_DELETE) {
        // Delete empties the focus cell unless it is GVIS_READONLY, marks it modified and notifies
        // the parent with LVN_DELETEITEM.
        if (!(GetItemState(m_idCurrentCell.row, m_idCurrentCell.col) & GVIS_READONLY)) {
            SetItemText(m_idCurrentCell.row, m_idCurrentCell.col, std::string());
            SetModified(TRUE, m_idCurrentCell.row, m_idCurrentCell.col);
            SendNotifyToParent(m_idCurrentCell.row, m_idCurrentCell.col, LVN_DELETEITEM);
            RedrawCell(m_idCurrentCell.row, m_idCurrentCell.col);
        }
    } else if (nChar == VK_TAB && !m_bHandleTabKey) {
        handled = false;
    } else {
        next = NextCellForKey(nChar, shift, wrapped);
        // A key counts as handled when it moved the focus, or when it is a navigation key held at
        // an edge. Shift+Tab on the first scrolling cell and all other keys go to the default
        // handling.
        handled = !(next == m_idCurrentCell) || nChar == VK_DOWN || nChar == VK_UP || nChar == VK_RIGHT
                  || nChar == VK_LEFT || nChar == VK_NEXT || nChar == VK_PRIOR || nChar == VK_HOME
                  || nChar == VK_END || (nChar == VK_TAB && !shift);
    }
    if (!handled) {
        Default();
        return;
    }
    // The focus moves only when no mouse action is under way.
    if (!(next == m_idCurrentCell) && m_MouseMode == MOUSE_NOTHING)
        MoveFocusByKey(next);
    // Scrolling happens only when the target is off screen. EnsureVisible brings it in, and
    // ScrollAfterKey then adds one more step in the key's direction.
    if (IsCellVisible(next))
        return;
    EnsureVisible(next);
    ScrollAfterKey(nChar, shift, wrapped);
    Invalidate();
}

GridCellId CGridCtrl::NextCellForKey(UINT nChar, bool shift, bool& wrapped)
{
    GridCellId next = m_idCurrentCell;
    switch (nChar) {
    // Tab runs along the row and wraps to the next row's first scrolling column. Shift+Tab runs
    // back, wraps to the previous row's last column, and stays put on the first scrolling cell.
    case VK_TAB:
        if (shift) {
            if (next.col > m_nFixedCols) {
                --next.col;
            } else if (next.col == m_nFixedCols && next.row > m_nFixedRows) {
                --next.row;
                next.col = m_nCols - 1;
                wrapped = true;
            }
        } else if (next.col < m_nCols - 1) {
            ++next.col;
        } else if (next.row < m_nRows - 1) {
            ++next.row;
            next.col = m_nFixedCols;
            wrapped = true;
        } else {
            next = {1, m_nFixedCols};
            wrapped = true;
        }
        break;
    // Down from the last row and Up from the first scrolling row wrap around; Right and Left stop
    // at the edges.
    case VK_DOWN: next.row = next.row < m_nRows - 1 ? next.row + 1 : 1; break;
    case VK_UP: next.row = next.row > m_nFixedRows ? next.row - 1 : m_nRows - 1; break;
    case VK_RIGHT:
        if (next.col < m_nCols - 1)
            ++next.col;
        break;
    case VK_LEFT:
        if (next.col > m_nFixedCols)
            --next.col;
        break;
    // Page Down scrolls first, then moves the focus by as many rows as the view moved. For
    // example, top row 10 to 25 takes focus row 12 to 27. If the view can't move, the focus goes
    // to the last row.
    case VK_NEXT: {
        const int before = GetTopLeftScrollCell().row;
        SendMessage(WM_VSCROLL, SB_PAGEDOWN);
        const int moved = GetTopLeftScrollCell().row - before;
        next.row = moved > 0 ? std::min(m_nRows - 1, next.row + moved) : m_nRows - 1;
        break;
    }
    case VK_PRIOR: {
        const int before = GetTopLeftScrollCell().row;
        SendMessage(WM_VSCROLL, SB_PAGEUP);
        const int moved = before - GetTopLeftScrollCell().row;
        next.row = moved > 0 ? std::max(m_nFixedRows, next.row - moved) : m_nFixedRows;
        break;
    }
    // Home and End scroll to the top or bottom and change only the row; the column stays.
    case VK_HOME:
        SendMessage(WM_VSCROLL, SB_TOP);
        next.row = m_nFixedRows;
        break;
    case VK_END:
        SendMessage(WM_VSCROLL, SB_BOTTOM);
        next.row = m_nRows - 1;
        break;
    default: break;
    }
    return next;
}

void CGridCtrl::MoveFocusByKey(GridCellId next)
{
    // The anchor is reset to the target, so a key move leaves a one-cell (in list mode, one-row)
    // selection and drops any kept Ctrl selection.
    m_PrevSelectedCellMap.clear();
    m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
    m_SelectionStartCell = next;
    // SetFocusCell(-1, -1) clears the old focus and notifies for it. The new cell is then assigned
    // directly, so SetFocusCell's marking and LVN_ITEMCHANGED don't run for it.
    SetFocusCell(-1, -1);
    m_idCurrentCell = next;
    ExtendSelection(next);
    m_MouseMode = MOUSE_NOTHING;
}

void CGridCtrl::ScrollAfterKey(UINT nChar, bool shift, bool wrapped)
{
    switch (nChar) {
    case VK_RIGHT: SendMessage(WM_HSCROLL, SB_LINERIGHT); break;
    case VK_LEFT: SendMessage(WM_HSCROLL, SB_LINELEFT); break;
    case VK_DOWN: SendMessage(WM_VSCROLL, SB_LINEDOWN); break;
    case VK_UP: SendMessage(WM_VSCROLL, SB_LINEUP); break;
    case VK_TAB:
        // A forward Tab that wrapped goes one line down and back to the left edge. A backward one
        // goes one line up and to the right limit. Tabs that didn't wrap step one column.
        if (!shift && wrapped) {
            SendMessage(WM_VSCROLL, SB_LINEDOWN);
            SetScrollPosition(SB_HORZ, 0);
        } else if (!shift) {
            SendMessage(WM_HSCROLL, SB_LINERIGHT);
        } else if (wrapped) {
            SendMessage(WM_VSCROLL, SB_LINEUP);
            SetScrollPosition(SB_HORZ, GetScrollLimit(SB_HORZ));
        } else {
            SendMessage(WM_HSCROLL, SB_LINELEFT);
        }
        break;
    default: break;
    }
}

void CGridCtrl::OnChar(UINT nChar, UINT, UINT)
{
    // A typed character starts an edit of the focus cell with that character, unless Ctrl is held,
    // a mouse action is running, or it is a Tab the grid handles. The default handling follows in
    // every case.
    if (!Held(VK_CONTROL) && m_MouseMode == MOUSE_NOTHING && !(nChar == VK_TAB && m_bHandleTabKey))
        BeginEditCell(m_idCurrentCell.row, m_idCurrentCell.col, nChar);
    Default();
}

BOOL CGridCtrl::OnCommand(WPARAM wParam, LPARAM)
{
    // The command id is the low word of wParam; other commands answer FALSE, meaning not handled.
    switch (LOWORD(wParam)) {
    case ID_EDIT_COPY: OnEditCopy(); return TRUE;
    case ID_EDIT_CUT: OnEditCut(); return TRUE;
    case ID_EDIT_PASTE: OnEditPaste(); return TRUE;
    case ID_EDIT_SELECT_ALL: OnEditSelectAll(); return TRUE;
    default: return FALSE;
    }
}
