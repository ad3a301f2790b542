#pragma once
// Quitting in the middle of a store to preset 3, on the main form in its frame against the
// simulated device on 127.0.0.1: the form started online, the quit made as a case says, and what
// held the moment the main window went (the link up, the device's store closed), with the paints
// the window got from the quit on. For the window tests on the off-screen platform and those under
// a window manager on an X display alike.

#include "tests/core/CaseNames.h"
#include "tests/gui/FormOnSimDevice.h"

#include <QObject>

#include <functional>

class CMainFrame;
class CTRN470View;
class QEvent;

namespace quitrig {

// Cases print by their names.
using casenames::PrintTo;

constexpr int StoredPreset = 3;
// The store's writes: its open, the preset's name, the two role items, the live name, the current
// preset, the four input blocks and the twelve output blocks, its close.
constexpr int FifthBlockWrite = 11;
constexpr int CloseWrite = 23;

// How the user, or the system, ends the program.
struct QuitCase
{
    const char* name;
    std::function<void(CMainFrame&, CTRN470View&, bool&)> m_quit; // sets the flag once the end came
};

// What held when the main window went: whether the link was up and the device's store closed.
struct AtClose
{
    bool m_bClosed = false;
    bool m_bLinkUp = false;
    bool m_bStoreClosed = false;
};

} // namespace quitrig

class CQuitMidStoreRig : protected CFormOnSimDevice, public QObject
{
protected:
    // The form started as CFormOnSimDevice::Start does and read; a reply lost is taken as lost
    // after lostReplyMs, or after the rig's short wait.
    void StartOnline(int lostReplyMs = 0);
    void Stop();
    // The frame goes as the program's end takes it down.
    void EndProgram();

    // The state the moment the main window hides, and the paints it got from the quit on.
    bool eventFilter(QObject* watched, QEvent* event) override;

    void Quit(const quitrig::QuitCase& quit);
    // A write the device was to lose reached it and went unanswered: the store is in flight.
    bool WriteLeftUnanswered() const;
    // Quits as the case says while the store is in flight, lostWrite unanswered and the link's
    // reopening held, waits for the window to go and ends; false when it did not go.
    bool QuitAndEnd(const quitrig::QuitCase& quit, int lostWrite, const std::function<void()>& whileInFlight = {});

    bool m_bQuit = false;
    bool m_bEnded = false;
    quitrig::AtClose m_atClose;
    int m_nPaintsWhileWaiting = 0;
};
