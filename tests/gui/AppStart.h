#pragma once
// The program's start-up run in the test process as the program runs it (the application's
// InitInstance): in a home, a settings folder and a state folder of its own, in the locale given, over a settings
// file that holds the language given or, with none, no settings file at all (a first start).
// It looks for its device where the process says (tests/gui/GuiTestStartup.h), and its network
// link stays off: its pings go unanswered, as on a network without the device, so that no
// connect's failure puts a notice over the form in the middle of a test. Ending the start runs the
// application's exit and puts the environment back.

#include "tests/devicesim/SimPingScript.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

class CTRN470App;

class CAppStart
{
public:
    CAppStart();
    ~CAppStart();
    CAppStart(const CAppStart&) = delete;
    CAppStart& operator=(const CAppStart&) = delete;

    // Starts the application; false when the start failed or could not be prepared, or ended
    // because the program took an address to look for its device at that is not the test's own.
    bool Start(const char* locale, const char* storedLanguage = nullptr);
    // The application's exit; the start may be made again after it.
    void End();

    CTRN470App& App();

private:
    bool StoreLanguage(const char* language) const;
    bool KeepsLinkOff();

    QTemporaryDir m_home;
    QByteArray m_configFolder;
    std::vector<std::pair<const char*, QByteArray>> m_oldEnv;
    std::unique_ptr<CTRN470App> m_pApp;
    CSimPingScript m_silentPing{"no answer"};
};
