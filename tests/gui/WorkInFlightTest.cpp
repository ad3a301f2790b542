// The user's work in flight on a network device that misbehaves, on the main form: a store to
// preset 3 and a preset file's load each lose one write's reply, and each goes on to its end, the
// device holding what was sent and its store closed, with no fresh read and no notice; an edit
// made while the link is being reopened reaches the device; a device that loses one request in
// 120 is given up with the notice, never read afresh; a device that hangs up in the middle of a
// store is read afresh, its store closed, and the user is told that the store did not finish, a
// store pressed during that read being refused with a word. The network is 127.0.0.1.

#include "app/ConnectionManager.h"
#include "app/DisplayDlg.h"
#include "app/MachinePresets.h"
#include "app/MainFormControls.h"
#include "app/TRN470View.h"
#include "controls/FileDialogST.h"
#include "link/DeviceLink.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "platform/RecordFolder.h"
#include "platform/ui/Dialog.h"
#include "presets/LoadSaveDlg.h"
#include "presets/SaveDlg.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "res/MainMenus.h"
#include "tests/core/CaseNames.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/MachinePresetHarness.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/FormOnSimDevice.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;
using presetharness::ClickOn;

constexpr int StoredPreset = 3;
const char StoredName[] = "Half3";
const char UnfinishedStoreText[] = "This did not finish, please do it again:\nStoring to preset 3";
const char UnfinishedFileLoadText[] = "This did not finish, please do it again:\nLoading the preset file DoubledRoles.qxhs";
const char ReadingDeviceText[] = "Reading the device, please try again when it is done!";

std::string FixturePath()
{
    return std::string(QT_TESTCASE_SOURCEDIR) + "/tests/gui/fixtures/DoubledRoles.qxhs";
}

// The write that opens (start 1) or closes (0) a preset's bracket, and an output block's write.
bool IsBracket(const CSimFrame& f, int start)
{
    return f.m_byCmd == SIM_WRITE && f.m_byType == TYPE_SYSTEM && f.m_byItem == SYS_PRESET_WRITE &&
           f.m_payload.size() > 1 && f.m_payload[0] == start;
}

CSimDevice::FrameMatch BracketClose()
{
    return [](const CSimFrame& f) { return IsBracket(f, 0); };
}

CSimDevice::FrameMatch BlockWrite(int preset, int ch)
{
    return [preset, ch](const CSimFrame& f) {
        return f.m_byCmd == SIM_WRITE && f.m_byPreset == preset && f.m_byType == TYPE_OUTPUT && f.m_byItem == ch;
    };
}

