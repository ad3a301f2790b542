// The main view's start-up and its settings: the one automatic-connection message 300 ms after
// the form is built, and the folders, firmware file, language and line setting kept in the
// settings file, on a first start and after the file was edited or folders were deleted.

#include "app/GlobalsWindows.h"
#include "app/TRN470Doc.h"
#include "app/TRN470View.h"
#include "link/DeviceLink.h"
#include "model/DefaultData.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "tests/doubles/HidFakeBackend.h"
#include "platform/Messages.h"
#include "platform/ui/SettingsStoreQt.h"
#include "tests/core/CaseNames.h"
#include "tests/devicesim/SimPingScript.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/PostedSettle.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>

namespace {

using casenames::PrintTo;

// Counts the automatic-connection messages the view receives.
class CCountingView : public CTRN470View
{
public:
    using CTRN470View::CTRN470View;
    int m_nAutoConnects = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_AUTO_CONNECT)
            ++m_nAutoConnects;
        return CTRN470View::WindowProc(message, wParam, lParam);
    }
};

// A view on its own home, configuration and state folders; the documents folder exists.
class TRN470ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR"})
            m_oldEnv.emplace_back(name, qgetenv(name));
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("XDG_STATE_HOME", m_home.filePath("state").toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
        ASSERT_TRUE(QDir(m_home.path()).mkpath("Documents"));
        m_documents = m_home.filePath("Documents").toStdString();
        InitDefaultData();
        LanguageName.clear();
        FirmwareFilePath.clear();
        UiChinese = 0;
        LineSetting = 1;
        m_pDocument = std::make_unique<CTRN470Doc>();
        m_pSettings = std::make_unique<CSettingsStoreQt>();
    }

    void TearDown() override
    {
        m_pView.reset();
        for (const auto& [name, value] : m_oldEnv)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

    // Its start-up connect finds no device on the network: the pings go unanswered.
    CCountingView& StartView()
    {
        m_pView = std::make_unique<CCountingView>(*m_pDocument, m_hid, *m_pSettings);
        m_pView->Link().m_netSocket.SetPingTool(m_silentPing.Tool());
        m_pView->Create(nullptr, 0, QRect(0, 0, 1228, 732), 0);
        m_pView->OnInitialUpdate();
        return *m_pView;
    }

    std::string Stored(const char* key, const char* name)
    {
        std::string value;
        return m_pSettings->ReadValue(key, name, value) ? value : "<missing>";
    }

    void Store(const char* key, const char* name, const std::string& value)
    {
        m_pSettings->CreateKey(key);
        ASSERT_TRUE(m_pSettings->WriteValue(key, name, value));
    }

    std::string MakeFolder(const char* name)
    {
        EXPECT_TRUE(QDir(m_home.path()).mkpath(name));
        return m_home.filePath(name).toStdString();
    }

    QTemporaryDir m_home;
    std::vector<std::pair<const char*, QByteArray>> m_oldEnv;
    std::string m_documents;
    CHidFakeBackend m_hid;
    CSimPingScript m_silentPing{"no answer"};
    std::unique_ptr<CTRN470Doc> m_pDocument;
    std::unique_ptr<CSettingsStoreQt> m_pSettings;
    std::unique_ptr<CCountingView> m_pView;
};

TEST_F(TRN470ViewTest, StartupTimerPostsAutoConnectExactlyOnce)
{
    QElapsedTimer clock;
    clock.start();
    CCountingView& view = StartView();
    EXPECT_EQ(view.m_nAutoConnects, 0) << "nothing before the event loop turns";
    ASSERT_TRUE(PumpUntil([&view] { return view.m_nAutoConnects > 0; }, WaitLimitMs));
    ASSERT_EQ(view.m_nAutoConnects, 1);
    EXPECT_GE(clock.elapsed(), 290);
    // Nothing more comes: a timer of the test's own, due well after the start-up timer would go
    // off again, goes off after it (the loop hands out overdue timers in the order they fell
    // due), and what that one would have posted is handled before the count is read.
    bool later = false;
    QTimer::singleShot(3 * CTRN470View::AutoConnectDelayMs, [&later] { later = true; });
    ASSERT_TRUE(PumpUntil([&later] { return later; }, WaitLimitMs));
    ASSERT_TRUE(CPostedSettle::Wait());
    EXPECT_EQ(view.m_nAutoConnects, 1);
}

