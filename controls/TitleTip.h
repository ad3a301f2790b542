#pragma once
// The title tip: a small bordered pop-up showing a cell's whole text over the cell when the cell
// cuts it off. It never takes the focus; a click or a key on it, or the pointer leaving the cell,
// hides it and goes on to the window underneath as if the tip were not there.

#include "platform/ui/Wnd.h"

#include <QEvent>
#include <QRect>

class QFont;

class CTitleTip : public CWnd
{
public:
    // Creates the (hidden) pop-up over pParentWnd's top-level window.
    virtual BOOL Create(CWnd* pParentWnd);
    // Shows text over rectTitle (the parent's client coordinates) when it does not fit there;
    // pHoverRect is where the pointer may move without hiding it (none: rectTitle); pFont none:
    // the parent's font.
    void Show(const QRect& rectTitle, const std::string& text, int xoffset = 0, const QRect* pHoverRect = nullptr,
              const QFont* pFont = nullptr);
    void Hide();

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnRButtonDown(UINT nFlags, QPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    // Hides the tip and hands a mouse event at a point of the tip to the window under it.
    void PassMouseOn(QEvent::Type type, Qt::MouseButton button, QPoint point);

    // The owner and, in the tip's client coordinates, where the pointer may rest.
    CWnd* m_pParentWnd = nullptr;
    QRect m_rectHover;
};
