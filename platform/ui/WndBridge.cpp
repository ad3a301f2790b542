/*
 * Connects one CWnd to Qt: an event filter on its widget turns mouse, key, paint, size, close and
 * focus events into messages, a custom event type carries posted messages, and QObject timers map
 * to the window's timer ids. Every message goes through Deliver, which records the Qt event in
 * hand so the window's Default can pass it once to the widget's own handler; nested deliveries
 * save and restore that record. Events the filter translates are consumed, so the widget sees them
 * only through Default.
 */
#include "platform/ui/WndBridge.h"

#include "platform/Messages.h"
#include "platform/ui/MouseMessage.h"
#include "platform/ui/MsgEvent.h"
#include "platform/ui/QueueHandOver.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>

#include <utility>

namespace {

// Rounds the fractional Qt position and packs x into the low word, y into the high.
LPARAM PointParam(QPointF point)
{
    const QPoint p = point.toPoint();
    return MAKELPARAM(p.x(), p.y());
}

WPARAM WindowParam(QWidget* widget)
{
    // 0 when the widget is null or not an attached window.
    return reinterpret_cast<WPARAM>(CWnd::FromWidget(widget));
}

// The window that lost the focus last, for the next window that gains it.
QPointer<QWidget> LastFocusOut;

} // namespace

CWndBridge::CWndBridge(CWnd* pWnd) : m_pWnd(pWnd)
{
}

CWndBridge::~CWndBridge()
{
    Unwatch();
}

void CWndBridge::Watch(QWidget* widget)
{
    // Watching a new widget first drops the filter from the old one, so a bridge filters at most
    // one widget.
    Unwatch();
    m_pWidget = widget;
    widget->installEventFilter(this);
}

void CWndBridge::Unwatch()
{
    if (m_pWidget)
        m_pWidget->removeEventFilter(this);
    m_pWidget = nullptr;
}

LRESULT CWndBridge::Deliver(QEvent* event, UINT message, WPARAM wParam, LPARAM lParam, bool holdDefault)
{
    // Saving and restoring the outer event lets a handler send another message without losing the
    // event its own Default must pass on.
    QEvent* const outer = std::exchange(m_pCurrent, event);
    const bool outerHold = std::exchange(m_bHoldDefault, holdDefault);
    const LRESULT result = m_pWnd->WindowProc(message, wParam, lParam);
    m_pCurrent = outer;
    m_bHoldDefault = outerHold;
    return result;
}

void CWndBridge::PassCurrentEvent()
{
    // Works once: clearing m_pCurrent makes a second Default in the same handler do nothing, and
    // holdDefault blocks it for a delivery entirely.
    if (!m_pCurrent || m_bHoldDefault || !m_pWidget)
        return;
    QEvent* const event = std::exchange(m_pCurrent, nullptr);
    // Straight to the widget's own handler, past every filter: this is its default processing.
    static_cast<QObject*>(m_pWidget.data())->event(event);
}

QRect CWndBridge::CurrentPaintRect() const
{
    // Only a paint event has a rectangle to answer.
    if (!m_pCurrent || m_pCurrent->type() != QEvent::Paint)
        return QRect();
    return static_cast<const QPaintEvent*>(m_pCurrent)->rect();
}

// A timer must run under an id its owner can kill it by and that WM_TIMER carries, so id 0 gets
// the lowest id no other timer of the window uses.
UINT CWndBridge::StartTimer(UINT nIDEvent, UINT nElapse)
{
    // Finds the lowest unused id: with 1 and 2 running, id 0 becomes 3.
    if (nIDEvent == 0)
        for (nIDEvent = 1; m_timers.count(nIDEvent); ++nIDEvent)
        {
        }
    // Restarting an id kills its old Qt timer first, so only one timer fires per id.
    StopTimer(nIDEvent);
    m_timers[nIDEvent] = startTimer(int(nElapse), Qt::PreciseTimer);
    return nIDEvent;
}

bool CWndBridge::StopTimer(UINT nIDEvent)
{
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return false;
    killTimer(it->second);
    m_timers.erase(it);
    return true;
}

bool CWndBridge::event(QEvent* e)
{
    // Only the message event type is handled here; every other event goes to QObject.
    if (e->type() != CMsgEvent::EventType())
        return QObject::event(e);
    CQueueHandOver::Received();
    const auto* msg = static_cast<CMsgEvent*>(e);
    Deliver(nullptr, msg->m_nMsg, msg->m_wParam, msg->m_lParam);
    return true;
}

