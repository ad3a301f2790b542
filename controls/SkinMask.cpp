/*
 * Converts the picture to 32-bit ARGB and finds the key colour. It then sets to 0, which is fully
 * transparent, every pixel whose RGB matches the key, whatever its alpha.
 */
#include "controls/SkinMask.h"

#include "platform/ui/ColorRef.h"

QImage CSkinMask::Prepare(const QImage& source, COLORREF crKey, int x, int y)
{
    // In ARGB32 every scan line is an array of QRgb, which the cast in the loop relies on.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    QRgb key = 0;
    if (crKey == KeyFromPixel) {
        if (!image.rect().contains(x, y))
            return image;
        key = image.pixel(x, y);
    } else {
        key = ColorFromRef(crKey).rgb();
    }
    // Only the colour counts, as on a screen without alpha.
    const QRgb keyRgb = key & RGB_MASK;
    for (int row = 0; row < image.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < image.width(); ++col)
            if ((line[col] & RGB_MASK) == keyRgb)
                line[col] = 0;
    }
    return image;
}
