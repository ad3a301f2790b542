#pragma once
// The grid: a spreadsheet-like table of text cells on a scroll area of its own. The first rows and
// columns can be fixed (headings that never scroll). It owns its cells, their sizes, the focus cell
// and the selection, paints itself, scrolls by pixels, answers the mouse and the keys, edits a cell
// in place, copies and pastes text, takes text dropped on it, sorts rows, prints and reads and
// writes comma-separated text files.
//
// Coordinates are pixels of the client area (the scroll area's viewport); a cell's rectangle
// includes its last pixel row and column, where its grid lines lie. Scroll positions count the
// pixels of non-fixed rows above the view and of non-fixed columns left of it.
//
// The grid tells its owner (its parent window) about cells by WM_NOTIFY with a GridNotify record
// (LVN_ITEMCHANGING / LVN_ITEMCHANGED as the focus moves, NM_DBLCLK, LVN_DELETEITEM, the label-edit
// pair around every change of text), posts WM_COMMAND after every left-button release on a cell,
// and hands the commands of its pop-up menu, which the owner fills, to the owner too.

#include "controls/GridCell.h"
#include "controls/GridCellId.h"
#include "controls/GridCellItem.h"
#include "controls/TitleTip.h"

#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

#include <QFont>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGridArea;
struct GridEditNotify;
class CGridDropTarget;
class QMimeData;
class QPainter;
class QPixmap;
class QPrinter;
class QScrollBar;

// Grid-line modes.
constexpr int GVL_NONE = 0;
constexpr int GVL_HORZ = 1;
constexpr int GVL_VERT = 2;
constexpr int GVL_BOTH = 3;

// FindNextItem: the directions (the low bits are the wanted state bits).
constexpr int GVNI_ABOVE = 0x100;
constexpr int GVNI_BELOW = 0x200;
constexpr int GVNI_TOLEFT = 0x400;
constexpr int GVNI_TORIGHT = 0x800;

// Mouse modes: what a press has begun and the release will end.
constexpr int MOUSE_NOTHING = 0;
constexpr int MOUSE_SELECT_ALL = 1;
constexpr int MOUSE_SELECT_COL = 2;
constexpr int MOUSE_SELECT_ROW = 3;
constexpr int MOUSE_SELECT_CELLS = 4;
constexpr int MOUSE_PREPARE_EDIT = 10;
constexpr int MOUSE_PREPARE_DRAG = 11;
constexpr int MOUSE_DRAGGING = 12;

// Drop effects.
constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;

// The edit commands the grid answers, and the control id of its in-place editor.
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;
constexpr UINT IDC_INPLACE_CONTROL = 8;

class CGridCtrl : public CWnd
{
public:
    using GridRow = std::vector<std::unique_ptr<CGridCell>>;
    using CompareFunc = std::function<int(LPARAM, LPARAM, LPARAM)>;
    // Sets the pop-up menu up for the cell right-clicked, just before it opens.
    using MenuPreparer = std::function<void(CMenu& menu, GridCellId cell)>;

    CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~CGridCtrl() override;

    // Counts. Negative counts are refused (FALSE).
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    BOOL SetRowCount(int nRows);
    BOOL SetColumnCount(int nCols);
    BOOL SetFixedRowCount(int nFixedRows);
    BOOL SetFixedColumnCount(int nFixedCols);

    // Structure.
    int InsertRow(const std::string& heading, int nRow = -1);
    int InsertColumn(const std::string& heading, UINT nFormat = 0, int nCol = -1);
    BOOL DeleteRow(int nRow);
    BOOL DeleteColumn(int nCol);
    BOOL DeleteNonFixedRows();
    BOOL DeleteAllItems();

