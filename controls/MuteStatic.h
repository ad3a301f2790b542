#pragma once
// A two-state label, "On" or "OFF", each state with its own background, text colour and word,
// in a heavy Arial face centred in the label, with the link cursor over it. The owner switches
// the state; clicks reach the owner as the label's notification.

#include "platform/ui/Static.h"

#include <string>

class CMuteStatic : public CStatic
{
public:
    CMuteStatic();

    // Looks of the two states; every setter shows the change at once.
    void SetTextColors(COLORREF crOn, COLORREF crOff);
    void SetBackColors(COLORREF crOn, COLORREF crOff);
    void SetTexts(const std::string& on, const std::string& off);
    void SetFontSize(int nHeight, int nWeight);

    // The state.
    void SetOn(int nOn);
    int IsOn() const;

    // Back to the words "On" and "OFF" (the same in both languages); shown at the next repaint.
    void SetLanguage(int nChinese);

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;

private:
    void RedrawNow();

    // Colours and words by state.
    COLORREF m_crOnBack, m_crOffBack, m_crOnText, m_crOffText;
    std::string m_strOn = "On";
    std::string m_strOff = "OFF";
    // State, font and language.
    int m_nOn = 1;
    int m_nFontHeight = 16;
    int m_nFontWeight = 900;
    int m_nLanguage = 0;
};
