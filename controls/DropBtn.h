#pragma once
// A text drop-down: a framed field with the current choice and a small triangle, opening the same
// list window as the combo button below itself. Choosing an item shows it and posts
// WM_DROPLIST_SELECT (notification id, index) to the parent.

#include "platform/ui/Button.h"

#include <QFont>
#include <QRect>

#include <memory>

class CDropWnd;
class CDropListBox;

class CDropBtn : public CButton
{
public:
    // The list never grows taller than this.
    static constexpr int ListHeightLimit = 100;
    // The colour value that asks for the default colour.
    static constexpr COLORREF DefaultColour = COLORREF(-1);

    CDropBtn();
    ~CDropBtn() override;

    // Set-up: colours (DefaultColour for the default) and font (null: Arial 15, owned by the button).
    // The text colour is accepted for the callers' sake; the caption uses the accent colour.
    BOOL Init(int nNotifyId, COLORREF crBack = DefaultColour, COLORREF crHoverBack = DefaultColour,
              COLORREF crAccent = DefaultColour, COLORREF crText = DefaultColour, const QFont* pFont = nullptr);

    // The list and whether the caption follows the choice.
    CDropListBox* GetListBox() const;
    CDropWnd* GetDropWnd() const;
    void SetCaptionFollows(BOOL bFollows);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnMouseLeave() override;
    void OnSetFocus(CWnd* pOldWnd) override;

private:
    void OpenList();

    // Looks.
    COLORREF m_crBack;
    COLORREF m_crHoverBack;
    COLORREF m_crAccent;
    QFont m_ownFont;
    const QFont* m_pFont;
    // State and the list.
    BOOL m_bHover = FALSE;
    BOOL m_bCaptionFollows = TRUE;
    int m_nNotifyId = 0;
    QRect m_rcDrop;
    std::unique_ptr<CDropWnd> m_pDropWnd;
};
