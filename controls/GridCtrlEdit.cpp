// What the grid does with cell contents: in-place edits started and finished, cut, copy and paste
// of the selection as tab-separated text, text dropped on it, rows sorted, cells found by state
// and the clicks on heading cells.

#include "controls/GridCtrl.h"

#include "controls/GridNotify.h"
#include "controls/InPlaceEdit.h"

#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/DrawText.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace {

// The edit style of a cell's text format.
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;

// The keys that end an edit and go on to the next cell's.
bool MovesOnFromEdit(LPARAM key)
{
    // The key that ended the edit arrives in the item's lParam; a tab or any code from 33 through
    // 40 makes OnEndInPlaceEdit replay that key and open the next cell's editor, and any other key
    // only ends the edit.
    return key == '\t' || (key >= 33 && key <= 40);
}

// A pasted line split at tabs, commas and line feeds; runs of separators count as one.
std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> tokens;
    std::string token;
    // Every tab, comma or line feed ends a token and empty tokens are dropped, so "a,,b\tc" gives
    // {"a","b","c"} and a line of separators only gives none.
    for (char c : line) {
        if (c == '\t' || c == ',' || c == '\n') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty())
        tokens.push_back(token);
    return tokens;
}

std::string Trimmed(const std::string& text)
{
    // Text that is empty or all whitespace gives an empty string; "  x \r" gives "x", which also
    // removes the carriage return a CR LF paste leaves at each line end.
    const auto first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n\v\f");
    return text.substr(first, last - first + 1);
}

} // namespace

// ---- In-place editing ----

void CGridCtrl::BeginEditCell(int nRow, int nCol, UINT nChar)
{
    // The cell is scrolled into view first, so an edit can begin on a cell that was off screen and
    // still pass the visibility check below.
    EnsureVisible(nRow, nCol);
    QRect rect;
    if (!IsValidCell(nRow, nCol) || !IsCellEditable(nRow, nCol) || !IsCellVisible(nRow, nCol)
        || !GetCellRect(nRow, nCol, rect))
        return;
    // The owner hears LVN_BEGINLABELEDIT before the editor opens; OnEndInPlaceEdit sends the
    // matching LVN_ENDLABELEDIT.
    SendNotifyToParent(nRow, nCol, LVN_BEGINLABELEDIT);
    const UINT format = GetItemFormat(nRow, nCol);
    // Right alignment wins when both format bits are set; with neither, the editor gets style 0.
    const DWORD style = (format & DT_RIGHT) ? ES_RIGHT : (format & DT_CENTER) ? ES_CENTER : 0;
    CreateInPlaceEditControl(rect, style, IDC_INPLACE_CONTROL, nRow, nCol, GetItemText(nRow, nCol), nChar);
}

void CGridCtrl::CreateInPlaceEditControl(const QRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
                                         const std::string& text, UINT nChar)
{
    auto editor = std::make_unique<CInPlaceEdit>(nRow, nCol, text, nChar);
    CInPlaceEdit* edit = editor.get();
    // The grid takes the editor over before Open, so the raw pointer stays usable for as long as
    // the grid keeps it in m_editors.
    AdoptEditor(std::move(editor));
    edit->Open(this, rect, dwStyle, nID);
}

void CGridCtrl::EndEditCell(int nRow, int nCol, const std::string& text)
{
    // Unchanged text leaves the cell and the modified flag as they were, so an edit closed without
    // a change does not mark the grid modified.
    if (GetItemText(nRow, nCol) == text)
        return;
    SetModified(TRUE, nRow, nCol);
    SetItemText(nRow, nCol, text);
}

