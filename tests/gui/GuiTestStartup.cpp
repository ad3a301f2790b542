#include "tests/gui/GuiTestStartup.h"

#include "model/GlobalsLink.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DisplaySetup.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "tests/gui/NoSessionBus.h"

#include <QApplication>
#include <QtGlobal>

CGuiTestStartup::CGuiTestStartup(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Read by every start of the program in the process and by every reset of its state. Never the
    // device's default port, where another test's device or anything else on the machine may answer.
    qputenv("VYJ_DEVICE_IP", "127.0.0.1");
    qputenv("VYJ_DEVICE_PORT", QByteArray::number(m_noDevice.Port()));
    LoadDeviceAddressFromEnvironment();
    KeepOffSessionBus();
    PrepareDisplayFor96Dpi();
    m_pApp = std::make_unique<QApplication>(argc, argv);
    CDialog::SetModalHook([](CDialog&) { return IDCANCEL; });
    CMenu::SetTrackHook([](CMenu&, QPoint) { return 0u; });
    m_pShared = std::make_unique<CSharedUiResources>();
    m_pShared->CreateFonts();
    m_pShared->CreateDlgBkBrush();
    m_pShared->LoadSpeakerRoleMenu(IDR_ROLE_MENU_CHINESE);
}

CGuiTestStartup::~CGuiTestStartup() = default;
