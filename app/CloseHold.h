#pragma once
// What holds a close of the main window back, named in one place. A close, the user's or the
// system's, is remembered while one of these holds and carried out once none does:
//   WorkInFlight      the device has still to answer work that must not be cut off: a whole-set
//                     transfer, or the closing of what a dropped one left open (the transfer
//                     manager's WorkInFlight), for as long as the link runs;
//   BoxUp             a box of the program waits for its answer, on the screen or about to show
//                     there: a box is modal from the moment the program shows it;
//   UnfinishedToTell  what the link could not finish is still to be told: the connection manager
//                     holds its text between the link's own notice and the box that names it, a
//                     moment in which no box is up.
// The last two hold a close of the user's only. Once the system has asked the program to end (the
// end request, kept here) nobody may be there to answer a box, and what did not finish goes to
// standard error instead. The view owns the hold; the main frame asks it at every close.

#include "platform/WinTypes.h"

class CConnectionManager;
class CTransferManager;

class CCloseHold
{
public:
    enum class EReason { None, WorkInFlight, BoxUp, UnfinishedToTell };

    CCloseHold(const CTransferManager& transfers, const CConnectionManager& connections);

    // What holds a close back now, the first of the above that holds; None lets the window close.
    EReason Reason() const;

    // The system's end request, from which on no box holds a close.
    void SetEndRequested();
    BOOL IsEndRequested() const;
    // The link has been ended for good: nothing is in flight on it any more.
    void SetLinkEnded();

private:
    // The parts asked, and what the view has told.
    const CTransferManager& m_transfers;
    const CConnectionManager& m_connections;
    BOOL m_bEndRequested = FALSE;
    BOOL m_bLinkEnded = FALSE;
};
