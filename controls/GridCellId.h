#pragma once
// A cell of the grid by row and column, and a block of cells; (-1,-1) is no cell.

#include <algorithm>

struct GridCellId
{
    int row = -1;
    int col = -1;

    bool operator==(const GridCellId&) const = default;
    // Both parts name a row and a column (whether the grid has them is the grid's question).
    bool IsValid() const { return row >= 0 && col >= 0; }
};

// Rows minRow..maxRow by columns minCol..maxCol, both ends included.
struct GridCellRange
{
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;

    bool operator==(const GridCellRange&) const = default;
    bool IsValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && minRow <= maxRow && minCol <= maxCol; }
    bool InRange(int row, int col) const { return row >= minRow && row <= maxRow && col >= minCol && col <= maxCol; }
    int Count() const { return (maxRow - minRow + 1) * (maxCol - minCol + 1); }
    GridCellId TopLeft() const { return {minRow, minCol}; }
    GridCellRange Intersect(const GridCellRange& r) const
    {
        return {std::max(minRow, r.minRow), std::max(minCol, r.minCol), std::min(maxRow, r.maxRow), std::min(maxCol, r.maxCol)};
    }
};
