#pragma once
// The program's main form in its frame on the simulated device, for the tests of a device that
// misbehaves as the user meets it: the notices the form shows are caught with whether the transfer
// window was still up as each came, and the form's state is asked as the user sees it, online or
// given up. Served on 127.0.0.1; no real HID device is ever opened. The program's state folder is
// the fixture's own for its whole life, so that a form started again after one killed finds the
// records the killed one left.

#include "app/TRN470Doc.h"
#include "platform/MessageBoxHook.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/PrivateStateHome.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDisplayDlg;
class CMainFrame;
class CSaveDlg;
class CSettingsStore;
class CTRN470View;

class CFormOnSimDevice : protected CSimRig, protected CFixtureWait
{
protected:
    CFormOnSimDevice();
    ~CFormOnSimDevice();

    // Serves the device and catches the notices, in English until a form starts in another language;
    // Restore puts the notices back.
    bool Prepare();
    void Restore();

    // The form in its frame, in the language asked for; the start-up connect runs as the start-up timer would; and the device
    // read and idle after it.
    bool Start(bool pingAnswers);
    bool StartOnline();
    // The program ended as when it is killed: the form gone with nothing of it let run after, and
    // the link's state as a new process starts with it; the model stays, as the device holds it.
    void EndAsKilled();

    // What the user sees: the transfer window, the state field, a device read and idle, a link
    // given up with its notice.
    CDisplayDlg& Progress();
    std::string StateText();
    bool IsOnline();
    bool IsLost();
    // The handshakes the device was sent: one for each time it was read from the start.
    std::size_t Handshakes() const;
    // The link's reopenings after the next n held until ReleaseReopenings: each begins with a
    // ping of the device, held there, so that the work it would let go on stays in flight however
    // slowly the machine runs; whether one is held now.
    void HoldReopeningsAfter(int reopenings);
    bool IsReopeningHeld() const;
    void ReleaseReopenings();

    // The user stores the live set as preset n with the preset bar, typing its name in the name
    // entry (nameAsked runs first, with the name box up); the device's bracket closed on preset n;
    // the device's image of a preset, block for block, as the program's live image holds them.
    void StorePreset(int n, const std::string& name, const std::function<void(CSaveDlg&)>& nameAsked = {});
    // The device's preset n given other gains than the live set's, so that a store cut short shows.
    void SetPresetApart(int n);
    bool BracketClosedOn(int n) const;
    bool DeviceHoldsTheLiveSet(int preset) const;
    // The gain of output ch in the device's live set.
    std::int16_t DeviceGain(int ch) const;

    // The state folder, before the view that keeps its records there; the language the form starts
    // in, and the settings it is made on (the rig's, in memory, unless a test gives its own).
    CPrivateStateHome m_stateHome;
    const char* m_pLanguage = "English";
    CSettingsStore* m_pSettings = &m_store;
    // The document, the frame and the view it holds, the notices and the transfer window at each.
    CTRN470Doc m_document;
    std::unique_ptr<CMainFrame> m_pFrame;
    CTRN470View* m_pView = nullptr;
    std::vector<std::string> m_notices;
    std::vector<bool> m_progressAtNotice;
    MessageBoxHandler m_oldBox;
    // The pings before the first one held.
    std::size_t m_nPingsBeforeHold = 0;
};