class WorkInFlight : public ::testing::Test, protected CFormOnSimDevice
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Prepare());
        HoldProgramsSet(m_document.Data());
        SetPresetApart(StoredPreset);
    }

    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        CFileDialogST::SetFileHook(m_oldFileHook);
        Restore();
    }

    // The link was reopened once, for the one request the device left unanswered or its hang-up,
    // and once more for each reply late enough on a crowded machine to be taken for lost: no more.
    void ExpectReopenedOnce() const
    {
        EXPECT_GE(m_server.AcceptCount(), 2) << "reopened";
        EXPECT_LE(std::size_t(m_server.AcceptCount()), 2 + LateReplies())
            << "a reopening for a reply that came in time";
    }

    // The one write the device left unanswered went out again as the next write, and no more: the
    // program may well write the same bytes twice apart (the live name), which this leaves alone.
    bool LostWriteSentOnceMore() const
    {
        std::vector<CSimFrame> writes = m_device.Frames();
        std::erase_if(writes, [](const CSimFrame& f) { return f.m_byCmd != SIM_WRITE; });
        const auto lost = std::find_if(writes.begin(), writes.end(), [](const CSimFrame& f) { return f.m_bLeftUnanswered; });
        if (lost == writes.end() || std::count_if(lost + 1, writes.end(), [](const CSimFrame& f) { return f.m_bLeftUnanswered; }))
            return false;
        const auto again = lost + 1;
        return again != writes.end() && again->m_raw == lost->m_raw &&
               (again + 1 == writes.end() || (again + 1)->m_raw != lost->m_raw);
    }


    // The user loads the fixture's preset file from the preset menu (its CH1 gain is 450).
    void LoadPresetFile()
    {
        ChooseTheFixture();
        m_pView->SendMessage(WM_COMMAND, ID_LOAD_PRESET_FILE, 0);
    }

    void ChooseTheFixture(const std::function<void()>& whileOpen = {})
    {
        m_oldFileHook = CFileDialogST::SetFileHook([whileOpen](const CFileDialogST&, std::vector<std::string>& chosen) {
            if (whileOpen)
                whileOpen();
            chosen.push_back(FixturePath());
            return IDOK;
        });
    }

    // The first write after the last tag read closes preset n's bracket: nothing else was written
    // to the device before it.
    bool FirstWriteAfterTheTagCloses(int n) const
    {
        const std::vector<CSimFrame> frames = m_device.Frames();
        const auto tag = std::find_if(frames.rbegin(), frames.rend(), [](const CSimFrame& f) {
            return f.m_byCmd == SIM_READ && f.m_byType == TYPE_SYSTEM && f.m_byItem == SYS_DEVICE_TAG;
        });
        const auto write = std::find_if(frames.rbegin(), tag, [](const CSimFrame& f) { return f.m_byCmd == SIM_WRITE; });
        const auto first = std::find_if(tag.base(), frames.end(), [](const CSimFrame& f) { return f.m_byCmd == SIM_WRITE; });
        return tag != frames.rend() && write != tag && first != frames.end() && IsBracket(*first, 0) &&
               first->m_payload.at(1) == n;
    }

    // Online, for a test that has the device keep its answers to a fresh read while the user acts
    // in it: the program waits for them however long that takes on a crowded machine, rather than
    // take one for lost and reopen the link on a connection the server does not hold.
    bool StartOnlineToHoldARead()
    {
        m_adjustLimits = StretchReplyWaits;
        return StartOnline();
    }

    CFileDialogST::FileHook m_oldFileHook;
};

TEST_F(WorkInFlight, StoreWithALostReplyEndsEqualToTheLiveSet)
{
    ASSERT_TRUE(StartOnline());
    m_document.Data().GetOutData(0)->SetGain(-60);
    ASSERT_TRUE(WaitFor([this] { return DeviceGain(0) == -60 && IsOnline(); }));

    m_device.LoseWrite(9);
    StorePreset(StoredPreset, StoredName);
    ASSERT_TRUE(WaitFor([this] { return (BracketClosedOn(StoredPreset) && IsOnline()) || !m_notices.empty(); }));
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    ExpectReopenedOnce();
    EXPECT_EQ(Handshakes(), 1u) << "nothing read afresh";
    EXPECT_TRUE(LostWriteSentOnceMore());
    EXPECT_TRUE(DeviceHoldsTheLiveSet(StoredPreset));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_device.Image(StoredPreset).data())), StoredName);
    EXPECT_EQ(GetInt16(m_device.Image(StoredPreset).data() + OutBlockOffset(0) + OutChannelBlock::GAIN), -60);
    EXPECT_EQ(StateText(), ConnectedText.English);
}

TEST_F(WorkInFlight, FileLoadWithALostReplyReachesTheDevice)
{
    ASSERT_TRUE(StartOnline());

    m_device.LoseWrite(8);
    LoadPresetFile();
    const auto loaded = [this] { return IsOnline() && m_device.Item(SYS_PRESET_WRITE).at(0) == 0 && DeviceGain(0) == 450; };
    ASSERT_TRUE(WaitFor([&] { return loaded() || !m_notices.empty(); }));
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    ExpectReopenedOnce();
    EXPECT_EQ(Handshakes(), 1u);
    EXPECT_TRUE(LostWriteSentOnceMore());
    EXPECT_TRUE(DeviceHoldsTheLiveSet(0));
    EXPECT_EQ(m_document.Data().GetOutData(0)->GetGain(), 450);
}

