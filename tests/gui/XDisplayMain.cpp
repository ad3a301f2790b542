// The window tests that need a real display run in a process of their own, on an X server of
// their own with a window manager on it: Qt's off-screen platform gives the keyboard to every
// window shown, and an X server alone to none, so only there can a test see which window keeps
// it. Without either program the process stays on the off-screen platform and the tests say why
// they skip.

#include "tests/gui/GuiTestStartup.h"
#include "tests/gui/Xvfb.h"
#include "tests/gui/XWindowManager.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    CXvfb server;
    CXWindowManager manager;
    const QString display = CXvfb::IsInstalled() && CXWindowManager::IsInstalled() ? server.Start() : QString();
    if (!display.isEmpty() && manager.Start(display)) {
        qputenv("DISPLAY", display.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    CGuiTestStartup startup(argc, argv);
    return RUN_ALL_TESTS();
}
