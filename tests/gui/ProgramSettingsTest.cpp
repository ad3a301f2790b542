// The built program started over settings files it did not write: random bytes, values of the
// wrong kind, and the key marker lines of earlier versions. It comes up with its window, keeps
// what it can use, and leaves a file that loads with sane values. Every run has its own home and
// configuration folders and talks to no device.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Generous limits: the program may run under the sanitizers on a busy machine.
constexpr int StartLimitMs = 60000;
constexpr int ExitLimitMs = 30000;

class ProgramSettingsTest : public ::testing::Test
{
protected:
    QString SettingsPath() const { return m_home.filePath(QStringLiteral("config/VYJ-W58T/VYJ-W58T.ini")); }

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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VYJ_DEVICE_IP"), QStringLiteral("127.0.0.1"));
        env.insert(QStringLiteral("VYJ_USB"), QStringLiteral("off"));
        env.insert(QStringLiteral("VYJ_STARTUP_REPORT"), QStringLiteral("1"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VYJ_PROGRAM_PATH), {});
        ASSERT_TRUE(program.waitForStarted(StartLimitMs));
        QByteArray out;
        while (!out.contains('\n') && program.waitForReadyRead(StartLimitMs))
            out += program.readAllStandardOutput();
        EXPECT_TRUE(out.contains("device-pixels=1228x732")) << out.toStdString()
                                                             << program.readAllStandardError().toStdString();
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(ExitLimitMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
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

    QTemporaryDir m_home;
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
    const std::string documents = m_home.filePath(QStringLiteral("Documents")).toStdString();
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
    const QString home = m_home.path();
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

} // namespace
