// The main form as the program builds it: the places of its controls, strips, gain strip, preset
// bar and page area; the keys it keeps from its controls; the pages; the gain strip's source and
// the master level; the menus; and the transfer-progress window with the bar the engine moves.

#include "app/DisplayDlg.h"
#include "app/GlobalsWindows.h"
#include "app/MainFrm.h"
#include "app/TRN470App.h"
#include "app/TRN470Doc.h"
#include "app/TRN470View.h"
#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "platform/Messages.h"
#include "platform/ui/DialogUnits.h"
#include "res/MainMenus.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"
#include "tests/core/CaseNames.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/SettingsStoreMemory.h"
#include "tests/gui/AppStart.h"
#include "tests/gui/PostedSettle.h"
#include "tests/gui/ViewHarness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using casenames::PrintTo;

using viewharness::WaitFor;

// The program's start-up in its own home, in the language of the locale given.
class MainFormTest : public ::testing::Test
{
protected:
    // Starts the program under the given locale, keeps its view and waits until the main frame is
    // the active window, so keyboard events in later tests reach it. Its ASSERTs only leave this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void StartProgram(const char* locale)
    {
        ASSERT_TRUE(m_start.Start(locale));
        m_pView = m_start.App().GetView();
        ASSERT_NE(m_pView, nullptr);
        QWidget* frame = m_start.App().GetMainFrame()->GetSafeHwnd();
        // Without activation the key clicks and focus checks in the tests would run against an
        // inactive window and could not be relied on.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }

    // A child's rectangle in the form's coordinates.
    QRect PlaceOf(const CWnd& wnd) const
    {
        // Maps the child's origin into the view's coordinates and keeps the child's own size, so
        // nested controls compare against form-level rectangles.
        QWidget* widget = wnd.GetSafeHwnd();
        return QRect(widget->mapTo(m_pView->GetSafeHwnd(), QPoint(0, 0)), widget->size());
    }

    // Holds the running program; End() on it tears the program down, which the progress-window
    // test relies on.
    CAppStart m_start;
    // Not owned here: it comes from the started application and is never deleted by the test.
    CTRN470View* m_pView = nullptr;
};

TEST_F(MainFormTest, StripsGainStripPresetBarAndPageAreaSitWhereTheFormSays)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("en_US.UTF-8"));
    CTRN470View& v = *m_pView;
    // Twelve strips spaced 93 pixels apart from x 103, each 89 wide; strip 3, for example, starts
    // at 103 + 279 = 382.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PlaceOf(v.Form().m_OutRouteDlg[i]), QRect(103 + 93 * i, 71, 89, 218));
        EXPECT_TRUE(v.Form().m_OutRouteDlg[i].IsWindowVisible());
    }
    // Worked check for the last strip: 103 + 93 * 11 = 1126, plus width 89 gives right() 1214, and
    // one past it is 1215.
    EXPECT_EQ(PlaceOf(v.Form().m_OutRouteDlg[11]).right() + 1, 1215) << "the last strip ends at x 1215";
    EXPECT_EQ(PlaceOf(v.Form().m_GainDlg), QRect(10, 72, 86, 172));
    EXPECT_EQ(PlaceOf(v.Form().m_LoadSaveDlg), QRect(240, 37, 471, 27));
    // The page area is given in dialog units and converted with the Arial 8 base units, the same
    // conversion the control cases use.
    const QRect pageArea = DialogUnitsToPixels(QRect(1, 166, 812, 247), Arial8BaseUnits);
    EXPECT_EQ(PlaceOf(v.Form().m_tabPageArea), pageArea);
    EXPECT_EQ(PlaceOf(v.Form().m_OutputDlg), pageArea) << "the output page fills the page area";
    EXPECT_EQ(PlaceOf(v.Form().m_EncryptionDlg), pageArea);
    EXPECT_TRUE(v.Form().m_OutputDlg.IsWindowVisible());
    // The program opens on page 1, so only the output page is shown, while the encryption page
    // shares the area hidden.
    EXPECT_FALSE(v.Form().m_EncryptionDlg.IsWindowVisible());
    EXPECT_EQ(v.Form().m_rcStripArea, QRect(QPoint(8, 70), QPoint(1173, 289)));
}

