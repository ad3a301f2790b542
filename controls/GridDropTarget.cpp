/*
 * Connects Qt drag and drop on the grid's scroll-area viewport to the grid's Windows-style drag
 * handlers. Register stores the grid, lets the viewport accept drops and installs this object as
 * its event filter; Revoke undoes both. eventFilter turns each Qt drag event into MK_* key flags
 * and a call through the On* methods. Those methods check that the event's widget is the viewport
 * before asking the grid, and the DROPEFFECT value that comes back is mapped to a Qt drop action.
 */
#include "controls/GridDropTarget.h"

#include "controls/GridCtrl.h"

#include "platform/ui/MsgParams.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDropEvent>

namespace {

// Only Control, Shift and the left button are carried over, so Alt or other mouse buttons never
// reach the grid.
UINT KeyStateOf(const QDropEvent* e)
{
    UINT keys = 0;
    if (e->modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    if (e->modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (e->buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    return keys;
}

// Move wins when both bits are set: DROPEFFECT_MOVE|DROPEFFECT_COPY gives Qt::MoveAction, and
// neither bit gives Qt::IgnoreAction.
Qt::DropAction ActionOf(DWORD effect)
{
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    return effect & DROPEFFECT_COPY ? Qt::CopyAction : Qt::IgnoreAction;
}

} // namespace

QWidget* CGridDropTarget::Client() const
{
    // Drops are taken on the scroll area's viewport; the result is null when there is no grid or
    // the grid's window is not a QAbstractScrollArea.
    auto* area = m_pGridCtrl ? qobject_cast<QAbstractScrollArea*>(m_pGridCtrl->GetSafeHwnd()) : nullptr;
    return area ? area->viewport() : nullptr;
}

BOOL CGridDropTarget::Register(CGridCtrl* pGridCtrl)
{
    if (m_bRegistered || !pGridCtrl)
        return FALSE;
    // Stored before the viewport check because Client() reads it.
    m_pGridCtrl = pGridCtrl;
    QWidget* client = Client();
    if (!client)
        return FALSE;
    client->setAcceptDrops(true);
    client->installEventFilter(this);
    m_bRegistered = TRUE;
    return TRUE;
}

void CGridDropTarget::Revoke()
{
    // The flag is cleared even when no viewport is found, so Register can run again; the grid
    // pointer is kept.
    m_bRegistered = FALSE;
    if (QWidget* client = Client()) {
        client->removeEventFilter(this);
        client->setAcceptDrops(false);
    }
}

DWORD CGridDropTarget::OnDragEnter(QWidget* pWnd, const QMimeData* pData, UINT keyState, QPoint point)
{
    // Events from any other widget give DROPEFFECT_NONE, which eventFilter turns into ignoring the
    // event.
    if (!m_pGridCtrl || pWnd != Client())
        return DROPEFFECT_NONE;
    return m_pGridCtrl->DragEnter(pData, keyState, point);
}

DWORD CGridDropTarget::OnDragOver(QWidget* pWnd, const QMimeData* pData, UINT keyState, QPoint point)
{
    if (!m_pGridCtrl || pWnd != Client())
        return DROPEFFECT_NONE;
    return m_pGridCtrl->DragOver(pData, keyState, point);
}

void CGridDropTarget::OnDragLeave(QWidget* pWnd)
{
    if (m_pGridCtrl && pWnd == Client())
        m_pGridCtrl->DragLeave();
}

BOOL CGridDropTarget::OnDrop(QWidget* pWnd, const QMimeData* pData, DWORD dropEffect, QPoint point)
{
    if (!m_pGridCtrl || pWnd != Client())
        return FALSE;
    return m_pGridCtrl->Drop(pData, dropEffect, point);
}

DWORD CGridDropTarget::OnDragScroll(QWidget* pWnd, UINT keyState, QPoint) const
{
    if (!m_pGridCtrl || pWnd != Client())
        return DROPEFFECT_NONE;
    // The point is not used: Control chooses copy and anything else chooses move, the same rule
    // eventFilter applies on drop.
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

bool CGridDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* e = static_cast<QDragMoveEvent*>(event);
        const QPoint at = e->position().toPoint();
        const DWORD effect = event->type() == QEvent::DragEnter
                                 ? OnDragEnter(w, e->mimeData(), KeyStateOf(e), at)
                                 : OnDragOver(w, e->mimeData(), KeyStateOf(e), at);
        // Ignoring the event tells Qt that no drop is allowed at this point.
        if (effect == DROPEFFECT_NONE) {
            e->ignore();
        } else {
            e->setDropAction(ActionOf(effect));
            e->accept();
        }
        // Returning true keeps the viewport's own handlers from seeing drag events, whether they
        // were accepted or not.
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave(w);
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        // The drop effect comes from the Control key alone, not from what DragOver last returned;
        // with Control held it is DROPEFFECT_COPY, which becomes Qt::CopyAction.
        const DWORD effect = (e->modifiers() & Qt::ControlModifier) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        if (OnDrop(w, e->mimeData(), effect, e->position().toPoint())) {
            e->setDropAction(ActionOf(effect));
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    default:
        // All other events go on to the viewport unchanged.
        return false;
    }
}
