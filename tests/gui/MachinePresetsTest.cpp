// The machine-preset bar on the main view: recalling, storing and deleting the device's six
// presets with real clicks and keys, the name rules of a store, the preset name on the form, and
// the whole road to the simulated device.

#include "MachinePresetHarness.h"

#include "controls/GradientProgressCtrl.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/PrivateStateHome.h"

#include <QApplication>
#include <QLineEdit>

#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <set>

namespace {

using namespace presetharness;
using viewharness::QueuedFrame;
using viewharness::WaitFor;

// The bar's tests use MachinePresetFixture unchanged.
class MachinePresetBar : public MachinePresetFixture
{
};

// ---- the bar ----------------------------------------------------------------------------------

TEST_F(MachinePresetBar, SixDigitButtonsInRecallModeReportingRightPresses)
{
    // Set once the bar is built and ready.
    EXPECT_EQ(PresetBarReady, 1);
    // The mode is 1 for recall and 0 for store, the value ChooseStoreMode checks.
    EXPECT_EQ(Bar().GetMode(), 1) << "the bar starts with the recall button checked";
    EXPECT_EQ(m_pView->Form().m_btnPresetLoadMode.GetCheck(), 1);
    const QRect bar = Bar().GetSafeHwnd()->geometry();
    EXPECT_EQ(bar, QRect(240, 37, 471, 27));
    // Starts at -1 so a first button at x 0 still passes the left-edge check.
    int lastLeft = -1;
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n) {
        SCOPED_TRACE(n);
        // The six buttons carry ids 2819 to 2824 and show their digits.
        EXPECT_EQ(PresetButton(n).GetDlgCtrlID(), UINT(2818 + n));
        EXPECT_EQ(PresetButton(n).GetWindowText(), std::to_string(n));
        const QRect face = PresetButton(n).GetSafeHwnd()->geometry();
        // Each button starts right of the one before it and stays within the bar's own rectangle.
        EXPECT_GT(face.left(), lastLeft) << "clear of the button before it";
        EXPECT_TRUE(QRect(QPoint(0, 0), bar.size()).contains(face)) << "button " << n << " stays in the bar";
        lastLeft = face.right();
    }

    // The two mode buttons act as a pair: checking one unchecks the other.
    ClickOn(m_pView->Form().m_btnPresetSaveMode);
    EXPECT_EQ(Bar().GetMode(), 0);
    EXPECT_EQ(m_pView->Form().m_btnPresetLoadMode.GetCheck(), 0);
    EXPECT_EQ(m_pView->Form().m_btnPresetSaveMode.GetCheck(), 1);
    ClickOn(m_pView->Form().m_btnPresetLoadMode);
    EXPECT_EQ(Bar().GetMode(), 1);
}

// Enter and Escape on a preset button only take the focus to the bar: nothing is recalled or ended.
TEST_F(MachinePresetBar, EnterAndEscapeOnlyFocusTheBar)
{
    // Online, so an empty queue and no boxes mean the keys did nothing.
    GoOnline();
    // The frame must be active, or SetFocus would not move the application's focus widget.
    m_pFrame->GetSafeHwnd()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame->GetSafeHwnd()));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        PresetButton(2).SetFocus();
        ASSERT_EQ(QApplication::focusWidget(), PresetButton(2).GetSafeHwnd());
        QTest::keyClick(PresetButton(2).GetSafeHwnd(), key);
        QCoreApplication::sendPostedEvents();
        // The key leaves the focus on the bar, not the button, and the bar stays visible.
        EXPECT_EQ(QApplication::focusWidget(), Bar().GetSafeHwnd());
        EXPECT_TRUE(Bar().GetSafeHwnd()->isVisible());
        EXPECT_TRUE(TakeQueue().empty());
        EXPECT_TRUE(m_boxes.empty());
    }
}

// Captions wrap every 13 characters, counted as characters rather than bytes, so 14 Chinese
// characters give 13 and 1.
TEST_F(MachinePresetBar, CaptionsWrapAtThirteenCharactersAndDigitsNever)
{
    EXPECT_EQ(CLoadSaveDlg::WrapCaption("4", 13), "4");
    EXPECT_EQ(CLoadSaveDlg::WrapCaption("ABCDEFGHIJKLM", 13), "ABCDEFGHIJKLM");
    // 28 letters give lines of 13, 13 and 2.
    EXPECT_EQ(CLoadSaveDlg::WrapCaption("ABCDEFGHIJKLMNOPQRSTUVWXYZAB", 13), "ABCDEFGHIJKLM\nNOPQRSTUVWXYZ\nAB");
    EXPECT_EQ(CLoadSaveDlg::WrapCaption("中文中文中文中文中文中文中文", 13), "中文中文中文中文中文中文中\n文");
}