// One template control: its ID, its place in dialog units and the visible and enabled states
// expected right after start-up.
struct ControlCase
{
    // Also serves as the generated test name through the lambda in the instantiation.
    const char* name;
    UINT m_nID;
    // Only the top-left corner of this rectangle is compared; the width and height are kept as the
    // template gives them.
    QRect m_dlu;
    bool m_bVisible;
    bool m_bEnabled;
};

class MainFormControlTest : public MainFormTest, public ::testing::WithParamInterface<ControlCase>
{
};

// Every control at its template place; the page tabs are hidden by the language applied before
// the window first shows, the state label stays in sight.
TEST_P(MainFormControlTest, ControlAtItsPlaceShownAsTheFormSays)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("en_US.UTF-8"));
    const ControlCase& c = GetParam();
    CWnd* control = m_pView->GetDlgItem(c.m_nID);
    ASSERT_NE(control, nullptr);
    // Compares the converted template corner with the control's place in form coordinates; the
    // size is left out of the check.
    EXPECT_EQ(PlaceOf(*control).topLeft(), DialogUnitsToPixels(c.m_dlu, Arial8BaseUnits).topLeft());
    EXPECT_EQ(bool(control->IsWindowVisible()), c.m_bVisible);
    EXPECT_EQ(bool(control->IsWindowEnabled()), c.m_bEnabled);
}

// Each case becomes its own test, named by its name field, so a misplaced control is reported by
// that name.
INSTANTIATE_TEST_SUITE_P(
    Template, MainFormControlTest,
    ::testing::Values(ControlCase{"DelayUnit", 4001, {14, 151, 32, 11}, true, true},
                      ControlCase{"Connect", 1413, {187, 4, 30, 12}, true, true},
                      ControlCase{"PresetFileMenu", 8801, {75, 4, 30, 12}, true, true},
                      ControlCase{"System", 8803, {663, 71, 38, 12}, false, true},
                      ControlCase{"Report", 8804, {590, 72, 48, 17}, false, true},
                      ControlCase{"ProgressBar", 1414, {761, 20, 9, 13}, false, true},
                      ControlCase{"PresetNameEdit", 1002, {765, 19, 6, 12}, false, true},
                      ControlCase{"SettingsMenu", 8802, {112, 4, 30, 12}, true, true},
                      ControlCase{"Number1", 2066, {753, 56, 8, 8}, false, true},
                      ControlCase{"Number4", 2069, {760, 57, 8, 8}, false, true},
                      ControlCase{"PageTab1", 2561, {562, 0, 80, 14}, false, true},
                      ControlCase{"PageTab0", 2562, {543, 0, 80, 14}, false, true},
                      ControlCase{"PageTab2", 2563, {536, 0, 80, 14}, false, true},
                      ControlCase{"PresetName", 2770, {253, 2, 50, 11}, false, false},
                      ControlCase{"Minimise", 2772, {781, 2, 13, 10}, true, true},
                      ControlCase{"Exit", 2773, {799, 2, 13, 10}, true, true},
                      ControlCase{"LinkState", 2776, {526, 0, 130, 14}, true, false},
                      ControlCase{"MasterSwitch", 2819, {444, 0, 28, 10}, false, true},
                      ControlCase{"Lock", 1415, {370, 0, 15, 11}, false, true},
                      ControlCase{"Mixer", 2823, {149, 4, 26, 10}, true, true},
                      ControlCase{"MapReset", 4702, {598, 22, 15, 11}, true, true},
                      ControlCase{"Spare4700", 4700, {391, 0, 15, 11}, false, true},
                      ControlCase{"LRLink", 4701, {652, 22, 15, 11}, true, true},
                      ControlCase{"PresetLoadMode", 4703, {13, 24, 15, 11}, true, true},
                      ControlCase{"PresetSaveMode", 4704, {87, 24, 15, 11}, true, true},
                      ControlCase{"Source", 4705, {762, 23, 15, 11}, true, true},
                      ControlCase{"Source2", 4706, {346, 0, 15, 11}, false, true}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return info.param.name; });

