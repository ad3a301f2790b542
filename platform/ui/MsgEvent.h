#pragma once
// A posted window message travelling through Qt's event queue to its window.

#include "platform/WinTypes.h"

#include <QEvent>

class CMsgEvent : public QEvent
{
public:
    CMsgEvent(UINT msg, WPARAM wParam, LPARAM lParam);

    // The event type every posted message carries.
    static QEvent::Type EventType();

    // The message.
    UINT m_nMsg;
    WPARAM m_wParam;
    LPARAM m_lParam;
};
