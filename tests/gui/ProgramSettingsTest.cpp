// The built program started over settings files it did not write: random bytes, values of the wrong
// kind, and the key marker lines of earlier versions. It comes up with its window, keeps what it
// can use, and leaves a file that loads with sane values. Over something in the file's place that
// is no file (a pipe, a folder) it comes up on its defaults, says so, and leaves the thing as it
// was; a file it may not write it leaves as it was too, and says so. Every run has its own home and
// configuration folders and talks to no device.

#include "tests/core/CaseNames.h"
#include "tests/gui/FileInPlace.h"
#include "tests/gui/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include <unistd.h>

namespace {

using casenames::PrintTo;

// The lines the program wrote on standard error that name its settings file.
QList<QByteArray> LinesOnTheFile(CProgramRun& run)
{
    QList<QByteArray> lines;
    for (const QByteArray& line : run.ErrorOutput().split('\n'))
        if (line.contains(QFile::encodeName(run.SettingsFile())))
            lines << line;
    return lines;
}

class ProgramSettingsTest : public ::testing::Test
{
protected:
    QString SettingsPath() const { return m_run.SettingsFile(); }

    void PutSettings(const QByteArray& text) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsPath()).absolutePath()));
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Starts the program, waits for its first painted frame and closes it as the user would.
    void RunOnce()
    {
        ASSERT_TRUE(m_run.Start());
        const auto report = m_run.WaitForReport();
        ASSERT_TRUE(report.has_value()) << m_run.Process().readAllStandardError().toStdString();
        EXPECT_EQ(report->value("device-pixels"), "1228x732");
        m_run.Process().terminate();
        ASSERT_TRUE(m_run.WaitForExit());
        EXPECT_EQ(m_run.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_run.Process().exitCode(), 0) << m_run.Process().readAllStandardError().toStdString();
    }

    QByteArray FileText() const
    {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A value of the file as Qt's INI settings read it; "-" when missing or not a plain text.
    std::string Value(const char* group, const char* name) const
    {
        const QSettings settings(SettingsPath(), QSettings::IniFormat);
        const QVariant value = settings.value(QStringLiteral("%1/%2").arg(group, name));
        return value.typeId() == QMetaType::QString ? value.toString().toStdString() : "-";
    }

    CProgramRun m_run{VYJ_PROGRAM_PATH};
};

// Nothing usable in the file: the program's keys are made with their defaults.
TEST_F(ProgramSettingsTest, RandomBytesGiveTheDefaults)
{
    std::mt19937 bytes(470);
    QByteArray garbage(64 * 1024, '\0');
    for (char& byte : garbage)
        byte = char(bytes());
    PutSettings(garbage);
    RunOnce();
    const std::string documents = m_run.Home().filePath(QStringLiteral("Documents")).toStdString();
    for (const char* name : {"File_Path", "AllFile_Path", "Map_Path", "Hex"})
        EXPECT_EQ(Value("PC_File", name), documents) << name;
    EXPECT_EQ(Value("DspMcu", "Name"), "");
    EXPECT_EQ(Value("DspMcu", "Path"), documents);
    EXPECT_TRUE(Value("DspMcu", "Language") == "English" || Value("DspMcu", "Language") == "Chinese");
    EXPECT_EQ(Value("Line_Set", "Line_Set"), "1");
    EXPECT_FALSE(FileText().contains("%25key")) << FileText().toStdString();
}

// Values of the wrong kind or size are not used, yet the program comes up and leaves them as it
// found them: it rewrites only what it changes.
TEST_F(ProgramSettingsTest, ValuesOfTheWrongKindAreLeftAsTheyStand)
{
    const QByteArray text = "[DspMcu]\nName=" + QByteArray(5000, 'n') + "\nPath=12345\nLanguage=Klingon\n\n"
                            "[PC_File]\nFile_Path=99999999999999999999999999\nAllFile_Path=@Variant(\\0\\0\\0\\x7f)\n"
                            "Map_Path=a, b, c\nHex=\n\n"
                            "[Line_Set]\nLine_Set=abc\n\n[USB]\n";
    PutSettings(text);
    RunOnce();
    EXPECT_EQ(Value("DspMcu", "Language"), "Klingon");
    EXPECT_EQ(Value("DspMcu", "Name").size(), 5000);
    EXPECT_EQ(Value("PC_File", "File_Path"), "99999999999999999999999999");
    EXPECT_EQ(Value("Line_Set", "Line_Set"), "abc");
    EXPECT_FALSE(FileText().contains("%25key")) << FileText().toStdString();
}

// A file of an earlier version, a marker line in every group: its values are the program's
// values, so none is replaced by a default, and a start that changes none of them leaves the file
// as it was.
TEST_F(ProgramSettingsTest, FileWithKeyMarkerLinesKeepsItsValues)
{
    const QString home = m_run.Home().path();
    const std::string folder = home.toStdString();
    const QByteArray text = QStringLiteral("[DspMcu]\n%25key=\nName=%1/fw.hex\nPath=%1\nLanguage=Chinese\n\n"
                                           "[Line_Set]\n%25key=\nLine_Set=7\n\n"
                                           "[PC_File]\n%25key=\nFile_Path=%1\nAllFile_Path=%1\nMap_Path=%1\nHex=%1\n\n"
                                           "[USB]\n%25key=\n")
                                .arg(home)
                                .toUtf8();
    PutSettings(text);
    RunOnce();
    EXPECT_EQ(Value("DspMcu", "Language"), "Chinese");
    EXPECT_EQ(Value("DspMcu", "Name"), folder + "/fw.hex");
    EXPECT_EQ(Value("Line_Set", "Line_Set"), "7");
    for (const char* name : {"File_Path", "AllFile_Path", "Map_Path", "Hex"})
        EXPECT_EQ(Value("PC_File", name), folder) << name;
    EXPECT_EQ(FileText(), text);
}

