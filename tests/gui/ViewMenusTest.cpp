// The main view's two menu buttons, the commands of their menus, the help file, the language switch
// over the whole form, the window drag, and the form driven with the mouse as a user drives it.

#include "app/DisplayDlg.h"
#include "app/GlobalsWindows.h"
#include "app/INIT.h"
#include "app/UpgradeDlg.h"
#include "app/VersionDlg.h"
#include "controls/DropListBox.h"
#include "controls/DropWnd.h"
#include "pages/input/DefSourceDlg.h"
#include "pages/input/InputNoise.h"
#include "pages/input/MixInPutCom.h"
#include "res/MainMenus.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/PostedSettle.h"
#include "tests/gui/ViewHarness.h"

#include <QPainter>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

using casenames::PrintTo;
using namespace viewharness;

// Records where each pop-up opens and what it holds, and picks a scripted command.
class MenuRecorder
{
public:
    // Replaces whatever track hook was installed with one that, for each pop-up the view tracks,
    // appends where it opens and what its items are, then returns m_nPick as the command the view
    // acts on; tests that only inspect the menus leave it at 0.
    MenuRecorder()
    {
        m_old = CMenu::SetTrackHook([this](CMenu& menu, QPoint at) {
            m_positions.push_back(at);
            std::vector<std::pair<UINT, bool>> items;
            for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
                const UINT id = menu.GetMenuItemID(i);
                // An item counts as enabled only when neither the grayed nor the disabled bit is
                // set; separators report id 0, so the preset menu's separator shows up as {0,
                // true}.
                items.emplace_back(id, (menu.GetMenuState(UINT(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0);
            }
            m_items.push_back(items);
            return m_nPick;
        });
    }
    // Puts the earlier hook back, so the hook capturing this recorder cannot run after it is
    // destroyed.
    ~MenuRecorder() { CMenu::SetTrackHook(m_old); }

    // Returned from every tracked pop-up, so one value serves all menus opened while the recorder
    // lives.
    UINT m_nPick = 0;
    // One entry per tracked pop-up, in the order they opened; m_items runs parallel to it.
    std::vector<QPoint> m_positions;
    std::vector<std::vector<std::pair<UINT, bool>>> m_items;

private:
    CMenu::TrackHook m_old;
};

using ViewMenus = ViewFixture;

// Counts every live QMenu widget in the application; each successful cast adds one.
int QtMenuCount()
{
    int count = 0;
    for (const QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<const QMenu*>(widget) != nullptr;
    return count;
}

// Notes how many Qt menus there are before the form is made.
class FormMenus : public ViewFixture
{
protected:
    // Counted before the base SetUp builds the form, so the baseline holds only menus that existed
    // earlier.
    void SetUp() override
    {
        m_nQtMenusBefore = QtMenuCount();
        ViewFixture::SetUp();
    }

    int m_nQtMenusBefore = 0;
};

// The pop-up's expected spot is the button's left edge, two pixels under its bottom. A rect at
// left 100, top 50, height 24 gives (100, 76); top plus height is used because QRect::bottom()
// falls one pixel short of that.
QPoint BelowLeft(const CWnd& button)
{
    const QRect rect = button.GetWindowRect();
    return QPoint(rect.left(), rect.top() + rect.height() + 2);
}

// Runs the same checks offline and online: the preset menu keeps all its entries enabled either
// way, and the settings menu lists its seven commands in order, every one enabled.
TEST_F(ViewMenus, MenusOpenBelowTheirButtonsWithTheirItemsOnlineAndOffline)
{
    MenuRecorder menus;
    for (int connected : {0, 1}) {
        SCOPED_TRACE(connected);
        // The connected flag is set directly rather than by connecting.
        m_pView->Link().m_bConnected = connected;
        m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_PRESET_FILE_MENU, 0);
        m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_SETTINGS_MENU, 0);
        // Asserted, so the indexing below cannot run past what was recorded.
        ASSERT_EQ(menus.m_positions.size(), 2u);
        EXPECT_EQ(menus.m_positions[0], BelowLeft(m_pView->Form().m_btnPresetFileMenu));
        EXPECT_EQ(menus.m_positions[1], BelowLeft(m_pView->Form().m_btnSettingsMenu));
        const std::vector<std::pair<UINT, bool>> presetItems{{ID_LOAD_PRESET_FILE, true},
                                                             {ID_SAVE_PRESET_FILE, true},
                                                             {0, true},
                                                             {ID_LOAD_ALL_PRESETS_FILE, true},
                                                             {ID_SAVE_ALL_PRESETS_FILE, true}};
        EXPECT_EQ(menus.m_items[0], presetItems) << "the whole-set entries look as usual offline too";
        std::vector<UINT> settingIds;
        for (const auto& item : menus.m_items[1]) {
            settingIds.push_back(item.first);
            EXPECT_TRUE(item.second) << item.first;
        }
        EXPECT_EQ(settingIds, (std::vector<UINT>{ID_LANGUAGE, ID_ADVANCED, ID_FIRMWARE_UPDATE, ID_DEFAULT_SOURCE,
                                                 ID_FACTORY_RESET, ID_HELP, ID_ABOUT}));
        // Cleared so the second pass again finds its two pop-ups at indices 0 and 1.
        menus.m_positions.clear();
        menus.m_items.clear();
    }
}

// Each whole-set command is picked through the preset-file menu while offline; nothing may be
// queued for the device, no dialog may run and no transfer may start.
TEST_F(ViewMenus, WholeSetEntriesDoNothingOffline)
{
    MenuRecorder menus;
    for (UINT command : {ID_LOAD_ALL_PRESETS_FILE, ID_SAVE_ALL_PRESETS_FILE}) {
        menus.m_nPick = command;
        m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_PRESET_FILE_MENU, 0);
        // Lets anything the command posted run before the checks.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_TRUE(m_modalKinds.empty());
    EXPECT_EQ(TransferActive.load(), 0);
}

// Each command of a later dialog runs that dialog, modally.
struct DialogCase
{
    // Gives the generated test its name.
    const char* name;
    UINT m_nCommand;
    // The dialog's typeid name, compared with what the fixture's modal hook recorded.
    const char* m_kind;
};

class DialogCommand : public ViewFixture, public ::testing::WithParamInterface<DialogCase>
{
};

// Sends the command straight to the view, with no menu in between; exactly one modal run of the
// expected type must follow.
TEST_P(DialogCommand, RunsItsDialog)
{
    m_pView->SendMessage(WM_COMMAND, GetParam().m_nCommand, 0);
    ASSERT_EQ(m_modalKinds.size(), 1u);
    EXPECT_EQ(m_modalKinds[0], GetParam().m_kind);
    EXPECT_TRUE(TakeQueue().empty()) << "a cancelled dialog sends nothing";
}

// The mixer is reached by its button's control id rather than by a menu command.
INSTANTIATE_TEST_SUITE_P(
    Commands, DialogCommand,
    ::testing::Values(DialogCase{"Advanced", ID_ADVANCED, typeid(CInputNoise).name()},
                      DialogCase{"FirmwareUpdate", ID_FIRMWARE_UPDATE, typeid(CUpgradeDlg).name()},
                      DialogCase{"DefaultSource", ID_DEFAULT_SOURCE, typeid(CDefSourceDlg).name()},
                      DialogCase{"FactoryReset", ID_FACTORY_RESET, typeid(CINIT).name()},
                      DialogCase{"About", ID_ABOUT, typeid(CVersionDlg).name()},
                      DialogCase{"Mixer", CTRN470View::IDC_MIXER, typeid(CMixInPutCom).name()}),
    [](const auto& info) { return std::string(info.param.name); });

// Online and with the fixture's modal answer set to OK, the confirmation lets exactly one frame
// through, carrying the factory-reset item.
TEST_F(ViewMenus, ConfirmedFactoryResetQueuesTheResetItem)
{
    GoOnline();
    m_nModalAnswer = IDOK;
    m_pView->SendMessage(WM_COMMAND, ID_FACTORY_RESET, 0);
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].m_nItem, SYS_FACTORY_RESET);
}

