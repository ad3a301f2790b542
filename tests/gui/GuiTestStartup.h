#pragma once
// What a process of window tests sets up before its first window, as the program's start-up does,
// and takes down at its end: one application object on Qt's off-screen platform (unless the
// environment names another) at 96 DPI, so that no test needs a display and pixel sizes are the
// program's own, without a session bus (tests/gui/NoSessionBus.h); the shared fonts, brush and
// role menu; a modal dialog or pop-up menu that no test drives ending at once as if cancelled, so
// nothing waits for a user; and the device's address on 127.0.0.1 at a port of the process's own
// that refuses, so that a program the process runs finds no device but one a test serves; and the
// program's state folder in a temporary folder of the process's own, so that a view a test makes
// without a state folder of its own still never reaches the user's (tests/gui/PrivateStateHome.h).

#include "tests/gui/PrivateStateHome.h"
#include "tests/gui/RefusingPort.h"

#include <memory>

class CSharedUiResources;
class QApplication;

class CGuiTestStartup
{
public:
    CGuiTestStartup(int& argc, char** argv);
    ~CGuiTestStartup();
    CGuiTestStartup(const CGuiTestStartup&) = delete;
    CGuiTestStartup& operator=(const CGuiTestStartup&) = delete;

private:
    // Set before anything else of the process's, put back after everything.
    CPrivateStateHome m_stateHome;
    // Where the process's programs look for a device when no test names one of its own.
    CRefusingPort m_noDevice;
    // The application first, the shared objects on it after, and gone in reverse order.
    std::unique_ptr<QApplication> m_pApp;
    std::unique_ptr<CSharedUiResources> m_pShared;
};
