// The settings file: keys that exist from creation to deletion even without values, value names
// and values of any shape, several copies sharing one file, and the file kept where the
// environment's configuration folder says, holding the program's values and nothing else. A file
// the program cannot use (not a regular file, out of reach, not to be written) is given up, said
// once, and the settings kept in memory, the thing in its place never opened.

#include "platform/LogHook.h"
#include "platform/ui/SettingsStoreQt.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/FileInPlace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using casenames::PrintTo;

// The times a file named name was written anew in the folder watch looks at since the last count:
// a write makes the file or renames a new one over it.
int Rewrites(int watch, const QByteArray& name)
{
    int rewrites = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            rewrites += event->len && QByteArray(event->name) == name && (event->mask & (IN_CREATE | IN_MOVED_TO));
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    return rewrites;
}

class SettingsStoreQtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_oldLog = SetLogHandler([this](const std::string& line) {
            m_log.push_back(line);
            m_oldLog(line);
        });
    }
    void TearDown() override
    {
        SetLogHandler(m_oldLog);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    QString SettingsPath() const { return m_config.filePath("VYJ-W58T/VYJ-W58T.ini"); }
    void PutFile(const QByteArray& text) const
    {
        QDir().mkpath(m_config.filePath("VYJ-W58T"));
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray FileText() const
    {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file's lines but the blank ones, sorted: Qt's INI settings choose the order of groups.
    QList<QByteArray> FileLines() const
    {
        QList<QByteArray> lines = FileText().split('\n');
        lines.removeAll(QByteArray());
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // A value as Qt's INI settings read the file now. They share what they took in of a file
    // among all the settings of this process, so the file is read under another name.
    QVariant FileValue(const QString& entry)
    {
        const QString copy = m_config.filePath(QStringLiteral("copy%1.ini").arg(++m_nCopies));
        EXPECT_TRUE(QFile::copy(SettingsPath(), copy));
        const QVariant value = QSettings(copy, QSettings::IniFormat).value(entry);
        QFile::remove(copy);
        return value;
    }

    QStringList FilesUnderConfig() const
    {
        QStringList files;
        QDirIterator it(m_config.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(m_config.path()).relativeFilePath(it.next());
        return files;
    }

    // The lines the store logged that name the settings file.
    std::vector<std::string> LinesOnTheFile() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_log)
            if (line.find(SettingsPath().toStdString()) != std::string::npos)
                lines.push_back(line);
        return lines;
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    int m_nCopies = 0;
    LogHandler m_oldLog;
    std::vector<std::string> m_log;
};

TEST_F(SettingsStoreQtTest, FileLivesInTheConfigurationFolderAlone)
{
    CSettingsStoreQt store;
    EXPECT_EQ(store.FilePath(), m_config.filePath("VYJ-W58T/VYJ-W58T.ini"));
    ASSERT_TRUE(store.CreateKey("USB"));
    ASSERT_TRUE(store.WriteValue("USB", "/dev/hidraw3", "0"));
    ASSERT_TRUE(store.DeleteValue("USB", "/dev/hidraw3"));
    EXPECT_EQ(FilesUnderConfig(), QStringList{"VYJ-W58T/VYJ-W58T.ini"});
}

// An empty key lives in this copy's memory alone, so that the file holds values only; a key with
// values lives in the file.
TEST_F(SettingsStoreQtTest, KeyExistsFromCreationToDeletionEvenWhenEmpty)
{
    CSettingsStoreQt store;
    std::string value;
    EXPECT_FALSE(store.OpenKey("USB"));
    EXPECT_FALSE(store.ReadValue("USB", "x", value));
    EXPECT_FALSE(store.WriteValue("USB", "x", "1")) << "writing needs the key";
    ASSERT_TRUE(store.CreateKey("USB"));
    EXPECT_TRUE(store.CreateKey("USB")) << "creating an existing key opens it";
    EXPECT_TRUE(store.OpenKey("USB"));
    EXPECT_FALSE(CSettingsStoreQt().OpenKey("USB")) << "an empty key is not written to the file";
    EXPECT_FALSE(store.ReadValue("USB", "x", value));
    EXPECT_FALSE(store.DeleteValue("USB", "x"));
    ASSERT_TRUE(store.WriteValue("USB", "x", "1"));
    EXPECT_TRUE(CSettingsStoreQt().OpenKey("USB")) << "a key with a value is in the file";
    ASSERT_TRUE(store.DeleteValue("USB", "x"));
    EXPECT_TRUE(store.OpenKey("USB")) << "a key emptied here goes on existing here";
    ASSERT_TRUE(store.DeleteKey("USB"));
    EXPECT_FALSE(store.OpenKey("USB")) << "an empty key is deleted";
    ASSERT_TRUE(store.CreateKey("USB"));
    ASSERT_TRUE(store.WriteValue("USB", "x", "1"));
    ASSERT_TRUE(store.DeleteKey("USB"));
    EXPECT_FALSE(store.OpenKey("USB")) << "a key with values is deleted";
    EXPECT_FALSE(CSettingsStoreQt().OpenKey("USB"));
    EXPECT_FALSE(store.ReadValue("USB", "x", value));
    EXPECT_FALSE(store.DeleteKey("USB"));
}

// Names that the INI layer would split, fold or confuse with the key marker stay apart and come
// back as they were written.
TEST_F(SettingsStoreQtTest, ValueNamesOfAnyShapeStayDistinct)
{
    const std::string names[] = {"/dev/hidraw0", "\\dev\\hidraw0", "%2Fdev%2Fhidraw0", "%key", "%25key",
                                 "a/b\\c%d", "设备/路径", "with space", "x=y;z", "#hash", "Name", "name"};
    CSettingsStoreQt writer;
    ASSERT_TRUE(writer.CreateKey("USB"));
    for (size_t i = 0; i < std::size(names); ++i)
        ASSERT_TRUE(writer.WriteValue("USB", names[i], std::to_string(i))) << names[i];
    CSettingsStoreQt reader;
    for (size_t i = 0; i < std::size(names); ++i) {
        std::string value;
        ASSERT_TRUE(reader.ReadValue("USB", names[i], value)) << names[i];
        EXPECT_EQ(value, std::to_string(i)) << names[i];
    }
    ASSERT_TRUE(writer.DeleteValue("USB", "%key"));
    EXPECT_TRUE(reader.OpenKey("USB")) << "a value named like the marker is not the marker";
}

TEST_F(SettingsStoreQtTest, ValuesOfAnyShapeComeBackUnchanged)
{
    const std::string values[] = {"",          "a, b, c",     "@Variant(x)", "@ByteArray(y)", "\"quoted\"",
                                  "x=y;z",     "line\nbreak", " padded ",    "中文路径/文件",  "\\\\server\\share",
                                  "true",      "42",          "#not a comment"};
    CSettingsStoreQt writer;
    ASSERT_TRUE(writer.CreateKey("DspMcu"));
    for (const std::string& text : values) {
        ASSERT_TRUE(writer.WriteValue("DspMcu", "Name", text));
        std::string value;
        ASSERT_TRUE(CSettingsStoreQt().ReadValue("DspMcu", "Name", value));
        EXPECT_EQ(value, text);
    }
}

// Several running copies: each call first takes in what the others wrote. A key reaches the
// others with its first value.
TEST_F(SettingsStoreQtTest, CopiesSeeEachOthersChanges)
{
    CSettingsStoreQt first;
    CSettingsStoreQt second;
    std::string value;
    ASSERT_TRUE(first.CreateKey("USB"));
    ASSERT_TRUE(first.WriteValue("USB", "/dev/hidraw0", "0"));
    EXPECT_TRUE(second.OpenKey("USB"));
    ASSERT_TRUE(second.WriteValue("USB", "/dev/hidraw1", "0"));
    ASSERT_TRUE(first.WriteValue("USB", "/dev/hidraw2", "0"));
    EXPECT_TRUE(first.ReadValue("USB", "/dev/hidraw1", value));
    EXPECT_TRUE(second.ReadValue("USB", "/dev/hidraw2", value));
    ASSERT_TRUE(first.DeleteValue("USB", "/dev/hidraw1"));
    EXPECT_FALSE(second.ReadValue("USB", "/dev/hidraw1", value));
    ASSERT_TRUE(second.DeleteKey("USB"));
    EXPECT_FALSE(first.OpenKey("USB"));
}


// The file holds the program's values and nothing else: an empty key is not in it.
TEST_F(SettingsStoreQtTest, FileHoldsOnlyTheValuesWritten)
{
    CSettingsStoreQt store;
    ASSERT_TRUE(store.CreateKey("DspMcu"));
    ASSERT_TRUE(store.WriteValue("DspMcu", "Language", "English"));
    ASSERT_TRUE(store.WriteValue("DspMcu", "Path", "/home/u/a, b"));
    ASSERT_TRUE(store.CreateKey("USB"));
    ASSERT_TRUE(store.CreateKey("Line_Set"));
    ASSERT_TRUE(store.WriteValue("Line_Set", "Line_Set", "1"));
    const QList<QByteArray> lines = {"Language=English", "Line_Set=1", "Path=\"/home/u/a, b\"", "[DspMcu]",
                                     "[Line_Set]"};
    EXPECT_EQ(FileLines(), lines) << FileText().toStdString();
}

// Earlier versions kept a marker line in every group. Such a file loads as it did: its keys
// exist, a key of the marker alone too. The next write drops the marker of every group this copy
// has looked at, and a key of the marker alone then lives on in memory.
TEST_F(SettingsStoreQtTest, FileWithKeyMarkerLinesLoadsAsBeforeAndLosesThem)
{
    PutFile("[DspMcu]\n%25key=\nName=\nLanguage=Chinese\n\n[PC_File]\n%25key=\nFile_Path=/tmp\n\n"
            "[USB]\n%25key=\n\n[Line_Set]\n%25key=\n");
    CSettingsStoreQt store;
    std::string value;
    EXPECT_TRUE(store.OpenKey("USB"));
    ASSERT_TRUE(store.ReadValue("DspMcu", "Language", value));
    EXPECT_EQ(value, "Chinese");
    ASSERT_TRUE(store.ReadValue("PC_File", "File_Path", value));
    EXPECT_EQ(value, "/tmp");
    EXPECT_FALSE(store.ReadValue("USB", "%key", value));
    ASSERT_TRUE(store.CreateKey("Line_Set"));
    ASSERT_TRUE(store.WriteValue("Line_Set", "Line_Set", "1"));
    const QList<QByteArray> lines = {"File_Path=/tmp", "Language=Chinese", "Line_Set=1", "Name=",
                                     "[DspMcu]",       "[Line_Set]",       "[PC_File]"};
    EXPECT_EQ(FileLines(), lines) << FileText().toStdString();
    EXPECT_TRUE(store.OpenKey("USB")) << "the marker's key lives on here";
    EXPECT_FALSE(CSettingsStoreQt().OpenKey("USB"));
}

// Deleting a key of the marker alone changes nothing but this copy's memory: the marker counts no
// more, and goes with the next write.
TEST_F(SettingsStoreQtTest, DeletingAKeyOfTheMarkerAloneWaitsForTheNextWrite)
{
    const QByteArray text = "[DspMcu]\nLanguage=Chinese\n\n[USB]\n%25key=\n";
    PutFile(text);
    CSettingsStoreQt store;
    ASSERT_TRUE(store.DeleteKey("USB"));
    EXPECT_FALSE(store.OpenKey("USB"));
    EXPECT_EQ(FileText(), text);
    ASSERT_TRUE(store.WriteValue("DspMcu", "Language", "English"));
    EXPECT_FALSE(store.OpenKey("USB"));
    EXPECT_FALSE(CSettingsStoreQt().OpenKey("USB"));
    EXPECT_EQ(FileLines(), (QList<QByteArray>{"Language=English", "[DspMcu]"})) << FileText().toStdString();
}

// Files written by Qt's own INI settings (earlier versions) and files written here read the same
// both ways, whatever the names and texts hold.
TEST_F(SettingsStoreQtTest, FilesReadTheSameAsQtIniSettingsReadThem)
{
    const std::pair<std::string, std::string> values[] = {
        {"Name", ""},         {"Path", "/home/u/a, b"},   {"/dev/hidraw0", "0"},      {"x=y;z", " padded "},
        {"设备", "中文路径/文件"}, {"quote", "say \"hi\"\t\\"}, {"at", "@Variant(x)"},       {"bell", "a\a\x01" "b"},
        {"Language", "English"}, {"emoji", "\xF0\x9F\x8E\xB5 note"}, {"semi", "a;b"},     {"General", "g"}};
    {
        QSettings qt(SettingsPath(), QSettings::IniFormat);
        for (const auto& [name, text] : values)
            qt.setValue("DspMcu/" + CSettingsStoreQt::EscapeName(name), QString::fromStdString(text));
    }
    CSettingsStoreQt store;
    for (const auto& [name, text] : values) {
        std::string value;
        ASSERT_TRUE(store.ReadValue("DspMcu", name, value)) << name;
        EXPECT_EQ(value, text) << name;
    }
    ASSERT_TRUE(store.CreateKey("PC_File"));
    for (const auto& [name, text] : values)
        ASSERT_TRUE(store.WriteValue("PC_File", name, text)) << name;
    QSettings qt(SettingsPath(), QSettings::IniFormat);
    for (const auto& [name, text] : values)
        EXPECT_EQ(qt.value("PC_File/" + CSettingsStoreQt::EscapeName(name)).toString().toStdString(), text) << name;
}

// Groups the program never asks for keep their values through a write, as Qt reads them.
TEST_F(SettingsStoreQtTest, WritingKeepsOtherGroupsValues)
{
    PutFile("[DspMcu]\nLanguage=English\n\n[Other]\nspaced = 1\nlist=a, b\n");
    CSettingsStoreQt store;
    ASSERT_TRUE(store.WriteValue("DspMcu", "Language", "Chinese"));
    EXPECT_EQ(FileValue("DspMcu/Language"), QVariant("Chinese"));
    EXPECT_EQ(FileValue("Other/spaced"), QVariant("1"));
    EXPECT_EQ(FileValue("Other/list"), QVariant(QStringList{"a", "b"}));
}

// After the first read the file is opened again only when it changed, and a call that changes
// nothing does not write it: a start over a large file reads it once.
TEST_F(SettingsStoreQtTest, ReadsAfterTheFirstLeaveTheFileAlone)
{
    PutFile("[DspMcu]\nLanguage=English\n\n[USB]\n%252Fdev%252Fhidraw0=0\n");
    CSettingsStoreQt store;
    std::string value;
    ASSERT_TRUE(store.ReadValue("DspMcu", "Language", value));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(m_config.filePath("VYJ-W58T")).constData(),
                                IN_OPEN | IN_MODIFY | IN_MOVED_TO | IN_CREATE),
              0);
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(store.OpenKey("USB"));
        EXPECT_TRUE(store.ReadValue("DspMcu", "Language", value));
        EXPECT_FALSE(store.ReadValue("DspMcu", "Name", value));
        EXPECT_TRUE(store.WriteValue("DspMcu", "Language", "English"));
        EXPECT_TRUE(store.CreateKey("USB"));
        EXPECT_FALSE(store.DeleteValue("DspMcu", "Name"));
        EXPECT_FALSE(store.DeleteKey("PC_File"));
        EXPECT_TRUE(store.CreateKey("Line_Set"));
        EXPECT_TRUE(store.DeleteKey("Line_Set")) << "an empty key";
    }
    char events[4096];
    const ssize_t got = read(watch, events, sizeof events);
    close(watch);
    EXPECT_EQ(got, -1) << "the settings folder saw file events";

    PutFile("[DspMcu]\nLanguage=Chinese\nName=x\n");
    ASSERT_TRUE(store.ReadValue("DspMcu", "Language", value));
    EXPECT_EQ(value, "Chinese") << "another copy's change is taken in";
    EXPECT_FALSE(store.OpenKey("USB")) << "another copy deleted the key";
}

