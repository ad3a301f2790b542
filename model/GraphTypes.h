#pragma once
// Pixel coordinates on the response graphs: the model lays out curves, handles and labels in the
// graph control's own coordinates, and the window layer draws them as they stand.

#include <climits>

// A point on whole pixels.
struct GraphPoint
{
    int x = 0;
    int y = 0;
};

// A point between pixels, for anti-aliased curves.
struct GraphPointF
{
    double x = 0.0;
    double y = 0.0;
};

// A rectangle from its left/top edge to its right/bottom edge (exclusive), as the graph fills it.
struct GraphRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return Span(left, right); }
    int Height() const { return Span(top, bottom); }
    // The middle pixel, halves truncated towards zero; never overflows.
    GraphPoint CenterPoint() const
    {
        return {static_cast<int>((static_cast<long long>(left) + right) / 2),
                static_cast<int>((static_cast<long long>(top) + bottom) / 2)};
    }
    bool operator==(const GraphRect&) const = default;

private:
    // The distance from a to b, saturated to the int range.
    static int Span(int a, int b)
    {
        const long long span = static_cast<long long>(b) - a;
        return span > INT_MAX ? INT_MAX : span < INT_MIN ? INT_MIN : static_cast<int>(span);
    }
};
