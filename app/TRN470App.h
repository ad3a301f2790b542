#pragma once
// The application object: the program's start-up and shutdown. It owns the shared fonts, brush
// and role menu, the settings store, the HID backend, the one document, which owns the parameter
// model (made after the default data), and the main window, which holds the child frame with the
// main view of the document. Run is the whole life of the program and gives its exit status. An
// end request from the system is honoured from the first instant of Run.
// Without a display to open the program ends at once with status 1; when the display goes away
// later, Qt ends the process from inside Run, and the program then ends at once, before anything
// is taken down out of order.

#include "platform/WinTypes.h"

#include <QElapsedTimer>

#include <memory>
#include <string>

class CHidBackend;
class CMainFrame;
class CQtTranslation;
class CQuitSignal;
class CSettingsStoreQt;
class CSharedUiResources;
class CStartupReport;
class CTRN470Doc;
class CTRN470View;
class QApplication;

// A switch of the command line that asks for a server (un)registration.
enum class ServerSwitch
{
    None,
    RegServer,
    UnregServer,
};

class CTRN470App
{
public:
    CTRN470App();
    ~CTRN470App();
    CTRN470App(const CTRN470App&) = delete;
    CTRN470App& operator=(const CTRN470App&) = delete;

    // The program from start to exit; answers the exit status.
    int Run(int argc, char** argv);

    // Start-up once the Qt application exists: FALSE ends the program, with status 0 when an end
    // request stopped it. Exit releases what start-up made, in reverse order, whether or not
    // start-up got through.
    BOOL InitInstance();
    int ExitInstance(int exitCode);

    // The command line after the program name, its switch, and the start-up language.
    static std::string CommandLineOf(int argc, char** argv);
    static ServerSwitch MatchServerSwitch(const std::string& commandLine);
    static int LocaleIsChinese();

    // Ends the process at once when exit() is called while Run has not returned.
    static void OnExitWhileRunning();

    // What start-up made.
    CTRN470Doc* GetDocument() const;
    CMainFrame* GetMainFrame() const;
    CTRN470View* GetView() const;

private:
    // Switches D-Bus off for the process when the user has no session bus to reach (no address
    // named, no bus in the user's runtime folder); a bus the user has is left to Qt as it is.
    static void SwitchOffAbsentSessionBus();
    BOOL CreateMainWindow();
    // Whether an end request has come; start-up asks between its steps and remembers the answer.
    bool IsEndRequested();

    // Runs from the start of Run, for the start-up report.
    QElapsedTimer m_startClock;
    // From the making of the Qt application to the end of the shutdown.
    bool m_bRunning = false;
    // Start-up stopped because an end request came.
    bool m_bEndRequested = false;
    // In the order start-up makes them; exit releases them the other way round.
    std::unique_ptr<CSharedUiResources> m_pShared;
    std::unique_ptr<CSettingsStoreQt> m_pSettings;
    std::unique_ptr<CQtTranslation> m_pQtTranslation;
    std::unique_ptr<CHidBackend> m_pHid;
    std::unique_ptr<CTRN470Doc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CQuitSignal> m_pQuitSignal;
    std::unique_ptr<CStartupReport> m_pStartupReport;
};

// The program's one application object.
extern CTRN470App theApp;