// Held writes (start-up's): the calls see the changes at once, the file gets them all in one
// rewrite when the hold ends, and is left alone until then.
TEST_F(SettingsStoreQtTest, HeldChangesReachTheFileInOneRewrite)
{
    QDir().mkpath(m_config.filePath("VYJ-W58T"));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // A write makes the file anew or renames a new one over it.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(m_config.filePath("VYJ-W58T")).constData(),
                                IN_CREATE | IN_MOVED_TO),
              0);
    CSettingsStoreQt store;
    store.HoldWrites();
    ASSERT_TRUE(store.CreateKey("DspMcu"));
    ASSERT_TRUE(store.CreateKey("Line_Set"));
    EXPECT_TRUE(store.WriteValue("DspMcu", "Language", "English"));
    EXPECT_TRUE(store.WriteValue("DspMcu", "Name", "update.hex"));
    EXPECT_TRUE(store.WriteValue("Line_Set", "Line", "3"));
    std::string value;
    EXPECT_TRUE(store.ReadValue("DspMcu", "Name", value));
    EXPECT_EQ(value, "update.hex");
    EXPECT_FALSE(QFile::exists(SettingsPath())) << "written while held";

    EXPECT_TRUE(store.WriteHeld());
    const int rewrites = Rewrites(watch, "VYJ-W58T.ini");
    close(watch);
    EXPECT_EQ(rewrites, 1);
    EXPECT_EQ(FileValue("DspMcu/Language"), QVariant("English"));
    EXPECT_EQ(FileValue("DspMcu/Name"), QVariant("update.hex"));
    EXPECT_EQ(FileValue("Line_Set/Line"), QVariant("3"));
    EXPECT_TRUE(store.WriteValue("Line_Set", "Line", "4"));
    EXPECT_EQ(FileValue("Line_Set/Line"), QVariant("4")) << "written at once after the hold";
}

