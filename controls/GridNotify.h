#pragma once
// What the grid and its in-place editors tell their owners with WM_NOTIFY (wParam the sender's
// control id, lParam the record): a header naming the sender and the code, then the cell.

#include "controls/GridCellItem.h"

#include "platform/WinTypes.h"

#include <string>

class CWnd;

// The notification codes (the list-view values).
constexpr int NM_DBLCLK = -3;
constexpr int LVN_ITEMCHANGING = -100;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_DELETEITEM = -103;
constexpr int LVN_BEGINLABELEDIT = -105;
constexpr int LVN_ENDLABELEDIT = -106;
constexpr int LVN_BEGINDRAG = -109;

struct NMHDR
{
    CWnd* hwndFrom = nullptr;
    UINT idFrom = 0;
    int code = 0;
};

// The grid to its owner about one cell.
struct GridNotify
{
    NMHDR hdr;
    int iRow = -1;
    int iColumn = -1;
};

// An in-place editor to its grid when the edit ends: the cell, its final text and the key that
// ended it (in lParam).
struct GridEditNotify
{
    NMHDR hdr;
    GridCellItem item;
};

// What the in-place editors share: the keys that may move out of one (Home and End stay inside),
// and the end of an edit, which hides the editor, tells the grid (when there still is one) the
// cell's final text and the key that ended it, and asks the grid to take the editor down.
bool IsEditorMoveKey(UINT nChar);
void NotifyEditEnded(CWnd* pEditor, CWnd* pGrid, int nRow, int nCol, const std::string& text, UINT nLastChar);
