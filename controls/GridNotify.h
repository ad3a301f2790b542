#pragma once
// What the grid and its in-place editors tell their owners with WM_NOTIFY (wParam the sender's
// control id, lParam the record): a header naming the sender and the code, then the cell.

#include "controls/GridCellItem.h"

#include "platform/WinTypes.h"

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
