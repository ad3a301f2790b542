#pragma once
// The advanced settings dialog's source box: it shows the current input source and, pressed,
// asks its parent for the source menu (WM_COMMAND with the hidden source button's id) instead of
// dropping its own list.

#include "platform/ui/Wnd.h"

#include <string>

class CAdv_ComBox : public CWnd
{
public:
    // The id the press is reported under.
    static constexpr UINT SourceButtonId = 2729;

    // The text the box shows.
    void SetCurText(const std::string& text);
    std::string GetCurText() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
};
