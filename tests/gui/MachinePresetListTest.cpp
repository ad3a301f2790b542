// The list of the six machine presets, opened by the view's machine-preset commands: its look in
// each mode and language, and each of its ways to load, save as and delete (action button, double
// click, the grid's menu, the Delete key) driven with real clicks and keys. It sends the device
// what the preset bar sends; only an empty name gets a message of its own.

#include "MachinePresetHarness.h"

#include "app/DisplayDlg.h"
#include "app/GlobalsWindows.h"
#include "platform/ui/DrawText.h"
#include "presets/ProgramDlg.h"
#include "res/MainMenus.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>

#include <array>
#include <cstring>
#include <functional>

namespace {

using namespace presetharness;
using viewharness::QueuedFrame;

using ListDriver = std::function<void(CProgramDlg& list)>;

// What the user's input posted, and what that posted in turn: a menu command posts the command,
// whose handler posts the operation.
void HandlePosted()
{
    // Two rounds, one for each level of posting: a menu command posts the command, and its handler
    // posts the operation. A third level of posting would need a larger count.
    constexpr int PostedDepth = 2;
    for (int i = 0; i < PostedDepth; ++i)
        QCoreApplication::sendPostedEvents();
}

// Mouse input goes to the scroll area's viewport, where the cells lie, not to the grid's outer
// widget. The cast assumes without checking that the grid's widget is a QAbstractScrollArea.
QWidget* GridClient(CProgramDlg& list)
{
    return static_cast<QAbstractScrollArea*>(list.m_Grid.GetSafeHwnd())->viewport();
}

// Returns the centre of a cell in viewport coordinates, the same ones GridClient's widget takes
// for mouse events.
QPoint CellCentre(CProgramDlg& list, int row, int col)
{
    QRect rect;
    // EXPECT rather than ASSERT: a cell that cannot be found records a failure, and the click then
    // lands at the centre of an empty rectangle.
    EXPECT_TRUE(list.m_Grid.GetCellRect(row, col, rect));
    return rect.center();
}

// Column 1 is the name column and column 0 the number column, as the headings in the look test
// show.
void ClickCell(CProgramDlg& list, int row, int col = 1)
{
    QTest::mouseClick(GridClient(list), Qt::LeftButton, {}, CellCentre(list, row, col));
}

// A double click as the window system delivers it: press, release, press, double click, release.
void DoubleClickCell(CProgramDlg& list, int row, int col = 1)
{
    // Every event goes to the viewport at the same point, so the grid sees both clicks on one
    // cell.
    QWidget* client = GridClient(list);
    const QPoint at = CellCentre(list, row, col);
    // The first click, a press and a release.
    QTest::mouseClick(client, Qt::LeftButton, {}, at);
    QTest::mousePress(client, Qt::LeftButton, {}, at);
    // The test builds the double-click event itself, with the local point and its global mapping,
    // and sends it between the second press and release.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), QPointF(client->mapToGlobal(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(client, &dbl);
    QTest::mouseRelease(client, Qt::LeftButton, {}, at);
}

// A right click on a cell whose menu the user answers with one command (0: the menu closed).
std::vector<std::string> RightClickChoosing(CProgramDlg& list, int row, int col, UINT command)
{
    // Each item is recorded as its command id, a blank, then its text with the accelerator marker,
    // e.g. "714 Load Machine Preset(&E)".
    std::vector<std::string> items;
    // The hook stands in for the menu's tracking: it reads the items and returns the chosen
    // command as the user's answer. The hook in place before it is kept so it can be put back.
    const CMenu::TrackHook saved = CMenu::SetTrackHook([&](CMenu& menu, QPoint) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            items.push_back(std::to_string(menu.GetMenuItemID(i)) + " " +
                            menu.GetMenuString(UINT(i), MF_BYPOSITION));
        // Returning 0 is the menu closed without a choice.
        return command;
    });
    const QPoint at = CellCentre(list, row, col);
    // A full press and release of the right button, so the grid sees a whole right click wherever
    // it opens its menu.
    QTest::mousePress(GridClient(list), Qt::RightButton, {}, at);
    QTest::mouseRelease(GridClient(list), Qt::RightButton, {}, at);
    // The earlier hook is restored before returning, so later menus in the same test are tracked
    // as before.
    CMenu::SetTrackHook(saved);
    return items;
}

