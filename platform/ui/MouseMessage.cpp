/*
 * Turns Qt mouse events into window messages: left and right button events give press, release or
 * double-click messages, any other button gives 0, while the flags report the middle button as
 * held.
 */
#include "platform/ui/MouseMessage.h"

#include "platform/Messages.h"
#include "platform/ui/MsgParams.h"

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button)
{
    const bool left = button == Qt::LeftButton;
    // E.g. a middle-button press gives 0.
    if (!left && button != Qt::RightButton)
        return 0;
    switch (type) {
    case QEvent::MouseButtonPress: return left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    case QEvent::MouseButtonRelease: return left ? WM_LBUTTONUP : WM_RBUTTONUP;
    case QEvent::MouseButtonDblClick: return left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    default: return 0;
    }
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT flags = 0;
    // E.g. left held with Ctrl gives MK_LBUTTON | MK_CONTROL, 0x0009.
    if (buttons.testFlag(Qt::LeftButton)) flags |= MK_LBUTTON;
    if (buttons.testFlag(Qt::RightButton)) flags |= MK_RBUTTON;
    if (buttons.testFlag(Qt::MiddleButton)) flags |= MK_MBUTTON;
    if (mods.testFlag(Qt::ShiftModifier)) flags |= MK_SHIFT;
    if (mods.testFlag(Qt::ControlModifier)) flags |= MK_CONTROL;
    return flags;
}