// The real main window in both languages, saved where VYJ_GRAB_DIR says (for looking at). Only the
// interface language's background is ever drawn: the other one would be memory held for nothing.
TEST_F(MainFormTest, MainWindowRendersInBothLanguages)
{
    for (const char* locale : {"zh_CN.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Clears the skin store's record of drawn images, so IsDrawn below reflects only this
        // start-up and not the previous locale's.
        CSkinStore::Instance().ForgetDrawn();
        ASSERT_NO_FATAL_FAILURE(StartProgram(locale));
        // UiChinese is loaded as an atomic and must be 1 for the Chinese locale and 0 otherwise.
        EXPECT_EQ(UiChinese.load(), locale[0] == 'z' ? 1 : 0);
        // Lets pending paint and layout events run before the frame is grabbed, so the picture
        // shows the finished window.
        QCoreApplication::processEvents();
        const QPixmap shot = m_start.App().GetMainFrame()->GetSafeHwnd()->grab();
        EXPECT_EQ(shot.size(), QSize(CMainFrame::FrameWidth, CMainFrame::FrameHeight));
        const bool chinese = locale[0] == 'z';
        // Only the background matching the interface language may be drawn; the other one must
        // stay undrawn.
        EXPECT_TRUE(CSkinStore::Instance().IsDrawn(chinese ? IDB_FORM_BACK_CHINESE : IDB_FORM_BACK_ENGLISH, chinese));
        EXPECT_FALSE(CSkinStore::Instance().IsDrawn(chinese ? IDB_FORM_BACK_ENGLISH : IDB_FORM_BACK_CHINESE, !chinese));
        EXPECT_EQ(m_pView->Form().m_cbDelayUnit.GetWindowText(), chinese ? "毫秒" : "Ms");
        EXPECT_EQ(m_pView->Form().m_cbSource.GetWindowText(), chinese ? "高电平" : "Hi.Level") << "source code 1";
        // The picture is written only when the environment variable is set and non-empty;
        // otherwise nothing is saved.
        const QByteArray dir = qgetenv("VYJ_GRAB_DIR");
        if (!dir.isEmpty())
            shot.save(QDir(QString::fromUtf8(dir)).filePath(QStringLiteral("main_%1.png").arg(locale[0] == 'z' ? "zh" : "en")));
        // Ends the program so the next locale starts a fresh instance rather than reusing this
        // one.
        m_start.End();
    }
}

// Enter and Escape, wherever the focus is on the form, close and hide nothing; on the form's own
// controls they take the focus to the form.
TEST_F(MainFormTest, EnterAndEscapeNeverCloseAnything)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("en_US.UTF-8"));
    CTRN470View& v = *m_pView;
    QWidget* frame = m_start.App().GetMainFrame()->GetSafeHwnd();
    // The view, a control on the form itself, and the child dialogs; each gets both keys in turn.
    const std::pair<const char*, CWnd*> targets[] = {
        {"view", &v}, {"delay unit", &v.Form().m_cbDelayUnit}, {"gain strip", &v.Form().m_GainDlg}, {"strip 0", &v.Form().m_OutRouteDlg[0]},
        {"preset bar", &v.Form().m_LoadSaveDlg}, {"output page", &v.Form().m_OutputDlg},
    };
    for (const auto& [name, target] : targets) {
        // Only the view and the delay-unit box count as the form's own controls, where the focus
        // must come back to the view.
        const bool onForm = target == &v || target == &v.Form().m_cbDelayUnit;
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(name) + (key == Qt::Key_Return ? " Enter" : " Escape"));
            target->SetFocus();
            QTest::keyClick(target->GetSafeHwnd(), key);
            // Waits for posted messages to settle, so a close or hide the key might have posted
            // would show up in the checks below.
            ASSERT_TRUE(CPostedSettle::Wait());
            EXPECT_TRUE(frame->isVisible());
            // After each key, every target, and not only the one that got the key, must still be
            // visible.
            for (const auto& [other, window] : targets)
                EXPECT_TRUE(window->IsWindowVisible()) << other;
            if (onForm) {
                EXPECT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &v; })) << "the focus goes to the form";
            }
        }
    }
}

