#pragma once
// A group box that draws itself: frame lines in a flat, etched or double style around its area,
// with a gap in the top line for the caption, which is drawn in the box's own font and colour.
// A disabled box draws its frame in the disabled colours and no caption.

#include "platform/ui/Wnd.h"

#include <QFont>

#include <string>

class CSxLogFont;
class QPainter;

class CSxGroupBox : public CWnd
{
public:
    // Alignments and box styles.
    static constexpr int AlignLeft = 0x100, AlignRight = 0x200, AlignCentre = 0x300;
    static constexpr int BoxFlat = 0x8000, BoxEtched = 0xB, BoxDouble = 0xC;

    CSxGroupBox();

    // Colours: 0 chooses the system colour of that line.
    void SetLineColors(COLORREF crShadow, COLORREF crHighlight, BOOL bRedraw = TRUE);
    void GetLineColors(COLORREF* pShadow, COLORREF* pHighlight) const;
    void SetDisabledLineColors(COLORREF crShadow, COLORREF crHighlight);
    void SetTextColor(COLORREF color, BOOL bRedraw = TRUE);

    // Caption: font (none: 8-point sans serif), text and its place.
    void SetFont(const CSxLogFont* pFont);
    void SetText(const std::string& text, BOOL bRedraw = TRUE);
    std::string GetWindowText() const override;
    void SetAlignment(int nAlignment);
    void SetMargins(int nMargin, int nRaise);
    void SetBoxStyle(int nStyle);
    void SetLineWidth(int nWidth);
    void SetNoCaption(BOOL bNoCaption);
    void Refresh();

    // Where the caption goes on the top line (left and right x), for the current font.
    std::pair<int, int> CaptionSpan() const;

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;

private:
    QRect FrameRect() const;
    void DrawFrame(QPainter& dc, int xs, int xe, int y) const;

    // Line colours (enabled, disabled), width and the caption's font, colour, text and place.
    COLORREF m_crShadow, m_crHighlight, m_crDisabledShadow, m_crDisabledHighlight;
    BYTE m_bNoCaption = 0;
    int m_nLineWidth = 1;
    COLORREF m_crText = 0;
    QFont m_font;
    std::string m_strCaption;
    int m_nAlignment = AlignLeft;
    int m_nMargin = 8;
    int m_nRaise = 0;
    int m_nBoxStyle = BoxEtched;
    QRect m_rcFrame;
};