class MachinePresetList : public MachinePresetFixture
{
protected:
    // The view's command for the mode, with the list driven by the user: the name entry, when it
    // comes, is typed into; what the list posted is handled before the list is closed.
    void RunList(int mode, const ListDriver& drive, const QString& typed = "Live Mix")
    {
        // Reset here so the check after the command counts only the list opened by this run.
        m_nListRuns = 0;
        // One hook answers both modal dialogs: the list itself and the name entry a save-as opens
        // while the list is running.
        CDialog::SetModalHook([this, mode, drive, typed](CDialog& dialog) {
            m_modalKinds.push_back(typeid(dialog).name());
            // The name entry comes up nested inside the list's modal run, so it is matched before
            // the list.
            if (auto* save = dynamic_cast<CSaveDlg*>(&dialog)) {
                TypeName(*save, typed);
                // The OK click in TypeName ends the entry. The name-entry test elsewhere in this
                // document shows a dialog ended by a key or click returning that choice rather
                // than the hook's value.
                return IDCANCEL;
            }
            auto* list = dynamic_cast<CProgramDlg*>(&dialog);
            if (!list)
                return IDCANCEL;
            // Counts only the list, not the name entry, so a second list opened by one command
            // shows up as a count of 2.
            ++m_nListRuns;
            EXPECT_EQ(list->m_nMode, mode);
            // The global pointer to the list must be set for as long as its modal run lasts.
            EXPECT_EQ(ProgramDlgPtr, list) << "set while the list runs";
            // The list must be the active window before the drive starts, or the key presses and
            // focus checks would go elsewhere.
            list->GetSafeHwnd()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(list->GetSafeHwnd()));
            drive(*list);
            // Whatever the drive posted is handled while the list is still open, so the operation
            // runs against the list and not after it has closed.
            HandlePosted();
            // Load, save and delete all leave the list open; only the Quit click below ends it.
            EXPECT_FALSE(list->IsEnded()) << "only Quit ends the list";
            QTest::mouseClick(list->m_btnQuit.GetSafeHwnd(), Qt::LeftButton);
            return IDOK;
        });
        // The three commands follow ID_MACHINE_PRESET_LOAD in mode order: 0 load, 1 save as, 2
        // delete, as the captions in the look cases show.
        m_pView->SendMessage(WM_COMMAND, ID_MACHINE_PRESET_LOAD + UINT(mode), 0);
        EXPECT_EQ(m_nListRuns, 1);
        // Once the modal run returns, the view must have cleared the global pointer.
        EXPECT_EQ(ProgramDlgPtr, nullptr) << "cleared once the list has closed";
    }

    // How many times the modal hook met the list during one RunList.
    int m_nListRuns = 0;
};

// ---- the list as it opens ---------------------------------------------------------------------

struct LookCase
{
    // Sets UiChinese for the case.
    bool chinese;
    // 0 load, 1 save as, 2 delete.
    int mode;
    const char* caption;
    const char* action;
    const char* quit;
    // Heading of column 0; nameHeading is the heading of column 1.
    const char* numberHeading;
    const char* nameHeading;
};

class MachinePresetListLook : public MachinePresetList, public ::testing::WithParamInterface<LookCase>
{
};

