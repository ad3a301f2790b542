// The built program ended other than by its own close button: its display going away under it (a
// logout, a dropped remote desktop) and end requests repeated while it closes. Each run talks to
// the simulated device on 127.0.0.1, has its own home and configuration folders and, where it
// needs one, an X server of its own that the test kills. The program must end without a crash or
// a sanitizer report, and its settings file must keep what it held.

#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/KTV_Data.h"
#include "protocol/FrameFormat.h"
#include "tests/core/CaseNames.h"
#include "tests/devicesim/SimDevice.h"
#include "tests/devicesim/SimTcpServer.h"
#include "tests/gui/ProgramRun.h"
#include "tests/gui/Xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>

#include <gtest/gtest.h>

#include <csignal>
#include <mutex>
#include <string>

namespace {

using casenames::PrintTo;

// How often an end request is repeated while the program closes.
constexpr int RepeatMs = 5;

// Values the user chose before the run, which the program reads and keeps.
constexpr char ChosenLanguage[] = "Chinese";
constexpr char ChosenFirmware[] = "/nowhere/firmware.hex";

class ProgramEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoldDefaultsInTheDevice();
        ASSERT_TRUE(m_server.Start());
        m_run.Env().insert(QStringLiteral("VYJ_DEVICE_PORT"), QString::number(m_server.Port()));
        m_run.Env().insert(QStringLiteral("VYJ_USB"), QStringLiteral("off"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_run.SettingsFile()).path()));
        QFile file(m_run.SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[DspMcu]\n%25key=\nLanguage=") + ChosenLanguage + "\nName=" + ChosenFirmware + "\n");
    }

    void TearDown() override { ResetProgramState(); }

    // The device holds the program's own defaults, so the read brings nothing the program would
    // stop to ask the user about.
    void HoldDefaultsInTheDevice()
    {
        ResetProgramState();
        InitDefaultData();
        CKTV_Data model;
        std::lock_guard lock(DataLock);
        model.WriteToImage();
        m_device.SetImage(0, SimBytes(ParamImage, ParamImage + CSimDevice::ImageBytes));
        m_device.SetItem(SYS_SPEAKER_ROLES_1, SimBytes(system_spk_type, system_spk_type + 8));
        m_device.SetItem(SYS_SPEAKER_ROLES_2, SimBytes(system_spk_type + 8, system_spk_type + 16));
    }

    // Every value of the settings file by group and name; empty when it cannot be read as one.
    QMap<QString, QString> Settings() const
    {
        QSettings settings(m_run.SettingsFile(), QSettings::IniFormat);
        QMap<QString, QString> values;
        if (settings.status() != QSettings::NoError)
            return values;
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key).toString());
        return values;
    }

    // The program has started and reached the line; the settings as it has written them by then.
    void StartUntil(const QByteArray& line)
    {
        ASSERT_TRUE(m_run.Start());
        ASSERT_FALSE(m_run.WaitForLine(line).isEmpty()) << m_run.Describe();
        m_settingsBefore = Settings();
        ASSERT_EQ(m_settingsBefore.value(QStringLiteral("DspMcu/Language")), ChosenLanguage);
        ASSERT_EQ(m_settingsBefore.value(QStringLiteral("DspMcu/Name")), ChosenFirmware);
    }

    void ExpectCleanEnd()
    {
        EXPECT_EQ(m_run.Process().exitStatus(), QProcess::NormalExit) << m_run.Describe();
        EXPECT_EQ(m_run.SanitizerReport().toStdString(), "") << m_run.Describe();
        EXPECT_EQ(Settings(), m_settingsBefore);
    }

    CSimDevice m_device;
    CSimTcpServer m_server{m_device};
    CProgramRun m_run{QStringLiteral(VYJ_PROGRAM_PATH)};
    QMap<QString, QString> m_settingsBefore;
};

struct DisplayLossCase
{
    const char* name;
    const char* m_line; // what the program has printed when the display goes
};

class ProgramDisplayLossTest : public ProgramEndTest, public ::testing::WithParamInterface<DisplayLossCase>
{
};

