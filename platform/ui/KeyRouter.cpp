/*
 * Offers every key press and release to PreTranslateMessage of the windows around the receiving
 * widget, innermost first, before Qt delivers the key. Install puts one router on the application
 * as an event filter, and eventFilter hands each key event to PreTranslate. PreTranslate builds
 * WM_KEYDOWN or WM_KEYUP and, for an unhandled press that carries text, a WM_CHAR, and offers each
 * to Walk. A key no window takes is sent again to the receiver while it is listed in m_passing, so
 * the filter lets that second delivery through.
 */
#include "platform/ui/KeyRouter.h"

#include "platform/Messages.h"
#include "platform/ui/MsgParams.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Wnd.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

// The nearest window at or above a widget.
CWnd* OwningWindow(QWidget* widget)
{
    // Climbs the parents until a widget maps to a CWnd, so a plain Qt child inside a control
    // reports that control.
    for (; widget; widget = widget->parentWidget())
        if (CWnd* wnd = CWnd::FromWidget(widget))
            return wnd;
    return nullptr;
}

} // namespace

void CKeyRouter::Install()
{
    // A QPointer, so the guard clears when the router dies with its application and a new
    // application can get a router.
    static QPointer<CKeyRouter> router;
    QCoreApplication* app = QCoreApplication::instance();
    if (router || !app)
        return;
    router = new CKeyRouter;
    router->setParent(app);
    app->installEventFilter(router);
}

bool CKeyRouter::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    // An event in m_passing is the router's own resend from below; filtering it again would
    // recurse.
    if (!receiver || std::find(m_passing.begin(), m_passing.end(), e) != m_passing.end())
        return false;
    // A handler may delete the receiver; the QPointer then reads null and the key is swallowed
    // instead of resent.
    const QPointer<QWidget> target = receiver;
    if (PreTranslate(receiver, e) || !target)
        return true;
    // Hand the key on, through Qt's own delivery to the widget and its parents, exactly once.
    m_passing.push_back(e);
    // Qt passes an unaccepted key on to the parents; returning true afterwards stops the first
    // delivery, so the widget sees the key once.
    QCoreApplication::sendEvent(target, e);
    m_passing.pop_back();
    e->accept();
    return true;
}

bool CKeyRouter::PreTranslate(QWidget* receiver, QEvent* e)
{
    auto* ke = static_cast<QKeyEvent*>(e);
    MSG msg;
    msg.hwnd = OwningWindow(receiver);
    if (!msg.hwnd)
        return false;
    msg.message = e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
    msg.wParam = VirtualKeyFromQt(ke->key(), ke->modifiers());
    msg.lParam = MAKELPARAM(1, 0);
    if (Walk(receiver, msg))
        return true;
    // Only the first code point is sent, e.g. text "é" gives wParam 0xE9.
    const QList<uint> chars = ke->text().toUcs4();
    if (msg.message != WM_KEYDOWN || chars.isEmpty())
        return false;
    msg.message = WM_CHAR;
    msg.wParam = chars.front();
    return Walk(receiver, msg);
}

bool CKeyRouter::Walk(QWidget* receiver, MSG& msg)
{
    std::vector<QPointer<QWidget>> chain;
    // Collected first and guarded, since a handler may delete widgets in the chain; the chain
    // stops at the top-level window.
    for (QWidget* w = receiver; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.emplace_back(w);
    for (const QPointer<QWidget>& w : chain) {
        CWnd* wnd = w ? CWnd::FromWidget(w) : nullptr;
        if (wnd && wnd->PreTranslateMessage(&msg))
            return true;
    }
    return false;
}