// Offline every button and mode only tells the user; nothing is asked, stored or queued.
TEST_F(MachinePresetBar, NothingHappensWithoutADevice)
{
    struct Case
    {
        const char* name;
        int mode;
        Qt::MouseButton button;
    };
    // Delete is a right press in recall mode; store is a left press in store mode.
    const Case cases[] = {{"recall", 1, Qt::LeftButton}, {"store", 0, Qt::LeftButton}, {"delete", 1, Qt::RightButton}};
    // Presets and live image are compared after all three cases, to show none of them changed
    // anything.
    const std::vector<BYTE> presetsBefore(&MachinePresets[0][0], &MachinePresets[0][0] + sizeof MachinePresets);
    const std::vector<BYTE> liveBefore(ParamImage, ParamImage + PARAM_IMAGE_SIZE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        m_modalKinds.clear();
        Bar().SetMode(c.mode);
        ClickPreset(2, c.button);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, "Not connected to device!");
        EXPECT_EQ(m_boxes[0].type, MB_OK);
        // Selector 0 is the notice under the application's name.
        EXPECT_EQ(m_boxes[0].selector, 0) << "the application's name as caption";
        // No name entry was opened, not even for the store.
        EXPECT_TRUE(m_modalKinds.empty()) << "no name entry";
        EXPECT_TRUE(TakeQueue().empty());
    }
    EXPECT_EQ(std::vector<BYTE>(&MachinePresets[0][0], &MachinePresets[0][0] + sizeof MachinePresets), presetsBefore);
    EXPECT_EQ(std::vector<BYTE>(ParamImage, ParamImage + PARAM_IMAGE_SIZE), liveBefore);

    // Only the notice's language changes.
    UiChinese = 1;
    m_boxes.clear();
    ClickPreset(2);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "未连接设备!");
}

// ---- recall -----------------------------------------------------------------------------------

TEST_F(MachinePresetBar, RecallReadsThePresetAsTheLiveSetUnderItsName)
{
    GoOnline();
    // The bar starts in recall mode, so a left press recalls.
    ClickPreset(3);

    EXPECT_EQ(NameOf(ParamImage), "Vocal") << "the live name is the stored preset's";
    EXPECT_EQ(cur_password_data[0], 3);
    // OnlineFlag stays 0 until the live read ends, so nothing is marked while the set is replaced.
    EXPECT_EQ(OnlineFlag, 0) << "nothing is marked while the set is replaced";
    const std::vector<QueuedFrame> frames = TakeQueue();
    // 19 frames: the first advanced write, 4 music reads, 12 output reads, the name write, and the
    // last advanced write. That puts the name at index 17.
    ASSERT_EQ(Describe(frames), RecallFrames(3));
    // The first advanced write carries the master switch off; the last carries 1, the value SetUp
    // set.
    EXPECT_EQ(Payload(frames.front())[SYSTEM_MASTER_SWITCH], 0) << "silent while the blocks change";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Payload(frames[17]))), "Vocal");
    EXPECT_EQ(Payload(frames.back())[SYSTEM_MASTER_SWITCH], 1);

    // The device's answer ends with the last block: the view reloads, shows the name and from now
    // on asks for preset 3 when a page restores the preset number.
    m_pView->SendMessage(WM_READ_LIVE_DONE, 3, 0);
    // The read's done message carries the preset number the view keeps for later sends.
    EXPECT_EQ(LastReadPresetNo, 3);
    EXPECT_EQ(OnlineFlag, 1);
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), "Vocal");
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetCheck(), 1);
    m_pView->SendCurrentPresetNo();
    const std::vector<QueuedFrame> number = TakeQueue();
    ASSERT_EQ(Describe(number), std::vector<std::string>{Write(TYPE_SYSTEM, SYS_LOADED_PRESET, 0)});
    // The loaded-preset write carries 3 in its first payload byte.
    EXPECT_EQ(Payload(number[0])[0], 3);
}

// ---- store ------------------------------------------------------------------------------------

