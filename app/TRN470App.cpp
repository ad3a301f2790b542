#include "app/TRN470App.h"

#include "app/MainFrm.h"
#include "app/StartupReport.h"
#include "app/TRN470Doc.h"
#include "app/TRN470View.h"
#include "controls/MessageBox.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/OutputLinks.h"
#include "platform/HidApiBackend.h"
#include "platform/HidNoBackend.h"
#include "platform/ui/DisplayGuard.h"
#include "platform/ui/DisplaySetup.h"
#include "platform/ui/QtTranslation.h"
#include "platform/ui/QuitSignal.h"
#include "platform/ui/SettingsStoreQt.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

CTRN470App theApp;

namespace {

// Exit status of a start-up that could not make its window.
constexpr int StartupFailedStatus = 1;

// The locale variables in the order the C library weighs them for messages.
constexpr const char* LocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
constexpr char ChineseLocalePrefix[] = "zh_CN";

// The status Qt and Xlib give exit() when the display goes away.
constexpr int DisplayLostStatus = 1;

// Where libdbus finds the session bus, and the address that names none.
constexpr char SessionBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";
constexpr char NoSessionBus[] = "disabled:";

// A bus named by its address. libdbus takes an empty address as none named and would start a bus.
bool HasNamedBus()
{
    const char* address = std::getenv(SessionBusVariable);
    return address && *address;
}

// The bus a user session started in the user's runtime folder: a socket of the user's own, as
// libdbus takes it when no address is named.
bool HasRuntimeFolderBus()
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (!folder || !*folder)
        return false;
    struct stat info{};
    const std::string bus = std::string(folder) + "/bus";
    return ::lstat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

// A thread-local object of the thread that runs the windows: exit() takes it down before anything
// else when that thread calls it.
struct CExitGuard
{
    CExitGuard() = default;
    CExitGuard(const CExitGuard&) = delete;
    CExitGuard& operator=(const CExitGuard&) = delete;
    ~CExitGuard() { CTRN470App::OnExitWhileRunning(); }
};

} // namespace

CTRN470App::CTRN470App() = default;

CTRN470App::~CTRN470App() = default;

int CTRN470App::Run(int argc, char** argv)
{
    m_startClock.start();
    // Before anything else: from here an end request ends the program with status 0.
    CQuitSignal::Install();
    // A peer that hangs up must not end the program in the middle of a send.
    std::signal(SIGPIPE, SIG_IGN);
    // There is no server to register: the switch is honoured by ending at once, without a window.
    if (MatchServerSwitch(CommandLineOf(argc, argv)) != ServerSwitch::None)
        return 0;
    CStartupReport::ReportStage("signals");
    SwitchOffAbsentSessionBus();
    if (const std::string problem = CDisplayGuard::ProblemOpening(argc, argv); !problem.empty())
        CDisplayGuard::EndWithoutDisplay(problem);
    PrepareDisplayFor96Dpi();
    auto guard = std::make_unique<CDisplayGuard>();
    QApplication app(argc, argv);
    guard.reset();
    static thread_local CExitGuard exitGuard;
    m_bRunning = true;
    CStartupReport::ReportStage("application");
    int status = StartupFailedStatus;
    if (InitInstance())
        status = app.exec();
    else if (m_bEndRequested)
        status = 0;
    status = ExitInstance(status);
    m_bRunning = false;
    return status;
}

// Qt, and Xlib beneath it, end the process with exit() when the display goes away (a logout, a
// dropped remote desktop), from wherever the loss shows: in the event loop, or inside a handler
// that holds the data lock while it shows a window. Nothing can be taken down in order from there:
// handlers are still on the stack, the worker may wait for a lock an abandoned handler holds, and
// what exit() runs next takes down Qt's static objects before this object's destructor would take
// down the windows that need them. The settings are on disk already, as every change is written
// at once by replacing the file (a first start's defaults, held until the first frame, are made
// again by the next start), so the program ends here and now.
void CTRN470App::OnExitWhileRunning()
{
    if (!theApp.m_bRunning)
        return;
    std::fflush(nullptr);
    ::_exit(DisplayLostStatus);
}

// Qt's X11 platform asks for the session bus as it starts (its accessibility bridge, desktop
// themes and input methods), and waits for the answer. Finding no bus, libdbus would start one
// through dbus-launch, forked from Qt's D-Bus thread while other threads run: such a child can
// hang before it ever runs dbus-launch, and the window never comes. Without a bus the program
// does without D-Bus, which it does not need; this runs before any thread is started.
void CTRN470App::SwitchOffAbsentSessionBus()
{
    if (HasNamedBus() || HasRuntimeFolderBus())
        return;
    ::setenv(SessionBusVariable, NoSessionBus, 1);
}