// ---- Another copy's hold ----

// The settings folder held as another copy holds it while it writes: a lock of a second open of
// the folder, which the system tells apart from the store's as it tells processes apart.
class CHeldFolder
{
public:
    explicit CHeldFolder(const QString& folder)
    {
        QDir().mkpath(folder);
        m_nFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_nFd >= 0 && ::flock(m_nFd, LOCK_EX | LOCK_NB) != 0)
            LetGo();
    }
    ~CHeldFolder() { LetGo(); }
    CHeldFolder(const CHeldFolder&) = delete;
    CHeldFolder& operator=(const CHeldFolder&) = delete;

    bool IsHeld() const { return m_nFd >= 0; }
    void LetGo()
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
        m_nFd = -1;
    }

private:
    int m_nFd = -1;
};

// While another copy holds the folder no change waits for it: each call returns with its change
// read back at once and the file left as it was for the hold's length; once the hold is let go the
// changes reach the file in the order they were made, off the calling thread: the test makes no
// call of the store's after the let-go.
TEST_F(SettingsStoreQtTest, ChangesMadeDuringAnotherCopysHoldReachTheFileInOrderOnceItEnds)
{
    PutFile("[DspMcu]\nLanguage=English\n");
    const QByteArray before = FileText();
    CSettingsStoreQt store;
    ASSERT_TRUE(store.OpenKey("DspMcu"));
    CHeldFolder other(m_config.filePath("VYJ-W58T"));
    ASSERT_TRUE(other.IsHeld());

    EXPECT_TRUE(store.WriteValue("DspMcu", "Path", "/first"));
    EXPECT_TRUE(store.WriteValue("DspMcu", "Language", "Chinese"));
    EXPECT_TRUE(store.WriteValue("DspMcu", "Path", "/second"));
    EXPECT_TRUE(store.DeleteValue("DspMcu", "Language"));
    std::string value;
    EXPECT_TRUE(store.ReadValue("DspMcu", "Path", value));
    EXPECT_EQ(value, "/second");
    EXPECT_FALSE(store.ReadValue("DspMcu", "Language", value));
    EXPECT_EQ(FileText().toStdString(), before.toStdString()) << "written while another copy holds the folder";

    other.LetGo();
    ASSERT_TRUE(WaitFor([&] { return FileText() != before; }));
    EXPECT_EQ(FileValue("DspMcu/Path"), QVariant("/second")) << FileText().toStdString();
    EXPECT_FALSE(FileValue("DspMcu/Language").isValid()) << FileText().toStdString();
    EXPECT_EQ(LinesOnTheFile(), std::vector<std::string>{});
}