    // Cells. SetCell takes the cell over (the one it replaces is deleted); out of range is refused.
    CGridCell* GetCell(int nRow, int nCol) const;
    BOOL SetCell(int nRow, int nCol, std::unique_ptr<CGridCell> pCell);
    virtual BOOL SetItem(const GridCellItem& item);
    BOOL GetItem(GridCellItem& item) const;
    virtual BOOL SetItemText(int nRow, int nCol, const std::string& text);
    virtual std::string GetItemText(int nRow, int nCol) const;
    BOOL SetItemSecondText(int nRow, int nCol, const std::string& text);
    std::string GetItemSecondText(int nRow, int nCol) const;
    BOOL SetItemData(int nRow, int nCol, LPARAM lParam);
    LPARAM GetItemData(int nRow, int nCol) const;
    BOOL SetItemImage(int nRow, int nCol, int iImage);
    int GetItemImage(int nRow, int nCol) const;
    BOOL SetItemState(int nRow, int nCol, UINT state);
    UINT GetItemState(int nRow, int nCol) const;
    BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
    UINT GetItemFormat(int nRow, int nCol) const;
    BOOL SetItemBkColor(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    COLORREF GetItemBkColor(int nRow, int nCol) const;
    BOOL SetItemFgColor(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    COLORREF GetItemFgColor(int nRow, int nCol) const;
    BOOL SetItemFont(int nRow, int nCol, const QFont& font);
    QFont GetItemFont(int nRow, int nCol) const;
    BOOL IsCellFixed(int nRow, int nCol) const;
    BOOL IsValidCell(int nRow, int nCol) const;
    BOOL IsValidCell(GridCellId cell) const { return IsValidCell(cell.row, cell.col); }
    BOOL IsValidRange(const GridCellRange& range) const;
    BOOL IsCellEditable(int nRow, int nCol) const;
    BOOL IsCellEditable(GridCellId cell) const { return IsCellEditable(cell.row, cell.col); }
    void SetModified(BOOL bModified = TRUE, int nRow = -1, int nCol = -1);
    BOOL GetModified(int nRow = -1, int nCol = -1) const;
    GridCellId FindNextItem(GridCellId cell, int nFlags) const;

    // Flags and colours.
    BOOL IsEditable() const { return m_bEditable; }
    void SetEditable(BOOL bEditable = TRUE);
    BOOL IsListMode() const { return m_bListMode; }
    void SetListMode(BOOL bEnableListMode = TRUE);
    BOOL IsSingleRowSelection() const { return m_bSingleRowSelection; }
    void SetSingleRowSelection(BOOL bSing = TRUE) { m_bSingleRowSelection = bSing; }
    void EnableSelection(BOOL bEnable = TRUE);
    BOOL IsSelectable() const { return m_bEnableSelection; }
    void EnableDragAndDrop(BOOL bAllow = TRUE) { m_bAllowDragAndDrop = bAllow; }
    void SetHandleTabKey(BOOL bHandleTab = TRUE) { m_bHandleTabKey = bHandleTab; }
    void SetHeaderSort(BOOL bSortOnClick = TRUE) { m_bSortOnClick = bSortOnClick; }
    void SetRowResize(BOOL bResize = TRUE) { m_bAllowRowResize = bResize; }
    void SetColumnResize(BOOL bResize = TRUE) { m_bAllowColumnResize = bResize; }
    void SetGridLines(int nWhichLines = GVL_BOTH);
    int GetGridLines() const { return m_nGridLines; }
    void SetGridLineColor(COLORREF clr) { m_crGridColour = clr; }
    COLORREF GetGridLineColor() const { return m_crGridColour; }
    void SetCellTextColor(COLORREF clr) { m_crTextColour = clr; }
    COLORREF GetCellTextColor() const { return m_crTextColour; }
    void SetCellBackColor(COLORREF clr) { m_crTextBkColour = clr; }
    COLORREF GetCellBackColor() const { return m_crTextBkColour; }
    void SetGridBackColor(COLORREF clr) { m_crGridBkColour = clr; }
    COLORREF GetGridBackColor() const { return m_crGridBkColour; }
    void SetFixedTextColor(COLORREF clr) { m_crFixedTextColour = clr; }
    COLORREF GetFixedTextColor() const { return m_crFixedTextColour; }
    void SetFixedBackColor(COLORREF clr) { m_crFixedBkColour = clr; }
    COLORREF GetFixedBackColor() const { return m_crFixedBkColour; }
    void SetWheelScrollLines(int nLines) { m_nRowsPerWheelNotch = nLines; }

    // Sizes.
    int GetRowHeight(int nRow) const;
    int GetColumnWidth(int nCol) const;
    BOOL SetRowHeight(int nRow, int height);
    BOOL SetColumnWidth(int nCol, int width);
    int GetFixedRowsHeight() const;
    int GetFixedColumnsWidth() const;
    int GetTotalHeight() const;
    int GetTotalWidth() const;
    int GetDefaultRowHeight() const { return m_nDefCellHeight; }
    int GetDefaultColumnWidth() const { return m_nDefCellWidth; }
    int GetMargin() const { return m_nMargin; }
    BOOL FitColumnToContent(int nCol);
    BOOL FitRowToContent(int nRow);
    void FitAllColumns();
    void FitAllRows();
    void FitAllCells();
    void StretchColumnsToClient();
    void StretchRowsToClient();
    void StretchToClient();

    // Where cells are, in client coordinates.
    QRect GetGridClientRect() const;
    GridCellId GetTopLeftScrollCell() const;
    GridCellRange GetVisibleRange(QRect* pRect = nullptr) const;
    GridCellRange GetFullyVisibleRange() const;
    GridCellId CellFromPoint(QPoint point, BOOL bAllowFixedCellCheck = TRUE) const;
    BOOL GetCellOrigin(int nRow, int nCol, QPoint& origin) const;
    BOOL GetCellRect(int nRow, int nCol, QRect& rect) const;
    BOOL GetCellRect(GridCellId cell, QRect& rect) const { return GetCellRect(cell.row, cell.col, rect); }
    BOOL GetTextRect(int nRow, int nCol, QRect& rect) const;
    BOOL GetRangeRect(const GridCellRange& range, QRect& rect) const;
    BOOL IsCellVisible(int nRow, int nCol) const;
    BOOL IsCellVisible(GridCellId cell) const { return IsCellVisible(cell.row, cell.col); }

    // Scrolling (positions in pixels; the bar's upper limit is what its page leaves).
    int GetScrollPosition(int nBar) const;
    void SetScrollPosition(int nBar, int nPos);
    int GetScrollLimit(int nBar) const;
    void UpdateScrollBars();
    void EnsureVisible(int nRow, int nCol);
    void EnsureVisible(GridCellId cell) { EnsureVisible(cell.row, cell.col); }

    // Painting.
    BOOL SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars = FALSE);
    BOOL RedrawCell(int nRow, int nCol);
    BOOL RedrawRow(int nRow);
    BOOL RedrawColumn(int nCol);
    BOOL InvalidateCell(GridCellId cell);
    BOOL InvalidateRange(const GridCellRange& range);
    virtual void DrawGrid(QPainter& dc, const QRect& clip);
    virtual BOOL PaintFixedCell(QPainter& dc, int nRow, int nCol, QRect rect, BOOL bEraseBk = TRUE);
    virtual BOOL PaintCell(QPainter& dc, int nRow, int nCol, QRect rect, BOOL bEraseBk = TRUE);
    virtual QSize MeasureCell(int nRow, int nCol) const;
    QSize MeasureText(const std::string& text, BOOL bBold) const;
    const QFont& GetGridFont() const { return m_Font; }

    // Focus and selection.
    GridCellId SetFocusCell(GridCellId cell);
    GridCellId SetFocusCell(int nRow, int nCol) { return SetFocusCell(GridCellId{nRow, nCol}); }
    GridCellId GetFocusCell() const { return m_idCurrentCell; }
    void SetSelectedRange(const GridCellRange& range, BOOL bForceRepaint = FALSE);
    void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE);
    void SelectAllCells();
    void SelectColumns(GridCellId currentCell);
    void SelectRows(GridCellId currentCell);
    void SelectCells(GridCellId currentCell);
    void ExtendSelection(GridCellId currentCell);
    void ClearSelection();
    GridCellRange GetSelectionBounds() const;
    GridCellRange GetWholeRange() const;
    int GetSelectedCount() const { return int(m_SelectedCellMap.size()); }
    GridCellId GetRightClickCell() const { return m_RightClickDownCell; }
    int GetMouseMode() const { return m_MouseMode; }