// Page 0 has no page dialog, so Tab must leave the focus where it was instead of moving it.
TEST_F(MainFormTest, TabMovesNoFocusOnPagesWithoutADialog)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("en_US.UTF-8"));
    m_pView->Form().m_cbDelayUnit.SetFocus();
    // Sets the global page directly, without SelectPage, so only the page number decides what Tab
    // does.
    CurrentPage = 0;
    ASSERT_EQ(CWnd::GetFocus(), &m_pView->Form().m_cbDelayUnit);
    QTest::keyClick(m_pView->Form().m_cbDelayUnit.GetSafeHwnd(), Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus(), &m_pView->Form().m_cbDelayUnit);
}

// A master level written as a low and a high byte, and the pair expected after the strips are
// refreshed.
struct MasterCase
{
    const char* name;
    BYTE m_low, m_high;
    BYTE m_expectLow, m_expectHigh;
};

class MasterLevelTest : public MainFormTest, public ::testing::WithParamInterface<MasterCase>
{
};

// Writes the two level bytes straight into system_data, then lets RefreshOutputStrips check them.
TEST_P(MasterLevelTest, LevelAboveRangeBecomesDefaultAtStripRefresh)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("en_US.UTF-8"));
    const MasterCase& c = GetParam();
    system_data[0] = c.m_low;
    system_data[1] = c.m_high;
    // The refresh is where an out-of-range level is replaced by the default, so the bytes are
    // checked only after it.
    m_pView->RefreshOutputStrips();
    EXPECT_EQ(system_data[0], c.m_expectLow);
    EXPECT_EQ(system_data[1], c.m_expectHigh);
}

// Per the cases, 66 is kept and 67 becomes 60; with high byte 1 the level reads as 10 + 256 = 266,
// also above the top, so it becomes 60 too; 0xFF 0xFF, named negative here, is left as it is.
INSTANTIATE_TEST_SUITE_P(Levels, MasterLevelTest,
                         ::testing::Values(MasterCase{"Top66Kept", 66, 0, 66, 0}, MasterCase{"Just67", 67, 0, 60, 0},
                                           MasterCase{"HighByte", 10, 1, 60, 0},
                                           MasterCase{"NegativeKept", 0xFF, 0xFF, 0xFF, 0xFF}),
                         [](const ::testing::TestParamInfo<MasterCase>& info) { return info.param.name; });

// The gain strip shows the level byte of the selected source (byte 2 + source); a source without
// one leaves it; the strip's mute toggle is checked while the switch is off.
TEST_F(MainFormTest, GainStripFollowsTheSelectedSource)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("en_US.UTF-8"));
    CTRN470View& v = *m_pView;
    // Distinct values per source, so a wrong index in the refresh shows up as a wrong level.
    const BYTE levels[6] = {11, 22, 33, 44, 55, 66};
    for (int s = 0; s < 6; ++s)
        pc_source_set[2 + s] = levels[s];
    for (int source = 0; source < 6; ++source) {
        SCOPED_TRACE(source);
        pc_source_set[0] = BYTE(source);
        v.RefreshGainStrip();
        EXPECT_EQ(v.Form().m_GainDlg.GetValue(), levels[source]);
    }
    // Source 9 has no level byte, so the strip keeps 66, the value left by source 5 in the loop
    // above.
    pc_source_set[0] = 9;
    v.RefreshGainStrip();
    EXPECT_EQ(v.Form().m_GainDlg.GetValue(), levels[5]) << "no level byte: unchanged";

    // Switch 0 must leave the mute toggle checked and switch 1 unchecked.
    for (const auto& [sw, checked] : {std::pair{0, 1}, std::pair{1, 0}}) {
        system_data[SYSTEM_MASTER_SWITCH] = BYTE(sw);
        v.RefreshGainStrip();
        EXPECT_EQ(v.Form().m_GainDlg.m_btnMute.GetCheck(), checked) << "switch " << sw;
    }
}

