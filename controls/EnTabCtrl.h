#pragma once
// The program's tab look: flat, coloured tabs with an optional gradient and edges on the back
// tabs, chosen by one set of style flags shared by every such control. The main form uses one,
// without tabs, as the frame of its pages.

#include "controls/BaseTabCtrl.h"

#include <QFont>

// The style flags shared by every CEnTabCtrl.
extern DWORD TabStyleFlags;

class CEnTabCtrl : public CBaseTabCtrl
{
public:
    static constexpr DWORD StyleFlat = 1, StyleColour = 2, StyleSelHighlight = 4, StyleGradient = 8,
                           StyleBackTabBorders = 16;

    CEnTabCtrl();

    // Sets the shared style flags, or clears them when bEnable is FALSE.
    static void SetGlobalStyle(BOOL bEnable, DWORD dwFlags);

    // Colour helpers: each channel times the factor (Darker at most 1, Lighter at least 1).
    static COLORREF Darker(COLORREF color, double factor);
    static COLORREF Lighter(COLORREF color, double factor);

    COLORREF GetTabColor(BOOL bSelected) override;
    COLORREF GetTabTextColor(BOOL bSelected) override;

protected:
    void PreSubclassWindow() override;
    void DrawItem(const TabDrawItem& item) override;
    void DrawMainBorder(const TabDrawItem& item) override;
    void DrawItemBorder(const TabDrawItem& item) override;

private:
    void FillTab(QPainter& dc, const QRect& rect, BOOL bSelected);

    // The tab drawn last (GetTabColor reads it) and the label font.
    int m_nCurItem = HomeTab;
    QFont m_labelFont;
};