// Start-up's held writes are let go without waiting for another copy's hold either.
TEST_F(SettingsStoreQtTest, HeldChangesWaitForAnotherCopysHoldOffTheCallingThread)
{
    CSettingsStoreQt store;
    store.HoldWrites();
    ASSERT_TRUE(store.CreateKey("Line_Set"));
    EXPECT_TRUE(store.WriteValue("Line_Set", "Line", "3"));
    CHeldFolder other(m_config.filePath("VYJ-W58T"));
    ASSERT_TRUE(other.IsHeld());

    EXPECT_TRUE(store.WriteHeld());
    EXPECT_FALSE(QFile::exists(SettingsPath())) << "written while another copy holds the folder";
    other.LetGo();
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(SettingsPath()) && FileValue("Line_Set/Line") == QVariant("3"); }));
}

// The end of the run does not wait for a copy stopped while it held the folder beyond a short wait:
// what waits is written without the hold rather than lost.
TEST_F(SettingsStoreQtTest, TheEndWritesWhatWaitsWithoutAHoldThatLasts)
{
    CHeldFolder other(m_config.filePath("VYJ-W58T"));
    ASSERT_TRUE(other.IsHeld());
    CSettingsStoreQt store;
    ASSERT_TRUE(store.CreateKey("DspMcu"));
    EXPECT_TRUE(store.WriteValue("DspMcu", "Language", "Chinese"));
    EXPECT_FALSE(QFile::exists(SettingsPath())) << "written while another copy holds the folder";

    store.WriteBeforeTheEnd();
    EXPECT_EQ(FileValue("DspMcu/Language"), QVariant("Chinese"));
    EXPECT_TRUE(store.WriteValue("DspMcu", "Language", "English"));
    EXPECT_EQ(FileValue("DspMcu/Language"), QVariant("English")) << "written at once after the end";
}

