#pragma once
// The painted heading bar of the coloured report list (CListCtrlCl): each heading a vertical
// colour gradient, darker by a step per pixel row from a start colour, with its text in the
// list's alignment for the column, in the shared font of the interface language; the bar's height
// can be scaled; column widths are fixed.

#include "platform/WinTypes.h"

#include <QHeaderView>

#include <string>
#include <vector>

class CHeaderCtrlCl : public QHeaderView
{
public:
    explicit CHeaderCtrlCl(QWidget* parent = nullptr);

    // The heading texts and alignment codes ('0' left, '1' centre, '2' right), one per column.
    void AppendHeading(const std::string& text, char alignCode);
    void ClearTexts() { m_texts.clear(); }
    std::string GetText(int nCol) const;
    char GetAlignCode(int nCol) const;

    // Looks: the gradient's start colour and step, the height scale, the text colour.
    void SetBkColor(int r, int g, int b, int step);
    void SetHeightScale(float scale);
    void SetTextColor(COLORREF color) { m_crText = color; }
    // The font size asked for the headings, kept for the owner; the headings are painted in the
    // shared font of the interface language.
    void SetFontHW(int nHeight, int nWidth);
    int GetFontHeight() const { return m_nFontHeight; }
    int GetFontWidth() const { return m_nFontWidth; }
    // The colour of pixel row n of a heading (counting from 0 at its top).
    QColor BandColor(int n) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void PaintGradient(QPainter& painter, const QRect& rect) const;

    std::vector<std::string> m_texts;
    std::string m_align;
    int m_R = 180;
    int m_G = 179;
    int m_B = 179;
    int m_nGradient = 3;
    float m_fHeight = 1.0f;
    int m_nFontHeight = 15;
    int m_nFontWidth = 0;
    COLORREF m_crText = 0;
};