void CGridCtrl::OnEndInPlaceEdit(const GridEditNotify& notify)
{
    // The end-of-edit notice can arrive when the grid has no window any more; nothing is then
    // written.
    if (!GetSafeHwnd())
        return;
    const GridCellItem& item = notify.item;
    EndEditCell(item.row, item.col, item.strText);
    InvalidateCell({item.row, item.col});
    SendNotifyToParent(item.row, item.col, LVN_ENDLABELEDIT);
    // The key is replayed through OnKeyDown to move the focus, then an edit begins at the new
    // focus cell with the same key; if that cell is not editable or visible, BeginEditCell returns
    // without opening one.
    if (MovesOnFromEdit(item.lParam)) {
        OnKeyDown(UINT(item.lParam), 1, 0);
        BeginEditCell(m_idCurrentCell.row, m_idCurrentCell.col, UINT(item.lParam));
    }
}

// ---- Clipboard ----

std::unique_ptr<QMimeData> CGridCtrl::CopyTextFromGrid() const
{
    // The text spans the selection's bounding rectangle, and unselected cells inside it add
    // nothing between their tabs. For example, selecting (1,1) holding "x" and (2,2) holding "y"
    // yields "x\t\n\ty". An empty selected cell adds a single space.
    const GridCellRange bounds = GetSelectionBounds();
    // Without a valid bounding range the result is null, and OnEditCopy and StartDrag then do
    // nothing.
    if (!IsValidRange(bounds))
        return nullptr;
    std::string text;
    for (int row = bounds.minRow; row <= bounds.maxRow; ++row) {
        for (int col = bounds.minCol; col <= bounds.maxCol; ++col) {
            const CGridCell* cell = GetCell(row, col);
            if (cell && (cell->m_nState & GVIS_SELECTED))
                text += cell->m_strText.empty() ? std::string(" ") : cell->m_strText;
            if (col != bounds.maxCol)
                text += '\t';
        }
        if (row != bounds.maxRow)
            text += '\n';
    }
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromStdString(text));
    return data;
}

void CGridCtrl::CutSelectedText()
{
    if (!m_bEditable)
        return;
    // The loop runs over a copy, so anything that changes the selection while cells are emptied
    // cannot disturb the iteration.
    const std::map<DWORD, GridCellId> selected = m_SelectedCellMap;
    for (const auto& [key, cell] : selected) {
        CGridCell* pCell = GetCell(cell.row, cell.col);
        if (!pCell || !IsCellEditable(cell))
            continue;
        SendNotifyToParent(cell.row, cell.col, LVN_BEGINLABELEDIT);
        EmptyCell(pCell, cell.row, cell.col);
        SetModified(TRUE, cell.row, cell.col);
        SendNotifyToParent(cell.row, cell.col, LVN_ENDLABELEDIT);
    }
    Invalidate();
}

BOOL CGridCtrl::PasteTextToGrid(GridCellId cell, const QMimeData* pData)
{
    if (!IsValidCell(cell) || !IsCellEditable(cell) || !pData || !pData->hasText())
        return FALSE;
    // Each pass takes the text up to the next line feed as one grid row, starting at cell.row plus
    // the line number; a final line feed adds no further row.
    std::string rest = pData->text().toStdString();
    for (int line = 0; !rest.empty(); ++line) {
        const auto end = rest.find('\n');
        std::string text = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        // An empty line clears the first cell of its row.
        if (text.empty() && end != std::string::npos)
            text.assign(1, ' ');
        const std::vector<std::string> tokens = Tokens(text);
        for (size_t k = 0; k < tokens.size(); ++k) {
            // Cells outside the grid are passed over, and so are read-only ones: a paste never
            // writes where the user could not type.
            const GridCellId target{cell.row + line, cell.col + int(k)};
            if (!IsValidCell(target) || !IsCellEditable(target))
                continue;
            SendNotifyToParent(target.row, target.col, LVN_BEGINLABELEDIT);
            // Each token is trimmed before it is written, so spaces around commas are not stored.
            SetItemText(target.row, target.col, Trimmed(tokens[k]));
            SetModified(TRUE, target.row, target.col);
            SendNotifyToParent(target.row, target.col, LVN_ENDLABELEDIT);
            SetItemState(target.row, target.col, GetItemState(target.row, target.col) & ~GVIS_SELECTED);
        }
    }
    Invalidate();
    return TRUE;
}

