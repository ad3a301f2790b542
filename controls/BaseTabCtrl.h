#pragma once
// A tab control that paints itself: a row of tabs over a framed page area, a background colour for
// the strips around the tabs, and three draw modes (0 plain, 1 tabs drawn by DrawItem, 2 tabs and
// page border drawn by the derived class). The link cursor shows over tabs that can be chosen.

#include "platform/ui/Wnd.h"

#include <QFont>

#include <string>
#include <vector>

class QPainter;

// One tab (or the page border) to draw.
struct TabDrawItem
{
    UINT m_nCtlId = 0;
    int m_nItem = -1;      // tab index; -1 for the page border
    BOOL m_bSelected = FALSE;
    QPainter* m_pDC = nullptr;
    QRect m_rcItem;
};

class CBaseTabCtrl : public CWnd
{
public:
    explicit CBaseTabCtrl(int nDrawMode = 0);

    // Look: background (-1: the system button face) and draw mode 0..2 (FALSE for others).
    void SetBkgndColor(COLORREF color);
    BOOL SetDrawMode(int nMode);
    int GetDrawMode() const;

    // Tabs.
    int InsertItem(int nItem, const std::string& text);
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int nItem);
    QRect GetItemRect(int nItem) const;
    std::string GetItemText(int nItem) const;
    // The top of the page area below the tab row.
    int GetPageTop() const;

    // The tab that never shows the hand nor gets edges: the main form's own page.
    static constexpr int HomeTab = 3;

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;

    // Drawing operations of the derived look.
    virtual void DrawItem(const TabDrawItem& item);
    virtual void DrawMainBorder(const TabDrawItem& item);
    virtual void DrawItemBorder(const TabDrawItem& item);
    virtual COLORREF GetTabColor(BOOL bSelected);
    virtual COLORREF GetTabTextColor(BOOL bSelected);

    // The background colour in force.
    COLORREF BackgroundColor() const;
    COLORREF m_crBack = COLORREF(-1);

private:
    void EraseBackground(QPainter& dc);
    void PaintPlain(QPainter& dc);
    void PaintOwnerDrawn(QPainter& dc);
    int TabAt(QPoint point) const;
    int RowHeight() const;

    // Draw mode, the hand over the last tab pointed at, the tabs and the chosen one.
    int m_nDrawMode;
    BOOL m_bHand = FALSE;
    std::vector<std::string> m_tabs;
    int m_nCurSel = -1;
};