TEST_F(MachinePresetBar, StoreWritesTheLiveSetAsThePresetUnderTheNameEntered)
{
    GoOnline();
    // Output 4's gain is changed in the model before any scan has sent it.
    Out(4).SetGain(432);
    ChooseStoreMode();
    std::string shown;
    // Captures what the name entry showed before it was typed over.
    TypeNameOnStore("Live Mix", &shown);
    ClickPreset(3);

    // The entry starts with preset 3's stored name.
    EXPECT_EQ(shown, "Vocal") << "the entry starts with the preset's name";
    EXPECT_EQ(NameOf(MachinePresets[2]), "Live Mix");
    EXPECT_EQ(NameOf(ParamImage), "Live Mix");
    EXPECT_EQ(Bar().m_strLastName, "Live Mix");
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), "Live Mix");
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetCheck(), 1);
    EXPECT_EQ(m_pView->Form().m_editPresetName.GetWindowText(), "Live Mix");
    EXPECT_EQ(cur_password_data[0], 3);
    // The store leaves no edit marked against the new preset.
    EXPECT_EQ(PresetModified, 0);

    // The gain edit the scan had not sent yet goes to the live set ahead of the store, so the
    // device plays what it stores and no later scan counts the edit as a change of the preset.
    std::vector<QueuedFrame> frames = TakeQueue();
    ASSERT_FALSE(frames.empty());
    // The gain edit is the first frame, ahead of the 23 store frames, and is taken off before they
    // are compared.
    const QueuedFrame edit = frames.front();
    frames.erase(frames.begin());
    EXPECT_EQ(Describe(edit.m_bytes), Write(TYPE_OUTPUT, 4, 0, 31));
    // The frame is addressed at param 31, so the gain's place in the payload is its block offset
    // less 31 slots.
    EXPECT_EQ(GetInt16(Payload(edit) + OutChannelBlock::GAIN - 31 * SLOT_SIZE), 432);
    // 23 frames: 6 system writes, 4 music, 12 output and the final preset write. Output 4 is then
    // at index 10 + 4 = 14.
    ASSERT_EQ(Describe(frames), StoreFrames(3));
    // The first preset write carries 1 then the preset number; the last carries 0 then the preset
    // number.
    EXPECT_EQ(Payload(frames[0])[0], 1);
    EXPECT_EQ(Payload(frames[0])[1], 3);
    // The typed name goes out twice: with the preset's name write (index 1) and with the live name
    // write (index 4).
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Payload(frames[1]))), "Live Mix");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Payload(frames[4]))), "Live Mix");
    EXPECT_EQ(Payload(frames[5])[0], 3);
    // Output 4's stored block matches the model's bytes, including the new gain.
    EXPECT_EQ(std::memcmp(Payload(frames[14]), ParamImage + OutBlockOffset(4), OutChannelBlock::SIZE), 0)
        << "the blocks carry the model as it stands";
    EXPECT_EQ(GetInt16(ParamImage + OutBlockOffset(4) + OutChannelBlock::GAIN), 432);
    EXPECT_EQ(Payload(frames.back())[0], 0);
    EXPECT_EQ(Payload(frames.back())[1], 3);
}

// However late the worker's scan comes, the stored preset stays the current one: the live name it
// would send is already in the write.
TEST_F(MachinePresetBar, StoredPresetStaysCurrentWhenTheScanRunsAfterTheStore)
{
    GoOnline();
    ChooseStoreMode();
    TypeNameOnStore("Stage");
    ClickPreset(3);
    // The store's own frames are dropped; only what the later scans send is checked.
    TakeQueue();
    // Each of three scans has a packet to give, and none of them is a system name write.
    for (int scan = 0; scan < 3; ++scan) {
        std::unique_ptr<CSendData> packet = m_pData->NextPendingPacket();
        ASSERT_TRUE(packet);
        EXPECT_FALSE(packet->GetBuf()[FRAME_ITEM] == SYS_NAME && packet->GetBuf()[FRAME_TYPE] == TYPE_SYSTEM)
            << "no further name send";
    }
    EXPECT_EQ(cur_password_data[0], 3);
    // No name reset is left pending for a scan to act on.
    EXPECT_EQ(PresetNameResetPending, 0);
}

// The link may go while the user types the name: then nothing is stored or sent.
TEST_F(MachinePresetBar, LinkLostDuringTheNameEntryStoresNothing)
{
    GoOnline();
    ChooseStoreMode();
    // Types a letter, drops the link, then presses OK, so the entry is accepted only after the
    // device has gone.
    CDialog::SetModalHook([this](CDialog& dialog) {
        if (auto* save = dynamic_cast<CSaveDlg*>(&dialog)) {
            QTest::keyClick(save->m_editName.GetSafeHwnd(), Qt::Key_X);
            m_pView->Link().m_bConnected = 0;
            ClickOn(save->m_btnOk);
        }
        return IDCANCEL;
    });
    ClickPreset(3);
    EXPECT_EQ(NameOf(MachinePresets[2]), "Vocal");
    EXPECT_EQ(NameOf(ParamImage), "Custom");
    // The current preset stays as it was at the start.
    EXPECT_EQ(cur_password_data[0], 0);
    EXPECT_TRUE(TakeQueue().empty());
    // The store stops with the same not-connected notice a press made offline gets.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Not connected to device!");
}

