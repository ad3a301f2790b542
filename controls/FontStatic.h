#pragma once
// A label with its own Arial size, text colour, optional background fill and alignment, drawn on
// one line (or word-wrapped when asked), and a blinking mode that flips its text between red and
// near-white every second. A label without fill refreshes through its parent, so that the
// parent's background shows through before the text is drawn again.

#include "platform/ui/Static.h"

#include <string>

class QPainter;

class CFontStatic : public CStatic
{
public:
    CFontStatic();

    // Font, colours and text.
    void SetFontStyle(const std::string& name, int nSize, COLORREF color, DWORD dwFlags);
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    void SetBkColor(COLORREF color);
    void SetText(const std::string& text);
    void SetFontSize(int nSize);

    // Layout: left and right alignment, and word-wrapped drawing (vertically centred).
    void SetAlignLeft(BOOL bLeft);
    void SetAlignRight(BOOL bRight);
    void SetWordWrap(BOOL bWrap);

    // Numbers shown with an offset taken off and a unit after them.
    void SetValueFormat(int a, int b, int nOffset, const std::string& suffix);
    void ShowValue(int nValue);

    // Blinking.
    void StartBlink();
    void StopBlink();

    // Style flags of SetFontStyle.
    static constexpr DWORD StyleNotBold = 1, StyleItalic = 2, StyleUnderline = 4, StyleStrikeOut = 8,
                           StyleFifth = 16, StyleCentre = 32, StyleLeft = 64, StyleRight = 128;
    static constexpr UINT BlinkTimer = 1001;
    static constexpr UINT BlinkPeriod = 1000;

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    void OnTimer(UINT nIDEvent) override;

private:
    void ApplyStyleFlags(DWORD dwFlags);
    void PaintNow();

    // Font description (only the size reaches the drawing font).
    BYTE m_bBold = 1;
    BYTE m_bItalic = 0, m_bUnderline = 0, m_bStrikeOut = 0, m_bFifth = 0;
    std::string m_strFontName = "Arial";
    int m_nFontSize = 14;
    // Colours and background.
    BYTE m_bFillBackground = 0;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0;
    // Alignment: left wins over right, right over centre.
    int m_bCentre = 1;
    int m_bLeft = 0;
    int m_bRight = 0;
    int m_bWordWrap = 0;
    // Value display.
    int m_nValueA = 0, m_nValueB = 0, m_nValueOffset = 0;
    std::string m_strSuffix;
    DWORD m_dwSavedStyle = 0;
    // Blinking.
    int m_bBlink = 0;
    int m_nBlinkPhase = 0;
};