    // The pop-up menu of the right click: empty until the owner fills it; the owner may also set
    // it up anew for each click (its texts in the language of the moment).
    CMenu& GetPopupMenu() { return m_PopupMenu; }
    void SetMenuPreparer(MenuPreparer prepare) { m_fnPrepareMenu = std::move(prepare); }

    // Editing, clipboard and the edit commands.
    virtual void BeginEditCell(int nRow, int nCol, UINT nChar);
    virtual void EndEditCell(int nRow, int nCol, const std::string& text);
    virtual std::unique_ptr<QMimeData> CopyTextFromGrid() const;
    virtual void CutSelectedText();
    virtual BOOL PasteTextToGrid(GridCellId cell, const QMimeData* pData);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    BOOL CanEditCopy() const;
    BOOL CanEditCut() const;
    BOOL CanEditPaste() const;

    // Drag and drop (the drop target hands the events over; points in client coordinates).
    DWORD DragEnter(const QMimeData* pData, UINT keyState, QPoint point);
    DWORD DragOver(const QMimeData* pData, UINT keyState, QPoint point);
    void DragLeave();
    BOOL Drop(const QMimeData* pData, DWORD dropEffect, QPoint point);
    void StartDrag();
    // The picture a drag carries: the focus cell as painted, its background see-through, with the
    // hot spot at its bottom-right corner; a null picture without a focus cell.
    virtual QPixmap MakeDragImage(QPoint* pHotSpot);
    GridCellId GetDropHighlightCell() const { return m_LastDragOverCell; }
    CGridDropTarget& GetDropTarget() { return *m_pDropTarget; }