// The edit is made once the program has dropped the link to reopen it, the reopening held until
// then.
TEST_F(WorkInFlight, EditMadeWhileTheLinkIsReopenedReachesTheDevice)
{
    ASSERT_TRUE(StartOnline());
    HoldReopeningsAfter(0);
    m_device.Silence(1);
    ASSERT_TRUE(WaitFor([this] { return (m_server.ClientCloseCount() >= 1 && IsReopeningHeld()) || !m_notices.empty(); }));
    m_document.Data().GetOutData(1)->SetGain(-33);
    ReleaseReopenings();
    ASSERT_TRUE(WaitFor([this] { return (DeviceGain(1) == -33 && IsOnline()) || !m_notices.empty(); }));
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    ExpectReopenedOnce();
    EXPECT_EQ(Handshakes(), 1u);
    EXPECT_EQ(m_document.Data().GetOutData(1)->GetGain(), -33) << "the form keeps the edit";
    EXPECT_EQ(StateText(), ConnectedText.English);
}

// Lost requests a poll's second apart never let the link steady: it is given up at the failure
// after its last quick reopen, with the notice, and never read afresh.
TEST_F(WorkInFlight, DeviceLosingOneRequestIn120IsGivenUpWithTheNotice)
{
    m_device.LoseEvery(120);
    ASSERT_TRUE(Start(true));
    ASSERT_TRUE(WaitFor([this] { return IsLost() || m_server.AcceptCount() > NetQuickReopenLimit + 1; }));
    ASSERT_TRUE(IsLost());
    EXPECT_EQ(m_server.AcceptCount(), NetQuickReopenLimit + 1);
    EXPECT_EQ(Handshakes(), 1u);
    EXPECT_LE(MostSends(), std::size_t(NetSendLimit));
    EXPECT_EQ(m_notices, std::vector<std::string>{"Connection failure!"});
    EXPECT_FALSE(Progress().IsWindowVisible());
    EXPECT_TRUE(m_pView->IsWindowEnabled());
    EXPECT_EQ(StateText(), NotConnectedText.English);
}

// The device hangs up on the store's ninth write, as when its network end restarts: the link is
// reopened and the device read afresh; the store that went with the queue is told of, the transfer
// window closed by then, and a store pressed while the device is read is refused with a word. The
// device's store is closed once it is known to be ours, and the form shows what it holds.
TEST_F(WorkInFlight, HangUpInTheMiddleOfAStoreIsReadAfreshAndTold)
{
    ASSERT_TRUE(StartOnline());
    SetMessageBoxHandler([this](const std::string& text, UINT, int) {
        m_notices.push_back(text);
        m_progressAtNotice.push_back(Progress().IsWindowVisible());
        if (text == UnfinishedStoreText)
            ClickOn(m_pView->Form().m_LoadSaveDlg.m_btnPresets[StoredPreset - 1]);
        return IDOK;
    });
    m_device.HangUpAtWrite(9);
    StorePreset(StoredPreset, StoredName);

    ASSERT_TRUE(WaitFor([this] { return m_notices.size() >= 2 && IsOnline() && BracketClosedOn(StoredPreset); }));
    EXPECT_EQ(m_notices, (std::vector<std::string>{UnfinishedStoreText, ReadingDeviceText}));
    EXPECT_FALSE(m_progressAtNotice.front()) << "the transfer window closes before the notice";
    EXPECT_EQ(Handshakes(), 2u) << "read afresh";
    ExpectReopenedOnce();
    EXPECT_TRUE(DeviceHoldsTheLiveSet(0)) << "the form shows what the device holds";
    EXPECT_EQ(StateText(), ConnectedText.English);
    EXPECT_TRUE(m_pView->IsWindowEnabled());
}