void CGridCtrl::OnEditCopy()
{
    // The clipboard takes the mime data over, hence the release.
    if (std::unique_ptr<QMimeData> data = CopyTextFromGrid())
        QApplication::clipboard()->setMimeData(data.release());
}

void CGridCtrl::OnEditCut()
{
    if (!m_bEditable)
        return;
    // The copy must come first, because the cut empties the cells it would read.
    OnEditCopy();
    CutSelectedText();
}

void CGridCtrl::OnEditPaste()
{
    if (!m_bEditable)
        return;
    // Without a valid focus cell the paste goes to the top-left scrolled cell.
    const GridCellId target = IsValidCell(m_idCurrentCell) ? m_idCurrentCell : GetTopLeftScrollCell();
    if (!IsValidCell(target))
        return;
    if (const QMimeData* data = QApplication::clipboard()->mimeData())
        PasteTextToGrid(target, data);
}

void CGridCtrl::OnEditSelectAll()
{
    SelectAllCells();
}

BOOL CGridCtrl::CanEditCopy() const
{
    const GridCellRange bounds = GetSelectionBounds();
    return IsValidRange(bounds) && bounds.Count() > 0;
}

BOOL CGridCtrl::CanEditCut() const
{
    return m_bEditable && CanEditCopy();
}

BOOL CGridCtrl::CanEditPaste() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The clipboard must hold text, and the focus cell must be valid and editable.
    return IsValidCell(m_idCurrentCell) && IsCellEditable(m_idCurrentCell) && data && data->hasText();
}

// ---- Drag and drop ----

DWORD CGridCtrl::DragEnter(const QMimeData* pData, UINT keyState, QPoint point)
{
    if (!m_bAllowDragAndDrop || !pData || !pData->hasText())
        return DROPEFFECT_NONE;
    // The cell under the point is remembered even when it is refused below, and Drop checks it
    // again.
    m_LastDragOverCell = CellFromPoint(point, FALSE);
    if (!IsValidCell(m_LastDragOverCell) || !IsCellEditable(m_LastDragOverCell))
        return DROPEFFECT_NONE;
    const GridCellId cell = m_LastDragOverCell;
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
    RedrawCell(cell.row, cell.col);
    // With Ctrl held the drop copies, otherwise it moves; after a move StartDrag empties the
    // source cells.
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DWORD CGridCtrl::DragOver(const QMimeData* pData, UINT keyState, QPoint point)
{
    if (!m_bAllowDragAndDrop || !m_bEditable || !pData || !pData->hasText())
        return DROPEFFECT_NONE;
    const GridCellId cell = CellFromPoint(point, FALSE);
    // Leaving the cells clears the highlight and forgets the cell, so a drop there is refused.
    if (!IsValidCell(cell)) {
        DragLeave();
        m_LastDragOverCell = {};
        return DROPEFFECT_NONE;
    }
    if (!IsCellEditable(cell))
        return DROPEFFECT_NONE;
    // The highlight moves only when the cell changes, so repeated DragOver calls over one cell
    // redraw nothing.
    if (!(cell == m_LastDragOverCell)) {
        if (IsValidCell(m_LastDragOverCell)) {
            const GridCellId old = m_LastDragOverCell;
            SetItemState(old.row, old.col, GetItemState(old.row, old.col) & ~GVIS_DROPHILITED);
            RedrawCell(old.row, old.col);
        }
        m_LastDragOverCell = cell;
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
        RedrawCell(cell.row, cell.col);
    }
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CGridCtrl::DragLeave()
{
    const GridCellId cell = m_LastDragOverCell;
    if (!IsValidCell(cell))
        return;
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GVIS_DROPHILITED);
    RedrawCell(cell.row, cell.col);
}

BOOL CGridCtrl::Drop(const QMimeData* pData, DWORD, QPoint)
{
    if (!m_bAllowDragAndDrop || !IsValidCell(m_LastDragOverCell) || !IsCellEditable(m_LastDragOverCell))
        return FALSE;
    // The drop point is not used: the text goes to the cell DragOver last highlighted, whose
    // highlight is cleared first.
    m_MouseMode = MOUSE_NOTHING;
    DragLeave();
    return PasteTextToGrid(m_LastDragOverCell, pData);
}

void CGridCtrl::StartDrag()
{
    if (!m_bAllowDragAndDrop || !GetSafeHwnd())
        return;
    std::unique_ptr<QMimeData> data = CopyTextFromGrid();
    if (!data)
        return;
    const GridCellRange bounds = GetSelectionBounds();
    // The owner is told of the drag with the top-left cell of the selection bounds.
    SendNotifyToParent(bounds.minRow, bounds.minCol, LVN_BEGINDRAG);
    m_MouseMode = MOUSE_DRAGGING;
    auto* drag = new QDrag(GetSafeHwnd());
    drag->setMimeData(data.release());
    QPoint hotSpot;
    const QPixmap picture = MakeDragImage(&hotSpot);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(hotSpot);
    }
    // exec returns only when the drag is over, so the mouse mode stays MOUSE_DRAGGING for its
    // whole length.
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction);
    m_MouseMode = MOUSE_NOTHING;
    if (done == Qt::MoveAction)
        CutSelectedText();
}

