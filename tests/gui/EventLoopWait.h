#pragma once
// Waiting in a window test: the event loop runs until a fact holds, so that timers, posted
// messages and the worker's posts are delivered meanwhile; never a sleep standing in for the fact.

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

// Runs the event loop until the fact holds; false when limitMs ran out first. Give a generous
// limit: a passing test never waits it out.
inline bool PumpUntil(const std::function<bool()>& fact, int limitMs)
{
    const QDeadlineTimer limit(limitMs);
    while (!fact()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop for ms, only for "nothing more happens" checks.
inline void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}