// The device hangs up while the user types a preset's name: it is read afresh, the transfer window
// up meanwhile, and the name box keeps the keyboard through the read and after it, so that the name
// typed on lands in it and the store goes out. The device keeps its answers to the read from the
// tag's on until the transfer window has been seen up.
TEST_F(WorkInFlight, NameBoxKeepsTheKeyboardThroughAFreshRead)
{
    ASSERT_TRUE(StartOnlineToHoldARead());
    bool progressShown = false;
    bool nameUsable = true;
    CDialog::SetModalHook([&](CDialog& dialog) {
        auto* save = dynamic_cast<CSaveDlg*>(&dialog);
        if (!save)
            return IDCANCEL;
        QWidget* edit = save->m_editName.GetSafeHwnd();
        const auto keepsTheKeyboard = [&] {
            nameUsable = nameUsable && edit->isEnabled() && edit->window()->focusWidget() == edit;
        };
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "Ha");
        m_server.HoldAfterTheNextTag();
        m_server.DropClient();
        progressShown = WaitFor([&] {
            keepsTheKeyboard();
            return (Handshakes() == 2 && m_server.IsHolding() && Progress().IsWindowVisible()) || !m_notices.empty();
        }) && Progress().IsWindowVisible();
        keepsTheKeyboard();
        m_server.ReleaseHeld();
        const bool readAfresh = WaitFor([&] {
            keepsTheKeyboard();
            return Handshakes() == 2 && IsOnline();
        });
        QWidget* typingInto = edit->window()->focusWidget();
        if (readAfresh && typingInto)
            QTest::keyClicks(typingInto, "lf3");
        ClickOn(save->m_btnOk);
        return IDCANCEL;
    });
    ClickOn(m_pView->Form().m_btnPresetSaveMode);
    ClickOn(m_pView->Form().m_LoadSaveDlg.m_btnPresets[StoredPreset - 1]);

    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(nameUsable) << "the name box lost the keyboard to the read";
    ASSERT_TRUE(WaitFor([this] { return (BracketClosedOn(StoredPreset) && IsOnline()) || !m_notices.empty(); }));
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_device.Image(StoredPreset).data())), StoredName);
    EXPECT_TRUE(DeviceHoldsTheLiveSet(StoredPreset));
}

// A store or a file load the link drops leaves its bracket open on the device: whether the link is
// given up (a write left unanswered twice) and the user connects again, or the device hangs up and
// is read afresh, the next connection closes the bracket once the device is read, before anything
// else is written, and the outputs a file load silenced sound again. The store's close is its last
// packet: a give-up while it is unanswered tells of the store too.
struct BracketCase
{
    const char* name;
    bool store;
    std::function<void(CSimDevice&)> fault;
    bool givenUp;
    const char* unfinished;
};

class BracketLeftOpen : public WorkInFlight, public ::testing::WithParamInterface<BracketCase>
{
};

TEST_P(BracketLeftOpen, IsClosedByTheNextConnectionBeforeAnythingElseIsWritten)
{
    const BracketCase& c = GetParam();
    const int preset = c.store ? StoredPreset : 0;
    ASSERT_TRUE(StartOnline());
    c.fault(m_device);
    if (c.store)
        StorePreset(StoredPreset, StoredName);
    else
        LoadPresetFile();

    if (c.givenUp) {
        ASSERT_TRUE(WaitFor([this] { return IsLost(); }));
        EXPECT_EQ(m_notices, (std::vector<std::string>{"Connection failure!", c.unfinished}));
        EXPECT_EQ(m_device.Item(SYS_PRESET_WRITE).at(0), 1) << "the bracket is left open by the give-up";
        m_pView->SendMessage(WM_COMMAND, CConnectionManager::ConnectButtonId, 0);
    }
    ASSERT_TRUE(WaitFor([&] { return IsOnline() && BracketClosedOn(preset); }));
    EXPECT_TRUE(FirstWriteAfterTheTagCloses(preset));
    EXPECT_NE(m_device.Item(SYS_ADVANCED).at(SYSTEM_MASTER_SWITCH), 0) << "the outputs a file load silenced sound again";
    EXPECT_EQ(Handshakes(), 2u);
    EXPECT_EQ(m_notices.back(), c.unfinished);
    EXPECT_TRUE(DeviceHoldsTheLiveSet(0)) << "the form shows what the device holds";
}

INSTANTIATE_TEST_SUITE_P(
    Drops, BracketLeftOpen,
    ::testing::Values(
        BracketCase{"StoreGivenUp", true, [](CSimDevice& d) { d.LoseWriteWhere(BlockWrite(3, 5), 2); },
                    true, UnfinishedStoreText},
        BracketCase{"StoresCloseGivenUp", true, [](CSimDevice& d) { d.LoseWriteWhere(BracketClose(), 2); },
                    true, UnfinishedStoreText},
        BracketCase{"FileLoadGivenUp", false, [](CSimDevice& d) { d.LoseWriteWhere(BlockWrite(0, 5), 2); },
                    true, UnfinishedFileLoadText},
        BracketCase{"FileLoadHungUp", false, [](CSimDevice& d) { d.HangUpAtWrite(8); }, false, UnfinishedFileLoadText}),
    casenames::CaseName());

