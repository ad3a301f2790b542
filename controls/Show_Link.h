#pragma once
// The connection-status field of the main form: one line of text on a dark field, steady while a
// device is connected and blinking between two colours once a second while none is.

#include "platform/ui/Button.h"

class QFont;

class CShowLink : public CButton
{
public:
    // The blink timer and its period.
    static constexpr UINT BlinkTimer = 1000;
    static constexpr UINT BlinkPeriod = 1001;

    CShowLink();

    // Text, font and blinking.
    void SetText(const std::string& text);
    void SetFont(const QFont* pFont);
    void StartBlink();
    void StopBlink();
    BOOL IsBlinking() const;

protected:
    void OnPaint() override;
    void OnTimer(UINT nIDEvent) override;

private:
    // Colours, font and blink state.
    COLORREF m_crText;
    COLORREF m_crBlink0;
    COLORREF m_crBlink1;
    COLORREF m_crBack;
    const QFont* m_pFont = nullptr;
    BOOL m_bBlinking = FALSE;
    BOOL m_bPhase = FALSE;
};
