/*
 * Converts template rectangles to pixels with a rounding multiply-divide, scaling each coordinate
 * on its own axis.
 */
#include "platform/ui/DialogUnits.h"

namespace {

// The system's rounding multiply-divide.
int MulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // Halves round away from zero: 7 * 3 / 2 = 10.5 gives 11, and -7 gives -11.
    return int(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

} // namespace

QRect DialogUnitsToPixels(const QRect& dlu, DialogBaseUnits base)
{
    return QRect(MulDiv(dlu.x(), base.cx, 4), MulDiv(dlu.y(), base.cy, 8), MulDiv(dlu.width(), base.cx, 4),
                 MulDiv(dlu.height(), base.cy, 8));
}