// Checks the list's text, ids and grid layout as it opens, in each mode and language.
TEST_P(MachinePresetListLook, CaptionButtonsHeadingsAndTheSixNames)
{
    const LookCase& c = GetParam();
    UiChinese = c.chinese ? 1 : 0;
    // Preset 5 is given blanks on both sides so the check of row 5 shows the grid trims them.
    StringToCharField(reinterpret_cast<char*>(MachinePresets[4]), IMAGE_NAME_LEN, "  Bass Line ");
    RunList(c.mode, [&c](CProgramDlg& list) {
        EXPECT_EQ(list.GetWindowText(), c.caption);
        EXPECT_EQ(list.m_btnAction.GetWindowText(), c.action);
        // The action button and the grid carry the list's own control ids; Quit carries IDCANCEL.
        EXPECT_EQ(list.m_btnAction.GetDlgCtrlID(), CProgramDlg::IDC_ACTION);
        EXPECT_EQ(list.m_btnQuit.GetWindowText(), c.quit);
        EXPECT_EQ(list.m_btnQuit.GetDlgCtrlID(), UINT(IDCANCEL));
        CComboGridCtrl& grid = list.m_Grid;
        EXPECT_EQ(grid.GetDlgCtrlID(), CProgramDlg::IDC_GRID);
        // Seven rows are the heading row plus the six presets; the two columns are the number and
        // the name.
        EXPECT_EQ(grid.GetRowCount(), 7);
        EXPECT_EQ(grid.GetFixedRowCount(), 1);
        EXPECT_EQ(grid.GetColumnCount(), 2);
        EXPECT_EQ(grid.GetFixedColumnCount(), 1);
        EXPECT_EQ(grid.GetColumnWidth(1), 262);
        EXPECT_EQ(grid.GetGridLineColor(), RGB(51, 153, 255));
        EXPECT_FALSE(grid.IsEditable());
        // Focus starts on the first preset's name, not on a heading.
        EXPECT_EQ(grid.GetFocusCell(), (GridCellId{1, 1}));
        EXPECT_EQ(grid.GetItemText(0, 0), c.numberHeading);
        EXPECT_EQ(grid.GetItemText(0, 1), c.nameHeading);
        // Row 4 is empty because StoredNames leaves preset 4 without a name. Row 5 is expected
        // without the blanks set above.
        const std::array<const char*, 6> names{"Rock", "Jazz", "Vocal", "", "Bass Line", "ABCDEFGHIJKLM"};
        for (int r = 1; r <= 6; ++r) {
            EXPECT_EQ(grid.GetItemText(r, 0), std::to_string(r));
            EXPECT_EQ(grid.GetItemText(r, 1), names[std::size_t(r - 1)]) << "trimmed";
            EXPECT_EQ(grid.GetItemFormat(r, 1), DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
        QRect name;
        // ASSERT: without a cell rectangle the containment check that follows would mean nothing.
        ASSERT_TRUE(grid.GetCellRect(6, 1, name));
        // The last name cell lies wholly inside the client area, so all six rows show without
        // scrolling.
        EXPECT_TRUE(grid.GetGridClientRect().contains(name)) << "every row in sight";
    });
}

// Six cases: each of the three modes in English and in Chinese. The action button's text changes
// with the mode; Quit's text changes only with the language.
INSTANTIATE_TEST_SUITE_P(
    Modes, MachinePresetListLook,
    ::testing::Values(LookCase{false, 0, "Load Machine Preset", "Load", "Quit", "No.", "Preset"},
                      LookCase{false, 1, "Save As Machine Preset", "Save", "Quit", "No.", "Preset"},
                      LookCase{false, 2, "Delete Machine Preset", "Delete", "Quit", "No.", "Preset"},
                      LookCase{true, 0, "加载 机器预置场景", "加载", "退出", "序号", "场景名"},
                      LookCase{true, 1, "另存为 机器预置场景", "保存", "退出", "序号", "场景名"},
                      LookCase{true, 2, "删除 机器预置场景", "删除", "退出", "序号", "场景名"}));

// Opens the load list once in each language and closes the grid's menu without a choice.
TEST_F(MachinePresetList, GridMenuOffersTheThreeInEachLanguage)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese);
        UiChinese = chinese;
        std::vector<std::string> items;
        // Row 2, name column, with answer 0 so the menu closes without a command.
        RunList(0, [&items](CProgramDlg& list) { items = RightClickChoosing(list, 2, 1, 0); });
        // The same three commands in both languages: 714 load, 713 save as, 715 delete, whatever
        // the list's own mode.
        const std::vector<std::string> expected =
            chinese ? std::vector<std::string>{"714 加载 机器预置场景(&E)", "713 另存为 机器预置场景(&I)",
                                               "715 删除 机器预置场景(&D)"}
                    : std::vector<std::string>{"714 Load Machine Preset(&E)", "713 Save As Machine Preset(&I)",
                                               "715 Delete Machine Preset(&D)"};
        EXPECT_EQ(items, expected);
        // Nothing was queued for the device, so closing the menu without a choice sends nothing.
        EXPECT_TRUE(TakeQueue().empty()) << "a closed menu does nothing";
    }
}