    // Sorting: rows move, fixed rows stay.
    BOOL SortByText(int nCol, BOOL bAscending);
    BOOL SortRowsByText(int nCol, BOOL bAscending, int low, int high = -1);
    BOOL SortByCompare(const CompareFunc& compare, int nCol, BOOL bAscending, LPARAM data = 0);
    BOOL SortRowsByCompare(const CompareFunc& compare, int nCol, BOOL bAscending, LPARAM data, int low, int high = -1);
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL GetSortAscending() const { return m_bAscending; }

    // Heading clicks.
    virtual void OnFixedRowCellClick(GridCellId cell);
    virtual void OnFixedColumnCellClick(GridCellId cell);

    // Printing (through the print dialog's road) and text files.
    void Print();
    void PrintTo(QPrinter& printer);
    virtual void BeginPrinting(QPrinter& printer);
    virtual void PrintPage(QPainter& dc, int nPage);
    virtual void EndPrinting();
    virtual void PrintHeadings(QPainter& dc);
    virtual void PrintPageHeader(QPainter& dc, const QRect& rect);
    virtual void PrintPageFooter(QPainter& dc, const QRect& rect, int nPage);
    int GetPrintPageCount() const { return m_nPrintPages; }
    BOOL SaveTextFile(const std::string& fileName) const;
    BOOL LoadTextFile(const std::string& fileName);

    // The title tip over cut-off texts.
    CTitleTip& GetTitleTip() { return m_TitleTip; }

    // Sends the owner a GridNotify about a cell; answers the owner's reply (0 without an owner).
    LRESULT SendNotifyToParent(int nRow, int nCol, int nCode) const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Cells made and emptied for the grid; a grid of its own kind may make its own cells.
    virtual std::unique_ptr<CGridCell> CreateCell(int nRow, int nCol);
    virtual void EmptyCell(CGridCell* pCell, int nRow, int nCol);
    // The in-place editor of a cell; the base makes a CInPlaceEdit. The grid keeps it until it ends.
    virtual void CreateInPlaceEditControl(const QRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
                                          const std::string& text, UINT nChar);
    void AdoptEditor(std::unique_ptr<CWnd> pEditor);
    int GetOpenEditorCount() const { return int(m_editors.size()); }