// An end request that comes before the main window exists stops start-up at the next step;
// one that comes later is taken by the watcher at the first turn of the event loop.
BOOL CTRN470App::InitInstance()
{
    LoadDeviceAddressFromEnvironment();
    InstallMessageDlg();
    OutputLinks.ClearLinkTables();
    InitDefaultData();
    m_pShared = std::make_unique<CSharedUiResources>();
    m_pShared->CreateFonts();
    UiChinese = LocaleIsChinese();
    m_pShared->CreateDlgBkBrush();
    m_pShared->LoadSpeakerRoleMenu(IDR_ROLE_MENU_CHINESE);
    if (IsEndRequested())
        return FALSE;
    // A first start makes every key of the settings with its defaults: one rewrite of the file
    // once the first frame is on screen rather than one for each value before it.
    m_pSettings = std::make_unique<CSettingsStoreQt>();
    m_pSettings->HoldWrites();
    // Qt's own dialogs and buttons speak the language the form applies, from the first form on.
    m_pQtTranslation = std::make_unique<CQtTranslation>();
    if (qgetenv("VYJ_USB") == "off")
        m_pHid = std::make_unique<CHidNoBackend>();
    else
        m_pHid = std::make_unique<CHidApiBackend>();
    // The one document, new and unnamed, with the model the view will show.
    m_pDocument = std::make_unique<CTRN470Doc>();
    m_pDocument->OnNewDocument();
    CStartupReport::ReportStage("model");
    if (IsEndRequested())
        return FALSE;
    if (!CreateMainWindow())
        return FALSE;
    // An end request from the system closes the main window as the user would (once a transfer
    // still going out to the device has ended, what it could not finish written on standard error
    // rather than shown to nobody), then ends the event loops, a modal one included.
    // Left to the closing of the last window, the end would never come when the link shows its
    // transfer window or a question just after the main window went.
    m_pQuitSignal = std::make_unique<CQuitSignal>(
        [this] { m_pMainFrame->CloseThen([] { QCoreApplication::exit(0); }); });
    CStartupReport::ReportStage("window");
    return TRUE;
}

bool CTRN470App::IsEndRequested()
{
    m_bEndRequested = CQuitSignal::IsRequested();
    return m_bEndRequested;
}

// The main frame, then the child frame maximised inside it with the document's view, whose
// initial update runs before anything shows.
BOOL CTRN470App::CreateMainWindow()
{
    m_pMainFrame = std::make_unique<CMainFrame>();
    if (!m_pMainFrame->CreateFrame())
        return FALSE;
    auto view = std::make_unique<CTRN470View>(*m_pDocument, *m_pHid, *m_pSettings);
    CTRN470View* form = view.get();
    if (!m_pMainFrame->CreateChildFrame(std::move(view)))
        return FALSE;
    form->OnInitialUpdate();
    m_pStartupReport = std::make_unique<CStartupReport>(form->GetSafeHwnd(), m_pMainFrame->GetSafeHwnd(), m_startClock);
    m_pStartupReport->AfterFirstFrame([this] { m_pSettings->WriteHeld(); });
    m_pMainFrame->ShowWindow(SW_SHOW);
    m_pMainFrame->UpdateWindow();
    return TRUE;
}

// The window and the view go before the document whose model they show; the shared resources last.
int CTRN470App::ExitInstance(int exitCode)
{
    m_pStartupReport.reset();
    if (m_pSettings)
        m_pSettings->WriteBeforeTheEnd();
    m_pQuitSignal.reset();
    m_pMainFrame.reset();
    m_pDocument.reset();
    m_pHid.reset();
    m_pQtTranslation.reset();
    m_pSettings.reset();
    m_pShared.reset();
    return exitCode;
}

std::string CTRN470App::CommandLineOf(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

// Each '-' or '/' in turn: the switch is the whole rest of the line after it, in any case.
ServerSwitch CTRN470App::MatchServerSwitch(const std::string& commandLine)
{
    for (size_t at = commandLine.find_first_of("-/"); at != std::string::npos;
         at = commandLine.find_first_of("-/", at + 1)) {
        const char* rest = commandLine.c_str() + at + 1;
        if (strcasecmp(rest, "UnregServer") == 0)
            return ServerSwitch::UnregServer;
        if (strcasecmp(rest, "RegServer") == 0)
            return ServerSwitch::RegServer;
    }
    return ServerSwitch::None;
}

int CTRN470App::LocaleIsChinese()
{
    for (const char* variable : LocaleVariables) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return std::strncmp(value, ChineseLocalePrefix, std::strlen(ChineseLocalePrefix)) == 0 ? 1 : 0;
    }
    return 0;
}

CTRN470Doc* CTRN470App::GetDocument() const
{
    return m_pDocument.get();
}

CMainFrame* CTRN470App::GetMainFrame() const
{
    return m_pMainFrame.get();
}

CTRN470View* CTRN470App::GetView() const
{
    return m_pMainFrame ? m_pMainFrame->GetView() : nullptr;
}