// Enter and Escape only take the focus to the list; a double click on the headings does nothing.
TEST_F(MachinePresetList, KeysAndHeadingsNeitherCloseNorAct)
{
    // Online, so an empty queue shows the keys did nothing, rather than that the device was
    // absent.
    GoOnline();
    RunList(0, [this](CProgramDlg& list) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            // Focus is put back on the grid before each key, since the key before it took the
            // focus to the list.
            list.m_Grid.SetFocus();
            QTest::keyClick(list.m_Grid.GetSafeHwnd(), key);
            HandlePosted();
            EXPECT_EQ(QApplication::focusWidget(), list.GetSafeHwnd());
            EXPECT_FALSE(list.IsEnded());
        }
        // Double clicks on the heading row, over both the name heading and the number heading.
        DoubleClickCell(list, 0, 1);
        DoubleClickCell(list, 0, 0);
        HandlePosted();
        EXPECT_TRUE(TakeQueue().empty());
    });
    // No question or notice came up.
    EXPECT_TRUE(m_boxes.empty());
}

// ---- the same frames as the bar ---------------------------------------------------------------

struct WayCase
{
    // Becomes the test's name suffix through the name generator at the end of
    // INSTANTIATE_TEST_SUITE_P.
    const char* name;
    int mode;
    // How the user asks for row 3.
    std::function<void(CProgramDlg&)> ask;
};

class MachinePresetListWays : public MachinePresetList, public ::testing::WithParamInterface<WayCase>
{
};

// Each way of asking for row 3 in each mode must give the frames and model state the bar gives.
TEST_P(MachinePresetListWays, RowThreeGetsWhatTheBarSends)
{
    const WayCase& c = GetParam();
    GoOnline();
    // Preset 2 is current to start with. A load or save-as of row 3 makes 3 current; deleting
    // preset 3, which is not current, leaves 2.
    cur_password_data[0] = 2;
    // Says yes to the delete question; the other modes raise no box.
    m_nBoxAnswer = IDYES;
    std::string cellAfter;
    RunList(c.mode, [&](CProgramDlg& list) {
        c.ask(list);
        HandlePosted();
        // The cell is read inside the drive, while the list is still open and after its operation
        // has run.
        cellAfter = list.m_Grid.GetItemText(3, 1);
    });
    const std::vector<QueuedFrame> frames = TakeQueue();
    switch (c.mode) {
    case CProgramDlg::ModeLoad:
        // Recall of preset 3 is 19 frames; the live name becomes preset 3's stored name.
        EXPECT_EQ(Describe(frames), RecallFrames(3));
        EXPECT_EQ(NameOf(ParamImage), "Vocal");
        EXPECT_EQ(cur_password_data[0], 3);
        EXPECT_EQ(cellAfter, "Vocal");
        EXPECT_TRUE(m_boxes.empty());
        break;
    case CProgramDlg::ModeSaveAs:
        // Save-as uses RunList's default typed name, "Live Mix", which reaches the preset, the
        // live image, the form's name button and the cell.
        EXPECT_EQ(Describe(frames), StoreFrames(3));
        EXPECT_EQ(NameOf(MachinePresets[2]), "Live Mix");
        EXPECT_EQ(NameOf(ParamImage), "Live Mix");
        EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), "Live Mix");
        EXPECT_EQ(cur_password_data[0], 3);
        EXPECT_EQ(cellAfter, "Live Mix");
        EXPECT_TRUE(m_boxes.empty());
        break;
    default:
        // Only the empty name goes out. Because preset 3 is not current, no current-preset write
        // follows.
        EXPECT_EQ(Describe(frames), DeleteFrames(3, false));
        EXPECT_EQ(NameOf(MachinePresets[2]), "");
        EXPECT_EQ(cur_password_data[0], 2);
        EXPECT_EQ(cellAfter, "");
        ASSERT_EQ(m_boxes.size(), 1u);
        // The question names the row's preset number.
        EXPECT_EQ(m_boxes[0].text, "Are you delete No.3 preset?");
        break;
    }
}