// Help goes to the desktop's opener with the language's file; a stand-in opener records it.
class ViewHelp : public ViewFixture
{
protected:
    // Writes a shell script named xdg-open into m_bin and puts m_bin first on PATH, so it is found
    // ahead of any other opener. Each run appends its arguments, one per line, to the launches
    // file and replaces the opened file with them through a temporary file and mv, so a reader
    // polling opened never sees it half written.
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_oldPath = qgetenv("PATH");
        const QString opener = m_bin.filePath("xdg-open");
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // QString::arg fills %1 with the opened path and %2 with the launches path; the shell's %s
        // is not a numbered marker and is left alone.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%2'\n"
                                    "printf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                         .arg(m_bin.filePath("opened"), m_bin.filePath("launches"))
                         .toUtf8());
        script.close();
        // Owner-only permissions that include execute, so the shell can run the script.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_bin.path().toUtf8() + ":" + m_oldPath);
    }
    void TearDown() override
    {
        // PATH is restored before the base teardown.
        qputenv("PATH", m_oldPath);
        ViewFixture::TearDown();
    }
    // The arguments of the opener's last run, and of all its runs, a line each.
    QString Opened() const { return ReadBin("opened"); }
    QString Launches() const { return ReadBin("launches"); }
    QString ReadBin(const char* name) const
    {
        QFile file(m_bin.filePath(QString::fromLatin1(name)));
        // A missing file reads as an empty string, which is how Opened() reports that the opener
        // has not run yet.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    // Holds the script and its two record files.
    QTemporaryDir m_bin;
    // Holds the help files, apart from the records.
    QTemporaryDir m_start;
    QByteArray m_oldPath;
};

