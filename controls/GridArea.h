#pragma once
// The widget a grid lives in: a scroll area whose scroll bars carry the grid's pixel positions and
// whose client area (the viewport) the grid paints and takes the mouse in. It moves nothing
// itself: paints, mouse input and the user's scroll-bar actions go to the grid as its messages.

#include <QAbstractScrollArea>
#include <QRect>

class CGridCtrl;

class CGridArea : public QAbstractScrollArea
{
public:
    CGridArea(CGridCtrl* pGrid, QWidget* parent);

    // The part of the client area being painted, while a paint is under way.
    QRect PaintRect() const { return m_paintRect; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SendMouse(QMouseEvent* e);

    CGridCtrl* m_pGrid;
    QRect m_paintRect;
};
