#pragma once
// The pages' drop-down choice: a skinned button showing the current choice as its caption, which
// opens its own list below itself (above, near the bottom of the screen). Choosing an item shows
// it and posts WM_DROPLIST_SELECT (notification id, index) to the parent; so does a wheel notch
// over the focused button. WM_CTRL_MOUSEMOVE is sent on mouse moves when asked (wParam -1 while
// the list is open).

#include "platform/ui/Button.h"

#include <QFont>
#include <QPoint>
#include <QRect>

#include <memory>
#include <string>

class CDropWnd;
class CDropListBox;
class QPainter;

// A non-zero value makes drop-down 4706 show its caption in the highlight colour.
extern int SourceConflict;

class CComBoxBtn : public CButton
{
public:
    // The control whose caption warns of a source conflict unless the owner chooses another.
    static constexpr UINT DefaultConflictId = 4706;
    // The list never grows taller than this.
    static constexpr int ListHeightLimit = 130;

    CComBoxBtn();
    ~CComBoxBtn() override;

    // Faces and captions.
    void SetBitmaps(UINT nNormal, UINT nHover);
    void SetDisabledBitmap(UINT nID);
    void SetNullWhenDisabled(int nMode);
    void SetTextColors(COLORREF crNormal, COLORREF crHover);
    void SetHighlight(BOOL bOn);
    void SetHighlightLook(UINT nID, COLORREF crText);
    void SetFonts(const QFont* pNormal, const QFont* pHover);
    void SetConflictId(UINT nID);
    // How far the caption keeps from the face's left and right edges (5 and 20 unless set), so
    // that a face with its own arrow zone can give its captions the rest.
    void SetCaptionInsets(int nLeft, int nRight);

    // The list: made once, then filled.
    BOOL CreateDropList(CWnd* pWnd, int nNotifyId);
    int AddString(const std::string& text);
    int InsertString(int nIndex, const std::string& text);
    void ResetContent();
    int GetCount() const;
    void SetCurSel(int nIndex);
    int GetCurSel() const;
    CDropListBox* GetListBox() const;
    CDropWnd* GetDropWnd() const;

    // Behaviour.
    void EnableMoveNotify(BOOL bNotify);
    BOOL EnableWindow(BOOL bEnable = TRUE);

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnMouseLeave() override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, QPoint point) override;

private:
    void OpenList();
    void OnDropListSelect(int nIndex);
    void NotifyParent(int nIndex);
    void Refresh();

    // Faces and caption colours.
    UINT m_nNormal = 0;
    UINT m_nHover = 0;
    UINT m_nHighlightBitmap = 0;
    UINT m_nDisabled = 0;
    COLORREF m_crNormal;
    COLORREF m_crHover;
    COLORREF m_crHighlight;
    COLORREF m_crDisabled;
    // Fonts: the button's own two unless the owner gives others.
    QFont m_ownFont;
    const QFont* m_pNormalFont;
    const QFont* m_pHoverFont;
    // State.
    BOOL m_bHighlight = FALSE;
    BOOL m_bHover = FALSE;
    int m_nNullMode = 0;
    UINT m_nConflictId = DefaultConflictId;
    int m_nCaptionLeft;
    int m_nCaptionRight;
    // The list.
    std::unique_ptr<CDropWnd> m_pDropWnd;
    int m_nListWidth = 0;
    int m_nNotifyId = 0;
    QRect m_rcDrop;
    int m_nWheel = 0;
    int m_nCount = 0;
    // Move notification.
    BOOL m_bMoveNotify = FALSE;
    QPoint m_ptLastNotified{-1, -1};
};