QPixmap CGridCtrl::MakeDragImage(QPoint* pHotSpot)
{
    QRect rect;
    if (!GetSafeHwnd() || !GetCellRect(m_idCurrentCell, rect))
        return {};
    // The cell is painted from the image's origin; a cell 60 pixels wide and 20 high gives the hot
    // spot (60,20).
    rect.moveTo(0, 0);
    if (pHotSpot)
        *pHotSpot = QPoint(rect.width(), rect.height());
    const QColor seeThrough = ColorFromRef(m_crTextBkColour);
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(seeThrough);
    {
        QPainter dc(&image);
        PaintCell(dc, m_idCurrentCell.row, m_idCurrentCell.col, rect, TRUE);
    }
    QPixmap picture = QPixmap::fromImage(image);
    // Every pixel painted in the cell background colour becomes transparent, including any text
    // drawn in that colour.
    picture.setMask(picture.createMaskFromColor(seeThrough));
    return picture;
}

// ---- Sorting ----

BOOL CGridCtrl::SortByText(int nCol, BOOL bAscending)
{
    // Selection and focus are dropped because rows change places; only the rows below the fixed
    // ones are sorted.
    ClearSelection();
    SetFocusCell(-1, -1);
    return SortRowsByText(nCol, bAscending, m_nFixedRows, -1);
}

BOOL CGridCtrl::SortRowsByText(int nCol, BOOL bAscending, int low, int high)
{
    if (nCol < 0 || nCol >= m_nCols)
        return FALSE;
    return SortRowsByCompare(
        [this, nCol](LPARAM a, LPARAM b, LPARAM) {
            // The comparison gets row numbers and compares the texts byte by byte, so it is
            // case-sensitive and in ASCII uppercase letters sort before lowercase.
            return GetItemText(int(a), nCol).compare(GetItemText(int(b), nCol));
        },
        nCol, bAscending, 0, low, high);
}

BOOL CGridCtrl::SortByCompare(const CompareFunc& compare, int nCol, BOOL bAscending, LPARAM data)
{
    ClearSelection();
    SetFocusCell(-1, -1);
    const int first = m_nFixedRows;
    // The caller's function compares the cells' values.
    return SortRowsByCompare(
        [this, &compare, nCol](LPARAM a, LPARAM b, LPARAM sortData) {
            // The caller's function never sees row numbers, only each row's item data in column
            // nCol, plus the caller's data.
            return compare(GetItemData(int(a), nCol), GetItemData(int(b), nCol), sortData);
        },
        nCol, bAscending, data, first, -1);
}