TEST_F(MachinePresetBar, CancelledNameEntryStoresNothing)
{
    GoOnline();
    ChooseStoreMode();
    // The hook returns IDOK, yet the Cancel click decides and the store is dropped.
    CDialog::SetModalHook([](CDialog& dialog) {
        if (auto* save = dynamic_cast<CSaveDlg*>(&dialog)) {
            QTest::keyClick(save->m_editName.GetSafeHwnd(), Qt::Key_X);
            ClickOn(save->m_btnCancel);
        }
        return IDOK;
    });
    ClickPreset(3);
    EXPECT_EQ(NameOf(MachinePresets[2]), "Vocal");
    // A cancelled entry records no last name.
    EXPECT_EQ(Bar().m_strLastName, "");
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MachinePresetBar, NameEntryShowsThePresetNumberInEachLanguage)
{
    struct Texts
    {
        bool chinese;
        std::string caption, label, ok, cancel;
    };
    const Texts cases[] = {{false, "Please enter the preset name", "No.5", "OK", "Cancel"},
                           {true, "请输入场景名", "序号:5", "确定", "取消"}};
    for (const Texts& c : cases) {
        SCOPED_TRACE(c.caption);
        UiChinese = c.chinese ? 1 : 0;
        // The dialog is run on its own, outside the bar.
        CSaveDlg dialog;
        // Preset number 5 gives the label "No.5" or "序号:5", and the edit starts with preset 5's
        // name, "Bass Line".
        dialog.m_nPresetNo = 5;
        CDialog::SetModalHook([&](CDialog&) {
            EXPECT_EQ(dialog.GetWindowText(), c.caption);
            EXPECT_EQ(dialog.m_stLabel.GetWindowText(), c.label);
            EXPECT_EQ(dialog.m_btnOk.GetWindowText(), c.ok);
            EXPECT_EQ(dialog.m_btnCancel.GetWindowText(), c.cancel);
            EXPECT_EQ(dialog.m_editName.GetWindowText(), "Bass Line");
            // Enter in the edit ends the dialog as OK, though the hook itself returns IDCANCEL.
            QTest::keyClick(dialog.m_editName.GetSafeHwnd(), Qt::Key_Return);
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << "Enter is OK";
        // The name is taken from the edit unchanged.
        EXPECT_EQ(dialog.m_strName, "Bass Line");
    }
}

// ---- names ------------------------------------------------------------------------------------

struct NameCase
{
    const char* name;
    const char* typed;    // as the user types it, UTF-8
    const char* entered;  // what the edit holds then
    const char* box;      // the notice, or nullptr when the name is stored
    // The notice's selector: 2000 for an empty name, -3 for the other English refusals.
    int selector;
    std::string stored;   // the GBK bytes of preset 3's name afterwards
    const char* shown;    // the preset-name box afterwards
};

class MachinePresetNames : public MachinePresetBar, public ::testing::WithParamInterface<NameCase>
{
};

// Each typed name is either refused with one notice and nothing sent, or stored and sent as one
// full store.
TEST_P(MachinePresetNames, StoreChecksTheNameFirst)
{
    const NameCase& c = GetParam();
    GoOnline();
    ChooseStoreMode();
    TypeNameOnStore(QString::fromUtf8(c.typed));
    ClickPreset(3);

    // Shows the edit's limit. 16 letters keep 13. Eight Chinese characters keep six, 12 bytes in
    // GBK. "abc" plus four Chinese characters is held as 3 bytes, a blank, then 8 bytes.
    EXPECT_EQ(m_strTyped, c.entered);
    // Preset 3's name bytes are read as a C string and compared with the expected GBK.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(MachinePresets[2])), c.stored);
    if (c.box) {
        ASSERT_EQ(m_boxes.size(), 1u) << BoxTexts();
        EXPECT_EQ(m_boxes[0].text, c.box);
        EXPECT_EQ(m_boxes[0].selector, c.selector);
        EXPECT_TRUE(TakeQueue().empty()) << "nothing is sent";
        EXPECT_EQ(NameOf(ParamImage), "Custom");
        // A refusal leaves no current preset, since none was set at the start.
        EXPECT_EQ(cur_password_data[0], 0);
    } else {
        EXPECT_TRUE(m_boxes.empty()) << BoxTexts();
        // 23 frames is one store with no edit before it.
        EXPECT_EQ(TakeQueue().size(), 23u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(ParamImage)), c.stored);
        EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), c.shown);
        EXPECT_EQ(cur_password_data[0], 3);
    }
}

