#pragma once
// Waiting for "nothing more happens" after a click, a key or a message: instead of a stretch of
// time, a sentinel event goes round the event queue until the program's posted messages and
// queued calls have settled. Whatever was posted before the wait, and whatever that posted in
// turn, has then been handled, however slow the machine. A timer's doing is not waited for.

#include "tests/gui/EventLoopWait.h"

#include <QEvent>
#include <QObject>

class CPostedSettle : public QObject
{
public:
    // Runs the event loop until the sentinel has gone round the queue twice in a row with no
    // posted message or queued call delivered meanwhile; false when limitMs ran out first. A round
    // may paint a whole form, which a crowded machine under a sanitizer takes seconds over, so the
    // limit is the window tests' generous one unless a test gives its own.
    static bool Wait(int limitMs = WaitLimitMs);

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