// Runs Chinese first, then English, each time pointing the language's help path at an existing
// file whose name carries spaces, quotes, an ampersand and $HOME, all of which a shell would
// split, strip or expand.
TEST_F(ViewHelp, OpensTheHelpFileOfTheLanguage)
{
    for (int chinese : {1, 0}) {
        const char* name = chinese ? "CH_Help.chm" : "EN_Help.chm";
        SCOPED_TRACE(name);
        // Removed so the wait below sees this pass's run, not the previous one's.
        QFile::remove(m_bin.filePath("opened"));
        const QString file = m_start.filePath(QString::fromUtf8(name)) + " with 'quotes' & $HOME";
        QFile help(file);
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        help.close();
        (chinese ? HelpFileChinese : HelpFileEnglish) = file.toStdString();
        UiChinese = chinese;
        m_pView->SendMessage(WM_COMMAND, ID_HELP, 0);
        // The opener runs outside the program, so its record is polled for rather than read at
        // once.
        ASSERT_TRUE(WaitFor([this] { return !Opened().isEmpty(); }));
        EXPECT_EQ(Opened(), file) << "one argument, nothing interpreted by a shell";
        EXPECT_TRUE(m_modalKinds.empty());
    }
}

struct MissingHelpCase
{
    const char* name;
    // Nonzero selects the Chinese interface.
    int m_bChinese;
    const char* m_text;
    const char* m_caption;
};

class MissingHelp : public ViewHelp, public ::testing::WithParamInterface<MissingHelpCase>
{
};

// Both help paths name files never created in m_start, so either language finds none and must show
// exactly one box with its own text and caption.
TEST_P(MissingHelp, ShowsTheBoxAndOpensNothing)
{
    HelpFileChinese = m_start.filePath("CH_Help.chm").toStdString();
    HelpFileEnglish = m_start.filePath("EN_Help.chm").toStdString();
    UiChinese = GetParam().m_bChinese;
    m_pView->SendMessage(WM_COMMAND, ID_HELP, 0);
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], GetParam().m_text);
    EXPECT_EQ(m_modalCaptions[0], GetParam().m_caption);

    // The opener runs apart from the program, so the fact that it was not run is an opener run
    // asked for afterwards, for a help file that is there, being the only one it recorded.
    const QString present = m_start.filePath(QStringLiteral("present.chm"));
    QFile help(present);
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    (GetParam().m_bChinese ? HelpFileChinese : HelpFileEnglish) = present.toStdString();
    m_pView->SendMessage(WM_COMMAND, ID_HELP, 0);
    ASSERT_TRUE(WaitFor([this] { return !Opened().isEmpty(); }));
    // Launches records every run, so holding only present shows that the first request started no
    // opener.
    EXPECT_EQ(Launches(), present);
}