// Qt ends the process itself when its display goes, from the event loop or from inside a handler
// that is showing a window. Whether the device's data are being read or have been, the program
// ends with the status Qt gives, without a crash or a sanitizer report, its settings as they were.
TEST_P(ProgramDisplayLossTest, ProgramEndsWithoutCrashAndKeepsItsSettings)
{
    if (!CXvfb::IsInstalled())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    CXvfb xvfb;
    const QString display = xvfb.Start();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not come up";
    m_run.Env().insert(QStringLiteral("DISPLAY"), display);
    m_run.Env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ASSERT_NO_FATAL_FAILURE(StartUntil(GetParam().m_line));

    ASSERT_TRUE(xvfb.Kill());

    ASSERT_TRUE(m_run.WaitForExit()) << m_run.Describe();
    ExpectCleanEnd();
    EXPECT_EQ(m_run.Process().exitCode(), 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, ProgramDisplayLossTest,
                         ::testing::Values(DisplayLossCase{"DuringTheOpeningRead", "link-report state=connected"},
                                           DisplayLossCase{"Online", "link-report state=online"}),
                         casenames::CaseName());

// SIGTERM closes the program during the opening read, and the requests keep coming until it has
// ended, so some land while it closes: they ask for what is already under way, and the program
// ends once, with status 0.
TEST_F(ProgramEndTest, EndRequestsRepeatedWhileClosingEndWithStatusZero)
{
    m_run.Env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_NO_FATAL_FAILURE(StartUntil("link-report state=connected"));

    const QDeadlineTimer limit(ProgramExitLimitMs);
    while (m_run.Process().state() != QProcess::NotRunning && !limit.hasExpired()) {
        m_run.Process().terminate();
        m_run.Process().waitForFinished(RepeatMs);
    }

    ASSERT_EQ(m_run.Process().state(), QProcess::NotRunning) << m_run.Describe();
    ExpectCleanEnd();
    EXPECT_EQ(m_run.Process().exitCode(), 0);
}

struct EarlyEndCase
{
    const char* name;
    const char* m_line; // what the program has printed when the request is sent
    int m_nSignal;      // the request
};

// Every setting the program keeps, at values it keeps as they are: a start-up that runs on writes
// nothing, so any change to the file is the end request's doing.
class ProgramKeptSettingsTest : public ProgramEndTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramEndTest::SetUp());
        const QByteArray folder = QDir(m_run.Home().path()).canonicalPath().toUtf8();
        QFile file(m_run.SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[DspMcu]\nLanguage=" + QByteArray(ChosenLanguage) + "\nName=" + ChosenFirmware +
                   "\nPath=" + folder + "\n\n[Line_Set]\nLine_Set=0\n\n[PC_File]\nAllFile_Path=" + folder +
                   "\nFile_Path=" + folder + "\nHex=" + folder + "\nMap_Path=" + folder + "\n");
        file.close();
        m_fileBefore = SettingsBytes();
    }

    QByteArray SettingsBytes() const
    {
        QFile file(m_run.SettingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The program ended by itself with status 0, no sanitizer's report, its settings file as it was.
    void ExpectEndWithStatusZeroAndTheFileAsItWas()
    {
        ASSERT_TRUE(m_run.WaitForExit()) << m_run.Describe();
        EXPECT_EQ(m_run.Process().exitStatus(), QProcess::NormalExit) << m_run.Describe();
        EXPECT_EQ(m_run.Process().exitCode(), 0) << m_run.Describe();
        EXPECT_EQ(m_run.SanitizerReport().toStdString(), "") << m_run.Describe();
        EXPECT_EQ(SettingsBytes(), m_fileBefore);
    }

    QByteArray m_fileBefore;
};

class ProgramEarlyEndTest : public ProgramKeptSettingsTest, public ::testing::WithParamInterface<EarlyEndCase>
{
};

// One end request at a moment of start-up, from the first the program names on, ends it with
// status 0 as soon as it can, its settings file as it was. Before the handling is in place the
// system's default would end it by the signal. A closed terminal's request is the system's too:
// once before the main window is up, once taken by the window's watcher; and a terminal's interrupt.
TEST_P(ProgramEarlyEndTest, OneRequestEndsWithStatusZero)
{
    ASSERT_TRUE(m_run.Start());
    ASSERT_FALSE(m_run.WaitForLine(GetParam().m_line).isEmpty()) << m_run.Describe();

    // A process that ended meanwhile has no id left: a kill of 0 would reach this test's own group.
    const pid_t program = pid_t(m_run.Process().processId());
    ASSERT_GT(program, 0) << m_run.Describe();
    ASSERT_EQ(::kill(program, GetParam().m_nSignal), 0);

    ExpectEndWithStatusZeroAndTheFileAsItWas();
}

INSTANTIATE_TEST_SUITE_P(Moments, ProgramEarlyEndTest,
                         ::testing::Values(EarlyEndCase{"HandlersInstalled", "startup-stage signals", SIGTERM},
                                           EarlyEndCase{"ApplicationMade", "startup-stage application", SIGTERM},
                                           EarlyEndCase{"ModelMade", "startup-stage model", SIGTERM},
                                           EarlyEndCase{"WindowMade", "startup-stage window", SIGTERM},
                                           EarlyEndCase{"FirstFramePainted", "startup-report", SIGTERM},
                                           EarlyEndCase{"HangUpHandlersInstalled", "startup-stage signals", SIGHUP},
                                           EarlyEndCase{"HangUpFirstFramePainted", "startup-report", SIGHUP},
                                           EarlyEndCase{"InterruptFirstFramePainted", "startup-report", SIGINT}),
                         casenames::CaseName());

struct IgnoredAtStartCase
{
    const char* name;
    int m_nSignal; // ignored when the program is started
};

class ProgramIgnoredSignalTest : public ProgramKeptSettingsTest, public ::testing::WithParamInterface<IgnoredAtStartCase>
{
protected:
    // Which of the signals the program ignores and which it catches, from the lines of its status
    // the system keeps (SigIgn, SigCgt: a mask in hexadecimal, signal n at bit n - 1).
    bool StatusMaskHas(const QByteArray& field, int signal)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_run.Process().processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(field + ':'))
                return (line.mid(field.size() + 1).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1U;
        return false;
    }

    // Whether the program is "there", has "ended" (its state in /proc/<pid>/stat is Z until this
    // test waits for it) or is "gone" (waited for: it has no number any more, which another process
    // may be given, so that nothing may be sent to it then).
    std::string Presence()
    {
        const qint64 pid = m_run.Process().processId();
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
            return "gone";
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 1).trimmed().startsWith('Z') ? "ended" : "there";
    }
};

