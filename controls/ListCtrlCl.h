#pragma once
// The coloured report list: it paints its rows and its heading itself. Rows of a chosen height;
// background and text colours per column and per cell (a cell's colour over its column's over
// the list's; a selected row on the highlight, in its own text colours); a heading bar painted
// as a colour gradient of scalable height (CHeaderCtrlCl) whose column widths cannot be dragged;
// of the moving keys only Page Up (Page Down, Home, End, the arrows, Tab and Delete do nothing).

#include "platform/ui/ListCtrl.h"

#include <vector>

class CHeaderCtrlCl;

// The background of a selected row.
constexpr COLORREF ListHighlightColor = RGB(0, 120, 215);

// A colour kept for a column (row unused) or a cell.
struct ListColorRec
{
    int nRow = 0;
    int nCol = 0;
    COLORREF rgb = 0;
};

class CListCtrlCl : public CListCtrl
{
public:
    // Columns: each keeps its heading text and alignment on the heading bar as well.
    int InsertColumn(int nCol, const std::string& heading, int nFormat, int nWidth) override;

    // Rows: their height (0: as the cells' font needs), the text colour of every cell, and the font
    // size asked for the cells, kept for the owner (the cells are painted in the shared font of the
    // interface language).
    void SetRowHeight(int nHeight);
    int GetRowHeight() const { return m_nRowHeight; }
    BOOL SetTextColor(COLORREF cr);
    void SetFontHW(int nHeight, int nWidth);
    int GetFontHeight() const { return m_nFontHeight; }
    int GetFontWidth() const { return m_nFontWidth; }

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

    // The heading bar: gradient, height scale, font size, text colour, texts.
    void SetHeaderBkColor(int r, int g, int b, int step);
    void SetHeaderHeight(float scale);
    void SetHeaderFontHW(int nHeight, int nWidth);
    void SetHeaderTextColor(COLORREF cr);
    BOOL ClearHeaderTexts();
    CHeaderCtrlCl* GetHeaderCtrl() const;

protected:
    void PreSubclassWindow() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    // A colour kept for a column, a cell or a row, among the background or the text colours.
    void KeepColumnColour(std::vector<ListColorRec>& colours, int nCol, COLORREF cr);
    void KeepCellColour(std::vector<ListColorRec>& colours, int nCol, int nRow, COLORREF cr);
    void KeepRowColour(std::vector<ListColorRec>& colours, int nRow, COLORREF cr);

    // The rows' height and font size.
    int m_nRowHeight = 0;
    int m_nFontHeight = 12;
    int m_nFontWidth = 0;

    // The colours kept.
    std::vector<ListColorRec> m_colColors;
    std::vector<ListColorRec> m_itemColors;
    std::vector<ListColorRec> m_colTextColors;
    std::vector<ListColorRec> m_itemTextColors;
};