// The program is ended in the middle of a store with nothing of it let run after, as when it is
// killed: its record still says what the store may have left open, and the next start,
// connecting to the same device, closes the store once it is read and forgets it then.
TEST_F(WorkInFlight, StoreLeftOpenByAProgramKilledIsClosedByTheNextStart)
{
    // No reply wait runs out on a starved machine, and the block is lost with its resend: however
    // late the kill comes, the store has reached that block and not gone past it.
    m_adjustLimits = StretchReplyWaits;
    ASSERT_TRUE(StartOnline());
    m_device.LoseWriteWhere(BlockWrite(StoredPreset, 5), 2);
    StorePreset(StoredPreset, StoredName);
    ASSERT_TRUE(WaitFor([this] { return CountFrames(BlockWrite(StoredPreset, 5)) > 0; }));
    EndAsKilled();
    m_device.LoseWriteWhere({}, 0);
    ASSERT_EQ(m_device.Item(SYS_PRESET_WRITE).at(0), 1) << "the store is left open";

    ASSERT_TRUE(StartOnline());
    ASSERT_TRUE(WaitFor([this] { return BracketClosedOn(StoredPreset); }));
    EXPECT_TRUE(FirstWriteAfterTheTagCloses(StoredPreset));
    EXPECT_TRUE(WaitFor([this] { return CRecordFolder(m_stateHome.RecordFolder()).Names().empty(); }))
        << "forgotten once the device closed it";
    EXPECT_TRUE(WaitFor([this] { return !m_pView->Connections().IsUnfinishedToTell(); }));
    EXPECT_EQ(m_notices, std::vector<std::string>{"This did not finish on this unit, please do it again:\n"
                                                  "Storing to preset 3"})
        << "nothing told the cut when the program was killed";
}

// The file dialog is open when the device hangs up; the file is chosen while the device is read
// afresh, its answers to the read kept until the choice has been dealt with. It is refused with the
// word, as the menu's command is then, and the form shows what the device holds, which the file
// never reached.
TEST_F(WorkInFlight, FileChosenWhileTheDeviceIsReadIsRefused)
{
    ASSERT_TRUE(StartOnlineToHoldARead());
    bool readingAtChoice = false;
    ChooseTheFixture([&] {
        m_server.HoldAfterTheNextHandshake();
        m_server.DropClient();
        readingAtChoice = WaitFor([this] { return Handshakes() == 2 && m_server.IsHolding(); }) && OnlineFlag == 0;
    });
    m_pView->SendMessage(WM_COMMAND, ID_LOAD_PRESET_FILE, 0);
    m_server.ReleaseHeld();

    EXPECT_TRUE(readingAtChoice);
    ASSERT_TRUE(WaitFor([this] { return IsOnline() || m_notices.size() > 1; }));
    EXPECT_EQ(m_notices, std::vector<std::string>{ReadingDeviceText});
    EXPECT_NE(DeviceGain(0), 450) << "the file never reached the device";
    EXPECT_EQ(m_document.Data().GetOutData(0)->GetGain(), DeviceGain(0));
    EXPECT_TRUE(DeviceHoldsTheLiveSet(0));
}

