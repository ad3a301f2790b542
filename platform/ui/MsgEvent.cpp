/*
 * Carries a posted message; every CMsgEvent shares one type registered with Qt on first use.
 */
#include "platform/ui/MsgEvent.h"

CMsgEvent::CMsgEvent(UINT msg, WPARAM wParam, LPARAM lParam)
    : QEvent(EventType()), m_nMsg(msg), m_wParam(wParam), m_lParam(lParam)
{
}

QEvent::Type CMsgEvent::EventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
