#pragma once
// How often a network link may be reopened in place before it is given up, counted in requests the
// device answered rather than in time, so that the rule reads the same on a slow machine and can be
// run without a link. Lost replies on a good link come alone or in a chance cluster of two or three;
// a link that needs a sixth reopen within a few hundred answered requests is poor, and each reopen
// costs the user about three seconds of a dead link: such a link is given up with the notice rather
// than kept stuttering.

#include <cstdint>
#include <deque>

// Reopens of the network link within NetReopenWindow answered requests: a failure that finds that
// many gives the link up rather than reopening it again. So a device that loses one request in 5 or
// in 120 is given up at its sixth failure (in about 16 and 25 s with the device's own time limits);
// one that loses one request in 1,000 at random keeps its link for a median of 1.5 million requests
// (near six hours of the idle poll), one in 2,000 keeps it for eight hours in 99 runs of 100.
constexpr int NetQuickReopenLimit = 5;
constexpr int NetReopenWindow = 640;

class CReopenBudget
{
public:
    explicit CReopenBudget(int window = NetReopenWindow);

    // A request the device answered.
    void OnAnswered();
    // A request that failed: true when the link may be reopened for it, and the reopen counts from
    // here; false when the link is to be given up.
    bool TakeFailure();
    // A link opened anew owes nothing.
    void Forget();

private:
    int m_nWindow;
    std::int64_t m_nAnswered = 0;
    // The answered count at each reopen still within the window, oldest first.
    std::deque<std::int64_t> m_reopens;
};