// Page 1 is the start page and the only one that shows the output page; the page tabs act as a
// group with one checked.
TEST_F(MainFormTest, SelectPageShowsTheOutputPageOnlyOnPageOne)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("en_US.UTF-8"));
    CTRN470View& v = *m_pView;
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(v.Form().m_btnPageTab1.GetCheck(), 1);

    // TRUE marks the selection as coming from the user; only such a call changes the page.
    v.SelectPage(0, TRUE);
    EXPECT_EQ(CurrentPage, 0);
    EXPECT_FALSE(v.Form().m_OutputDlg.IsWindowVisible());
    EXPECT_EQ(v.Form().m_btnPageTab1.GetCheck(), 0);
    EXPECT_EQ(v.Form().m_btnPageTab0.GetCheck(), 1);

    v.SelectPage(2, TRUE);
    EXPECT_EQ(v.Form().m_btnPageTab0.GetCheck(), 0);
    EXPECT_EQ(v.Form().m_btnPageTab2.GetCheck(), 1);
    EXPECT_FALSE(v.Form().m_OutputDlg.IsWindowVisible());

    // With FALSE the call leaves CurrentPage at 2.
    v.SelectPage(0, FALSE);
    EXPECT_EQ(CurrentPage, 2) << "not from the user: the page stays";

    v.SelectPage(1, TRUE);
    EXPECT_TRUE(v.Form().m_OutputDlg.IsWindowVisible());
    EXPECT_EQ(v.Form().m_btnPageTab2.GetCheck(), 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(v.Form().m_OutRouteDlg[i].IsWindowVisible()) << "strips stay on every page";
}

// Runs in Chinese so the menu texts checked below are the Chinese ones built at run time.
TEST_F(MainFormTest, MenusHoldTheRunTimeItems)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("zh_CN.UTF-8"));
    CMenu* presets = m_pView->Form().m_menuPresetFile.GetSubMenu(0);
    CMenu* settings = m_pView->Form().m_menuSettings.GetSubMenu(0);
    CMenu* connect = m_pView->Form().m_menuConnect.GetSubMenu(0);
    ASSERT_TRUE(presets && settings && connect);
    // The 0 sits between the single-preset and all-preset entries; it is the ID this menu reports
    // at that position.
    const std::vector<UINT> presetIds{ID_LOAD_PRESET_FILE, ID_SAVE_PRESET_FILE, 0, ID_LOAD_ALL_PRESETS_FILE,
                                      ID_SAVE_ALL_PRESETS_FILE};
    const std::vector<UINT> settingIds{ID_LANGUAGE, ID_ADVANCED, ID_FIRMWARE_UPDATE, ID_DEFAULT_SOURCE,
                                       ID_FACTORY_RESET, ID_HELP, ID_ABOUT};
    // Each menu must have exactly these items in this order, so an extra, missing or moved item
    // fails here.
    for (const auto& [menu, ids] : {std::pair{presets, presetIds}, std::pair{settings, settingIds}}) {
        ASSERT_EQ(menu->GetMenuItemCount(), int(ids.size()));
        for (int i = 0; i < int(ids.size()); ++i)
            EXPECT_EQ(menu->GetMenuItemID(i), ids[i]) << "position " << i;
    }
    EXPECT_EQ(presets->GetMenuString(ID_LOAD_ALL_PRESETS_FILE, MF_BYCOMMAND), "加载 整机场景");
    EXPECT_EQ(settings->GetMenuString(ID_LANGUAGE, MF_BYCOMMAND), "English");
    EXPECT_EQ(connect->GetMenuItemID(0), ID_CONNECT_USB);
    EXPECT_EQ(connect->GetMenuItemID(1), ID_CONNECT_NETWORK);
    // MainMenuText gives the text per language flag directly; the language item names the other
    // language, so the Chinese interface shows English and the English one Chinese.
    EXPECT_EQ(MainMenuText(ID_LANGUAGE, false, true), "中文");
    EXPECT_EQ(MainMenuText(ID_LANGUAGE, false, false), "Chinese");
    EXPECT_EQ(MainMenuText(ID_SAVE_PRESET_FILE, false, false), "Save As PC Presets File(&S)");
}

