#pragma once
// One cell of the grid: its text, state bits, text format, colours, font and the caller's value.
// The grid creates and owns every cell; a grid of its own kind may hand it cells of a derived kind.

#include "platform/WinTypes.h"

#include <QFont>

#include <string>

// Cell state bits.
constexpr UINT GVIS_FOCUSED = 0x01;
constexpr UINT GVIS_SELECTED = 0x02;
constexpr UINT GVIS_DROPHILITED = 0x04;
constexpr UINT GVIS_READONLY = 0x08;
constexpr UINT GVIS_MODIFIED = 0x20;

// A colour that means "the grid's colour".
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

class CGridCell
{
public:
    CGridCell() = default;
    virtual ~CGridCell() = default;
    CGridCell(const CGridCell&) = default;
    CGridCell& operator=(const CGridCell&) = default;

    // State, text format (DT_...), the shown text and its copy, the image index (-1 none).
    UINT m_nState = 0;
    UINT m_nFormat = 0;
    std::string m_strText;
    std::string m_strSecondText;
    int m_nImage = -1;
    // Colours (CLR_DEFAULT: the grid's), the font, the caller's value.
    COLORREF m_crBkClr = CLR_DEFAULT;
    COLORREF m_crFgClr = CLR_DEFAULT;
    QFont m_font;
    LPARAM m_lParam = 0;
};