// A write is judged by what reached the file, not by whether Qt's settings had anything left to
// write: a start that only drops a value, the event loop turning before the held writes go out,
// keeps its file.
TEST_F(SettingsStoreQtTest, AWriteThatFindsNothingLeftToWriteInQtsCopyIsNoFailure)
{
    PutFile("[DspMcu]\nLanguage=English\n\n[LeftOpen]\nUnit2=garbage\n");
    CSettingsStoreQt store;
    store.HoldWrites();
    EXPECT_TRUE(store.DeleteValue("LeftOpen", "Unit2"));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_TRUE(store.WriteHeld());
    EXPECT_FALSE(FileValue("LeftOpen/Unit2").isValid());
    EXPECT_TRUE(store.WriteValue("DspMcu", "Language", "Chinese"));
    EXPECT_EQ(FileValue("DspMcu/Language"), QVariant("Chinese"));
    EXPECT_EQ(LinesOnTheFile(), std::vector<std::string>{});
}

// ---- Values of any kind ----

// A group as another program may leave it: a list, a typed value, a name with a '/' (a group of
// its own to Qt's settings) or a '%' this store's escaping does not make, a name escaped as this
// store escapes it, and the marker of earlier versions, which is no value.
const QByteArray ForeignGroup = "[LeftOpen]\nUnit1=a\nlist=a, b\ntyped=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\a)\n"
                                "sub\\key=1\nodd%25=2\n%2525key=3\n%25key=\n\n[DspMcu]\nLanguage=English\n";
