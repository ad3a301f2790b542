#pragma once
// A link label: its text turns to the hover colour while the pointer is over it, and a click
// opens the text (an address) with the desktop's handler. The opener can be replaced, so that
// tests see what would be opened without starting anything.

#include "platform/ui/Static.h"

#include <functional>
#include <string>

class CHyLink : public CStatic
{
public:
    using Opener = std::function<void(const std::string& target)>;

    // Replaces how a clicked link is opened; returns the opener it replaces.
    static Opener SetOpener(Opener opener);

    BOOL IsHovering() const;
    void ResetHover();

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;

private:
    void RedrawNow();

    // Hover and the colours of text, hovered text and background.
    BOOL m_bHover = FALSE;
    COLORREF m_crText = 0;
    COLORREF m_crHover = RGB(255, 0, 0);
    COLORREF m_crBack = RGB(229, 229, 229);
};
