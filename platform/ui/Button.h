#pragma once
// The push button: a click tells the parent with WM_COMMAND (BN_CLICKED) under the button's id.

#include "platform/ui/Wnd.h"

class QPushButton;

class CButton : public CWnd
{
public:
    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() const override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    // The click: WM_COMMAND to the parent.
    virtual void OnClicked();

private:
    QPushButton* Push() const;
};