// The name check is case-sensitive, and a name equal to the preset's own name is allowed. Blanks
// are stored as typed and trimmed only on the form. Case names hold blanks and commas, so TestName
// makes them usable as test names.
INSTANTIATE_TEST_SUITE_P(
    Names, MachinePresetNames,
    ::testing::Values(
        NameCase{"empty", "", "", "Please enter a preset name!", 2000, "Vocal", nullptr},
        NameCase{"blanks", "   ", "   ", "The machine preset name can not be all spaces!", -3, "Vocal", nullptr},
        NameCase{"another preset's", "Bass Line", "Bass Line", "Have been the same machine preset name!", -3, "Vocal", nullptr},
        NameCase{"another preset's thirteen letters", "ABCDEFGHIJKLM", "ABCDEFGHIJKLM",
                 "Have been the same machine preset name!", -3, "Vocal", nullptr},
        NameCase{"another's in other letter case", "BASS LINE", "BASS LINE", nullptr, 0, "BASS LINE", "BASS LINE"},
        NameCase{"its own", "Vocal", "Vocal", nullptr, 0, "Vocal", "Vocal"},
        NameCase{"blanks kept, trimmed on show", " Mix ", " Mix ", nullptr, 0, " Mix ", "Mix"},
        NameCase{"too long", "NOPQRSTUVWXYZABC", "NOPQRSTUVWXYZ", nullptr, 0, "NOPQRSTUVWXYZ", "NOPQRSTUVWXYZ"},
        NameCase{"Chinese, two bytes a character", "中文名字测试用例", "中文名字测试", nullptr, 0,
                 Utf8ToGbk("中文名字测试"), "中文名字测试"},
        NameCase{"Chinese after an odd count", "abc中文名字测试", "abc 中文名字", nullptr, 0, Utf8ToGbk("abc 中文名字"),
                 "abc 中文名字"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return TestName(info.param.name); });

TEST_F(MachinePresetBar, ChineseNoticesOfTheNameRules)
{
    // The bar stays in store mode across all three presses; each TypeNameOnStore puts in a fresh
    // hook for its press.
    UiChinese = 1;
    GoOnline();
    ChooseStoreMode();
    TypeNameOnStore("  ");
    ClickPreset(3);
    TypeNameOnStore("Jazz");
    ClickPreset(3);
    TypeNameOnStore("");
    ClickPreset(3);
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_EQ(m_boxes[0].text, "机器预置场景名不能全为空格!");
    EXPECT_EQ(m_boxes[0].selector, -2);
    EXPECT_EQ(m_boxes[1].text, "已有相同的机器预置场景名!");
    EXPECT_EQ(m_boxes[1].selector, -2);
    EXPECT_EQ(m_boxes[2].text, "请输入场景名!");
    // The empty-name refusal keeps selector 2000 in Chinese, while the others use -2.
    EXPECT_EQ(m_boxes[2].selector, 2000);
}

// ---- the preset name on the form ---------------------------------------------------------------

TEST_F(MachinePresetBar, EditedPresetIsShownAsCustomAndItsNameEndsTheCurrentPreset)
{
    struct Case
    {
        bool chinese;
        const char* shown;
    };
    // The scan has written the default name into the live image before it tells the view.
    StringToCharField(reinterpret_cast<char*>(ParamImage), IMAGE_NAME_LEN, DefaultPresetName);
    // The same default name shows as "Custom" in English and as "自定义" in Chinese.
    for (const Case& c : {Case{false, "Custom"}, Case{true, "自定义"}}) {
        SCOPED_TRACE(c.shown);
        UiChinese = c.chinese;
        // Reset each time, so the check after the notice sees this notice's effect.
        PresetNameResetPending = 0;
        // The notice carries the live set's current serial, so the view takes it as about the set
        // it shows.
        m_pView->SendMessage(WM_PRESET_NAME_CHANGED, WPARAM(LiveSetSerial.load()), 0);
        EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), c.shown);
        EXPECT_EQ(m_pView->Form().m_btnPresetName.GetCheck(), 1);
        // Taking the notice in sets the pending name reset.
        EXPECT_EQ(PresetNameResetPending, 1);
    }
}

// The scan renamed the live set, then a recall, a store or a file named it before the view took the
// notice in: the late notice leaves the new name on the form and the new preset current.
TEST_F(MachinePresetBar, RenameNoticeFromBeforeANewSetLeavesItsName)
{
    GoOnline();
    StringToCharField(reinterpret_cast<char*>(ParamImage), IMAGE_NAME_LEN, "Road Trip");
    cur_password_data[0] = 3;
    // The form shows "Road Trip" with preset 3 current before the late notice arrives.
    m_pView->PresetName().ShowPresetName(0);
    // A serial of 0 marks the notice as from before the live set now shown.
    m_pView->SendMessage(WM_PRESET_NAME_CHANGED, 0, 0);
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), "Road Trip");
    EXPECT_EQ(PresetNameResetPending, 0) << "nothing resends the name or ends the current preset";
    EXPECT_EQ(NameOf(ParamImage), "Road Trip");
}

// The scan renamed an edited live set and posted its notice; then a store or a recall brought a set
// that keeps the default name. Whether the view took the notice in before the command or after it,
// the stored or recalled preset stays current and no name send is left for the scan.
struct StaleRenameCase
{
    const char* name;
    bool store;
    bool noticeTakenFirst;

    // Prints a case by its name, so gtest's parameter output stays readable.
    friend void PrintTo(const StaleRenameCase& c, std::ostream* os) { *os << c.name; }
};