TEST_F(TRN470ViewTest, StartupSetsTheSharedPointersAndClearsThemAtTheEnd)
{
    CCountingView& view = StartView();
    EXPECT_EQ(MainViewPtr, &view);
    EXPECT_EQ(TransportViewPtr, static_cast<CMsgTarget*>(&view));
    EXPECT_EQ(view.Data(), &m_pDocument->Data()) << "the view shows the document's model";
    m_pView.reset();
    EXPECT_EQ(MainViewPtr, nullptr);
    EXPECT_EQ(TransportViewPtr, nullptr);
}

// First start with no settings at all, in each locale language.
TEST_F(TRN470ViewTest, FirstStartCreatesEveryKeyWithItsDefaults)
{
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        for (const char* key : {RegKeyPcFile, RegKeyDspMcu, RegKeyLineSet, RegKeyUsb})
            m_pSettings->DeleteKey(key);
        LanguageName.clear();
        UiChinese = chinese;
        StartView();
        for (const char* name : {RegValueFilePath, RegValueAllFilePath, RegValueMapPath, RegValueHex})
            EXPECT_EQ(Stored(RegKeyPcFile, name), m_documents) << name;
        EXPECT_EQ(Stored(RegKeyDspMcu, RegValueName), "");
        EXPECT_EQ(Stored(RegKeyDspMcu, RegValuePath), m_documents);
        EXPECT_EQ(Stored(RegKeyDspMcu, RegValueLanguage), chinese ? "Chinese" : "English");
        EXPECT_EQ(Stored(RegKeyLineSet, RegValueLineSet), "1");
        EXPECT_TRUE(m_pSettings->OpenKey(RegKeyUsb));
        EXPECT_EQ(UiChinese, chinese);
        m_pView.reset();
    }
    // Only the settings file was written; the documents folder is the one the test made.
    QStringList files;
    QDirIterator it(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(m_home.path()).relativeFilePath(it.next());
    EXPECT_EQ(files, QStringList{"config/VYJ-W58T/VYJ-W58T.ini"});
}

struct LanguageCase
{
    const char* name;
    std::string m_stored;
    int m_localeChinese;
    int m_expectChinese;
    std::string m_expectStored;
};

class TRN470ViewLanguageTest : public TRN470ViewTest, public ::testing::WithParamInterface<LanguageCase>
{
};

