#pragma once
// A label drawn without background, in a colour of its own, laid out by its static style bits.
// A new text refreshes the label's area in the parent, so the parent's picture shows through.

#include "platform/ui/Static.h"

#include <string>

class CTransparentStatic : public CStatic
{
public:
    // Colour and text; the window is touched only when the text changes.
    void SetTextColor(COLORREF color);
    virtual void SetText(const std::string& text);
    void SetWindowText(const std::string& text) override;

protected:
    void OnPaint() override;

private:
    // Text colour and the text last set through SetText.
    COLORREF m_crText = 0;
    std::string m_strText;
};
