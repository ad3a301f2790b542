/*
 * Forwards a grid drop-down editor's line-edit keys to its CInPlaceList owner and ends the edit
 * when the focus leaves.
 */
#include "controls/ComboEdit.h"

#include "controls/InPlaceList.h"

#include "platform/ui/VirtualKeys.h"

namespace {

constexpr UINT EditPartId = 1001;

bool IsMoveKey(UINT nChar)
{
    // Page Up, Page Down and the arrow keys, where VK_LEFT to VK_DOWN is one contiguous range.
    return nChar == VK_PRIOR || nChar == VK_NEXT || (nChar >= VK_LEFT && nChar <= VK_DOWN);
}

} // namespace

BOOL CComboEdit::AttachTo(CInPlaceList* pOwner, QWidget* lineEdit)
{
    m_pOwner = pOwner;
    return Attach(lineEdit, EditPartId);
}

void CComboEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Only Ctrl with a move key goes to the owner; plain move keys keep their usual editing.
    if (m_pOwner && IsMoveKey(nChar) && GetKeyState(VK_CONTROL) < 0 && GetDlgCtrlID() == EditPartId) {
        m_pOwner->OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    Default();
}

void CComboEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pOwner && (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE)) {
        m_pOwner->OnKeyUp(nChar, nRepCnt, nFlags);
        return;
    }
    Default();
}

void CComboEdit::OnKillFocus(CWnd*)
{
    // Default handling runs first, so the line edit finishes losing the focus before the owner
    // ends the edit.
    Default();
    if (m_pOwner)
        m_pOwner->EndEdit();
}
