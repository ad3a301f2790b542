/*
 * Makes Arial fonts sized by character-cell height or by points, each turned into a pixel em
 * stored as a point size at ProgramDpi, and reads the cell height back. At 96 DPI a cell of 16
 * gives an em of 16 / 1.1171875 ≈ 14.32 px, stored as 10.74 pt, which ArialCellHeight rounds back
 * to 16.
 */
#include "res/UiFonts.h"

#include <QStringList>

#include <cmath>

#include "platform/ui/DisplaySetup.h"

namespace {

// Arial's character cell over its em square (ascent 1854 + descent 434 of 2048 units); Liberation
// Sans shares these metrics.
constexpr double ArialCellPerEm = (1854.0 + 434.0) / 2048.0;

QFont ArialWithEm(double emPixels, int weight)
{
    QFont font;
    font.setFamilies(QStringList{QString::fromLatin1(ArialFamily), QString::fromLatin1(ArialTwinFamily),
                                 QString::fromLatin1(ChineseFamily)});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(emPixels * 72.0 / ProgramDpi);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

QFont ArialCellFont(int cellHeight, int weight)
{
    return ArialWithEm(cellHeight / ArialCellPerEm, weight);
}

QFont ArialPointFont(int points, int weight)
{
    return ArialWithEm(points * double(ProgramDpi) / 72.0, weight);
}

int ArialCellHeight(const QFont& font)
{
    return int(std::lround(font.pointSizeF() * ProgramDpi / 72.0 * ArialCellPerEm));
}