// The progress window exists hidden from start-up on; the engine reaches its bar, and the view
// lets go of both before its window goes.
TEST_F(MainFormTest, ProgressWindowAndBarPointersLiveWithTheView)
{
    // The progress window must exist from start-up, before any transfer shows it.
    ASSERT_NO_FATAL_FAILURE(StartProgram("en_US.UTF-8"));
    ASSERT_NE(ProgressDlgPtr, nullptr);
    EXPECT_FALSE(ProgressDlgPtr->IsWindowVisible());
    // The engine's bar pointer must be the sink of the dialog's own bar, so positions the engine
    // sets show in the window.
    ASSERT_EQ(ProgressBarPtr.load(), ProgressDlgPtr->m_progress.ProgressSink());

    ProgressDlgPtr->m_progress.SetRange(0, 40);
    // The worker sets the position under DataLock from another thread, as the engine would, and is
    // joined before the checks read the bar.
    std::thread worker([] {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        ProgressBarPtr.load()->SetPos(25);
    });
    worker.join();
    EXPECT_EQ(ProgressDlgPtr->m_progress.GetPos(), 25);
    EXPECT_EQ(ProgressBarPtr.load()->GetRangeUpper(), 40);

    // Ending the program must clear both global pointers, so the engine cannot reach a bar whose
    // window is gone.
    m_start.End();
    EXPECT_EQ(ProgressDlgPtr, nullptr);
    EXPECT_EQ(ProgressBarPtr.load(), nullptr);
}

// The progress window on a parent of its own.
class DisplayDlgTest : public ::testing::Test
{
protected:
    // Builds a visible parent and the progress dialog on it, starting hidden with the shared
    // globals reset so no earlier test's state leaks in.
    void SetUp() override
    {
        // TransferActive and UiChinese are globals the dialog reads; both are cleared before and
        // after every test.
        TransferActive = 0;
        UiChinese = 0;
        ASSERT_TRUE(m_parent.Create(nullptr, 0, QRect(0, 0, 600, 400), WS_VISIBLE));
        m_pDlg = std::make_unique<CDisplayDlg>(&m_parent);
        ASSERT_TRUE(m_pDlg->Create(CDisplayDlg::IDD, &m_parent));
        // Starts from the hidden state, with the parent enabled, so each test's first show is what
        // it checks.
        m_pDlg->HideProgress();
    }

    void TearDown() override
    {
        // The dialog is destroyed before the parent window it was created on.
        m_pDlg.reset();
        TransferActive = 0;
        UiChinese = 0;
    }

    CWnd m_parent;
    std::unique_ptr<CDisplayDlg> m_pDlg;
};

// Mode 0 disables the parent while the window is shown, and hiding enables it again; mode 1 leaves
// the parent alone throughout.
TEST_F(DisplayDlgTest, ModeZeroDisablesTheViewUntilHidden)
{
    TransferActive = 1;
    m_pDlg->ShowTransferProgress(0);
    EXPECT_TRUE(m_pDlg->IsWindowVisible());
    EXPECT_FALSE(m_parent.IsWindowEnabled());
    m_pDlg->HideProgress();
    EXPECT_FALSE(m_pDlg->IsWindowVisible());
    EXPECT_TRUE(m_parent.IsWindowEnabled());

    m_pDlg->ShowTransferProgress(1);
    EXPECT_TRUE(m_parent.IsWindowEnabled()) << "mode 1 disables nothing";
    m_pDlg->HideProgress();
    EXPECT_TRUE(m_parent.IsWindowEnabled());
}

// One interface language with the caption, the status text while a transfer runs, and the status
// text after it ends.
struct LanguageCase
{
    const char* name;
    int m_bChinese;
    const char* m_caption;
    const char* m_status;
    const char* m_end;
};

class DisplayDlgLanguageTest : public DisplayDlgTest, public ::testing::WithParamInterface<LanguageCase>
{
};

