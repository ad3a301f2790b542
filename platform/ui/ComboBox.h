#pragma once
// The drop-down list box of a dialog: items by text, a current selection (-1: none), and a choice
// of the user told to the parent with WM_COMMAND (CBN_SELCHANGE) under the box's id.

#include "platform/ui/Wnd.h"

class QComboBox;

class CComboBox : public CWnd
{
public:
    // Items and the selection.
    int AddString(const std::string& text);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    QComboBox* Box() const;
};
