#pragma once
// The Qt side of one CWnd: it watches the window's widget and turns Qt events into messages,
// receives the window's posted messages and runs its timers. It lives on the UI thread.

#include "platform/WinTypes.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <map>

class CWnd;
class QWidget;

class CWndBridge : public QObject
{
public:
    explicit CWndBridge(CWnd* pWnd);
    ~CWndBridge() override;

    // Watching the widget.
    void Watch(QWidget* widget);
    void Unwatch();

    // Delivery of one message to the window; event is the Qt event it was made from, if any.
    LRESULT Deliver(QEvent* event, UINT message, WPARAM wParam, LPARAM lParam, bool holdDefault = false);
    // The widget's own handling of the event being delivered (once; nothing for a message).
    void PassCurrentEvent();
    // The paint event's rectangle while one is being delivered; empty otherwise.
    QRect CurrentPaintRect() const;

    // Timers by the window's ids; id 0 asks for a free one. Answers the id the timer runs under.
    UINT StartTimer(UINT nIDEvent, UINT nElapse);
    bool StopTimer(UINT nIDEvent);

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool TranslateMouse(QEvent* e);
    bool TranslateKey(QEvent* e);
    bool TranslateOther(QEvent* e);

    // The window, its widget, the running timers (window id -> Qt id) and the event in hand.
    CWnd* m_pWnd;
    QPointer<QWidget> m_pWidget;
    std::map<UINT, int> m_timers;
    QEvent* m_pCurrent = nullptr;
    bool m_bHoldDefault = false;
};