const std::vector<std::string> ForeignNames = {"%key", "Unit1", "list", "odd%", "sub/key", "typed"};

TEST_F(SettingsStoreQtTest, ValueNamesListValuesOfEveryKind)
{
    PutFile(ForeignGroup);
    CSettingsStoreQt store;
    std::vector<std::string> names;
    ASSERT_TRUE(store.ValueNames("LeftOpen", names));
    EXPECT_EQ(names, ForeignNames);
    std::string value;
    EXPECT_FALSE(store.ReadValue("LeftOpen", "list", value)) << "a list is no text";
    EXPECT_FALSE(store.ReadValue("LeftOpen", "typed", value)) << "a typed value is no text";
    EXPECT_FALSE(store.ValueNames("PC_File", names)) << "a missing key";
}

class ForeignValueTest : public SettingsStoreQtTest, public ::testing::WithParamInterface<std::string>
{
};

// Each name listed is removed by DeleteValue, in the file too, and the others stay.
TEST_P(ForeignValueTest, DeleteValueRemovesAListedValue)
{
    PutFile(ForeignGroup);
    CSettingsStoreQt store;
    ASSERT_TRUE(store.DeleteValue("LeftOpen", GetParam()));
    std::vector<std::string> expected = ForeignNames;
    expected.erase(std::find(expected.begin(), expected.end(), GetParam()));
    std::vector<std::string> names;
    ASSERT_TRUE(CSettingsStoreQt().ValueNames("LeftOpen", names));
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(store.DeleteValue("LeftOpen", GetParam())) << "removed already";
}

INSTANTIATE_TEST_SUITE_P(Names, ForeignValueTest, ::testing::ValuesIn(ForeignNames),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// ---- A file the program cannot use ----

// Opens a pipe's write end, and closes it, whenever a reader waits on it, so that a store that
// opened the pipe comes back rather than hang the test, and tells of it.
class CPipeRelease
{
public:
    explicit CPipeRelease(const QString& pipe)
        : m_path(QFile::encodeName(pipe)), m_thread([this] { Watch(); })
    {
    }
    ~CPipeRelease()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bDone = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    bool WasOpened() const { return m_bOpened; }

private:
    void Watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_done.wait_for(lock, std::chrono::milliseconds(WaitLimitMs / 60), [this] { return m_bDone; })) {
            struct stat info{};
            if (::lstat(m_path.constData(), &info) != 0 || !S_ISFIFO(info.st_mode))
                continue;
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_bOpened = true;
                ::close(fd);
            }
        }
    }

    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    std::atomic<bool> m_bOpened{false};
    std::thread m_thread;
};