void CWndBridge::timerEvent(QTimerEvent* e)
{
    // Maps the Qt timer id back to the window's id; a timer already stopped matches nothing and is
    // ignored.
    for (const auto& [id, qtId] : m_timers) {
        if (qtId == e->timerId()) {
            Deliver(nullptr, WM_TIMER, id, 0);
            return;
        }
    }
}

bool CWndBridge::eventFilter(QObject* watched, QEvent* e)
{
    // Only the watched widget's events are translated.
    if (watched != m_pWidget)
        return false;
    if (TranslateMouse(e) || TranslateKey(e)) {
        // Input stays with the window it was meant for: it never travels on to the parent.
        e->accept();
        return true;
    }
    // TranslateOther's answer is returned as is; untranslated events continue to the widget.
    return TranslateOther(e);
}

bool CWndBridge::TranslateMouse(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        const UINT message = MouseMessage(e->type(), me->button());
        // A button with no message is left to Qt untranslated.
        if (message == 0)
            return false;
        Deliver(e, message, MouseFlags(me->buttons(), me->modifiers()), PointParam(me->position()));
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        Deliver(e, WM_MOUSEMOVE, MouseFlags(me->buttons(), me->modifiers()), PointParam(me->position()));
        return true;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        const UINT flags = MouseFlags(we->buttons(), we->modifiers());
        // Delta in the high word of wParam, flags in the low; unlike the other mouse messages the
        // point is in screen coordinates.
        Deliver(e, WM_MOUSEWHEEL, MAKEWPARAM(int(flags), we->angleDelta().y()), PointParam(we->globalPosition()));
        return true;
    }
    case QEvent::Enter: {
        auto* ee = static_cast<QEnterEvent*>(e);
        // An enter event carries no button state, so the buttons are read from the application.
        Deliver(e, WM_MOUSEHOVER, MouseFlags(QApplication::mouseButtons(), ee->modifiers()), PointParam(ee->position()));
        return true;
    }
    case QEvent::Leave:
        Deliver(e, WM_MOUSELEAVE, 0, 0);
        return true;
    default:
        return false;
    }
}

bool CWndBridge::TranslateKey(QEvent* e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    const UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
    // A repeat count of 1 and no flags; each autorepeated press arrives as its own key event.
    const LPARAM repeat = MAKELPARAM(1, 0);
    if (e->type() == QEvent::KeyRelease) {
        Deliver(e, WM_KEYUP, vk, repeat);
        return true;
    }
    // A key with a character comes as the key message, then the character message; the widget's
    // own handling (which inserts the character) belongs to the character message.
    const QList<uint> chars = ke->text().toUcs4();
    // toUcs4 joins surrogate pairs, and only the first code point is delivered.
    const bool hasChar = !chars.isEmpty();
    // With a character to follow, Default in OnKeyDown does nothing, so the widget acts on the key
    // once, under WM_CHAR.
    Deliver(e, WM_KEYDOWN, vk, repeat, hasChar);
    // Skipped when the WM_KEYDOWN handler detached or destroyed the widget.
    if (hasChar && m_pWidget)
        Deliver(e, WM_CHAR, chars.front(), repeat);
    return true;
}

bool CWndBridge::TranslateOther(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Paint:
        Deliver(e, WM_PAINT, 0, 0);
        return true;
    case QEvent::Resize: {
        const QSize size = static_cast<QResizeEvent*>(e)->size();
        Deliver(e, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.width(), size.height()));
        return true;
    }
    case QEvent::Close:
        // The window closes only when its handler lets the default processing run.
        e->ignore();
        Deliver(e, WM_CLOSE, 0, 0);
        return true;
    case QEvent::FocusIn:
        // The old window is the last one to lose the focus, or 0 when that was this widget itself.
        Deliver(e, WM_SETFOCUS, LastFocusOut != m_pWidget ? WindowParam(LastFocusOut) : 0, 0);
        return true;
    case QEvent::FocusOut:
        // Recorded before delivery so the next FocusIn can name this window.
        LastFocusOut = m_pWidget;
        // The widget Qt reports as focused at this point; null when there is none or it is not a
        // window.
        Deliver(e, WM_KILLFOCUS, WindowParam(QApplication::focusWidget()), 0);
        return true;
    default:
        return false;
    }
}
