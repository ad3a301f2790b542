// The private folders of the settings store's copies in the user's runtime folder. A copy killed
// before it removed its folder left it behind, and the next store made removes it: but only a
// folder of the user's own, unlocked, holding nothing but what a copy leaves there (its copies and
// what Qt's INI writer leaves beside them). Anything else in the runtime folder, a folder of the
// kind holding anything else, another user's, a running copy's, and whatever a link leads to stay
// as they are. Each test has a runtime folder of its own under the tests' temporary folder.

#include "platform/ui/SettingsStoreQt.h"
#include "tests/core/CaseNames.h"

#include "tests/gui/FileInPlace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using casenames::PrintTo;

constexpr char Kind[] = "vyj-w58t-settings-";
// A user other than the test's: nobody.
constexpr uid_t AnotherUser = 65534;

// A variable of the test process set for one test, and put back as it was: unset when it was.
class CEnvironmentValue
{
public:
    CEnvironmentValue(const char* name, const QString& value)
        : m_name(name), m_bWasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~CEnvironmentValue() { m_bWasSet ? qputenv(m_name, m_old) : qunsetenv(m_name); }
    CEnvironmentValue(const CEnvironmentValue&) = delete;
    CEnvironmentValue& operator=(const CEnvironmentValue&) = delete;

private:
    const char* m_name;
    bool m_bWasSet;
    QByteArray m_old;
};

// A folder of the test's own under the tests' temporary folder (TEST_TMPDIR, else the system's).
QString TempTemplate()
{
    return QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("private-folder-XXXXXX"));
}

bool MakeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// A socket left at path, as a program that bound it and ended leaves it.
bool MakeSocket(const QString& path)
{
    const int fd = BoundSocket(path);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// What a folder holds, a line each, every entry under it by its path there: a folder marked with
// '/', a link with what it names, anything neither a folder nor a regular file with '='.
std::string Listing(const QString& root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString line = QDir(root).relativeFilePath(path);
        struct stat info{};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            line += QStringLiteral(" (gone while looked at)");
        else if (S_ISLNK(info.st_mode))
            line += QStringLiteral(" -> ") + QDir(root).relativeFilePath(QFile::symLinkTarget(path));
        else if (S_ISDIR(info.st_mode))
            line += QLatin1Char('/');
        else if (!S_ISREG(info.st_mode))
            line += QLatin1Char('=');
        lines << line;
    }
    lines.sort();
    return lines.join(QLatin1Char('\n')).toStdString();
}

class PrivateFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid() && m_runtime.isValid() && m_elsewhere.isValid()) << qPrintable(TempTemplate());
    }

    // A folder in the runtime folder named as the kind's, holding the files named.
    QString MakeKindsFolder(const char* suffix, const QStringList& files = {}) const
    {
        const QString path = m_runtime.filePath(QString::fromLatin1(Kind) + QString::fromLatin1(suffix));
        EXPECT_TRUE(QDir().mkdir(path)) << qPrintable(path);
        for (const QString& file : files)
            EXPECT_TRUE(MakeFile(QDir(path).filePath(file))) << qPrintable(file);
        return path;
    }

    // The runtime folder and the folder outside it as they stand, one text.
    std::string Everything() const
    {
        return "runtime:\n" + Listing(m_runtime.path()) + "\nelsewhere:\n" + Listing(m_elsewhere.path());
    }

    // A copy starts, sweeping the runtime folder, and ends, removing its own folder.
    static void StartAndEndACopy() { const CSettingsStoreQt store; }

    const QTemporaryDir m_config{TempTemplate()};
    const QTemporaryDir m_runtime{TempTemplate()};
    // Where links out of the runtime folder lead.
    const QTemporaryDir m_elsewhere{TempTemplate()};
    const CEnvironmentValue m_configHome{"XDG_CONFIG_HOME", m_config.path()};
    const CEnvironmentValue m_runtimeHome{"XDG_RUNTIME_DIR", m_runtime.path()};
};