struct UnusableCase
{
    const char* name;
    std::function<bool(const QString& path)> m_put; // puts the thing in the file's place
    const char* m_why;
};

const UnusableCase UnusableCases[] = {
    {"PipeInItsPlace", PutPipe, "is not a regular file"},
    {"FolderInItsPlace", PutFolder, "is not a regular file"},
    {"LinkToADevice", [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); },
     "is not a regular file"},
    {"FolderOnItsWayIsAFile",
     [](const QString& path) {
         QDir().rmdir(QFileInfo(path).absolutePath());
         QFile blocker(QFileInfo(path).absolutePath());
         return blocker.open(QIODevice::WriteOnly);
     },
     "cannot be reached (Not a directory)"},
};

class UnusableFileTest : public SettingsStoreQtTest, public ::testing::WithParamInterface<UnusableCase>
{
protected:
    void SetUp() override
    {
        SettingsStoreQtTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsPath()).absolutePath()));
    }

    // What stands in the file's place, to be found as it was.
    QByteArray Place() const
    {
        return WhatStandsAt(QFileInfo(SettingsPath()).exists() ? SettingsPath() : QFileInfo(SettingsPath()).absolutePath());
    }

    // The store goes on in memory: a key and a value are made and read back, the changes answered
    // as not written; the line that says so comes once.
    void ExpectKeptInMemory(CSettingsStoreQt& store)
    {
        EXPECT_TRUE(store.CreateKey("DspMcu"));
        EXPECT_FALSE(store.WriteValue("DspMcu", "Language", "Chinese"));
        EXPECT_FALSE(store.WriteValue("DspMcu", "Name", "fw.hex"));
        std::string value;
        EXPECT_TRUE(store.ReadValue("DspMcu", "Language", value));
        EXPECT_EQ(value, "Chinese");
        EXPECT_FALSE(store.DeleteValue("DspMcu", "Name"));
        EXPECT_FALSE(store.ReadValue("DspMcu", "Name", value));
        std::vector<std::string> names;
        EXPECT_TRUE(store.ValueNames("DspMcu", names));
        EXPECT_EQ(std::count(names.begin(), names.end(), "Language"), 1);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Name"), 0);
        EXPECT_TRUE(store.OpenKey("DspMcu"));
        EXPECT_FALSE(store.WriteHeld());
        ASSERT_EQ(LinesOnTheFile().size(), 1u);
        EXPECT_NE(LinesOnTheFile()[0].find(GetParam().m_why), std::string::npos) << LinesOnTheFile()[0];
        EXPECT_NE(LinesOnTheFile()[0].find("nothing of this run will be kept"), std::string::npos);
    }
};

// Found so at the start: the store starts empty, as on a first start, and never opens the thing.
TEST_P(UnusableFileTest, FoundAtTheStartGivesAStoreInMemory)
{
    ASSERT_TRUE(GetParam().m_put(SettingsPath()));
    const QByteArray before = Place();
    CPipeRelease release(SettingsPath());
    CSettingsStoreQt store;
    store.HoldWrites();
    EXPECT_FALSE(store.OpenKey("DspMcu"));
    ASSERT_NO_FATAL_FAILURE(ExpectKeptInMemory(store));
    EXPECT_FALSE(release.WasOpened()) << "the store opened the pipe";
    EXPECT_EQ(Place(), before);
}

// Put in the file's place while the store runs: the store keeps what it had read, and takes in
// nothing more.
TEST_P(UnusableFileTest, PutInItsPlaceLaterKeepsWhatWasRead)
{
    PutFile("[DspMcu]\nLanguage=English\nName=fw.hex\nPath=/tmp\n");
    CSettingsStoreQt store;
    std::string value;
    ASSERT_TRUE(store.ReadValue("DspMcu", "Path", value));
    ASSERT_TRUE(QFile::remove(SettingsPath()));
    ASSERT_TRUE(GetParam().m_put(SettingsPath()));
    const QByteArray before = Place();
    CPipeRelease release(SettingsPath());
    EXPECT_TRUE(store.ReadValue("DspMcu", "Path", value));
    EXPECT_EQ(value, "/tmp");
    ASSERT_NO_FATAL_FAILURE(ExpectKeptInMemory(store));
    EXPECT_FALSE(release.WasOpened()) << "the store opened the pipe";
    EXPECT_EQ(Place(), before);
}

