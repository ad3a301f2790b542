#pragma once
// The edit part of the grid's drop-down editor (CInPlaceList): it hands the keys that end an edit
// to its list and ends the edit when it loses the focus.

#include "platform/ui/Wnd.h"

class CInPlaceList;

class CComboEdit : public CWnd
{
public:
    // Attaches to the combo box's own line edit (control id 1001).
    BOOL AttachTo(CInPlaceList* pOwner, QWidget* lineEdit);

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    CInPlaceList* m_pOwner = nullptr;
};