// Only exactly "Chinese" gives the Chinese form; an empty or over-long value counts as none and
// the locale's choice is stored in its place.
TEST_P(TRN470ViewLanguageTest, StoredLanguageDecides)
{
    const LanguageCase& c = GetParam();
    Store(RegKeyDspMcu, RegValueLanguage, c.m_stored);
    UiChinese = c.m_localeChinese;
    StartView();
    EXPECT_EQ(UiChinese, c.m_expectChinese);
    EXPECT_EQ(Stored(RegKeyDspMcu, RegValueLanguage), c.m_expectStored);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TRN470ViewLanguageTest,
    ::testing::Values(LanguageCase{"ChineseInEnglishLocale", "Chinese", 0, 1, "Chinese"},
                      LanguageCase{"EnglishInChineseLocale", "English", 1, 0, "English"},
                      LanguageCase{"LowerCase", "chinese", 1, 0, "chinese"},
                      LanguageCase{"TrailingSpace", "Chinese ", 1, 0, "Chinese "},
                      LanguageCase{"OtherText", "Deutsch", 1, 0, "Deutsch"},
                      LanguageCase{"EmptyTakesChineseLocale", "", 1, 1, "Chinese"},
                      LanguageCase{"EmptyTakesOtherLocale", "", 0, 0, "English"},
                      LanguageCase{"NineCharactersFit", "Chinese12", 1, 0, "Chinese12"},
                      LanguageCase{"OverLongCountsAsNone", "Chinese123", 1, 1, "Chinese"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// A single-preset folder that was deleted, is over-long or was never stored goes back to the
// documents folder, in memory and in the file; an existing one is kept.
TEST_F(TRN470ViewTest, LastFolderFallsBackToDocuments)
{
    const std::string kept = MakeFolder("presets");
    const std::string gone = MakeFolder("gone");
    ASSERT_TRUE(QDir(QString::fromStdString(gone)).removeRecursively());
    std::string overLong = kept;
    while (overLong.size() + 1 <= size_t(RegPcFileValueLen))
        overLong += "/" + std::string(50, 'x');
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(overLong)));
    CCountingView& view = StartView();
    struct
    {
        const char* name;
        std::string stored; // empty: the value is removed
        std::string expected;
    } cases[] = {{"existing", kept, kept}, {"deleted", gone, m_documents}, {"over-long", overLong, m_documents},
                 {"a file", QDir(m_home.path()).filePath("config/VYJ-W58T/VYJ-W58T.ini").toStdString(), m_documents},
                 {"missing", "", m_documents}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored.empty())
            m_pSettings->DeleteValue(RegKeyPcFile, RegValueFilePath);
        else
            Store(RegKeyPcFile, RegValueFilePath, c.stored);
        view.Settings().LoadLastFolder(CProgramSettings::FolderPreset);
        EXPECT_EQ(view.Settings().m_szLastFolder[CProgramSettings::SlotPreset], c.expected);
        EXPECT_EQ(Stored(RegKeyPcFile, RegValueFilePath), c.expected);
    }
    Store(RegKeyPcFile, RegValueAllFilePath, gone);
    view.Settings().LoadLastFolder(CProgramSettings::FolderAllPresets);
    EXPECT_EQ(view.Settings().m_szLastFolder[CProgramSettings::SlotAllPresets], m_documents);
    EXPECT_EQ(Stored(RegKeyPcFile, RegValueAllFilePath), m_documents);
}

TEST_F(TRN470ViewTest, SavingAFolderStoresItsBuffer)
{
    CCountingView& view = StartView();
    view.Settings().m_szLastFolder[CProgramSettings::SlotAllPresets] = MakeFolder("all");
    view.Settings().SaveLastFolder(CProgramSettings::FolderAllPresets);
    EXPECT_EQ(Stored(RegKeyPcFile, RegValueAllFilePath), view.Settings().m_szLastFolder[CProgramSettings::SlotAllPresets]);
    EXPECT_EQ(Stored(RegKeyPcFile, RegValueFilePath), m_documents) << "the other kind is untouched";
}

// A settings file that cannot be written (a folder in its place) keeps the settings for the run: a
// folder saved is the one the next dialog starts in, not the documents folder.
TEST_F(TRN470ViewTest, SavingAFolderKeepsItForTheRunWhenTheFileCannotBeWritten)
{
    ASSERT_TRUE(QDir(m_home.path()).mkpath("config/VYJ-W58T/VYJ-W58T.ini"));
    m_pSettings = std::make_unique<CSettingsStoreQt>();
    CCountingView& view = StartView();
    const std::string chosen = MakeFolder("presets");
    view.Settings().m_szLastFolder[CProgramSettings::SlotPreset] = chosen;
    view.Settings().SaveLastFolder(CProgramSettings::FolderPreset);
    EXPECT_EQ(view.Settings().m_szLastFolder[CProgramSettings::SlotPreset], chosen);
    view.Settings().LoadLastFolder(CProgramSettings::FolderPreset);
    EXPECT_EQ(view.Settings().m_szLastFolder[CProgramSettings::SlotPreset], chosen);
}