// The preset menu's save-all is pressed online; while its file dialog is open the device falls
// silent until the link is given up, and a file is chosen then. Nothing is read back on the closed
// link: the choice is refused with a word, and once the user has connected again and the device is
// read, nothing holds the program's close.
TEST_F(WorkInFlight, AllPresetsFileChosenAfterTheLinkIsGivenUpIsRefused)
{
    ASSERT_TRUE(StartOnline());
    const QTemporaryDir folder;
    bool lostAtChoice = false;
    m_oldFileHook = CFileDialogST::SetFileHook([&](const CFileDialogST&, std::vector<std::string>& chosen) {
        m_device.Silence(CSimDevice::Always);
        lostAtChoice = WaitFor([this] { return IsLost(); });
        chosen.push_back(folder.filePath("all").toStdString());
        return IDOK;
    });
    m_pView->SendMessage(WM_COMMAND, ID_SAVE_ALL_PRESETS_FILE, 0);

    EXPECT_TRUE(lostAtChoice);
    EXPECT_EQ(m_notices, (std::vector<std::string>{"Connection failure!", DeviceNotConnectedText.English}));
    EXPECT_EQ(m_pView->Link().m_KTVCommand.GetCount(), 0);
    EXPECT_FALSE(Progress().IsWindowVisible());
    m_device.Silence(0);
    m_pView->SendMessage(WM_COMMAND, CConnectionManager::ConnectButtonId, 0);
    ASSERT_TRUE(WaitFor([this] { return IsOnline(); }));
    EXPECT_FALSE(m_pView->IsWorkInFlight());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("all.qxha")));
}

// An all-presets file saved before is chosen to be loaded after the link was given up while its
// dialog was open: there is nothing to send it to, and the user is told so; the form's presets stay
// as they are rather than take the file's.
TEST_F(WorkInFlight, AllPresetsFileLoadChosenAfterTheLinkIsGivenUpIsRefused)
{
    ASSERT_TRUE(StartOnline());
    const QTemporaryDir folder;
    const std::string file = folder.filePath("all.qxha").toStdString();
    m_oldFileHook = CFileDialogST::SetFileHook([&](const CFileDialogST&, std::vector<std::string>& chosen) {
        chosen.push_back(file);
        return IDOK;
    });
    m_pView->SendMessage(WM_COMMAND, ID_SAVE_ALL_PRESETS_FILE, 0);
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(QString::fromStdString(file)) && IsOnline(); }));
    char* name = reinterpret_cast<char*>(PresetImage(2) + IMAGE_NAME);
    std::strcpy(name, "Edited");

    bool lostAtChoice = false;
    CFileDialogST::SetFileHook([&](const CFileDialogST&, std::vector<std::string>& chosen) {
        m_device.Silence(CSimDevice::Always);
        lostAtChoice = WaitFor([this] { return IsLost(); });
        chosen.push_back(file);
        return IDOK;
    });
    m_pView->SendMessage(WM_COMMAND, ID_LOAD_ALL_PRESETS_FILE, 0);

    EXPECT_TRUE(lostAtChoice);
    EXPECT_EQ(m_notices, (std::vector<std::string>{"Connection failure!", DeviceNotConnectedText.English}));
    EXPECT_STREQ(name, "Edited") << "the file was not taken into the form";
    EXPECT_EQ(m_pView->Link().m_KTVCommand.GetCount(), 0);
}

// The delete question of the preset bar is answered Yes while the device is read afresh: the empty
// name is not written behind the read, which would put the old name back on the screen while the
// device lost it. It is refused with the word, and the device and the form keep the name. The
// device keeps its answers to the read until the question has been dealt with, so that the read is
// still going however fast the machine gets through it.
TEST_F(WorkInFlight, PresetDeletedWhileTheDeviceIsReadIsRefused)
{
    ASSERT_TRUE(StartOnlineToHoldARead());
    const SimBytes nameBefore = m_device.Image(StoredPreset);
    bool readingAtAnswer = false;
    SetMessageBoxHandler([&](const std::string& text, UINT, int) {
        m_notices.push_back(text);
        if (text != "Are you delete No.3 preset?")
            return IDOK;
        m_server.HoldAfterTheNextHandshake();
        m_server.DropClient();
        readingAtAnswer = WaitFor([this] { return Handshakes() == 2 && m_server.IsHolding(); }) && OnlineFlag == 0;
        return IDYES;
    });
    m_pView->MachinePresets().DeleteMachinePreset("", StoredPreset);
    m_server.ReleaseHeld();

    EXPECT_TRUE(readingAtAnswer);
    ASSERT_TRUE(WaitFor([this] { return IsOnline(); }));
    EXPECT_EQ(m_notices, (std::vector<std::string>{"Are you delete No.3 preset?", ReadingDeviceText}));
    EXPECT_EQ(m_device.Image(StoredPreset), nameBefore) << "the device keeps the name";
    EXPECT_NE(MachinePresets[StoredPreset][0], 0) << "the form shows the name the device holds";
}

