/*
 * Waits until posted messages and queued calls stop arriving by sending a low-priority sentinel
 * event round the queue again and again. An application-wide event filter counts each delivered
 * CMsgEvent or MetaCall. Each time the sentinel arrives it either adds a quiet round or resets the
 * count, and Wait pumps until two quiet rounds have passed. The constructor installs the filter
 * and the destructor removes it, so the object lives only for the length of Wait.
 */
#include "tests/gui/PostedSettle.h"

#include "platform/ui/MsgEvent.h"
#include "tests/gui/EventLoopWait.h"

namespace {

constexpr int QuietRoundsWanted = 2;

QEvent::Type SentinelType()
{
    // The type is registered only once, on first use, so every instance and every round compares
    // against the same value.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

bool CPostedSettle::Wait(int limitMs)
{
    CPostedSettle settle;
    settle.PostSentinel();
    return PumpUntil([&settle] { return settle.m_nQuietRounds >= QuietRoundsWanted; }, limitMs);
}

CPostedSettle::CPostedSettle()
{
    QCoreApplication::instance()->installEventFilter(this);
}

CPostedSettle::~CPostedSettle()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

// At the lowest priority the sentinel comes through behind every event posted before it.
void CPostedSettle::PostSentinel()
{
    m_nDelivered = 0;
    QCoreApplication::postEvent(this, new QEvent(SentinelType()), Qt::LowEventPriority);
}

bool CPostedSettle::event(QEvent* event)
{
    if (event->type() != SentinelType())
        return QObject::event(event);
    // Example: a round that saw three deliveries sets the count back to 0. The next two empty
    // rounds make it 1 and then 2, and at 2 no sentinel is posted again, so PumpUntil's condition
    // holds.
    m_nQuietRounds = m_nDelivered == 0 ? m_nQuietRounds + 1 : 0;
    if (m_nQuietRounds < QuietRoundsWanted)
        PostSentinel();
    return true;
}

bool CPostedSettle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == CMsgEvent::EventType() || event->type() == QEvent::MetaCall)
        ++m_nDelivered;
    return QObject::eventFilter(watched, event);
}
