#pragma once
// Waiting for "nothing more happens" after a click, a key or a message: instead of a stretch of
// time, a sentinel event goes round the event queue until the program's posted messages and
// queued calls have settled. Whatever was posted before the wait, and whatever that posted in
// turn, has then been handled, however slow the machine. A timer's doing is not waited for.

#include <QEvent>
#include <QObject>

class CPostedSettle : public QObject
{
public:
    // Runs the event loop until the sentinel has gone round the queue twice in a row with no
    // posted message or queued call delivered meanwhile; false when limitMs ran out first (give
    // a generous limit: a passing test never waits it out).
    static bool Wait(int limitMs = 10000);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CPostedSettle();
    ~CPostedSettle() override;
    void PostSentinel();

    // Posted messages and queued calls delivered since the sentinel was last posted.
    int m_nDelivered = 0;
    // Rounds of the sentinel in a row with none delivered.
    int m_nQuietRounds = 0;
};