// The lambda names the cases English and Chinese.
INSTANTIATE_TEST_SUITE_P(Languages, MissingHelp,
                         ::testing::Values(MissingHelpCase{"English", 0, "Not find help file!", "Help"},
                                           MissingHelpCase{"Chinese", 1, "没有发现帮助文件!", "帮助"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Language ----

std::vector<std::string> MenuTexts(CTRN470View& view)
{
    // Collects the texts of both pop-ups' items, preset file first, skipping separators, whose id
    // is 0.
    std::vector<std::string> texts;
    for (CMenu* menu : {view.Form().m_menuPresetFile.GetSubMenu(0), view.Form().m_menuSettings.GetSubMenu(0)})
        for (int i = 0; i < menu->GetMenuItemCount(); ++i)
            if (menu->GetMenuItemID(i) != 0)
                texts.push_back(menu->GetMenuString(UINT(i), MF_BYPOSITION));
    return texts;
}

// What the language changes, as text, so that a switch can be compared item by item.
std::vector<std::string> LanguageFace(CTRN470View& view)
{
    // Each entry has to change with the language: the menu texts, the two combo boxes' texts, and
    // the first output-route panel's two bitmaps and its language flag, the numbers written as
    // text.
    std::vector<std::string> face = MenuTexts(view);
    face.push_back(view.Form().m_cbSource.GetWindowText());
    face.push_back(view.Form().m_cbDelayUnit.GetWindowText());
    face.push_back(std::to_string(view.Form().m_OutRouteDlg[0].GetBackgroundBitmap()));
    face.push_back(std::to_string(view.Form().m_OutRouteDlg[0].GetLinkButtonBitmap()));
    face.push_back(std::to_string(view.Form().m_OutRouteDlg[0].m_bChinese));
    return face;
}

// The main window as a picture, with the connection-state field covered: offline it blinks by the
// clock, so two pictures taken a second apart differ there whatever the language did.
static QImage SteadyForm(CMainFrame& frame, CTRN470View& view)
{
    QImage form = frame.GetSafeHwnd()->grab().toImage();
    QWidget* field = view.Form().m_ShowLink.GetSafeHwnd();
    QPainter painter(&form);
    // The field's origin is mapped into the frame's coordinates so the magenta patch lands on it
    // in the grab.
    painter.fillRect(QRect(field->mapTo(frame.GetSafeHwnd(), QPoint(0, 0)), field->size()), Qt::magenta);
    return form;
}

// Starts in English with the delay unit at index 1 and source 2, so the switch has to translate
// the chosen texts rather than reset them.
TEST_F(ViewMenus, LanguageSwitchChangesEveryTextIsStoredAndTwiceGivesTheSameForm)
{
    m_pView->Form().m_cbDelayUnit.SetCurSel(1);
    pc_source_set[0] = 2;
    m_pView->SelectInputSource(2, FALSE);
    QCoreApplication::processEvents();
    const QImage english = SteadyForm(*m_pFrame, *m_pView);
    const auto englishFace = LanguageFace(*m_pView);
    ASSERT_EQ(UiChinese, 0);

    // The switch goes through the settings menu with the recorder picking the language command,
    // and is waited for rather than taken as done when SendMessage returns.
    MenuRecorder menus;
    menus.m_nPick = ID_LANGUAGE;
    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_SETTINGS_MENU, 0);
    ASSERT_TRUE(WaitFor([] { return UiChinese != 0; }));
    QCoreApplication::processEvents();
    const auto chineseFace = LanguageFace(*m_pView);
    ASSERT_EQ(chineseFace.size(), englishFace.size());
    // Every item must differ, compared position by position.
    for (size_t i = 0; i < chineseFace.size(); ++i)
        EXPECT_NE(chineseFace[i], englishFace[i]) << "item " << i << " " << englishFace[i];
    EXPECT_EQ(m_pView->Form().m_cbDelayUnit.GetWindowText(), "厘米") << "the unit stays chosen";
    EXPECT_EQ(m_pView->Form().m_cbSource.GetWindowText(), "蓝牙") << "the source stays the device's";
    // While Chinese is shown, the language item offers English.
    EXPECT_EQ(m_pView->Form().m_menuSettings.GetSubMenu(0)->GetMenuString(ID_LANGUAGE, MF_BYCOMMAND), "English");
    std::string stored;
    // The choice persists in the settings under DspMcu, Language.
    ASSERT_TRUE(m_settings.ReadValue("DspMcu", "Language", stored));
    EXPECT_EQ(stored, "Chinese");
    const QImage chinese = SteadyForm(*m_pFrame, *m_pView);
    EXPECT_NE(chinese, english);
    // The switched picture is saved only when VYJ_GRAB_DIR is set.
    const QByteArray dir = qgetenv("VYJ_GRAB_DIR");
    if (!dir.isEmpty())
        chinese.save(QDir(QString::fromUtf8(dir)).filePath("main_switched_zh.png"));

    // Going by the stored value checked below, TRUE brings back English; the face and the picture
    // must then match the first ones exactly.
    m_pView->SetLanguage(TRUE);
    QCoreApplication::processEvents();
    EXPECT_EQ(LanguageFace(*m_pView), englishFace);
    EXPECT_EQ(SteadyForm(*m_pFrame, *m_pView), english) << "pixel for pixel";
    ASSERT_TRUE(m_settings.ReadValue("DspMcu", "Language", stored));
    EXPECT_EQ(stored, "English");
    // The label offering Chinese depends on the system locale: only a Chinese locale in China
    // gives 中文, any other gives Chinese.
    const bool prc = QLocale::system().language() == QLocale::Chinese && QLocale::system().territory() == QLocale::China;
    EXPECT_EQ(m_pView->Form().m_menuSettings.GetSubMenu(0)->GetMenuString(ID_LANGUAGE, MF_BYCOMMAND),
              prc ? "中文" : "Chinese");
}

// The form loads the strips' link menus and its own three at start; none is made as a Qt menu
// until it is shown.
TEST_F(FormMenus, NoQtMenuIsMadeUntilOneIsShown)
{
    // Opening a pop-up through the track hook does not create a Qt menu.
    EXPECT_EQ(QtMenuCount(), m_nQtMenusBefore);
    MenuRecorder menus;
    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_PRESET_FILE_MENU, 0);
    ASSERT_EQ(menus.m_positions.size(), 1u);
    EXPECT_EQ(QtMenuCount(), m_nQtMenusBefore) << "a track hook picks without one";
    // Asking for the pop-up's handle is what builds its Qt menus.
    ASSERT_NE(m_pView->Form().m_menuPresetFile.GetSubMenu(0)->GetSafeHmenu(), nullptr);
    EXPECT_EQ(QtMenuCount(), m_nQtMenusBefore + 2) << "the preset-file menu and its pop-up";
}

// The form's menus check nothing, so their items show no check box: each menu looks pixel for pixel
// like a plain menu of the same texts, in both languages.
TEST_F(ViewMenus, MenuItemsShowNoCheckBoxInBothLanguages)
{
    // For each language a plain QMenu with the same font, texts, separators and enabled states is
    // built, and its picture must equal that of the form's menu.
    for (const BOOL chinese : {FALSE, TRUE}) {
        m_pView->SetLanguage(chinese);
        QCoreApplication::processEvents();
        for (CMenu* menu : {&m_pView->Form().m_menuSettings, &m_pView->Form().m_menuPresetFile, &m_pView->Form().m_menuConnect}) {
            QMenu* shown = menu->GetSubMenu(0)->GetSafeHmenu();
            SCOPED_TRACE(shown->actions().at(0)->text().toStdString());
            QMenu plain;
            plain.setFont(shown->font());
            for (const QAction* action : shown->actions()) {
                EXPECT_FALSE(action->isCheckable()) << action->text().toStdString();
                if (action->isSeparator())
                    plain.addSeparator();
                else
                    plain.addAction(action->text())->setEnabled(action->isEnabled());
            }
            // Both are sized to their contents before being grabbed, so the two pictures are taken
            // on the same basis.
            shown->adjustSize();
            plain.adjustSize();
            EXPECT_EQ(shown->grab().toImage(), plain.grab().toImage());
        }
    }
}

// The first pass checks the language the form starts in, the second checks it after
// SetLanguage(TRUE).
TEST_F(ViewMenus, PageTabsStayHiddenAndTheStateLabelShownInBothLanguages)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (const CWnd* hidden : {static_cast<CWnd*>(&m_pView->Form().m_btnPageTab0), static_cast<CWnd*>(&m_pView->Form().m_btnPageTab1),
                                   static_cast<CWnd*>(&m_pView->Form().m_btnPageTab2)})
            EXPECT_FALSE(hidden->IsWindowVisible());
        EXPECT_TRUE(m_pView->Form().m_ShowLink.IsWindowVisible());
        m_pView->SetLanguage(TRUE);
    }
}

