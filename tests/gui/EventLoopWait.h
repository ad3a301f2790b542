#pragma once
// Waiting in a window test: the event loop runs until a fact holds, so that timers, posted
// messages and the worker's posts are delivered meanwhile; never a sleep standing in for the fact.
// Where the fact is that nothing more happens, a later event stands for it (see also
// CPostedSettle for what is posted).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

// The limit of a wait for a fact that must come. A passing test never waits it out, so it is
// generous: a crowded machine running a sanitizer may take seconds over what is quick alone.
constexpr int WaitLimitMs = 60000;

// Runs the event loop until the fact holds; false when limitMs ran out first. Give a generous
// limit: a passing test never waits it out. The fact is checked after every round of the queue,
// as a crowded machine may come back to it after any round: a message posted while a round runs
// is handled in the next, so a test that waits for one fact and then reads another that a later
// message brings fails on every machine, not only on a crowded one.
inline bool PumpUntil(const std::function<bool()>& fact, int limitMs)
{
    const QDeadlineTimer limit(limitMs);
    while (!fact()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// The wait of every window test for a fact that must come: the event loop runs until it holds,
// within the generous limit; false when the limit ran out first.
inline bool WaitFor(const std::function<bool()>& fact)
{
    return PumpUntil(fact, WaitLimitMs);
}

// Runs the event loop until a timer of ms has gone off, only for "nothing more happens" checks of
// what timers do: every timer due before it goes off first, however slowly the machine runs, as
// the loop hands out overdue timers in the order they fell due. It never shows that something has
// not happened yet: on a slow machine a timer due well after it may be overdue in the same round.
inline void PumpFor(int ms)
{
    QTimer due;
    due.setTimerType(Qt::PreciseTimer);
    due.setSingleShot(true);
    due.start(ms);
    while (due.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The wait a fixture of the controls' tests gives its tests, beside ::testing::Test.
class CFixtureWait
{
protected:
    // Runs the event loop until the fact holds; false when the limit ran out first.
    static bool WaitFor(const std::function<bool()>& fact, int limitMs = WaitLimitMs)
    {
        return PumpUntil(fact, limitMs);
    }
};