// Deleting only "PC_File" between runs resets the firmware folder for that run as well; the
// firmware file's name survives.
TEST_F(TRN470ViewTest, MissingPcFileResetsTheFirmwareFolderToo)
{
    const std::string firmware = MakeFolder("firmware");
    Store(RegKeyDspMcu, RegValuePath, firmware);
    Store(RegKeyDspMcu, RegValueName, firmware + "/update.bin");
    Store(RegKeyDspMcu, RegValueLanguage, "English");
    CCountingView& view = StartView();
    EXPECT_EQ(view.Settings().m_szLastFolder[CProgramSettings::SlotFirmware], m_documents);
    EXPECT_EQ(FirmwareFilePath, firmware + "/update.bin");
}

TEST_F(TRN470ViewTest, FirmwareSettingsOfDeletedFolderOrOverLongName)
{
    const std::string firmware = MakeFolder("firmware");
    Store(RegKeyDspMcu, RegValueLanguage, "English");
    CCountingView& view = StartView();

    Store(RegKeyDspMcu, RegValuePath, firmware);
    Store(RegKeyDspMcu, RegValueName, std::string(299, 'n'));
    view.Settings().LoadDspMcuSettings();
    EXPECT_EQ(view.Settings().m_szLastFolder[CProgramSettings::SlotFirmware], firmware);
    EXPECT_EQ(FirmwareFilePath, std::string(299, 'n')) << "299 bytes and the zero fit the 300-byte buffer";

    ASSERT_TRUE(QDir(QString::fromStdString(firmware)).removeRecursively());
    Store(RegKeyDspMcu, RegValueName, std::string(300, 'n'));
    view.Settings().LoadDspMcuSettings();
    EXPECT_EQ(view.Settings().m_szLastFolder[CProgramSettings::SlotFirmware], m_documents);
    EXPECT_EQ(Stored(RegKeyDspMcu, RegValuePath), firmware) << "the firmware folder is not written back";
    EXPECT_EQ(FirmwareFilePath, "") << "an over-long name counts as none";
}

// Saving the firmware settings needs the key; it is not created here.
TEST_F(TRN470ViewTest, SavingFirmwareSettingsWithoutTheKeyWritesNothing)
{
    CCountingView& view = StartView();
    ASSERT_TRUE(m_pSettings->DeleteKey(RegKeyDspMcu));
    FirmwareFilePath = "/somewhere/update.bin";
    view.Settings().SaveDspMcuSettings();
    EXPECT_FALSE(m_pSettings->OpenKey(RegKeyDspMcu));
}

TEST_F(TRN470ViewTest, LineSettingReadsTheLeadingNumber)
{
    CCountingView& view = StartView();
    struct
    {
        std::string stored; // "-": the value is removed, the key kept
        int expected;
    } cases[] = {{"7", 7}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-5", -5}, {"999999999", 999999999},
                 {"9999999999", 0}, {"-", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        LineSetting = 1;
        if (c.stored == "-")
            m_pSettings->DeleteValue(RegKeyLineSet, RegValueLineSet);
        else
            Store(RegKeyLineSet, RegValueLineSet, c.stored);
        view.Settings().LoadLineSet();
        EXPECT_EQ(LineSetting, c.expected);
    }
}

} // namespace

namespace {

// The view stops its worker before it goes: the worker, idling without a link, must be gone by
// the time the view is (the sanitizer build sees any later use of the view).
TEST_F(TRN470ViewTest, DestroyingTheViewEndsItsWorker)
{
    CCountingView& view = StartView();
    InterfaceType = 0;
    ASSERT_TRUE(view.Link().StartTransfer(FALSE));
    ASSERT_TRUE(PumpUntil([&view] { return view.Link().IsIoRunning() != 0; }, WaitLimitMs));
    ASSERT_TRUE(view.Link().HasIoThread());
    m_pView.reset();
    UsbOpen = 0;
    EXPECT_EQ(MainViewPtr, nullptr);
}

} // namespace