// Started as nohup starts it (SIGHUP ignored) or as a shell's background job (SIGINT ignored), the
// program leaves that signal ignored once its handlers are in: one sent then is dropped by the
// system without reaching it, and it still ends with status 0 on SIGTERM. That the program took no
// end request from it is shown by what it does after it: the device hangs up, and the program takes
// the device in again and says it is online, which needs its event loop to turn again and again
// after the turn that would have taken a request from the signal in and closed the program; and it
// is still there when SIGTERM comes.
TEST_P(ProgramIgnoredSignalTest, StaysIgnoredAndSigtermStillEndsWithStatusZero)
{
    const int ignored = GetParam().m_nSignal;
    m_run.IgnoreAtStart(ignored);
    ASSERT_TRUE(m_run.Start());
    ASSERT_FALSE(m_run.WaitForLine("startup-report").isEmpty()) << m_run.Describe();
    ASSERT_FALSE(m_run.WaitForLine("link-report state=online").isEmpty()) << m_run.Describe();
    ASSERT_TRUE(StatusMaskHas("SigCgt", SIGTERM)) << "the program's handlers are not in";

    EXPECT_TRUE(StatusMaskHas("SigIgn", ignored)) << "no longer ignored";
    EXPECT_FALSE(StatusMaskHas("SigCgt", ignored)) << "caught by the program's handler";
    ASSERT_EQ(Presence(), "there") << m_run.Describe();
    ASSERT_EQ(::kill(pid_t(m_run.Process().processId()), ignored), 0);
    m_server.DropClient();

    EXPECT_FALSE(m_run.WaitForLineAfter("link-report state=reading-again", "link-report state=online").isEmpty())
        << "the device was not taken in again after the ignored signal; " << m_run.Describe();
    ASSERT_EQ(Presence(), "there") << m_run.Describe();
    ASSERT_EQ(::kill(pid_t(m_run.Process().processId()), SIGTERM), 0);

    ExpectEndWithStatusZeroAndTheFileAsItWas();
}

INSTANTIATE_TEST_SUITE_P(Starts, ProgramIgnoredSignalTest,
                         ::testing::Values(IgnoredAtStartCase{"UnderNohup", SIGHUP},
                                           IgnoredAtStartCase{"AsABackgroundJob", SIGINT}),
                         casenames::CaseName());

} // namespace