    // Message handlers.
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;
    void OnRButtonDown(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, QPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnScroll(int nBar, UINT nSBCode);
    void OnSetFont(const QFont& font);
    void OnEndInPlaceEdit(const GridEditNotify& notify);

private:
    friend class CGridArea;

    // The scroll area and its bars.
    QScrollBar* ScrollBar(int nBar) const;
    CGridArea* Area() const;
    // Painting helpers.
    void EraseBackground(QPainter& dc, const QRect& clip);
    void DrawGridLines(QPainter& dc, const GridCellRange& visible, const QRect& visRect);
    void DrawCellLines(QPainter& dc, const QRect& rect);
    void DrawCellContents(QPainter& dc, int nRow, int nCol, QRect rect, const CGridCell& cell);
    bool IsPrinting(const QPainter& dc) const;
    // Scrolling helpers.
    void ScrollBy(int nBar, int delta);
    void OnScrollBarAction(int nBar, int action);
    // Input helpers.
    GridCellId NextCellForKey(UINT nChar, bool shift, bool& wrapped);
    void MoveFocusByKey(GridCellId next);
    void ScrollAfterKey(UINT nChar, bool shift, bool wrapped);
    void RepaintHeadingsOf(GridCellId cell, bool column, bool row);
    // Printing helpers.
    int PrintRowsFrom(QPainter& dc, int firstRow, int lastRow, int top, bool headings);
    int WalkPages(const std::function<bool(int nRow, int nPage)>& visit) const;
    int FirstRowOfPage(int nPage) const;

    // Colours, with the system's as they were read, and the lines between the cells.
    COLORREF m_crTextColour;
    COLORREF m_crTextBkColour;
    COLORREF m_crGridBkColour;
    COLORREF m_crFixedTextColour;
    COLORREF m_crFixedBkColour;
    COLORREF m_crGridColour = 0xC0C0C0;
    int m_nGridLines = GVL_BOTH;

    // Behaviour flags.
    BOOL m_bEditable = TRUE;
    BOOL m_bModified = FALSE;
    BOOL m_bAllowDragAndDrop = FALSE;
    BOOL m_bListMode = FALSE;
    BOOL m_bSingleRowSelection = FALSE;
    BOOL m_bAllowDraw = TRUE;
    BOOL m_bEnableSelection = TRUE;
    BOOL m_bSortOnClick = TRUE;
    BOOL m_bHandleTabKey = TRUE;
    BOOL m_bTitleTips = TRUE;
    BOOL m_bAllowRowResize = TRUE;
    BOOL m_bAllowColumnResize = TRUE;

    // The pop-up menu and who sets it up.
    CMenu m_PopupMenu;
    MenuPreparer m_fnPrepareMenu;

    // Shape: counts, sizes, margin and the sizes new rows and columns get.
    int m_nRows = 0;
    int m_nFixedRows = 0;
    int m_nCols = 0;
    int m_nFixedCols = 0;
    std::vector<int> m_arRowHeights;
    std::vector<int> m_arColWidths;
    int m_nMargin = 0;
    int m_nDefCellWidth = 30;
    int m_nDefCellHeight = 10;

    // The font new cells get, and the font the grid measures with.
    QFont m_Logfont;
    QFont m_Font;

    // The cells, row by row.
    std::vector<GridRow> m_RowData;

    // Mouse and focus.
    int m_MouseMode = 0;
    int m_nModeBeforePress = 0;
    bool m_bLeftPressed = false;
    QPoint m_LeftClickDownPoint;
    GridCellId m_LeftClickDownCell;
    GridCellId m_SelectionStartCell;
    GridCellId m_RightClickDownCell;
    GridCellId m_idCurrentCell;
    int m_nRowsPerWheelNotch;

    // The selection: every selected cell, and the one kept while Ctrl adds to it.
    std::map<DWORD, GridCellId> m_SelectedCellMap;
    std::map<DWORD, GridCellId> m_PrevSelectedCellMap;

    // The title tip, the drop target and the drop-highlight cell.
    CTitleTip m_TitleTip;
    std::unique_ptr<CGridDropTarget> m_pDropTarget;
    GridCellId m_LastDragOverCell;

    // The in-place editors still open or closing.
    std::vector<std::unique_ptr<CWnd>> m_editors;

    // Printing: the font, the character size, the room for rows on a page, the page in printing
    // units, the paper in device pixels and the job's page count.
    QFont m_PrinterFont;
    QSize m_CharSize;
    int m_nPageHeight = 0;
    QSize m_LogicalPageSize;
    QSize m_PaperSize;
    int m_nPrintPages = 0;

    // Sorting by a heading click.
    BOOL m_bAscending = TRUE;
    int m_nSortColumn = -1;
};