// A folder a copy killed left behind is removed at the next start, whatever the copy left in it
// while Qt's INI writer was at work (the new copy before its rename, the writer's lock, the lock
// taken to remove a stale one, and that one's own); nothing else in the runtime folder goes.
struct LeftBehindCase
{
    const char* name;
    QStringList m_files;
};

class LeftBehindTest : public PrivateFolderTest, public ::testing::WithParamInterface<LeftBehindCase>
{
};

TEST_P(LeftBehindTest, IsRemovedAtTheNextStart)
{
    ASSERT_TRUE(QDir(m_runtime.path()).mkdir(QStringLiteral("another-program")));
    ASSERT_TRUE(MakeFile(m_runtime.filePath(QStringLiteral("another-program/copy.ini"))));
    const std::string before = Everything();
    MakeKindsFolder("killed", GetParam().m_files);

    StartAndEndACopy();

    EXPECT_EQ(Everything(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Holding, LeftBehindTest,
    ::testing::Values(LeftBehindCase{"Nothing", {}}, LeftBehindCase{"TheCopy", {"copy.ini"}},
                      LeftBehindCase{"WhatQtsWriterLeaves",
                                     {"copy.ini", "copy.ini.AbCdEf", "copy.ini.lock", "copy.ini.lock.rmlock",
                                      "copy.ini.lock.rmlock.rmlock"}},
                      LeftBehindCase{"NumberedCopiesAndPrints",
                                     {"copy-2.ini", "copy-2.ini.zYxWvU", "copy-17.ini.lock", "print-0.ini",
                                      "print-13.ini.lock.rmlock", "print-13.ini.QwErTy"}}),
    casenames::CaseName());

// A folder of the kind holding anything a copy never leaves there is not a copy's: it stays as it
// is, with everything in it, and so does whatever a link in it leads to.
struct KeptCase
{
    const char* name;
    std::function<bool(const QDir& folder, const QDir& elsewhere)> m_plant;
};

class KeptFolderTest : public PrivateFolderTest, public ::testing::WithParamInterface<KeptCase>
{
};

TEST_P(KeptFolderTest, StaysAsItIs)
{
    const QDir folder(MakeKindsFolder("kept", {"copy.ini"}));
    ASSERT_TRUE(GetParam().m_plant(folder, QDir(m_elsewhere.path()))) << "could not be made in " << qPrintable(folder.path());
    const std::string before = Everything();

    StartAndEndACopy();

    EXPECT_EQ(Everything(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Holding, KeptFolderTest,
    ::testing::Values(
        KeptCase{"AFileOfTheUsers", [](const QDir& folder, const QDir&) { return MakeFile(folder.filePath("notes.txt")); }},
        KeptCase{"ASocketNamedAsACopy",
                 [](const QDir& folder, const QDir&) { return MakeSocket(folder.filePath("copy-1.ini")); }},
        KeptCase{"AFolderNamedAsACopy", [](const QDir& folder, const QDir&) { return folder.mkdir("copy-3.ini"); }},
        KeptCase{"ALinkNamedAsACopyToAFile",
                 [](const QDir& folder, const QDir& elsewhere) {
                     return MakeFile(elsewhere.filePath("copy-4.ini")) &&
                            QFile::link(elsewhere.filePath("copy-4.ini"), folder.filePath("copy-4.ini"));
                 }},
        KeptCase{"ALinkNamedAsACopyToAFolder",
                 [](const QDir& folder, const QDir& elsewhere) {
                     return elsewhere.mkdir("target") && MakeFile(elsewhere.filePath("target/copy.ini")) &&
                            QFile::link(elsewhere.filePath("target"), folder.filePath("copy-5.ini"));
                 }}),
    casenames::CaseName());

// Names close to a copy's that no copy and no Qt writer gives: the folder holding one stays.
struct CloseNameCase
{
    const char* name;
    const char* m_file;
};

class CloseNameTest : public PrivateFolderTest, public ::testing::WithParamInterface<CloseNameCase>
{
};

TEST_P(CloseNameTest, KeepsTheFolder)
{
    MakeKindsFolder("kept", {"copy.ini", QString::fromLatin1(GetParam().m_file)});
    const std::string before = Everything();

    StartAndEndACopy();

    EXPECT_EQ(Everything(), before);
}

INSTANTIATE_TEST_SUITE_P(Named, CloseNameTest,
                         ::testing::Values(CloseNameCase{"FiveLetters", "copy.ini.AbCdE"},
                                           CloseNameCase{"SevenLetters", "copy.ini.AbCdEfG"},
                                           CloseNameCase{"ADigitAmongTheLetters", "copy.ini.AbC1Ef"},
                                           CloseNameCase{"NoNumber", "copy-.ini"},
                                           CloseNameCase{"ALetterInTheNumber", "copy-1a.ini"},
                                           CloseNameCase{"PrintWithoutNumber", "print.ini"},
                                           CloseNameCase{"OtherCase", "Copy.ini"},
                                           CloseNameCase{"AnEditorsBackup", "copy.ini~"},
                                           CloseNameCase{"ALockOfTheUsers", "copy.ini.lock.bak"},
                                           CloseNameCase{"ALockOfNoCopy", "copy.lock"},
                                           CloseNameCase{"Hidden", ".copy.ini"}),
                         casenames::CaseName());

// A link under the kind's name is not followed: the folder it leads to keeps the copies in it.
TEST_F(PrivateFolderTest, LinkNamedAsTheKindIsNotFollowed)
{
    const QDir elsewhere(m_elsewhere.path());
    ASSERT_TRUE(elsewhere.mkdir(QStringLiteral("target")));
    for (const char* file : {"copy.ini", "copy.ini.lock"})
        ASSERT_TRUE(MakeFile(elsewhere.filePath(QStringLiteral("target/") + QLatin1String(file))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("target")),
                            m_runtime.filePath(QString::fromLatin1(Kind) + QStringLiteral("link"))));
    const std::string before = Everything();

    StartAndEndACopy();

    EXPECT_EQ(Everything(), before);
}

// Another user's folder of the kind (in a runtime folder root's processes share, say) is not ours to
// remove, though root could. Only root can make one to try.
TEST_F(PrivateFolderTest, AnotherUsersFolderStays)
{
    const QString folder = MakeKindsFolder("another-user", {"copy.ini"});
    if (::chown(QFile::encodeName(folder).constData(), AnotherUser, AnotherUser) != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const std::string before = Everything();

    StartAndEndACopy();

    EXPECT_EQ(Everything(), before);
}

// The store's own folder, while it runs, and the folder of a copy still running (it holds its
// folder's lock), another store's of this process included, stay; a folder a copy killed left
// goes at the next start, and each store's own goes with it.
TEST_F(PrivateFolderTest, PrivateFoldersOfCopiesGoneAreRemovedAtTheNextStart)
{
    const QDir folder(m_runtime.path());
    const QString killed = MakeKindsFolder("killed", {"copy.ini"});
    const QString running = MakeKindsFolder("running");
    ASSERT_TRUE(folder.mkdir(QStringLiteral("another-program")));
    const int runningFd = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(runningFd, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);

    // The stores' own folders are named by the system: shown as one name.
    const QStringList planted = {QStringLiteral("another-program"), QFileInfo(killed).fileName(), QFileInfo(running).fileName()};
    const auto names = [&folder, &planted] {
        QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (QString& name : names)
            if (!planted.contains(name))
                name = QString::fromLatin1(Kind) + QStringLiteral("<a store's own>");
        names.sort();
        return names.join(QLatin1Char(' ')).toStdString();
    };
    std::string whileTheyRun;
    {
        CSettingsStoreQt store;
        EXPECT_TRUE(store.CreateKey("DspMcu"));
        EXPECT_TRUE(store.WriteValue("DspMcu", "Language", "English"));
        const CSettingsStoreQt another;
        whileTheyRun = names();
    }
    const std::string after = names();
    ::close(runningFd);

    EXPECT_EQ(whileTheyRun, "another-program vyj-w58t-settings-<a store's own> vyj-w58t-settings-<a store's own> "
                            "vyj-w58t-settings-running");
    EXPECT_EQ(after, "another-program vyj-w58t-settings-running");
}

} // namespace
