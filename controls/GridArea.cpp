/*
 * Relays a scroll area's events to its grid as the grid's own messages. Paints go as WM_PAINT,
 * mouse buttons and moves through SendMouse, the wheel as WM_MOUSEWHEEL, and scroll-bar actions to
 * OnScrollBarAction. While its WM_PAINT is handled, the grid reads the area being painted through
 * PaintRect.
 */
#include "controls/GridArea.h"

#include "controls/GridCtrl.h"

#include "platform/Messages.h"
#include "platform/ui/MouseMessage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

CGridArea::CGridArea(CGridCtrl* pGrid, QWidget* parent) : QAbstractScrollArea(parent), m_pGrid(pGrid)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Moves are reported even with no button held.
    viewport()->setMouseTracking(true);
    // The grid paints every pixel of its client area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { m_pGrid->OnScrollBarAction(SB_VERT, action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { m_pGrid->OnScrollBarAction(SB_HORZ, action); });
}

void CGridArea::paintEvent(QPaintEvent* e)
{
    m_paintRect = e->rect();
    // The rectangle is set only for this synchronous send and is empty outside a paint.
    m_pGrid->SendMessage(WM_PAINT);
    m_paintRect = QRect();
}

void CGridArea::SendMouse(QMouseEvent* e)
{
    e->accept();
    const UINT message = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(e->type(), e->button());
    // Event kinds that MouseMessage maps to zero are accepted but not passed on.
    if (message == 0)
        return;
    const QPoint at = e->position().toPoint();
    m_pGrid->SendMessage(message, MouseFlags(e->buttons(), e->modifiers()), MAKELPARAM(at.x(), at.y()));
}

void CGridArea::mousePressEvent(QMouseEvent* e)
{
    SendMouse(e);
}

void CGridArea::mouseReleaseEvent(QMouseEvent* e)
{
    SendMouse(e);
}

void CGridArea::mouseDoubleClickEvent(QMouseEvent* e)
{
    SendMouse(e);
}

void CGridArea::mouseMoveEvent(QMouseEvent* e)
{
    SendMouse(e);
}

void CGridArea::wheelEvent(QWheelEvent* e)
{
    e->accept();
    // The wheel's point is in screen coordinates, unlike the viewport points of SendMouse. The
    // flags ride in the low word and the vertical delta in the high word.
    const QPoint at = e->globalPosition().toPoint();
    const UINT flags = MouseFlags(e->buttons(), e->modifiers());
    m_pGrid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(int(flags), e->angleDelta().y()), MAKELPARAM(at.x(), at.y()));
}

bool CGridArea::viewportEvent(QEvent* e)
{
    // A scroll bar coming or going changes the client area: the ranges follow it.
    if (e->type() == QEvent::Resize) {
        m_pGrid->UpdateScrollBars();
        // Once the grid has recomputed its ranges, the resize is not passed on to the base class.
        return false;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void CGridArea::scrollContentsBy(int, int)
{
    // The grid scrolls its own picture when it moves a position (CGridCtrl::OnScroll).
}
