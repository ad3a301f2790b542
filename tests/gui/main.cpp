// The GUI tests run in one application object on Qt's off-screen platform, at 96 DPI like the
// program, so that no test needs a display and pixel sizes are the program's own.

#include "platform/ui/Dialog.h"
#include "platform/ui/DisplaySetup.h"

#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareDisplayFor96Dpi();
    QApplication app(argc, argv);
    // A modal dialog that no test drives ends at once as if cancelled, so nothing waits for a user.
    CDialog::SetModalHook([](CDialog&) { return IDCANCEL; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
