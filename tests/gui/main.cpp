// The GUI tests run in one application object set up as the program's start-up sets it up; what
// the platform layer logs goes into the test output, beside the test that caused it; what Qt's
// test library keeps for the process is put back after each test.

#include "platform/LogHook.h"
#include "tests/gui/CaseBoundary.h"
#include "tests/gui/GuiTestStartup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    CGuiTestStartup startup(argc, argv);
    SetLogHandler([](const std::string& line) { std::printf("[ log      ] %s\n", line.c_str()); });
    ::testing::InitGoogleTest(&argc, argv);
    CCaseBoundary::Install();
    return RUN_ALL_TESTS();
}
