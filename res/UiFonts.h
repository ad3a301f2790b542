#pragma once
// The program's Arial fonts. Arial is served by its metric twin (Liberation Sans); characters it
// lacks, the Chinese ones above all, come from WenQuanYi Micro Hei.

#include <QFont>

// Families in the order a character is looked for: Arial where it is installed, else its twin.
inline constexpr const char* ArialFamily = "Arial";
inline constexpr const char* ArialTwinFamily = "Liberation Sans";
inline constexpr const char* ChineseFamily = "WenQuanYi Micro Hei";

// The heaviest weight a font can ask for: the top of Qt's scale, where a heavier one is cut down.
inline constexpr int HeaviestWeight = 1000;

// An Arial font whose character cell is cellHeight pixels high (the GDI convention for a positive
// height), weight 400 normal, 700 bold or up to HeaviestWeight.
QFont ArialCellFont(int cellHeight, int weight = 400);

// An Arial font of a point size at the program's 96 DPI (the convention of dialog templates).
QFont ArialPointFont(int points, int weight = 400);

// The character cell height in pixels of a font made by ArialCellFont or ArialPointFont.
int ArialCellHeight(const QFont& font);
