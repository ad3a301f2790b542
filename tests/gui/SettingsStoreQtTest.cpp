// The settings file: keys that exist from creation to deletion even without values, value names
// and values of any shape, several copies sharing one file, and the file kept where the
// environment's configuration folder says, with nothing else written.

#include "platform/ui/SettingsStoreQt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

class SettingsStoreQtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    QStringList FilesUnderConfig() const
    {
        QStringList files;
        QDirIterator it(m_config.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(m_config.path()).relativeFilePath(it.next());
        return files;
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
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

TEST_F(SettingsStoreQtTest, KeyExistsFromCreationToDeletionEvenWhenEmpty)
{
    CSettingsStoreQt store;
    std::string value;
    EXPECT_FALSE(store.OpenKey("USB"));
    EXPECT_FALSE(store.ReadValue("USB", "x", value));
    EXPECT_FALSE(store.WriteValue("USB", "x", "1")) << "writing needs the key";
    ASSERT_TRUE(store.CreateKey("USB"));
    EXPECT_TRUE(store.CreateKey("USB")) << "creating an existing key opens it";
    EXPECT_TRUE(CSettingsStoreQt().OpenKey("USB")) << "an empty key survives in the file";
    EXPECT_FALSE(store.ReadValue("USB", "x", value));
    EXPECT_FALSE(store.DeleteValue("USB", "x"));
    ASSERT_TRUE(store.WriteValue("USB", "x", "1"));
    ASSERT_TRUE(store.DeleteKey("USB"));
    EXPECT_FALSE(store.OpenKey("USB"));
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

// Several running copies: each call first takes in what the others wrote.
TEST_F(SettingsStoreQtTest, CopiesSeeEachOthersChanges)
{
    CSettingsStoreQt first;
    CSettingsStoreQt second;
    std::string value;
    ASSERT_TRUE(first.CreateKey("USB"));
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

// A configuration folder that cannot hold the file: every call fails, none crashes.
TEST_F(SettingsStoreQtTest, UnreachableFileFailsEveryCall)
{
    QFile blocker(m_config.filePath("VYJ-W58T"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CSettingsStoreQt store;
    std::string value;
    EXPECT_FALSE(store.CreateKey("USB"));
    EXPECT_FALSE(store.OpenKey("USB"));
    EXPECT_FALSE(store.WriteValue("USB", "x", "1"));
    EXPECT_FALSE(store.ReadValue("USB", "x", value));
}

} // namespace
