#pragma once
// The advanced settings dialog's TCP port field: digits only, never above 65535 while typing and
// never below 1 once the focus leaves it. It tells its parent of every change the user makes.

#include "platform/ui/Edit.h"

class CPortEdit : public CEdit
{
public:
    static constexpr int PortMin = 1;
    static constexpr int PortMax = 65535;
    // The notification code of a change, in WM_COMMAND's high word.
    static constexpr WORD NotifyChanged = 0x0300;

    // The port the text says (0 for an empty text).
    int GetPort() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnUpdate() override;
    void OnKillFocus(CWnd* pNewWnd) override;
};