// The texts of the language, and the end text set in the tick that hides the window.
TEST_P(DisplayDlgLanguageTest, TextsOfTheLanguage)
{
    // The language and the running transfer are set before the window is shown, so the shown texts
    // are those of that language.
    const LanguageCase& c = GetParam();
    UiChinese = c.m_bChinese;
    TransferActive = 1;
    m_pDlg->ShowTransferProgress(1);
    EXPECT_EQ(m_pDlg->GetWindowText(), c.m_caption);
    EXPECT_EQ(m_pDlg->m_status.GetWindowText(), c.m_status);
    const QByteArray dir = qgetenv("VYJ_GRAB_DIR");
    if (!dir.isEmpty())
        m_pDlg->GetSafeHwnd()->grab().save(
            QDir(QString::fromUtf8(dir)).filePath(QStringLiteral("progress_%1.png").arg(QString::fromLatin1(c.name))));
    // With the transfer over, the next timer tick hides the window and sets the end text, so the
    // wait comes before the last check.
    TransferActive = 0;
    ASSERT_TRUE(WaitFor([&] { return !m_pDlg->IsWindowVisible(); }));
    EXPECT_EQ(m_pDlg->m_status.GetWindowText(), c.m_end);
}

INSTANTIATE_TEST_SUITE_P(Languages, DisplayDlgLanguageTest,
                         ::testing::Values(LanguageCase{"Chinese", 1, "数据传输", "数据正在传输中", "数据传输结束"},
                                           LanguageCase{"English", 0, "Data transmission", "Data transmission",
                                                        "End of data transmission"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// With a transfer running, neither keys on the bar or dialog nor a close request or Alt+F4 may
// hide the window or mark it ended.
TEST_F(DisplayDlgTest, EnterEscapeAndCloseNeverCloseIt)
{
    TransferActive = 1;
    m_pDlg->ShowTransferProgress(1);
    QWidget* widget = m_pDlg->GetSafeHwnd();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        m_pDlg->m_progress.SetFocus();
        QTest::keyClick(m_pDlg->m_progress.GetSafeHwnd(), key);
        // The key goes to both the focused bar and the dialog itself, covering either place that
        // could handle it.
        QTest::keyClick(widget, key);
        EXPECT_TRUE(m_pDlg->IsWindowVisible()) << key;
    }
    // A direct close request must be refused as well as the key-driven one below.
    widget->close();
    QTest::keyClick(widget, Qt::Key_F4, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_pDlg->IsWindowVisible());
    EXPECT_FALSE(m_pDlg->IsEnded());
}

// TransferActive is 0 from SetUp, so the window shows only until the first tick, and even in mode
// 0 the parent ends up enabled.
TEST_F(DisplayDlgTest, HidesAtTheFirstTickWhenNoTransferRuns)
{
    m_pDlg->ShowTransferProgress(0);
    EXPECT_TRUE(m_pDlg->IsWindowVisible()) << "shown until the first tick";
    ASSERT_TRUE(WaitFor([&] { return !m_pDlg->IsWindowVisible(); }));
    EXPECT_TRUE(m_parent.IsWindowEnabled());
}

// The phase starts at 1 and flips before the colour is chosen: red, blue, red...
TEST_F(DisplayDlgTest, BlinkAlternatesStartingRed)
{
    TransferActive = 1;
    m_pDlg->ShowTransferProgress(1);
    const COLORREF expected[] = {RGB(255, 0, 0), RGB(0, 0, 128), RGB(255, 0, 0)};
    // Reads the phase before any tick has run, to check its starting value.
    int phase = m_pDlg->GetBlinkPhase();
    EXPECT_EQ(phase, 1);
    for (const COLORREF colour : expected) {
        // Waits for each phase change, then reads the colour chosen in that tick; three changes
        // give red, blue, red.
        ASSERT_TRUE(WaitFor([&] { return m_pDlg->GetBlinkPhase() != phase; }));
        phase = m_pDlg->GetBlinkPhase();
        EXPECT_EQ(m_pDlg->m_status.GetTextColor(), colour);
    }
    EXPECT_TRUE(m_pDlg->IsWindowVisible());
}

} // namespace

namespace {

// The connect menu the form pops up for what the connect button found.
struct ConnectMenuCase
{
    const char* name;
    int nFreeDevices;
    bool bReachable;
    std::vector<std::pair<UINT, std::string>> items;
};

// Exposes the protected TrackConnectionMenu so the test can call it on a view built without the
// program.
class ConnectMenuView : public CTRN470View
{
public:
    using CTRN470View::CTRN470View;
    using CTRN470View::TrackConnectionMenu;
};

class ConnectMenuTest : public ::testing::TestWithParam<ConnectMenuCase>
{
};

// Builds a view on a document, a fake HID backend and an in-memory settings store, so no real
// device or saved settings are touched.
TEST_P(ConnectMenuTest, OffersTheFoundDevicesAndTheNetwork)
{
    const ConnectMenuCase& c = GetParam();
    CTRN470Doc document;
    CHidFakeBackend backend;
    CSettingsStoreMemory store;
    ConnectMenuView view(document, backend, store);
    // Decides whether the network item is offered at all.
    view.Link().m_netSocket.m_bReachable = c.bReachable;
    // DeviceIp and UsbChoicePaths are globals; the old IP is saved here and both are restored
    // after the menu has been tracked.
    const std::string savedIp = DeviceIp;
    DeviceIp = "127.0.0.1";
    UsbChoicePaths.clear();
    for (int i = 0; i < c.nFreeDevices; ++i)
        UsbChoicePaths.push_back("/dev/hidraw" + std::to_string(i));
    std::vector<std::pair<UINT, std::string>> offered;
    // Replaces the popup tracking with a hook that records each item's ID and text and picks the
    // last item, or 0 if the menu is empty.
    const CMenu::TrackHook saved = CMenu::SetTrackHook([&](CMenu& menu, QPoint) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const UINT id = menu.GetMenuItemID(i);
            offered.emplace_back(id, menu.GetMenuString(id, MF_BYCOMMAND));
        }
        return offered.empty() ? 0u : offered.back().first;
    });
    const UINT chosen = view.TrackConnectionMenu(10, 10);
    // The old hook and globals are put back before any EXPECT, so a failing case still leaves them
    // as they were for later tests.
    CMenu::SetTrackHook(saved);
    UsbChoicePaths.clear();
    DeviceIp = savedIp;
    EXPECT_EQ(offered, c.items);
    EXPECT_EQ(chosen, c.items.back().first) << "the chosen command comes back to the link";
}