// Rows low..high are put in order by a comparison of row numbers (before the move); a stable sort
// that ends whatever the keys, duplicates included.
BOOL CGridCtrl::SortRowsByCompare(const CompareFunc& compare, int nCol, BOOL bAscending, LPARAM data, int low,
                                  int high)
{
    if (nCol < 0 || nCol >= m_nCols)
        return FALSE;
    // A high of -1 means the last row; with 10 rows and 1 fixed row, SortByText sorts rows 1
    // through 9.
    if (high == -1)
        high = m_nRows - 1;
    // A range of fewer than two rows returns FALSE and leaves the rows untouched.
    if (low < 0 || high >= m_nRows || low >= high)
        return FALSE;
    std::vector<int> order(size_t(high - low + 1));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = low + int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int result = compare(a, b, data);
        // Descending order swaps only the test, so rows with equal keys keep their order in both
        // directions.
        return bAscending ? result < 0 : result > 0;
    });
    // All rows are moved out before any is written back, since writing in place would overwrite
    // rows not yet read; each row's height moves with it.
    std::vector<GridRow> rows;
    std::vector<int> heights;
    for (int row : order) {
        rows.push_back(std::move(m_RowData[size_t(row)]));
        heights.push_back(m_arRowHeights[size_t(row)]);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        m_RowData[size_t(low) + i] = std::move(rows[i]);
        m_arRowHeights[size_t(low) + i] = heights[i];
    }
    // The selection map keys cells by place: it is rebuilt from the moved cells' states.
    m_SelectedCellMap.clear();
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col)
            if (GetItemState(row, col) & GVIS_SELECTED)
                m_SelectedCellMap[DWORD(col) * 65536u + DWORD(row % 65536)] = GridCellId{row, col};
    return TRUE;
}

// ---- Finding cells ----

GridCellId CGridCtrl::FindNextItem(GridCellId cell, int nFlags) const
{
    // The low byte of the flags holds the state bits a found cell must share.
    const UINT wanted = UINT(nFlags) & 0xFF;
    if (nFlags & (GVNI_BELOW | GVNI_TOLEFT | GVNI_TORIGHT)) {
        // Below, left and right all scan forward in row order from the cell after the given one.
        // With 5 columns and 1 fixed column, a scan from (3,2) checks (3,3), (3,4), then (4,1). A
        // row or column of 0 or less starts at the first non-fixed one. When nothing matches, a
        // default cell id is returned.
        int row = cell.row <= 0 ? m_nFixedRows : cell.row;
        int col = cell.col <= 0 ? m_nFixedCols : cell.col + 1;
        for (; row < m_nRows; ++row, col = m_nFixedCols)
            for (; col < m_nCols; ++col)
                if (GetItemState(row, col) & wanted)
                    return {row, col};
        return {};
    }
    if (nFlags & GVNI_ABOVE) {
        // Above scans only the given column, upward, stopping before the fixed rows.
        for (int row = cell.row - 1; row >= m_nFixedRows; --row)
            if (GetItemState(row, cell.col) & wanted)
                return {row, cell.col};
    }
    return {};
}

// ---- Heading clicks ----

void CGridCtrl::OnFixedRowCellClick(GridCellId cell)
{
    if (!IsValidCell(cell))
        return;
    // In list mode a heading click sorts by its column, and a second click on the same column
    // reverses the order; otherwise the click selects that column.
    if (m_bListMode) {
        if (!m_bSortOnClick)
            return;
        // The wait cursor stays up for the length of the sort and the repaint request.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (cell.col == m_nSortColumn) {
            m_bAscending = !m_bAscending;
        } else {
            m_bAscending = TRUE;
            m_nSortColumn = cell.col;
        }
        SortByText(m_nSortColumn, m_bAscending);
        Invalidate();
        QApplication::restoreOverrideCursor();
        return;
    }
    // A click on a corner cell that is also in a fixed column selects the whole grid.
    m_MouseMode = cell.col < m_nFixedCols ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
    ExtendSelection(cell);
}

void CGridCtrl::OnFixedColumnCellClick(GridCellId cell)
{
    if (!IsValidCell(cell))
        return;
    // A click on a row heading in the fixed rows selects everything; any other heading selects its
    // row.
    m_MouseMode = cell.row < m_nFixedRows ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
    ExtendSelection(cell);
}
