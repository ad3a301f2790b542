#pragma once
// A Qt mouse event as a window message: the message of a button event, and the flags of the
// buttons held and of Shift and Ctrl that go with every mouse message.

#include "platform/WinTypes.h"

#include <QEvent>

// Press, release or double click of the left or right button; 0 for any other event or button.
UINT MouseMessage(QEvent::Type type, Qt::MouseButton button);
// MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_SHIFT and MK_CONTROL as they hold.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
