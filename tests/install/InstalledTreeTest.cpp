// The installed tree: `cmake --install` of this build into a temporary prefix puts the program, its
// udev rule, its menu entry and its icon where a Linux desktop looks for them, and nothing else.
// The tree is installed once for all the tests; the program is started from its installed place.

#include "tests/gui/ProgramRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Generous limits: the program may run under the sanitizers on a busy machine.
constexpr int InstallLimitMs = 120000;

// The standard places, relative to the prefix.
const QString ProgramFile = QStringLiteral("bin/vyj-w58t");
const QString UdevRuleFile = QStringLiteral("lib/udev/rules.d/70-vyj-w58t.rules");
const QString DesktopEntryFile = QStringLiteral("share/applications/vyj-w58t.desktop");
const QString IconFile = QStringLiteral("share/icons/hicolor/scalable/apps/vyj-w58t.svg");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys of a desktop entry's main group; empty when the file does not open with that group.
QMap<std::string, std::string> DesktopEntryKeys(const QByteArray& text)
{
    QMap<std::string, std::string> keys;
    bool inMainGroup = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            if (!inMainGroup && keys.isEmpty() && line == QStringLiteral("[Desktop Entry]")) {
                inMainGroup = true;
                continue;
            }
            break;
        }
        if (!inMainGroup)
            return {};
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            keys.insert(line.left(eq).trimmed().toStdString(), line.mid(eq + 1).trimmed().toStdString());
    }
    return keys;
}

class InstalledTreeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pPrefix = std::make_unique<QTemporaryDir>();
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DESTDIR"));
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(VYJ_CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(VYJ_BUILD_DIR),
                                                          QStringLiteral("--prefix"), s_pPrefix->path()});
        s_bInstalled = install.waitForFinished(InstallLimitMs) && install.exitStatus() == QProcess::NormalExit &&
                       install.exitCode() == 0;
        s_installLog = install.readAll().toStdString();
    }

    static void TearDownTestSuite() { s_pPrefix.reset(); }

    void SetUp() override { ASSERT_TRUE(s_bInstalled) << "cmake --install failed:\n" << s_installLog; }

    static QString Installed(const QString& relative) { return QDir(s_pPrefix->path()).filePath(relative); }

    // One path a line, sorted, so that a difference reads plainly.
    static std::string InstalledFiles()
    {
        QStringList files;
        QDirIterator it(s_pPrefix->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(s_pPrefix->path()).relativeFilePath(it.next());
        files.sort();
        return files.join('\n').toStdString();
    }

    static inline std::unique_ptr<QTemporaryDir> s_pPrefix;
    static inline bool s_bInstalled = false;
    static inline std::string s_installLog;
};

// The four files and no more; only the program may be run.
TEST_F(InstalledTreeTest, HoldsTheProgramAndItsDesktopFilesOnly)
{
    QStringList expected{ProgramFile, UdevRuleFile, DesktopEntryFile, IconFile};
    expected.sort();
    EXPECT_EQ(InstalledFiles(), expected.join('\n').toStdString());
    for (const QString& file : expected) {
        SCOPED_TRACE(file.toStdString());
        const QFileInfo info(Installed(file));
        EXPECT_FALSE(info.isSymLink());
        EXPECT_EQ(info.isExecutable(), file == ProgramFile);
    }
}

// The installed program starts to its first painted frame and closes cleanly, in folders of its
// own, on Qt's off-screen platform and with the device looked for on loopback only.
TEST_F(InstalledTreeTest, ProgramRunsFromItsInstalledPlace)
{
    CProgramRun run(Installed(ProgramFile));
    ASSERT_TRUE(run.Start());
    const auto report = run.WaitForReport();
    ASSERT_TRUE(report.has_value()) << run.Process().readAllStandardError().toStdString();
    EXPECT_EQ(report->value("title"), "VYJ-W58T");

    run.Process().terminate();
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.Process().exitCode(), 0) << run.Process().readAllStandardError().toStdString();
}

TEST_F(InstalledTreeTest, UdevRuleIsTheOneInTheSources)
{
    const QByteArray source = ReadAll(QStringLiteral(VYJ_SOURCE_DIR "/res/udev/70-vyj-w58t.rules"));
    ASSERT_FALSE(source.isEmpty());
    EXPECT_EQ(ReadAll(Installed(UdevRuleFile)).toStdString(), source.toStdString());
}

// The menu entry starts the installed program by its name and shows the installed icon, with a
// comment in both languages.
TEST_F(InstalledTreeTest, DesktopEntryNamesTheInstalledProgramAndIcon)
{
    const QMap<std::string, std::string> keys = DesktopEntryKeys(ReadAll(Installed(DesktopEntryFile)));
    ASSERT_FALSE(keys.isEmpty()) << "no [Desktop Entry] group at the top";
    EXPECT_EQ(keys.value("Type"), "Application");
    EXPECT_EQ(keys.value("Name"), "VYJ-W58T");
    EXPECT_EQ(QString::fromStdString(keys.value("Exec")).section(' ', 0, 0).toStdString(),
              QFileInfo(ProgramFile).fileName().toStdString());
    EXPECT_EQ(keys.value("Icon"), QFileInfo(IconFile).completeBaseName().toStdString());
    EXPECT_FALSE(keys.value("Comment").empty());
    EXPECT_FALSE(keys.value("Comment[zh_CN]").empty());
    EXPECT_TRUE(keys.value("Categories").ends_with(';')) << keys.value("Categories");
}

// desktop-file-validate (Debian package desktop-file-utils) has nothing to say about the entry,
// not even a hint.
TEST_F(InstalledTreeTest, DesktopEntryPassesTheValidator)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {Installed(DesktopEntryFile)});
    ASSERT_TRUE(validate.waitForFinished(ProgramExitLimitMs));
    const QByteArray said = validate.readAll();
    EXPECT_EQ(validate.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
}

// The icon parses to its end as XML, its root is an SVG element of a square picture.
TEST_F(InstalledTreeTest, IconIsAWellFormedSquareSvg)
{
    QXmlStreamReader xml(ReadAll(Installed(IconFile)));
    ASSERT_TRUE(xml.readNextStartElement()) << xml.errorString().toStdString();
    EXPECT_EQ(xml.name().toString().toStdString(), "svg");
    EXPECT_EQ(xml.namespaceUri().toString().toStdString(), "http://www.w3.org/2000/svg");
    const QStringList viewBox =
        xml.attributes().value(QStringLiteral("viewBox")).toString().split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(viewBox.size(), 4);
    EXPECT_GT(viewBox[2].toDouble(), 0.0);
    EXPECT_EQ(viewBox[2].toStdString(), viewBox[3].toStdString());
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