// Each whole-set command of the preset menu pressed while the device is read afresh (its answers to
// the read kept meanwhile) is refused with the word before any file dialog opens.
TEST_F(WorkInFlight, PresetMenuCommandsDuringAReadAreRefusedBeforeTheirDialog)
{
    ASSERT_TRUE(StartOnlineToHoldARead());
    int dialogs = 0;
    m_oldFileHook = CFileDialogST::SetFileHook([&](const CFileDialogST&, std::vector<std::string>&) {
        ++dialogs;
        return IDCANCEL;
    });
    m_server.HoldAfterTheNextHandshake();
    m_server.DropClient();
    ASSERT_TRUE(WaitFor([this] { return Handshakes() == 2 && m_server.IsHolding(); }));
    ASSERT_EQ(OnlineFlag, 0);
    for (const UINT command : {ID_LOAD_PRESET_FILE, ID_LOAD_ALL_PRESETS_FILE, ID_SAVE_ALL_PRESETS_FILE})
        m_pView->SendMessage(WM_COMMAND, command, 0);
    m_server.ReleaseHeld();
    EXPECT_EQ(m_notices, std::vector<std::string>(3, ReadingDeviceText));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(WaitFor([this] { return IsOnline(); }));
}

// The device refuses a store's last block once and takes it when sent again; a file load queued
// behind the store is then given up. The refusal ends nothing but the store, so the file load is
// told of.
TEST_F(WorkInFlight, RefusedLastPacketEndsNoLaterTransfer)
{
    ASSERT_TRUE(StartOnline());
    m_device.RefuseWriteWhere(BlockWrite(StoredPreset, OUT_CHANNEL_COUNT - 1), 1);
    m_device.LoseWriteWhere(BlockWrite(0, 5), 2);
    StorePreset(StoredPreset, StoredName);
    LoadPresetFile();

    ASSERT_TRUE(WaitFor([this] { return IsLost(); }));
    EXPECT_EQ(CountFrames(BlockWrite(StoredPreset, OUT_CHANNEL_COUNT - 1)), 2u) << "refused once, then taken";
    EXPECT_EQ(CountFrames([](const CSimFrame& f) { return IsBracket(f, 0) && f.m_payload[1] == StoredPreset; }), 1u)
        << "the store was closed";
    EXPECT_EQ(m_notices, (std::vector<std::string>{"Connection failure!", UnfinishedFileLoadText}));
}

// A store the device finished is not told of when the link is lost afterwards.
TEST_F(WorkInFlight, FinishedStoreIsNotToldWhenTheLinkIsLostLater)
{
    ASSERT_TRUE(StartOnline());
    StorePreset(StoredPreset, StoredName);
    ASSERT_TRUE(WaitFor([this] { return BracketClosedOn(StoredPreset) && IsOnline(); }));
    m_device.Silence(CSimDevice::Always);
    ASSERT_TRUE(WaitFor([this] { return IsLost(); }));
    EXPECT_EQ(m_notices, std::vector<std::string>{"Connection failure!"});
}

// A store pressed while the link is being reopened in place, the reopening held until then, is
// queued and done once it is back, with no fresh read and no notice.
TEST_F(WorkInFlight, StorePressedWhileTheLinkIsReopenedIsDone)
{
    ASSERT_TRUE(StartOnline());
    HoldReopeningsAfter(0);
    m_device.Silence(1);
    ASSERT_TRUE(WaitFor([this] { return (m_server.ClientCloseCount() >= 1 && IsReopeningHeld()) || !m_notices.empty(); }));
    StorePreset(StoredPreset, StoredName);
    ReleaseReopenings();
    ASSERT_TRUE(WaitFor([this] { return (BracketClosedOn(StoredPreset) && IsOnline()) || !m_notices.empty(); }));
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    EXPECT_EQ(Handshakes(), 1u);
    ExpectReopenedOnce();
    EXPECT_TRUE(DeviceHoldsTheLiveSet(StoredPreset));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_device.Image(StoredPreset).data())), StoredName);
}

} // namespace
