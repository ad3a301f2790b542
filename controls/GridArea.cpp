#include "controls/GridArea.h"

#include "controls/GridCtrl.h"

#include "platform/Messages.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button)
{
    const bool left = button == Qt::LeftButton;
    if (!left && button != Qt::RightButton)
        return 0;
    switch (type) {
    case QEvent::MouseButtonPress: return left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    case QEvent::MouseButtonRelease: return left ? WM_LBUTTONUP : WM_RBUTTONUP;
    case QEvent::MouseButtonDblClick: return left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    default: return 0;
    }
}

} // namespace

CGridArea::CGridArea(CGridCtrl* pGrid, QWidget* parent) : QAbstractScrollArea(parent), m_pGrid(pGrid)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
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
    m_pGrid->SendMessage(WM_PAINT);
    m_paintRect = QRect();
}

void CGridArea::SendMouse(QMouseEvent* e)
{
    e->accept();
    const UINT message = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(e->type(), e->button());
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
    const QPoint at = e->globalPosition().toPoint();
    const UINT flags = MouseFlags(e->buttons(), e->modifiers());
    m_pGrid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(int(flags), e->angleDelta().y()), MAKELPARAM(at.x(), at.y()));
}

bool CGridArea::viewportEvent(QEvent* e)
{
    // A scroll bar coming or going changes the client area: the ranges follow it.
    if (e->type() == QEvent::Resize) {
        m_pGrid->UpdateScrollBars();
        return false;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void CGridArea::scrollContentsBy(int, int)
{
    // The grid scrolls its own picture when it moves a position (CGridCtrl::OnScroll).
}
