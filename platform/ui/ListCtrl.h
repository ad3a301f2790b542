#pragma once
// The report list: rows of text under column headers, several rows selectable, the selection
// shown even without the focus. A mouse click in the list (on a row or beside the rows) tells the
// parent with WM_NOTIFY (wParam the list's id, lParam NM_CLICK) once the selection has followed it.

#include "platform/ui/Wnd.h"

#include <vector>

class CHeaderCtrlCl;
class QTreeWidget;

// An owner-drawn list (the first call of a setter below its looks makes it one) paints its rows and
// its heading itself: a chosen row height, background and text colours per column and per cell,
// a heading bar painted as a colour gradient of scalable height, column widths that cannot be
// dragged, and of the moving keys only Page Up (Page Down, Home, End, the arrows, Tab and Delete
// do nothing).

// The notification of a mouse click, as WM_NOTIFY's lParam.
constexpr LPARAM NM_CLICK = -2;
// Column alignments.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
// Extended styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x01;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
// The background of a selected row of an owner-drawn list.
constexpr COLORREF ListHighlightColor = RGB(0, 120, 215);

// A colour kept for a column (row unused) or a cell.
struct ListColorRec
{
    int nRow = 0;
    int nCol = 0;
    COLORREF rgb = 0;
};

class CListCtrl : public CWnd
{
public:
    // Columns.
    int InsertColumn(int nCol, const std::string& heading, int nFormat, int nWidth);
    std::string GetColumnHeading(int nCol) const;

    // Rows: appended or inserted at nItem with the first column's text; -1 when there is no list.
    int InsertItem(int nItem, const std::string& text);
    BOOL SetItemText(int nItem, int nSubItem, const std::string& text);
    std::string GetItemText(int nItem, int nSubItem) const;
    int GetItemCount() const;
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();

    // Selection.
    BOOL IsItemSelected(int nItem) const;
    void SetItemSelected(int nItem, BOOL bSelected);
    // Where a row sits in the list's client area (empty for no such row), for clicks.
    QRect GetItemRect(int nItem) const;

    // Looks: grid lines and full-row selection, and the colours of the rows.
    DWORD GetExtendedStyle() const;
    void SetExtendedStyle(DWORD dwExStyle);
    void SetColors(COLORREF crBack, COLORREF crText);
    COLORREF GetBkColor() const { return m_crBack; }
    COLORREF GetTextColor() const { return m_crText; }

    // Owner-drawn rows: their height (0: the list's own) and the text colour of every cell.
    void SetRowHeight(int nHeight);
    int GetRowHeight() const { return m_nRowHeight; }
    BOOL SetTextColor(COLORREF cr);
    // Background and text colours of a column, a cell (replacing every cell colour before it) and
    // a row (added to the cells' colours); a lookup finds the first colour kept for the place.
    void SetColColor(int nCol, COLORREF cr);
    void SetItemColor(int nCol, int nRow, COLORREF cr);
    void SetRowColor(int nRow, COLORREF cr);
    void SetColTextColor(int nCol, COLORREF cr);
    void SetItemTextColor(int nCol, int nRow, COLORREF cr);
    void SetRowTextColor(int nRow, COLORREF cr);
    BOOL FindColColor(int nCol, COLORREF& cr) const;
    BOOL FindItemColor(int nCol, int nRow, COLORREF& cr) const;
    BOOL FindColTextColor(int nCol, COLORREF& cr) const;
    BOOL FindItemTextColor(int nCol, int nRow, COLORREF& cr) const;

    // The painted heading bar: gradient, height scale, text colour, texts.
    void SetHeaderBkColor(int r, int g, int b, int step);
    void SetHeaderHeight(float scale);
    void SetHeaderTextColor(COLORREF cr);
    BOOL ClearHeaderTexts();
    CHeaderCtrlCl* GetHeaderCtrl() const { return m_pHeader; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    QTreeWidget* Tree() const;
    void ApplyLooks();
    void NotifyClick();
    // Turns the list into an owner-drawn one, once.
    void OwnerDraw();
    void Repaint();
    // A colour kept for a column, a cell or a row, among the background or the text colours.
    void KeepColumnColour(std::vector<ListColorRec>& colours, int nCol, COLORREF cr);
    void KeepCellColour(std::vector<ListColorRec>& colours, int nCol, int nRow, COLORREF cr);
    void KeepRowColour(std::vector<ListColorRec>& colours, int nRow, COLORREF cr);

    DWORD m_dwExStyle = 0;
    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crText = 0;

    // Owner drawing: the heading bar (owned by the tree), the row height and the colours.
    CHeaderCtrlCl* m_pHeader = nullptr;
    int m_nRowHeight = 0;
    std::vector<ListColorRec> m_colColors;
    std::vector<ListColorRec> m_itemColors;
    std::vector<ListColorRec> m_colTextColors;
    std::vector<ListColorRec> m_itemTextColors;
};
