#pragma once
// A radio button whose caption colour can be set and whose background is left to its parent, so
// that it sits on the skinned dialog backgrounds. A click tells the parent with WM_COMMAND
// (BN_CLICKED); radio buttons of one parent exclude each other.

#include "platform/ui/Wnd.h"

class QRadioButton;

class CButtonRadio : public CWnd
{
public:
    CButtonRadio();

    // The caption colour, used from the next paint.
    void SetTextColor(COLORREF crText);
    COLORREF GetTextColor() const;

    // Check state and caption.
    void SetCheck(int nCheck);
    int GetCheck() const;
    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() const override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    QRadioButton* Radio() const;
    void ApplyColour();

    COLORREF m_crText;
};
