// The GUI tests run in one application object on Qt's off-screen platform, at 96 DPI like the
// program, so that no test needs a display and pixel sizes are the program's own.

#include "platform/LogHook.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DisplaySetup.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"

#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareDisplayFor96Dpi();
    QApplication app(argc, argv);
    // A modal dialog or pop-up menu that no test drives ends at once as if cancelled, so nothing
    // waits for a user.
    CDialog::SetModalHook([](CDialog&) { return IDCANCEL; });
    CMenu::SetTrackHook([](CMenu&, QPoint) { return 0u; });
    // What the platform layer logs goes into the test output, beside the test that caused it.
    SetLogHandler([](const std::string& line) { std::printf("[ log      ] %s\n", line.c_str()); });
    // The shared fonts, brush and role menu, as the program's start-up makes them.
    CSharedUiResources shared;
    shared.CreateFonts();
    shared.CreateDlgBkBrush();
    shared.LoadSpeakerRoleMenu(IDR_ROLE_MENU_CHINESE);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
