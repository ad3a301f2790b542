#pragma once
// The report list: rows of text under column headers, several rows selectable, the selection
// shown even without the focus. A mouse click in the list (on a row or beside the rows) tells the
// parent with WM_NOTIFY (wParam the list's id, lParam NM_CLICK) once the selection has followed it.
// It paints as the toolkit paints a list; the program's coloured lists (controls/ListCtrlCl,
// controls/ColorListCtrl) build on it and paint their cells and headings themselves.

#include "platform/ui/Wnd.h"

class QTreeWidget;

// The notification of a mouse click, as WM_NOTIFY's lParam.
constexpr LPARAM NM_CLICK = -2;
// Column alignments.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
// Extended styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x01;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;

class CListCtrl : public CWnd
{
public:
    // Columns.
    virtual int InsertColumn(int nCol, const std::string& heading, int nFormat, int nWidth);
    int GetColumnCount() const;
    std::string GetColumnHeading(int nCol) const;

    // Rows: appended or inserted at nItem with the first column's text; -1 when there is no list.
    int InsertItem(int nItem, const std::string& text);
    BOOL SetItemText(int nItem, int nSubItem, const std::string& text);
    std::string GetItemText(int nItem, int nSubItem) const;
    int GetItemCount() const;
    virtual BOOL DeleteItem(int nItem);
    virtual BOOL DeleteAllItems();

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

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    // The list's window, for the lists that paint themselves; its rows painted again.
    QTreeWidget* Tree() const;
    void Repaint();

private:
    void ApplyLooks();
    void NotifyClick();

    DWORD m_dwExStyle = 0;
    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crText = 0;
};