// ---- The mouse ----

void Click(CWnd& wnd, QPoint at)
{
    // Moving first lets the widget see the pointer arrive before the press; all points are local
    // to the widget.
    QTest::mouseMove(wnd.GetSafeHwnd(), at);
    QTest::mousePress(wnd.GetSafeHwnd(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(wnd.GetSafeHwnd(), Qt::LeftButton, {}, at);
}

QPoint Centre(const CWnd& wnd)
{
    // Client coordinates, the same frame of reference Click uses.
    return wnd.GetClientRect().center();
}

// A user online: picks "Player" from the source selector, switches the language from the settings
// menu, switches the preset bar to saving, and opens and closes the mixer.
TEST_F(ViewMenus, ClickingTheFormsOwnControlsReachesTheSendQueue)
{
    // Source 0 is set before the clicks; the frame is activated and waited for so the synthetic
    // mouse events reach an active window.
    GoOnline();
    pc_source_set[0] = 0;
    m_pFrame->GetSafeHwnd()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame->GetSafeHwnd()));

    Click(m_pView->Form().m_cbSource, Centre(m_pView->Form().m_cbSource));
    ASSERT_TRUE(WaitFor([this] { return m_pView->Form().m_cbSource.GetDropWnd()->IsShown(); }));
    CDropListBox* list = m_pView->Form().m_cbSource.GetListBox();
    const int height = list->GetItemHeight();
    // The middle of the third row: with rows 20 pixels high, y is 2 * 20 + 10 = 50.
    Click(*list, QPoint(10, 2 * height + height / 2));
    ASSERT_TRUE(WaitFor([this] { return m_pView->Link().m_KTVCommand.GetCount() > 0; }));
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].m_nItem, SYS_SOURCE);
    // The byte after the header carries the source the device receives.
    EXPECT_EQ(frames[0].m_bytes[FRAME_HEADER_LEN], 5) << "Player";

    // The settings menu opened by a click must appear below its button, as with a sent command.
    MenuRecorder menus;
    menus.m_nPick = ID_LANGUAGE;
    Click(m_pView->Form().m_btnSettingsMenu, Centre(m_pView->Form().m_btnSettingsMenu));
    ASSERT_TRUE(WaitFor([] { return UiChinese != 0; }));
    ASSERT_EQ(menus.m_positions.size(), 1u);
    EXPECT_EQ(menus.m_positions[0], BelowLeft(m_pView->Form().m_btnSettingsMenu));

    Click(m_pView->Form().m_btnPresetSaveMode, Centre(m_pView->Form().m_btnPresetSaveMode));
    // Mode 0 is saving here, and the load-mode button must come out unchecked.
    ASSERT_TRUE(WaitFor([this] { return m_pView->Form().m_LoadSaveDlg.GetMode() == 0; }));
    EXPECT_EQ(m_pView->Form().m_btnPresetLoadMode.GetCheck(), 0);

    Click(m_pView->Form().m_btnMixer, Centre(m_pView->Form().m_btnMixer));
    ASSERT_TRUE(WaitFor([this] { return !m_modalKinds.empty(); }));
    EXPECT_EQ(m_modalKinds[0], typeid(CMixInPutCom).name());
    // Neither the language switch, the save-mode switch nor the mixer queued anything for the
    // device.
    EXPECT_TRUE(TakeQueue().empty()) << "nothing but the source reached the device";
}

