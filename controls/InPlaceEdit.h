#pragma once
// The grid's default in-place editor: a one-line edit box laid exactly over a cell. It opens with
// the cell's text and the key that started the edit, grows to the right while the text outgrows
// it, and ends when it loses the focus: Enter, Tab and Escape (which puts the text back) give the
// focus back to the grid, and so do the arrow and page keys unless the edit was opened by the
// mouse (then only with Ctrl). It then tells the grid once (GridEditNotify) and asks the grid to
// take it down.

#include "platform/ui/Edit.h"

class CInPlaceEdit : public CEdit
{
public:
    // nFirstChar: the character or key that started the edit; VK_LBUTTON for the mouse.
    CInPlaceEdit(int nRow, int nColumn, std::string initText, UINT nFirstChar);

    // Creates the edit over rect in pParent and takes the focus; FALSE when it cannot be made.
    BOOL Open(CWnd* pParent, const QRect& rect, DWORD dwStyle, UINT nID);
    // Reports the final text and the last key to the grid and closes.
    void EndEdit();

    // The key that ended the edit (0 for a focus change by the mouse).
    UINT GetLastChar() const { return m_nLastChar; }

protected:
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnRButtonDown(UINT nFlags, QPoint point) override;

private:
    void PlaceCaret();
    void LeaveWith(UINT nChar);
    void GrowToText();

    // The cell, the text it started with, the key that ends it, whether plain arrows end it, and
    // the room it has taken.
    int m_nRow;
    int m_nColumn;
    std::string m_sInitText;
    UINT m_nFirstChar;
    UINT m_nLastChar = 0;
    BOOL m_bExitOnArrows;
    QRect m_Rect;
    bool m_bEnded = false;
};