// One device gives a plain USB item and a network item named WIFI; two or more give numbered USB
// items with the network item named by DeviceIp; when the network is unreachable it is left out.
INSTANTIATE_TEST_SUITE_P(
    Found, ConnectMenuTest,
    ::testing::Values(
        ConnectMenuCase{"OneDeviceAndTheNetwork", 1, true, {{ID_CONNECT_USB, "USB"}, {ID_CONNECT_NETWORK, "WIFI"}}},
        ConnectMenuCase{"TwoDevicesAndTheNetwork", 2, true, {{6600, "USB1"}, {6601, "USB2"}, {ID_CONNECT_NETWORK, "127.0.0.1"}}},
        ConnectMenuCase{"ThreeDevicesOnly", 3, false, {{6600, "USB1"}, {6601, "USB2"}, {6602, "USB3"}}}),
    casenames::CaseName());

} // namespace

namespace {

// The task bar shows the main window's title; a change of the work area puts it back, any other
// setting change leaves it.
TEST_F(MainFormTest, WorkAreaChangeSetsTheTitleAgain)
{
    // The title is read from the view's top-level window, the one the task bar shows.
    ASSERT_NO_FATAL_FAILURE(StartProgram("en_US.UTF-8"));
    QWidget* frame = m_pView->GetSafeHwnd()->window();
    EXPECT_EQ(frame->windowTitle(), QString::fromLatin1(AppTitle));
    frame->setWindowTitle(QStringLiteral("elsewhere"));
    // 42 stands for any setting other than the work area, so the changed title must stay.
    m_pView->SendMessage(WM_SETTINGCHANGE, 42);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("elsewhere"));
    // Only SPI_SETWORKAREA makes the view set the title back to AppTitle.
    m_pView->SendMessage(WM_SETTINGCHANGE, SPI_SETWORKAREA);
    EXPECT_EQ(frame->windowTitle(), QString::fromLatin1(AppTitle));
}

} // namespace
