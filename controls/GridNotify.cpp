/*
 * Holds the editor key test and the end-of-edit notification used by the grid's in-place editors.
 */
#include "controls/GridNotify.h"

#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Wnd.h"

bool IsEditorMoveKey(UINT nChar)
{
    // Relies on VK_LEFT through VK_DOWN forming one contiguous range.
    return nChar == VK_PRIOR || nChar == VK_NEXT || (nChar >= VK_LEFT && nChar <= VK_DOWN);
}

void NotifyEditEnded(CWnd* pEditor, CWnd* pGrid, int nRow, int nCol, const std::string& text, UINT nLastChar)
{
    GridEditNotify notify;
    notify.hdr.hwndFrom = pEditor;
    notify.hdr.idFrom = pEditor->GetDlgCtrlID();
    notify.hdr.code = LVN_ENDLABELEDIT;
    notify.item.row = nRow;
    notify.item.col = nCol;
    notify.item.mask = GVIF_TEXT | GVIF_PARAM;
    notify.item.strText = text;
    // GVIF_PARAM marks the lParam slot, which carries the ending key, as valid.
    notify.item.lParam = LPARAM(nLastChar);
    pEditor->ShowWindow(SW_HIDE);
    if (!pGrid)
        return;
    // Sent synchronously, so the grid reads notify while it is still alive; the close request is
    // posted, so the editor comes down after this returns.
    pGrid->SendMessage(WM_NOTIFY, pEditor->GetDlgCtrlID(), reinterpret_cast<LPARAM>(&notify));
    pGrid->PostMessage(WM_GRID_EDITOR_CLOSED, reinterpret_cast<WPARAM>(pEditor));
}
