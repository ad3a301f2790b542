#pragma once
// The grid's drop-down editor for a column with a list of options: a combo box over the cell that
// shows four options at a time and is at least as wide as its widest option. It opens on the
// first option that begins with the cell's text and ends like CInPlaceEdit: Enter, Tab and Escape
// (which puts the text back), or Ctrl with an arrow or page key.

#include "controls/ComboEdit.h"

#include "platform/ui/Wnd.h"

#include <string>
#include <vector>

class QComboBox;

// Combo-box styles: with an edit part, or a list alone.
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

class CInPlaceList : public CWnd
{
public:
    CInPlaceList(int nRow, int nColumn, std::vector<std::string> items, std::string initText, UINT nFirstChar);
    // The combo box goes before its edit part lets go of the line edit inside it.
    ~CInPlaceList() override { DestroyWindow(); }

    BOOL Open(CWnd* pParent, const QRect& rect, DWORD dwStyle, UINT nID);
    void EndEdit();

    // The key that ended the edit, and the room the drop-down list takes at least.
    UINT GetLastChar() const { return m_nLastChar; }
    int GetDroppedWidth() const { return m_nDroppedWidth; }
    std::string GetWindowText() const override;

    // Keys handed over by the edit part.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    QComboBox* Combo() const;
    void LeaveWith(UINT nChar);
    void PlaceCaret();
    bool FocusStaysInside() const;

    // The edit part, the cell, the options, the text it started with and the keys.
    CComboEdit m_edit;
    int m_nNumLines = 4;
    int m_nRow;
    int m_nCol;
    std::vector<std::string> m_items;
    std::string m_sInitText;
    UINT m_nFirstChar;
    UINT m_nLastChar = 0;
    BOOL m_bExitOnArrows = FALSE;
    DWORD m_dwStyle = CBS_DROPDOWN;
    int m_nDroppedWidth = 0;
    bool m_bEnded = false;
};