// Selects row 3 first, so the action button acts on it.
const auto PressAction = [](CProgramDlg& list) {
    ClickCell(list, 3);
    QTest::mouseClick(list.m_btnAction.GetSafeHwnd(), Qt::LeftButton);
};
const auto DoubleClick = [](CProgramDlg& list) { DoubleClickCell(list, 3); };
// Double click on the number column; only save-as is given this variant.
const auto DoubleClickNumber = [](CProgramDlg& list) { DoubleClickCell(list, 3, 0); };
// Builds a drive that right-clicks row 3's name and picks the given command from the menu.
const auto MenuCommand = [](UINT command) {
    return [command](CProgramDlg& list) { RightClickChoosing(list, 3, 1, command); };
};
// The same, right-clicking the number cell instead.
const auto MenuOnNumber = [](UINT command) {
    return [command](CProgramDlg& list) { RightClickChoosing(list, 3, 0, command); };
};

INSTANTIATE_TEST_SUITE_P(
    Ways, MachinePresetListWays,
    ::testing::Values(WayCase{"load_button", 0, PressAction}, WayCase{"load_double_click", 0, DoubleClick},
                      WayCase{"load_menu", 0, MenuCommand(CProgramDlg::ID_GRID_LOAD)},
                      WayCase{"save_as_button", 1, PressAction}, WayCase{"save_as_double_click", 1, DoubleClick},
                      WayCase{"save_as_double_click_on_number", 1, DoubleClickNumber},
                      WayCase{"save_as_menu", 1, MenuCommand(CProgramDlg::ID_GRID_SAVE_AS)},
                      WayCase{"save_as_menu_on_number", 1, MenuOnNumber(CProgramDlg::ID_GRID_SAVE_AS)},
                      WayCase{"delete_button", 2, PressAction}, WayCase{"delete_double_click", 2, DoubleClick},
                      WayCase{"delete_menu", 2, MenuCommand(CProgramDlg::ID_GRID_DELETE)},
                      WayCase{"delete_key", 2,
                              [](CProgramDlg& list) {
                                  // Selects row 3 and presses Delete while the grid has the
                                  // keyboard.
                                  ClickCell(list, 3);
                                  QTest::keyClick(list.m_Grid.GetSafeHwnd(), Qt::Key_Delete);
                              }}),
    [](const ::testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

// Byte for byte: the bar's operation and the list's, each from the same state.
TEST_F(MachinePresetList, FramesEqualTheBarsByteForByte)
{
    // One operation, done first with the bar and then with the list in the given mode.
    struct Case
    {
        const char* name;
        std::function<void()> bar;
        int mode;
    };
    // A bar store needs the store mode and the name hook before the press; a bar delete is a right
    // press.
    const Case cases[] = {
        {"load", [this] { ClickPreset(3); }, 0},
        {"save as", [this] { ChooseStoreMode(); TypeNameOnStore("Live Mix"); ClickPreset(3); }, 1},
        {"delete", [this] { ClickPreset(3, Qt::RightButton); }, 2},
    };
    GoOnline();
    // Preset 3 is current, so the delete case also sends the current-preset write.
    cur_password_data[0] = 3;
    m_nBoxAnswer = IDYES;
    // Snapshots of all six presets and the live image, taken before the first run.
    const std::vector<BYTE> presets(&MachinePresets[0][0], &MachinePresets[0][0] + sizeof MachinePresets);
    const std::vector<BYTE> live(ParamImage, ParamImage + PARAM_IMAGE_SIZE);
    // Puts back the snapshots and the flags an operation changes, so both runs of a case start
    // from the same state. OnlineFlag goes back to 1 because a recall leaves it at 0.
    const auto restore = [&] {
        std::memcpy(&MachinePresets[0][0], presets.data(), presets.size());
        std::memcpy(ParamImage, live.data(), live.size());
        cur_password_data[0] = 3;
        PresetNameResetPending = 0;
        PresetModified = 0;
        OnlineFlag = 1;
    };
    // Compares whole frames byte for byte, not the short descriptions.
    const auto bytes = [](const std::vector<QueuedFrame>& frames) {
        std::vector<std::vector<BYTE>> all;
        for (const QueuedFrame& f : frames)
            all.push_back(f.m_bytes);
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restore();
        c.bar();
        const std::vector<QueuedFrame> byBar = TakeQueue();
        // A bar run that sends nothing would make the comparison below pass with no frames at all.
        ASSERT_FALSE(byBar.empty());
        restore();
        // The list types RunList's default "Live Mix", the same name the bar's case typed.
        RunList(c.mode, [](CProgramDlg& list) {
            ClickCell(list, 3);
            QTest::mouseClick(list.m_btnAction.GetSafeHwnd(), Qt::LeftButton);
        });
        EXPECT_EQ(bytes(TakeQueue()), bytes(byBar));
        // Deleting current preset 3 leaves no current preset; a load or store of 3 keeps it at 3.
        EXPECT_EQ(cur_password_data[0], c.mode == 2 ? 0 : 3);
    }
}

// ---- names and refusals -----------------------------------------------------------------------

struct RefusalCase
{
    const char* name;
    bool chinese;
    const char* typed;
    // The only message box the refused name should raise.
    const char* box;
};

class MachinePresetListNames : public MachinePresetList, public ::testing::WithParamInterface<RefusalCase>
{
};

// Every refused name in the list's save-as raises exactly one notice and leaves preset 3, the live
// name and the cell untouched.
TEST_P(MachinePresetListNames, RefusedNameStoresAndSendsNothing)
{
    const RefusalCase& c = GetParam();
    UiChinese = c.chinese ? 1 : 0;
    GoOnline();
    std::string cellAfter;
    // Save-as mode; a double click on row 3 opens the name entry, which is typed into.
    RunList(
        1,
        [&cellAfter](CProgramDlg& list) {
            DoubleClickCell(list, 3);
            HandlePosted();
            cellAfter = list.m_Grid.GetItemText(3, 1);
        },
        QString::fromUtf8(c.typed));
    // BoxTexts is printed on failure, so any extra or missing boxes show by their text.
    ASSERT_EQ(m_boxes.size(), 1u) << BoxTexts();
    EXPECT_EQ(m_boxes[0].text, c.box);
    EXPECT_EQ(m_boxes[0].type, MB_OK);
    // The selector is -2 under Chinese and -3 under English.
    EXPECT_EQ(m_boxes[0].selector, c.chinese ? -2 : -3) << "OK under the prompt caption, not a passing notice";
    EXPECT_TRUE(TakeQueue().empty());
    // Preset 3 still holds "Vocal" and the live image still holds "Custom", as SetUp left them.
    EXPECT_EQ(NameOf(MachinePresets[2]), "Vocal");
    EXPECT_EQ(NameOf(ParamImage), "Custom");
    EXPECT_EQ(cellAfter, "Vocal");
}

// Empty, all-blank and taken names, some in both languages. Names are only refused here, not cut.
INSTANTIATE_TEST_SUITE_P(
    Names, MachinePresetListNames,
    ::testing::Values(RefusalCase{"empty", false, "", "The machine preset name can not be empty!"},
                      RefusalCase{"empty_chinese", true, "", "机器预置场景名不能为空!"},
                      RefusalCase{"blanks", false, "  ", "The machine preset name can not be all spaces!"},
                      RefusalCase{"taken", false, "Jazz", "Have been the same machine preset name!"},
                      RefusalCase{"taken_chinese", true, "Jazz", "已有相同的机器预置场景名!"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// ---- without a device -------------------------------------------------------------------------

TEST_F(MachinePresetList, WithoutADeviceNothingIsStoredOrSent)
{
    // No GoOnline in this test, so the view has no device throughout.
    const std::vector<BYTE> presets(&MachinePresets[0][0], &MachinePresets[0][0] + sizeof MachinePresets);
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        // Boxes and modal records are cleared for each mode, so each mode's checks see only its
        // own run.
        m_boxes.clear();
        m_modalKinds.clear();
        // Answers yes, so the delete goes past its question and meets the missing device.
        m_nBoxAnswer = IDYES;
        RunList(mode, [](CProgramDlg& list) { DoubleClickCell(list, 3); });
        EXPECT_TRUE(TakeQueue().empty());
        EXPECT_EQ(std::vector<BYTE>(&MachinePresets[0][0], &MachinePresets[0][0] + sizeof MachinePresets), presets);
        // Only the list itself came up: save-as refuses before its name entry opens.
        EXPECT_EQ(m_modalKinds.size(), 1u) << "no name entry";
        // A load without a device raises no notice and sends nothing.
        if (mode == 0) {
            EXPECT_TRUE(m_boxes.empty()) << "a load does nothing";
        } else if (mode == 1) {
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0].text, "Not connected to device!");
        } else {
            // Delete asks first and only then finds no device, so it raises two boxes.
            ASSERT_EQ(m_boxes.size(), 2u) << "the question answered, the delete is refused with a word";
            EXPECT_EQ(m_boxes[0].text, "Are you delete No.3 preset?");
            EXPECT_EQ(m_boxes[1].text, "Not connected to device!");
        }
    }
}

// The Delete key empties the cell before the question: declined, the name comes back.
TEST_F(MachinePresetList, DeclinedDeleteKeyLeavesTheNameShown)
{
    GoOnline();
    // Says no to the delete question.
    m_nBoxAnswer = IDNO;
    std::string cellAfter;
    RunList(2, [&cellAfter](CProgramDlg& list) {
        // Row 5 holds "Bass Line", which the key must not lose once the question is declined.
        ClickCell(list, 5);
        QTest::keyClick(list.m_Grid.GetSafeHwnd(), Qt::Key_Delete);
        HandlePosted();
        cellAfter = list.m_Grid.GetItemText(5, 1);
    });
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Are you delete No.5 preset?");
    EXPECT_EQ(NameOf(MachinePresets[4]), "Bass Line");
    // The cell emptied by the key shows the name again after the refusal.
    EXPECT_EQ(cellAfter, "Bass Line");
    EXPECT_TRUE(TakeQueue().empty());
}

// ---- the progress window ----------------------------------------------------------------------

// A store from the list runs with the progress window up: it holds the list still, not the form
// behind it, and lets go of it when the transfer ends.
TEST_F(MachinePresetList, TransferDisablesTheListNotTheForm)
{
    GoOnline();
    // The view must have a progress window, or the transfer checks that follow would read nothing.
    ASSERT_NE(ProgressDlgPtr, nullptr);
    bool listDisabled = false;
    bool formEnabled = false;
    bool listEnabledAfter = false;
    RunList(1, [&](CProgramDlg& list) {
        // A save-as with RunList's default name; handling what it posted starts the transfer with
        // the progress window up.
        DoubleClickCell(list, 3);
        HandlePosted();
        // These states are read while the transfer is still up; HideProgress then ends it while
        // the list is still open.
        listDisabled = !list.IsWindowEnabled();
        formEnabled = m_pView->IsWindowEnabled();
        ProgressDlgPtr->HideProgress();
        listEnabledAfter = list.IsWindowEnabled();
    });
    EXPECT_EQ(NameOf(MachinePresets[2]), "Live Mix");
    EXPECT_TRUE(listDisabled);
    EXPECT_TRUE(formEnabled);
    EXPECT_TRUE(listEnabledAfter);

    // Without the list the form is held still as before.
    ProgressDlgPtr->ShowTransferProgress(0);
    EXPECT_FALSE(m_pView->IsWindowEnabled());
    ProgressDlgPtr->HideProgress();
    EXPECT_TRUE(m_pView->IsWindowEnabled());
}

// The list may be gone before the transfer's end hides the progress window.
TEST_F(MachinePresetList, ProgressEndingAfterTheListClosedIsHarmless)
{
    GoOnline();
    // The drive only double clicks; the list is closed before anything hides the progress window.
    RunList(1, [](CProgramDlg& list) { DoubleClickCell(list, 3); });
    ASSERT_EQ(NameOf(MachinePresets[2]), "Live Mix");
    // The progress window is hidden only after the list has gone, and the view must still come
    // back enabled.
    ProgressDlgPtr->HideProgress();
    EXPECT_TRUE(m_pView->IsWindowEnabled());
}

} // namespace