// A value the program drops from a file an earlier run of it wrote, every default in place: the
// drop is the start's only change. It was once taken for a write that failed (the change had
// reached Qt's copy by itself before the write), the file given up at every start for good, and
// nothing of those runs kept. The program says nothing, drops the value from the file and keeps the
// rest as it was.
struct DroppedValueCase
{
    const char* name;
    const char* m_key; // group/name of the value dropped
    const char* m_value;
};

class ProgramDroppedValueTest : public ProgramSettingsTest, public ::testing::WithParamInterface<DroppedValueCase>
{
};

TEST_P(ProgramDroppedValueTest, IsRemovedAndTheFileKeptInUse)
{
    CProgramRun earlier(VYJ_PROGRAM_PATH);
    ASSERT_TRUE(earlier.Start());
    ASSERT_TRUE(earlier.WaitForReport().has_value()) << earlier.Describe();
    EndProcess(earlier.Process());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsPath()).absolutePath()));
    ASSERT_TRUE(QFile::copy(earlier.SettingsFile(), SettingsPath()));
    const std::string folder = Value("PC_File", "File_Path");
    const std::string language = Value("DspMcu", "Language");
    ASSERT_NE(folder, "-");
    ASSERT_NE(language, "-");
    {
        QSettings settings(SettingsPath(), QSettings::IniFormat);
        settings.setValue(QLatin1String(GetParam().m_key), QLatin1String(GetParam().m_value));
    }

    RunOnce();
    EXPECT_EQ(LinesOnTheFile(m_run).join('\n').toStdString(), "") << m_run.Describe();
    EXPECT_EQ(Value("LeftOpen", "Unit2"), "-");
    EXPECT_EQ(Value("LeftOpen", "Other"), "-");
    EXPECT_EQ(Value("Device", "LeftOpen"), "-");
    EXPECT_EQ(Value("PC_File", "File_Path"), folder);
    EXPECT_EQ(Value("DspMcu", "Language"), language);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ProgramDroppedValueTest,
    ::testing::Values(DroppedValueCase{"DamagedEntry", "LeftOpen/Unit2", "garbage"},
                      DroppedValueCase{"ForeignName", "LeftOpen/Other", "bracket=3"},
                      DroppedValueCase{"EarlierForm", "Device/LeftOpen", "x"}),
    casenames::CaseName());

struct PlaceCase
{
    const char* name;
    std::function<bool(const QString& path)> m_put; // puts the thing in the file's place
};

class ProgramSettingsPlaceTest : public ProgramSettingsTest, public ::testing::WithParamInterface<PlaceCase>
{
protected:
    // What stands in the file's place, to be found as it was.
    QByteArray Place() const { return WhatStandsAt(SettingsPath()); }
};

// A pipe in the file's place held start-up before the window until the pipe was written, and no
// end request could end it. Now the program never opens it: it comes up on its defaults, says once
// which file it cannot use and that nothing will be kept, and ends on the request with status 0.
TEST_P(ProgramSettingsPlaceTest, ProgramStartsOnItsDefaultsAndSaysSoOnce)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsPath()).absolutePath()));
    ASSERT_TRUE(GetParam().m_put(SettingsPath()));
    const QByteArray before = Place();
    RunOnce();
    const QList<QByteArray> lines = LinesOnTheFile(m_run);
    ASSERT_EQ(lines.size(), 1) << m_run.Describe();
    EXPECT_TRUE(lines[0].contains("is not a regular file")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("nothing of this run will be kept")) << lines[0].toStdString();
    EXPECT_EQ(Place(), before);
    EXPECT_EQ(m_run.FilesWritten(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Places, ProgramSettingsPlaceTest,
    ::testing::Values(PlaceCase{"Pipe", PutPipe}, PlaceCase{"Folder", PutFolder}),
    casenames::CaseName());

// A file the user may read but not write: the program comes up, says once that it cannot keep
// what the run changes, ends on the request with status 0 and leaves the file as it was. Run as
// root, the program is started without root's right to write any file whatever its permission
// (setpriv drops it), as a user runs it.
TEST(ProgramReadOnlySettingsTest, FileThatMayNotBeWrittenIsLeftAsItIsAndSaidOnce)
{
    const bool root = ::geteuid() == 0;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (root && setpriv.isEmpty())
        GTEST_SKIP() << "run as root without setpriv (Debian package util-linux) to drop root's right to write "
                        "any file";
    CProgramRun run(root ? setpriv : QStringLiteral(VYJ_PROGRAM_PATH));
    const QStringList arguments = root ? QStringList{QStringLiteral("--bounding-set=-dac_override"), QStringLiteral("--"),
                                                     QStringLiteral(VYJ_PROGRAM_PATH)}
                                       : QStringList();
    const QByteArray text = "[DspMcu]\nLanguage=Chinese\n";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(run.SettingsFile()).absolutePath()));
    {
        QFile file(run.SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    ASSERT_TRUE(QFile::setPermissions(run.SettingsFile(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    ASSERT_TRUE(run.Start(arguments));
    ASSERT_TRUE(run.WaitForReport().has_value()) << run.Describe();
    run.Process().terminate();
    ASSERT_TRUE(run.WaitForExit()) << run.Describe();

    EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit) << run.Describe();
    EXPECT_EQ(run.Process().exitCode(), 0) << run.Describe();
    const QList<QByteArray> lines = LinesOnTheFile(run);
    ASSERT_EQ(lines.size(), 1) << run.Describe();
    EXPECT_TRUE(lines[0].contains("may not be written")) << lines[0].toStdString();
    QFile file(run.SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
}

} // namespace
