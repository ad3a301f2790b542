// The program looks at its X display before Qt opens it, and holds that look's connection until Qt
// has its own: an X server that resets once its last client has gone, as a bare Xvfb does, would
// otherwise be resetting just as Qt connects and refuse it, so that a start on a slow machine
// failed with "could not connect to display". The program is given a relay of the test's own as
// its display, which notes the order in which its connections open and close.

#include "tests/gui/ProgramRun.h"
#include "tests/gui/XRelay.h"
#include "tests/gui/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

long PlaceOf(const std::vector<std::string>& events, const std::string& event)
{
    return std::find(events.begin(), events.end(), event) - events.begin();
}

TEST(DisplayLook, TheLooksConnectionIsHeldUntilQtHasItsOwn)
{
    if (!CXvfb::IsInstalled())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    CXvfb xvfb;
    const QString server = xvfb.Start();
    ASSERT_FALSE(server.isEmpty()) << "Xvfb did not come up";
    CXRelay relay;
    ASSERT_TRUE(relay.Start(server));

    CProgramRun run(VYJ_PROGRAM_PATH);
    run.Env().insert(QStringLiteral("DISPLAY"), relay.Display());
    run.Env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The relay passes bytes, not the descriptors Qt hands the server for shared-memory images.
    run.Env().insert(QStringLiteral("QT_XCB_NO_MITSHM"), QStringLiteral("1"));
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForReport().has_value()) << run.Describe();
    const std::vector<std::string> events = relay.Events();
    EndProcess(run.Process());

    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "open 1") << "the look";
    EXPECT_LT(PlaceOf(events, "open 2"), PlaceOf(events, "close 1")) << "Qt connected after the look had closed";
}

} // namespace