class MachinePresetStaleRename : public MachinePresetBar, public ::testing::WithParamInterface<StaleRenameCase>
{
};

TEST_P(MachinePresetStaleRename, LeavesTheStoredOrRecalledPresetCurrent)
{
    const StaleRenameCase& c = GetParam();
    GoOnline();
    // Preset 3 keeps the default name, so recalling or storing it brings a set named like a
    // renamed edited one.
    StringToCharField(reinterpret_cast<char*>(PresetImage(3) + IMAGE_NAME), IMAGE_NAME_LEN, DefaultPresetName);
    // Preset 2 is current and edited, so the next scan renames the live set.
    cur_password_data[0] = 2;
    PresetModified = 1;
    ASSERT_TRUE(m_pData->NextPendingPacket()) << "the scan renames the live set and posts its notice";
    ASSERT_EQ(NameOf(ParamImage), DefaultPresetName);
    // Takes the scan's notice in before the command, for the cases that need it that way.
    if (c.noticeTakenFirst)
        QCoreApplication::sendPostedEvents();
    if (c.store) {
        ChooseStoreMode();
        // The store keeps the default name, so the new set's name matches the stale notice's.
        TypeNameOnStore(DefaultPresetName);
    }
    ClickPreset(3);
    // Takes in the notice here for the other cases, plus anything the command posted.
    QCoreApplication::sendPostedEvents();
    // Three more scans give the worker time to act on any stale pending state.
    for (int scan = 0; scan < 3; ++scan)
        ASSERT_TRUE(m_pData->NextPendingPacket());

    EXPECT_EQ(cur_password_data[0], 3);
    EXPECT_EQ(PresetNameResetPending, 0);
    EXPECT_EQ(NameOf(ParamImage), DefaultPresetName);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MachinePresetStaleRename,
    ::testing::Values(StaleRenameCase{"StoreNoticeAfter", true, false},
                      StaleRenameCase{"StoreNoticeBefore", true, true},
                      StaleRenameCase{"RecallNoticeAfter", false, false},
                      StaleRenameCase{"RecallNoticeBefore", false, true}),
    [](const ::testing::TestParamInfo<StaleRenameCase>& info) { return std::string(info.param.name); });

// While a machine preset is current the scan renames an edited live set on every call; the view's
// answer to its notice makes the next scan end that, so the name goes out a bounded number of times.
TEST_F(MachinePresetBar, RenamingOfAnEditedPresetEnds)
{
    GoOnline();
    // Preset 2 is current and edited, the state in which each scan renames.
    cur_password_data[0] = 2;
    PresetModified = 1;
    std::vector<int> nameSends;
    // Each scan is followed by handling what it posted, as the view would between scans.
    for (int scan = 0; scan < 8; ++scan) {
        std::unique_ptr<CSendData> packet = m_pData->NextPendingPacket();
        ASSERT_TRUE(packet);
        if (packet->GetBuf()[FRAME_TYPE] == TYPE_SYSTEM && packet->GetBuf()[FRAME_ITEM] == SYS_NAME)
            nameSends.push_back(scan);
        QCoreApplication::sendPostedEvents();
    }
    ASSERT_FALSE(nameSends.empty());
    // The last name send comes before scan 5, so the renaming stops well within the eight scans.
    EXPECT_LT(nameSends.back(), 5) << "the name stops going out";
    // The renaming ends with no current preset and the live set named "Custom".
    EXPECT_EQ(cur_password_data[0], 0);
    EXPECT_EQ(NameOf(ParamImage), "Custom");
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), "Custom");
}

TEST_F(MachinePresetBar, LiveReadShowsTheLiveName)
{
    struct Case
    {
        const char* name;
        bool chinese;
        int current;
        const char* shown;
        int checked;
    };
    // A name is shown trimmed. "Custom" with no current preset shows as "自定义" in Chinese, but with
    // preset 4 current it stays "Custom". An all-blank name leaves the button empty and unchecked.
    const Case cases[] = {{"  Club  ", false, 0, "Club", 1},     {"Custom", true, 0, "自定义", 1},
                          {"Custom", true, 4, "Custom", 1},     {"Custom", false, 0, "Custom", 1},
                          {"   ", false, 0, "", 0}};
    GoOnline();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiChinese = c.chinese;
        StringToCharField(reinterpret_cast<char*>(ParamImage), IMAGE_NAME_LEN, c.name);
        cur_password_data[0] = BYTE(c.current);
        // The done message carries the case's current preset number.
        m_pView->SendMessage(WM_READ_LIVE_DONE, WPARAM(c.current), 0);
        EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), c.shown);
        EXPECT_EQ(m_pView->Form().m_btnPresetName.GetCheck(), c.checked);
    }
}

