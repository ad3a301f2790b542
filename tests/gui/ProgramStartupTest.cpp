// The built program itself, started as a user would: on Qt's off-screen platform and on a real X
// server (Xvfb), with and without a display scale factor in the environment. The program prints
// its start-up report once the first frame is painted (VYJ_STARTUP_REPORT) and is closed with
// SIGTERM, which closes its main window as the user would. Every run has its own home and
// configuration folders, so nothing outside them is touched.

#include "res/SharedUiResources.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/ProgramRun.h"
#include "tests/gui/Xvfb.h"

#include <QFile>
#include <QFontInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

using casenames::PrintTo;

struct StartupCase
{
    const char* name;
    bool m_bRealX;
    const char* m_scaleFactor; // null: none in the environment
};

class ProgramStartupTest : public ::testing::TestWithParam<StartupCase>
{
protected:
    void SetUp() override
    {
        const StartupCase& c = GetParam();
        if (c.m_bRealX) {
            if (!CXvfb::IsInstalled())
                GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
            m_pXvfb = std::make_unique<CXvfb>();
            const QString display = m_pXvfb->Start();
            ASSERT_FALSE(display.isEmpty()) << "Xvfb did not come up";
            m_run.Env().insert(QStringLiteral("DISPLAY"), display);
            m_run.Env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        } else {
            m_run.Env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        if (c.m_scaleFactor)
            m_run.Env().insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.m_scaleFactor));
    }

    std::unique_ptr<CXvfb> m_pXvfb;
    CProgramRun m_run{VYJ_PROGRAM_PATH};
};

// The window comes up at its fixed size in device pixels with the inset region, fonts at their
// pixel size, without the libraries only an export needs; SIGTERM closes it and the program ends
// with status 0, having written nothing but its settings file.
TEST_P(ProgramStartupTest, WindowAppearsAndClosesCleanly)
{
    ASSERT_TRUE(m_run.Start());
    const auto report = m_run.WaitForReport();
    ASSERT_TRUE(report.has_value()) << m_run.Process().readAllStandardError().toStdString();
    const QMap<QString, QString>& r = *report;
    EXPECT_EQ(r.value("platform"), GetParam().m_bRealX ? "xcb" : "offscreen");
    EXPECT_TRUE(r.value("window").startsWith("1228x732+")) << r.value("window").toStdString();
    EXPECT_EQ(r.value("device-pixels"), "1228x732");
    EXPECT_EQ(r.value("mask"), "2,2,1224x728");
    EXPECT_EQ(r.value("dpi"), "96");
    EXPECT_EQ(r.value("font-px"), QString::number(QFontInfo(*FontArial16a).pixelSize()));
    EXPECT_EQ(r.value("title"), "VYJ-W58T");
    // The spreadsheet library is opened by the first export, not by the start.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(m_run.Process().processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libxlsxwriter"));

    m_run.Process().terminate();
    ASSERT_TRUE(m_run.WaitForExit());
    EXPECT_EQ(m_run.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_run.Process().exitCode(), 0) << m_run.Process().readAllStandardError().toStdString();
    EXPECT_EQ(m_run.FilesWritten(), QStringList{"config/VYJ-W58T/VYJ-W58T.ini"});
}

INSTANTIATE_TEST_SUITE_P(Platforms, ProgramStartupTest,
                         ::testing::Values(StartupCase{"Offscreen", false, nullptr},
                                           StartupCase{"OffscreenScaled150", false, "1.5"},
                                           StartupCase{"Xvfb", true, nullptr},
                                           StartupCase{"XvfbScaled150", true, "1.5"}),
                         [](const ::testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

// The server switches end the program at once with status 0, before any window or display: the
// run below names an X display that does not exist, which would fail any start that needs one.
TEST(ProgramServerSwitchTest, SwitchesExitWithoutWindow)
{
    for (const char* argument : {"-RegServer", "/UnregServer", "-regserver", "/UNREGSERVER", "/rEgSeRvEr"}) {
        SCOPED_TRACE(argument);
        CProgramRun run(VYJ_PROGRAM_PATH);
        run.Env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        run.Env().insert(QStringLiteral("DISPLAY"), QStringLiteral(":4095"));
        ASSERT_TRUE(run.Start({QString::fromLatin1(argument)}));
        ASSERT_TRUE(run.WaitForExit());
        EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.Process().exitCode(), 0);
        EXPECT_TRUE(run.Process().readAllStandardOutput().isEmpty());
        EXPECT_TRUE(run.FilesWritten().isEmpty());
    }
}

// A switch followed by a further word is no switch: the program starts normally.
TEST(ProgramServerSwitchTest, SwitchWithFurtherWordStartsNormally)
{
    CProgramRun run(VYJ_PROGRAM_PATH);
    run.Env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_TRUE(run.Start({QStringLiteral("/RegServer"), QStringLiteral("now")}));
    const auto report = run.WaitForReport();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->value("device-pixels"), "1228x732");
    run.Process().terminate();
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.Process().exitCode(), 0);
}

struct NoDisplayCase
{
    const char* name;
    const char* m_platform;  // QT_QPA_PLATFORM
    const char* m_display;   // DISPLAY; null: none in the environment
    const char* m_argument;  // a further switch and its value on the command line; null: none
    bool m_bQtSpeaksToo;     // Qt says what it could not load before the program's line
};

class ProgramNoDisplayTest : public ::testing::TestWithParam<NoDisplayCase>
{
};

// Without a display to open the program ends at once with status 1 and says why on standard error,
// in one line of its own, having written nothing. Qt would abort it, with a core file.
TEST_P(ProgramNoDisplayTest, EndsWithStatusOneAndOneLine)
{
    const NoDisplayCase& c = GetParam();
    CProgramRun run(VYJ_PROGRAM_PATH);
    run.Env().insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.m_platform));
    if (c.m_display)
        run.Env().insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.m_display));
    QStringList arguments;
    if (c.m_argument)
        arguments = QString::fromLatin1(c.m_argument).split(QLatin1Char(' '));
    ASSERT_TRUE(run.Start(arguments));
    ASSERT_TRUE(run.WaitForExit()) << run.Describe();

    EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit) << run.Describe();
    EXPECT_EQ(run.Process().exitCode(), 1) << run.Describe();
    const QList<QByteArray> lines = run.ErrorOutput().trimmed().split('\n');
    EXPECT_TRUE(lines.last().startsWith("vyj-w58t: ")) << run.Describe();
    if (!c.m_bQtSpeaksToo) {
        EXPECT_EQ(lines.size(), 1) << run.Describe();
    }
    EXPECT_EQ(run.FilesWritten(), QStringList()) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ProgramNoDisplayTest,
    ::testing::Values(NoDisplayCase{"DisplayNotThere", "xcb", ":4095", nullptr, false},
                      NoDisplayCase{"NoDisplayNamed", "xcb", nullptr, nullptr, false},
                      NoDisplayCase{"DisplayOnTheCommandLine", "xcb", ":0", "-display :4095", false},
                      NoDisplayCase{"PlatformOnTheCommandLine", "offscreen", ":4095", "-platform xcb", false},
                      NoDisplayCase{"PlatformNotThere", "nosuchplatform", nullptr, nullptr, true}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) { return info.param.name; });

} // namespace