INSTANTIATE_TEST_SUITE_P(Places, UnusableFileTest, ::testing::ValuesIn(UnusableCases), casenames::CaseName());

// The test thread without the right to write any file whatever its permission, for as long as it
// lives (a capability is a thread's own), so that a file's permission counts in a run as root too.
class CWithoutOverride
{
public:
    CWithoutOverride()
    {
        m_bSaved = syscall(SYS_capget, &m_header, m_saved) == 0;
        __user_cap_data_struct dropped[2] = {m_saved[0], m_saved[1]};
        dropped[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        if (m_bSaved)
            syscall(SYS_capset, &m_header, dropped);
    }
    ~CWithoutOverride()
    {
        if (m_bSaved)
            syscall(SYS_capset, &m_header, m_saved);
    }
    CWithoutOverride(const CWithoutOverride&) = delete;
    CWithoutOverride& operator=(const CWithoutOverride&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_bSaved = false;
};

// A file the user may read but not write: its values are read once, the store goes on in memory
// and says so once, and the file stays as it was. Held writes answer so too.
TEST_F(SettingsStoreQtTest, FileThatMayNotBeWrittenIsReadAndKeptAsItIs)
{
    const QByteArray text = "[DspMcu]\nLanguage=English\nName=fw.hex\n";
    PutFile(text);
    ASSERT_TRUE(QFile::setPermissions(SettingsPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    CWithoutOverride withoutOverride;
    CSettingsStoreQt store;
    store.HoldWrites();
    std::string value;
    ASSERT_TRUE(store.ReadValue("DspMcu", "Language", value));
    EXPECT_EQ(value, "English");
    EXPECT_EQ(LinesOnTheFile().size(), 1u) << "said at the first look, before any write";
    EXPECT_FALSE(store.WriteValue("DspMcu", "Language", "Chinese"));
    EXPECT_FALSE(store.WriteValue("DspMcu", "Name", "fw.hex")) << "as it stands, yet only in memory";
    ASSERT_TRUE(store.ReadValue("DspMcu", "Language", value));
    EXPECT_EQ(value, "Chinese");
    EXPECT_FALSE(store.WriteHeld());
    EXPECT_FALSE(store.DeleteValue("DspMcu", "Name"));
    EXPECT_EQ(FileText(), text);
    ASSERT_EQ(LinesOnTheFile().size(), 1u);
    EXPECT_NE(LinesOnTheFile()[0].find("may not be written"), std::string::npos) << LinesOnTheFile()[0];
}

// A folder that no longer takes the file's replacement: the write that fails answers FALSE, says
// so once, and is kept in memory with the writes after it.
TEST_F(SettingsStoreQtTest, FailedWriteGivesTheFileUpAndKeepsTheChange)
{
    PutFile("[DspMcu]\nLanguage=English\n");
    CSettingsStoreQt store;
    ASSERT_TRUE(store.WriteValue("DspMcu", "Name", "a.hex"));
    const QString folder = QFileInfo(SettingsPath()).absolutePath();
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        CWithoutOverride withoutOverride;
        EXPECT_FALSE(store.WriteValue("DspMcu", "Name", "b.hex"));
        EXPECT_FALSE(store.WriteValue("DspMcu", "Path", "/tmp"));
    }
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    std::string value;
    ASSERT_TRUE(store.ReadValue("DspMcu", "Name", value));
    EXPECT_EQ(value, "b.hex");
    EXPECT_FALSE(store.WriteValue("DspMcu", "Language", "Chinese")) << "the file stays given up";
    EXPECT_EQ(FileValue("DspMcu/Name"), QVariant("a.hex"));
    EXPECT_EQ(FileValue("DspMcu/Language"), QVariant("English"));
    EXPECT_EQ(LinesOnTheFile().size(), 1u);
}

// A missing file is a first start: nothing is said.
TEST_F(SettingsStoreQtTest, MissingFileIsNoFault)
{
    CSettingsStoreQt store;
    EXPECT_FALSE(store.OpenKey("DspMcu"));
    ASSERT_TRUE(store.CreateKey("DspMcu"));
    EXPECT_TRUE(store.WriteValue("DspMcu", "Language", "English"));
    EXPECT_EQ(LinesOnTheFile(), std::vector<std::string>{});
}

} // namespace