TEST_F(MachinePresetBar, ClosedLinkClearsTheNameAndTheProgress)
{
    GoOnline();
    InterfaceType = 1;
    // The name is shown first, so the check after the disconnect shows that it cleared it.
    m_pView->PresetName().ShowPresetName(0);
    m_pView->Form().m_editPresetName.SetWindowText("Custom");
    // The bar stands at 7 of 10, so the reset to 0 is visible.
    m_pView->Form().m_progressBar.SetRange(0, 10);
    m_pView->Form().m_progressBar.SetPos(7);
    ASSERT_EQ(m_pView->Form().m_btnPresetName.GetCheck(), 1);

    // Closing the USB link clears the name button, its check, the name edit and the progress bar.
    m_pView->Connections().DisconnectUsb();
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), "");
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetCheck(), 0);
    EXPECT_EQ(m_pView->Form().m_editPresetName.GetWindowText(), "");
    EXPECT_EQ(m_pView->Form().m_progressBar.GetPos(), 0);
}

// ---- delete -----------------------------------------------------------------------------------

struct DeleteCase
{
    const char* name;
    // The preset current before the right press.
    int current;
    int answer;
    std::vector<std::string> frames;
    // Whether preset 5's name is emptied.
    bool cleared;
    int currentAfter;
};

class MachinePresetDelete : public MachinePresetBar, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(MachinePresetDelete, RightPressAsksThenDeletesOnlyTheName)
{
    const DeleteCase& c = GetParam();
    GoOnline();
    cur_password_data[0] = BYTE(c.current);
    // Preset 5's bytes after its name, up to PARAM_IMAGE_SIZE; a delete must leave all of them as
    // they were.
    const std::vector<BYTE> blocksBefore(MachinePresets[4] + IMAGE_NAME_LEN, MachinePresets[4] + PARAM_IMAGE_SIZE);
    m_nBoxAnswer = c.answer;
    // The button shows the name, so an emptied name shows as the digit "5" again.
    PresetButton(5).SetWindowText("Bass Line");
    ClickPreset(5, Qt::RightButton);

    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Are you delete No.5 preset?");
    // The question is a yes/no box under selector -3.
    EXPECT_EQ(m_boxes[0].type, MB_YESNO);
    EXPECT_EQ(m_boxes[0].selector, -3);
    const std::vector<QueuedFrame> frames = TakeQueue();
    EXPECT_EQ(Describe(frames), c.frames);
    EXPECT_EQ(NameOf(MachinePresets[4]), c.cleared ? "" : "Bass Line");
    EXPECT_EQ(std::vector<BYTE>(MachinePresets[4] + IMAGE_NAME_LEN, MachinePresets[4] + PARAM_IMAGE_SIZE), blocksBefore);
    EXPECT_EQ(cur_password_data[0], c.currentAfter);
    EXPECT_EQ(PresetButton(5).GetWindowText(), c.cleared ? "5" : "Bass Line");
    for (const QueuedFrame& f : frames) {
        // The name write's payload is IMAGE_NAME_LEN zero bytes, and the current-preset write
        // carries 0.
        if (f.m_nItem == SYS_NAME) {
            EXPECT_EQ(std::vector<BYTE>(Payload(f), Payload(f) + IMAGE_NAME_LEN), std::vector<BYTE>(IMAGE_NAME_LEN, 0));
        }
        if (f.m_nItem == SYS_CUR_PRESET) {
            EXPECT_EQ(Payload(f)[0], 0);
        }
    }
}

// Deleting another preset leaves the current one; deleting the current one sends a current-preset
// write of 0; declining sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Deletes, MachinePresetDelete,
    ::testing::Values(
        DeleteCase{"another preset current", 2, IDYES, DeleteFrames(5, false), true, 2},
        DeleteCase{"the current preset", 5, IDYES, DeleteFrames(5, true), true, 0},
        DeleteCase{"declined", 5, IDNO, {}, false, 5}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return TestName(info.param.name); });

TEST_F(MachinePresetBar, DeleteQuestionInChinese)
{
    UiChinese = 1;
    GoOnline();
    m_nBoxAnswer = IDNO;
    ClickPreset(6, Qt::RightButton);
    ASSERT_EQ(m_boxes.size(), 1u);
    // The Chinese question also names the preset number, here 6.
    EXPECT_EQ(m_boxes[0].text, "是否删除第6组场景?");
    EXPECT_EQ(m_boxes[0].selector, -2);
}

} // namespace

// ---- end to end -------------------------------------------------------------------------------