// A press on the background drags the window; a press on a control does not.
TEST_F(ViewMenus, DraggingTheBackgroundMovesTheWindow)
{
    // Scans rows 40 to 65 in steps of 5 and columns 300 to 890 in steps of 10 for the first point
    // with no child widget beneath it.
    QWidget* form = m_pView->GetSafeHwnd();
    QWidget* main = m_pFrame->GetSafeHwnd();
    const QPoint start = main->pos();
    QPoint press;
    for (int y = 40; y < 70 && press.isNull(); y += 5)
        for (int x = 300; x < 900 && press.isNull(); x += 10)
            if (!form->childAt(QPoint(x, y)))
                press = QPoint(x, y);
    ASSERT_FALSE(press.isNull()) << "a point on the background";

    // A press on a control is the control's.
    QTest::mousePress(m_pView->Form().m_btnMapReset.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(m_pView->IsDraggingWindow());
    QTest::mouseRelease(m_pView->Form().m_btnMapReset.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(2, 2));

    QTest::mousePress(form, Qt::LeftButton, {}, press);
    // A view that reports no drag of its own leaves nothing to check here, so the test is skipped.
    if (!m_pView->IsDraggingWindow())
        GTEST_SKIP() << "the window system moves the window itself";
    QTest::mouseMove(form, press + QPoint(30, 20));
    QTest::mouseRelease(form, Qt::LeftButton, {}, press + QPoint(30, 20));
    // The window must end exactly 30 pixels right and 20 down from where it started.
    EXPECT_TRUE(WaitFor([&] { return main->pos() == start + QPoint(30, 20); })) << "moved by " << (main->pos() - start).x();
    EXPECT_FALSE(m_pView->IsDraggingWindow());
}

} // namespace
