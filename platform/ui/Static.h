#pragma once
// The static text control: words wrapped in its rectangle, aligned by SS_CENTER or SS_RIGHT.

#include "platform/ui/Wnd.h"

class QLabel;

class CStatic : public CWnd
{
public:
    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() const override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void ApplyStyle() override;

private:
    QLabel* Label() const;
};