// The real view on the simulated device over the fake USB backend: preset 3 stored from the bar
// lands in the device with its blocks and name, and recalled again it becomes the preset the pages
// ask for.
class MachinePresetDevice : public ::testing::Test, protected CSimRig
{
protected:
    void SetUp() override
    {
        UiChinese = 0;
        // Every notice is recorded and answered OK; the test expects none.
        m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT, int) {
            m_notices.push_back(text);
            return IDOK;
        });
        HoldProgramsSet(m_model);
        // The simulated device is plugged in before the view starts.
        PlugUsb();
    }

    void TearDown() override
    {
        // Torn down in reverse order: the hook is cleared and the view destroyed before the old
        // box handler is put back.
        CDialog::SetModalHook(nullptr);
        m_pView.reset();
        SetMessageBoxHandler(m_oldBox);
    }

    void StartView()
    {
        // The view is built on the fixture's document, backend and store, then attached to the
        // rig's link before it is created.
        m_pView = std::make_unique<CTRN470View>(m_document, m_backend, m_store);
        Attach(m_pView->Link(), false);
        m_pView->Create(nullptr, 0, QRect(0, 0, 1228, 732), 0);
        m_pView->OnInitialUpdate();
        m_pView->ShowWindow(SW_SHOW);
    }

    // Idle means online with no transfer running, an empty command queue, and the view enabled
    // again.
    void WaitIdle()
    {
        ASSERT_TRUE(WaitFor([] { return OnlineFlag == 1 && TransferActive == 0; }));
        ASSERT_TRUE(WaitFor([this] { return m_pView->Link().m_KTVCommand.GetCount() == 0; }));
        ASSERT_TRUE(WaitFor([this] { return m_pView->IsWindowEnabled(); }));
    }

    // The document and its model, which the view shows.
    // The view keeps its records of cut transfers in a state folder of the fixture's own.
    CPrivateStateHome m_stateHome;
    CTRN470Doc m_document;
    // Declared after m_document, so it is initialised from a document that already exists.
    CKTV_Data& m_model = m_document.Data();
    std::vector<std::string> m_notices;
    MessageBoxHandler m_oldBox;
    std::unique_ptr<CTRN470View> m_pView;
};

TEST_F(MachinePresetDevice, StoredPresetThreeLandsInTheDeviceAndComesBackAsTheCurrentOne)
{
    StartView();
    WaitIdle();
    // Output 2's gain is changed before the store, so the stored block must carry 123.
    m_model.GetOutData(2)->SetGain(123);

    ClickOn(m_pView->Form().m_btnPresetSaveMode);
    CDialog::SetModalHook([](CDialog& dialog) {
        if (auto* save = dynamic_cast<CSaveDlg*>(&dialog)) {
            QWidget* edit = save->m_editName.GetSafeHwnd();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, "Road Trip");
            ClickOn(save->m_btnOk);
        }
        return IDCANCEL;
    });
    // Index 2 is preset 3's button.
    ClickOn(m_pView->Form().m_LoadSaveDlg.m_btnPresets[2]);
    WaitIdle();

    // The device's copy of preset 3 starts with the typed name.
    const SimBytes stored = m_device.Image(3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data())), "Road Trip");
    {
        // The live image is compared under DataLock, the lock the program holds for it.
        std::lock_guard lock(DataLock);
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            EXPECT_EQ(std::memcmp(stored.data() + OutBlockOffset(ch), ParamImage + OutBlockOffset(ch), OutChannelBlock::SIZE), 0)
                << "output " << ch;
        for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
            EXPECT_EQ(std::memcmp(stored.data() + MusicBlockOffset(i), ParamImage + MusicBlockOffset(i), MusicBlock::SIZE), 0)
                << "music " << i;
    }
    EXPECT_EQ(GetInt16(stored.data() + OutBlockOffset(2) + OutChannelBlock::GAIN), 123);
    // The device now has 3 as its current preset.
    EXPECT_EQ(m_device.Item(SYS_CUR_PRESET)[0], 3);

    // Recalled into the live set: the device's live blocks become preset 3's.
    ClickOn(m_pView->Form().m_btnPresetLoadMode);
    // Another gain is set before the recall, so 123 coming back shows the recall worked.
    m_model.GetOutData(2)->SetGain(300);
    // The edit of a stored preset renames the live one; that round trip ends before the recall, or
    // its late notice would rename the recalled preset on the form.
    ASSERT_TRUE(WaitFor([this] { return m_pView->Form().m_btnPresetName.GetWindowText() == "Custom"; }));
    WaitIdle();
    ClickOn(m_pView->Form().m_LoadSaveDlg.m_btnPresets[2]);
    // The recall's read must end before the model and the form are checked.
    ASSERT_TRUE(WaitFor([] { return LastReadPresetNo == 3; }));
    WaitIdle();
    EXPECT_EQ(m_model.GetOutData(2)->GetGain(), 123);
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), "Road Trip");
    m_pView->SendCurrentPresetNo();
    // The loaded-preset write of 3 reaches the simulated device.
    EXPECT_TRUE(WaitFor([this] { return !m_device.Item(SYS_LOADED_PRESET).empty() && m_device.Item(SYS_LOADED_PRESET)[0] == 3; }));
    // No notice came up at any point in the run.
    EXPECT_EQ(m_notices, std::vector<std::string>{});
}
