// The device-data lock on the main view: locking with a new password, unlocking with the right and
// a wrong one, the factory reset of the output blocks, the lock read from the device or a preset
// file, the password dialog and the factory-reset confirmation. The lock button stays hidden on the
// form, so the tests send the command it would send; the dialogs are answered with real keys and
// clicks.

#include "LookFolder.h"
#include "ViewHarness.h"

#include "app/GlobalsWindows.h"
#include "app/INIT.h"
#include "app/UnEncryptionDlg.h"
#include "model/ImagePackets.h"
#include "model/SpeakerRoles.h"
#include "model/TextFields.h"
#include "platform/MessageBoxHook.h"
#include "platform/ui/ColorRef.h"
#include "res/MainMenus.h"

#include <QLineEdit>

#include <cstring>
#include <functional>

namespace {

using viewharness::QueuedFrame;
using viewharness::ViewFixture;

using Bytes = std::vector<BYTE>;

// One message box as the handler caught it: its text and the selector the program passed with it,
// in the order the boxes came.
struct Box
{
    std::string text;
    int selector;
};

// A real left click at the centre of the widget, so the control's own click handling runs as it
// would for a user.
void ClickOn(CWnd& wnd)
{
    QWidget* w = wnd.GetSafeHwnd();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Each character goes in as a key event with Key_unknown and the character as its text, so Chinese
// characters reach the edit as typed text. A masked edit with a length limit drops the characters
// past its limit as the user would see them dropped.
void TypeInto(CWnd& edit, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit.GetSafeHwnd(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A pointer into the live ParamImage at channel ch's output block; writing through it changes the
// data the view works on, not a copy.
BYTE* Block(int ch)
{
    return ParamImage + OutBlockOffset(ch);
}

// A copy of the whole parameter image, so a test can compare the state before and after an act
// byte for byte.
Bytes LiveImage()
{
    return Bytes(ParamImage, ParamImage + PARAM_IMAGE_SIZE);
}

class DataLock : public ViewFixture
{
protected:
    // Every box is recorded and answered IDOK. Every lock marker is cleared before the output page
    // is shown, so each test starts unlocked and with the output page in view whatever the
    // fixture's image held.
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT, int selector) {
            m_boxes.push_back({text, selector});
            return IDOK;
        });
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            Block(ch)[OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_CLEAR;
        ShowOutputPage();
    }

    // Puts back the handler saved in SetUp before the base fixture tears the view down.
    void TearDown() override
    {
        SetMessageBoxHandler(m_oldBox);
        ViewFixture::TearDown();
    }

    // The password dialog answered by the user's act; its mode is noted.
    void AnswerPassword(const std::function<void(CUnEncryptionDlg&)>& act)
    {
        // The hook runs for every modal dialog; only a password dialog gets the act, and others
        // just get IDCANCEL.
        CDialog::SetModalHook([this, act](CDialog& dialog) {
            if (auto* password = dynamic_cast<CUnEncryptionDlg*>(&dialog)) {
                // The mode and the second button's text are noted before the act, since the act
                // may end the dialog.
                m_modes.push_back(password->m_nMode);
                m_secondButton = password->m_btnSecond.GetWindowText();
                act(*password);
            }
            return IDCANCEL;
        });
    }

    // The lock button as it reports a press.
    void PressLockButton() { m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_LOCK, 0); }

    // The hook has to be in place before the press, because the dialog runs modally inside the
    // lock command.
    void LockWith(const QString& password)
    {
        AnswerPassword([password](CUnEncryptionDlg& d) {
            TypeInto(d.m_editPassword, password);
            ClickOn(d.m_btnOk);
        });
        PressLockButton();
    }

    // The text textSlots the worker's scan sends, in its order, up to the idle poll.
    std::vector<Bytes> TextSlotWrites()
    {
        // Takes pending packets until the first read command, which is the idle poll, or until 200
        // packets have been taken. Only output-type frames for the text slot are kept. The scan
        // consumes the packets, so a second call sees only what was queued after the first.
        std::vector<Bytes> textSlots;
        for (int scan = 0; scan < 200; ++scan) {
            std::unique_ptr<CSendData> packet = m_pData->NextPendingPacket();
            const BYTE* frame = packet->GetBuf();
            if (frame[FRAME_COMMAND] == CMD_READ)
                break;
            if (frame[FRAME_TYPE] == TYPE_OUTPUT && frame[FRAME_PARAM] == OutChannelBlock::SLOT_TEXT)
                textSlots.emplace_back(frame, frame + packet->GetLen());
        }
        return textSlots;
    }

    // The live image with the factory's output blocks in place, tweeters held to their floor.
    static Bytes FactoryImage()
    {
        // The factory blocks are copied in, then the tweeter rule is applied to the image in
        // place, and the result is snapshotted. The saved bytes are then written back, so the live
        // state is left as it was and only the expected image is returned.
        const Bytes saved = LiveImage();
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            std::memcpy(Block(ch), FactoryOutputTable[std::size_t(ch)].data(), OutChannelBlock::SIZE);
        EnforceTweeterHpf();
        const Bytes factory = LiveImage();
        std::memcpy(ParamImage, saved.data(), saved.size());
        return factory;
    }

    // Covered means the lock cover is shown in place of the output page, and Uncovered means the
    // reverse. Both are false when both panels are hidden, as under the input-mix panel.
    bool Covered() const
    {
        return m_pView->Form().m_EncryptionDlg.GetSafeHwnd()->isVisible() && !m_pView->Form().m_OutputDlg.GetSafeHwnd()->isVisible();
    }
    bool Uncovered() const
    {
        return !m_pView->Form().m_EncryptionDlg.GetSafeHwnd()->isVisible() && m_pView->Form().m_OutputDlg.GetSafeHwnd()->isVisible();
    }

    MessageBoxHandler m_oldBox;
    // Every box in the order shown, cleared by tests that loop over cases.
    std::vector<Box> m_boxes;
    // The mode of each password dialog the view opened, one entry per dialog.
    std::vector<int> m_modes;
    // The second button's text of the last password dialog, read before the act.
    std::string m_secondButton;
    // The test's own folder for dialog pictures kept for a person to look at.
    CLookFolder m_look;
};

// ---- locking ----------------------------------------------------------------------------------

TEST_F(DataLock, LockMarksEveryBlockSendsTheirTextSlotsAndCoversTheOutputPage)
{
    GoOnline();
    // The snapshot is taken online, so the expected image differs from it only by the lock's own
    // writes.
    const Bytes before = LiveImage();
    LockWith("123456");

    // Exactly one password dialog opened, and it opened in lock mode, because the data were
    // unlocked.
    ASSERT_EQ(m_modes, std::vector<int>{CUnEncryptionDlg::ModeLock});
    EXPECT_EQ(m_secondButton, "Cancel");
    // Expected bytes: every block's marker is set, and the password goes into block 0's password
    // bytes only.
    Bytes expected = before;
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        expected[std::size_t(OutBlockOffset(ch) + OutChannelBlock::LOCK_MARKER)] = OutChannelBlock::LOCK_MARKER_SET;
    std::memcpy(expected.data() + OutBlockOffset(0) + OutChannelBlock::PASSWORD, "123456", 6);
    EXPECT_EQ(LiveImage(), expected) << "only the markers and the password change";
    EXPECT_EQ(DataLocked, 1);
    EXPECT_EQ(JustUnlocked, 0);
    EXPECT_EQ(LockPassword, "123456");
    EXPECT_EQ(LockCommandIssued, 1);
    EXPECT_TRUE(Covered());
    EXPECT_EQ(m_pView->Form().m_btnLock.GetCheck(), 1);

    // One text-slot frame per channel, in channel order. Byte FRAME_HEADER_LEN+1 carries the
    // marker, and block 0's frame also carries the password from FRAME_HEADER_LEN+2.
    const std::vector<Bytes> textSlots = TextSlotWrites();
    ASSERT_EQ(textSlots.size(), std::size_t(OUT_CHANNEL_COUNT));
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        SCOPED_TRACE(ch);
        const BYTE* frame = textSlots[std::size_t(ch)].data();
        EXPECT_EQ(frame[FRAME_ITEM], ch);
        EXPECT_EQ(frame[FRAME_HEADER_LEN + 1], OutChannelBlock::LOCK_MARKER_SET);
        if (ch == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame + FRAME_HEADER_LEN + 2), 6), "123456");
        }
    }
}

struct EntryCase
{
    const char* typed;
    bool accepted;
};

// The edit holds at most six characters, so "1234567" ends as "123456" and is accepted. "中文字" is
// three characters but six code-page bytes, so it is accepted. "中文中文中文" fits the edit's six
// characters but makes twelve bytes, so it is refused.
TEST_F(DataLock, PasswordMustBeSixCharacters)
{
    // Six bytes in the device's code page: three Chinese characters make a password, six do not.
    const EntryCase cases[] = {{"12345", false}, {"", false},        {"1234567", true},
                               {"a-b c!", true}, {"中文字", true}, {"中文中文中文", false}};
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.typed);
        m_boxes.clear();
        std::string afterRefusal = "not refused";
        // The dialog is built on its own here, not through the view, so its DoModal result can be
        // checked directly.
        CUnEncryptionDlg dialog;
        CDialog::SetModalHook([&](CDialog&) {
            TypeInto(dialog.m_editPassword, QString::fromUtf8(c.typed));
            ClickOn(dialog.m_btnOk);
            // If the dialog did not end after OK, it refused the entry; the edit's text is read
            // then, and the focus must be back in the edit.
            if (!dialog.IsEnded()) {
                afterRefusal = dialog.m_editPassword.GetWindowText();
                EXPECT_EQ(dialog.m_editPassword.GetSafeHwnd()->window()->focusWidget(), dialog.m_editPassword.GetSafeHwnd());
            }
            return IDCANCEL;
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
        if (c.accepted) {
            EXPECT_TRUE(m_boxes.empty());
            // The password is compared in the device's code page, up to its first six bytes.
            EXPECT_EQ(Utf8ToGbk(dialog.m_strPassword), Utf8ToGbk(c.typed).substr(0, 6));
        } else {
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0].text, "The password error, Please enter a 6-digit password!");
            EXPECT_EQ(m_boxes[0].selector, 2000);
            EXPECT_EQ(afterRefusal, "") << "the entry is cleared";
        }
    }
}

// In lock mode the second button reads "Cancel"; pressing it after typing a password must leave
// the image, the lock flag and the lock button untouched.
TEST_F(DataLock, CancelledLockChangesNothing)
{
    const Bytes before = LiveImage();
    AnswerPassword([](CUnEncryptionDlg& d) {
        TypeInto(d.m_editPassword, "123456");
        ClickOn(d.m_btnSecond);
    });
    PressLockButton();
    EXPECT_EQ(LiveImage(), before);
    EXPECT_EQ(DataLocked, 0);
    EXPECT_TRUE(Uncovered());
    EXPECT_EQ(m_pView->Form().m_btnLock.GetCheck(), 0);
}

// ---- unlocking --------------------------------------------------------------------------------

TEST_F(DataLock, RightPasswordUnlocksAndTheFirstBlockGoesOutWithABlankLockCharacter)
{
    GoOnline();
    LockWith("Ab12cd");
    // The lock's own text-slot writes are drained here, so the later call sees only those of the
    // unlock.
    ASSERT_EQ(TextSlotWrites().size(), std::size_t(OUT_CHANNEL_COUNT));
    // Cleared so that only the unlock's dialog is counted.
    m_modes.clear();
    AnswerPassword([](CUnEncryptionDlg& d) {
        TypeInto(d.m_editPassword, "Ab12cd");
        ClickOn(d.m_btnOk);
    });
    PressLockButton();

    ASSERT_EQ(m_modes, std::vector<int>{CUnEncryptionDlg::ModeUnlock});
    EXPECT_EQ(m_secondButton, "reset");
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(DataLocked, 0);
    EXPECT_EQ(JustUnlocked, 1);
    EXPECT_EQ(EnteredPassword, "Ab12cd");
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        EXPECT_EQ(Block(ch)[OutChannelBlock::LOCK_MARKER], OutChannelBlock::LOCK_MARKER_CLEAR) << ch;
    EXPECT_TRUE(Uncovered());
    EXPECT_EQ(m_pView->Form().m_btnLock.GetCheck(), 0);
    const std::vector<Bytes> textSlots = TextSlotWrites();
    ASSERT_EQ(textSlots.size(), std::size_t(OUT_CHANNEL_COUNT));
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        EXPECT_EQ(textSlots[std::size_t(ch)][FRAME_HEADER_LEN + 1], OutChannelBlock::LOCK_MARKER_CLEAR) << ch;
    // Block 0's packet, built after the unlock, must carry a space as its lock character.
    const std::unique_ptr<CSendData> block = MakeBlockPacket(0, TYPE_OUTPUT, 0, TRUE, FALSE);
    EXPECT_EQ(block->GetBuf()[FRAME_HEADER_LEN + OutChannelBlock::LOCK_CHAR], ' ');
}

// A password of Chinese characters lives in the blocks as its six code-page bytes and unlocks again.
TEST_F(DataLock, ChinesePasswordGoesInAsItsCodePageBytes)
{
    // No GoOnline here: locking works offline. LockPassword holds the code-page bytes, not the
    // UTF-8 text.
    LockWith(QString::fromUtf8("中文字"));
    const std::string bytes = Utf8ToGbk("中文字");
    ASSERT_EQ(bytes.size(), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Block(0) + OutChannelBlock::PASSWORD), 6), bytes);
    EXPECT_EQ(LockPassword, bytes);
    AnswerPassword([](CUnEncryptionDlg& d) {
        TypeInto(d.m_editPassword, QString::fromUtf8("中文字"));
        ClickOn(d.m_btnOk);
    });
    PressLockButton();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(DataLocked, 0);
    EXPECT_TRUE(Uncovered());
}

TEST_F(DataLock, WrongPasswordKeepsTheLock)
{
    LockWith("Ab12cd");
    // One wrong entry differs only in case and the other only in its last character; both must be
    // refused.
    for (const char* wrong : {"AB12CD", "Ab12ce"}) {
        SCOPED_TRACE(wrong);
        m_boxes.clear();
        // Taken per attempt, so a refused unlock is shown to change no byte.
        const Bytes before = LiveImage();
        AnswerPassword([wrong](CUnEncryptionDlg& d) {
            TypeInto(d.m_editPassword, wrong);
            ClickOn(d.m_btnOk);
        });
        PressLockButton();
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, "Password and enter the password to encrypt the file does not match!");
        EXPECT_EQ(m_boxes[0].selector, 2000);
        EXPECT_EQ(LiveImage(), before);
        EXPECT_EQ(DataLocked, 1);
        EXPECT_EQ(JustUnlocked, 0);
        EXPECT_TRUE(Covered());
        EXPECT_EQ(m_pView->Form().m_btnLock.GetCheck(), 1);
    }
}

// With the input-mix panel checked, the unlock shows neither the cover nor the output page.
TEST_F(DataLock, UnlockLeavesTheInputMixPanelsPlace)
{
    LockWith("654321");
    m_pView->Form().m_btnMixer.SetCheck(1);
    AnswerPassword([](CUnEncryptionDlg& d) {
        TypeInto(d.m_editPassword, "654321");
        ClickOn(d.m_btnOk);
    });
    PressLockButton();
    EXPECT_EQ(DataLocked, 0);
    EXPECT_FALSE(m_pView->Form().m_EncryptionDlg.GetSafeHwnd()->isVisible());
    EXPECT_FALSE(m_pView->Form().m_OutputDlg.GetSafeHwnd()->isVisible());
}

// The reset needs no password: the output blocks become the factory's (tweeters held to their
// floor), the live set goes to the device and the password stays as it was.
TEST_F(DataLock, ResetRestoresTheFactoryOutputBlocksAndSendsTheLiveSet)
{
    GoOnline();
    LockWith("777777");
    // Frames queued by the lock are discarded, so the check at 1017 sees only the frames of the
    // reset.
    TakeQueue();
    // Worked out while the data are still locked, from the same image the reset starts from.
    const Bytes factory = FactoryImage();
    AnswerPassword([](CUnEncryptionDlg& d) { ClickOn(d.m_btnSecond); });
    PressLockButton();

    EXPECT_EQ(LiveImage(), factory);
    EXPECT_EQ(DataLocked, 0);
    EXPECT_EQ(JustUnlocked, 0);
    EXPECT_EQ(LockPassword, "777777");
    EXPECT_TRUE(Uncovered());
    EXPECT_EQ(m_pView->Form().m_btnLock.GetCheck(), 0);
    const std::vector<QueuedFrame> frames = TakeQueue();
    ASSERT_EQ(frames.size(), 23u) << "the live set, silenced while its blocks go";
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        // The output frames are expected from index 9 on, in channel order. Each one carries the
        // factory block straight after the header.
        const QueuedFrame& out = frames[std::size_t(9 + ch)];
        ASSERT_EQ(out.m_nType, TYPE_OUTPUT);
        EXPECT_EQ(std::memcmp(out.m_bytes.data() + FRAME_HEADER_LEN, factory.data() + OutBlockOffset(ch), OutChannelBlock::SIZE), 0)
            << ch;
    }
}

struct ResetPlace
{
    const char* name;
    int connected;
    int online;
    bool restored;
    std::vector<std::string> notices;
};

// Without a device the reset is the form's alone: the factory blocks go into it, unsent, with no
// word. While the device is read it is refused with a word, as the read would overwrite it; the
// data stay locked and covered.
TEST_F(DataLock, ResetOfflineFillsTheFormAndDuringAReadIsRefused)
{
    // The order matters. The offline case leaves the data unlocked, so the next LockWith locks
    // again. The other way round, the refused case would leave the data locked, and LockWith would
    // open the unlock prompt instead.
    const ResetPlace cases[] = {
        {"offline", 0, 0, true, {}},
        {"during a read", 1, 0, false, {"Reading the device, please try again when it is done!"}},
    };
    for (const ResetPlace& c : cases) {
        SCOPED_TRACE(c.name);
        LockWith("777777");
        // The link state is set by hand: connected but not online stands for a read in progress.
        m_pView->Link().m_bConnected = c.connected;
        OnlineFlag = c.online;
        // Drops what the lock queued, so the count at 1065 reflects the reset alone.
        TakeQueue();
        m_boxes.clear();
        const Bytes locked = LiveImage();
        const Bytes factory = FactoryImage();
        AnswerPassword([](CUnEncryptionDlg& d) { ClickOn(d.m_btnSecond); });
        PressLockButton();

        std::vector<std::string> notices;
        for (const Box& b : m_boxes)
            notices.push_back(b.text);
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(LiveImage(), c.restored ? factory : locked);
        EXPECT_EQ(DataLocked, c.restored ? 0 : 1);
        EXPECT_TRUE(c.restored ? Uncovered() : Covered());
        EXPECT_EQ(m_pView->Form().m_btnLock.GetCheck(), c.restored ? 0 : 1);
        EXPECT_EQ(m_pView->Link().m_KTVCommand.GetCount(), 0) << "nothing goes to the device";
        // Put back so the next case and the teardown start without a link.
        m_pView->Link().m_bConnected = 0;
    }
}

struct ResetCase
{
    int locked;
    int issued;
    int request;
};

TEST_F(DataLock, SecondButtonAsksForTheResetOnlyForLockedDataAfterTheLockButton)
{
    // Only the case with the data locked and the lock command issued asks for the reset. Clicking
    // the second button still ends the dialog with IDCANCEL whatever the hook returns.
    const ResetCase cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.locked) + std::to_string(c.issued));
        DataLocked = c.locked;
        LockCommandIssued = c.issued;
        CUnEncryptionDlg dialog;
        dialog.m_nMode = CUnEncryptionDlg::ModeUnlock;
        CDialog::SetModalHook([&](CDialog&) {
            ClickOn(dialog.m_btnSecond);
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.m_nResetRequest, c.request);
    }
    // Escape is tried with both flags set, the one case in which the second button would ask for
    // the reset.
    DataLocked = 1;
    LockCommandIssued = 1;
    CUnEncryptionDlg dialog;
    dialog.m_nMode = CUnEncryptionDlg::ModeUnlock;
    CDialog::SetModalHook([&](CDialog&) {
        dialog.m_editPassword.SetFocus();
        QTest::keyClick(dialog.m_editPassword.GetSafeHwnd(), Qt::Key_Escape);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_nResetRequest, 0) << "Escape asks for nothing";
}

struct DialogTexts
{
    bool chinese;
    int mode;
    std::string caption, prompt, ok, second;
};

// Both languages in both modes. The second button's texts differ only by mode, and the edit is
// masked and limited to six characters.
TEST_F(DataLock, PasswordDialogTexts)
{
    const DialogTexts cases[] = {
        {false, 0, "Prompted", "Enter password(6-digit):", "OK", "Cancel"},
        {false, 1, "Prompted", "Enter password(6-digit):", "Unlock", "reset"},
        {true, 0, "提示", "请输入6位数密码:", "确定", "取消"},
        {true, 1, "提示", "请输入6位数密码:", "确定", "清除数据"},
    };
    for (const DialogTexts& c : cases) {
        SCOPED_TRACE(c.ok + c.second);
        UiChinese = c.chinese;
        CUnEncryptionDlg dialog;
        dialog.m_nMode = c.mode;
        CDialog::SetModalHook([&](CDialog&) {
            EXPECT_EQ(dialog.GetWindowText(), c.caption);
            EXPECT_EQ(dialog.m_stPrompt.GetWindowText(), c.prompt);
            EXPECT_EQ(dialog.m_btnOk.GetWindowText(), c.ok);
            EXPECT_EQ(dialog.m_btnSecond.GetWindowText(), c.second);
            EXPECT_EQ(dialog.m_btnSecond.GetDlgCtrlID(), 3u);
            auto* edit = static_cast<QLineEdit*>(dialog.m_editPassword.GetSafeHwnd());
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            EXPECT_EQ(edit->maxLength(), 6);
            // Two characters are typed so the kept picture shows the masked entry.
            TypeInto(dialog.m_editPassword, "12");
            const std::string name = std::string("password_") + (c.chinese ? "zh_" : "en_") + std::to_string(c.mode) + ".png";
            EXPECT_TRUE(m_look.Keep(dialog.GetSafeHwnd()->grab().toImage(), name.c_str()));
            return IDCANCEL;
        });
        dialog.DoModal();
    }
}

// ---- the lock read from the device or a file ----------------------------------------------------

TEST_F(DataLock, LiveReadOfALockedDeviceCoversThePageAndTheUnlockAsksForItsPassword)
{
    GoOnline();
    // A marker on one block, here block 7, is enough to read the data as locked; the password is
    // still taken from block 0.
    Block(7)[OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_SET;
    std::memcpy(Block(0) + OutChannelBlock::PASSWORD, "987654", 6);
    m_pView->SendMessage(WM_READ_LIVE_DONE, 0, 0);
    EXPECT_EQ(DataLocked, 1);
    EXPECT_EQ(LockPassword, "987654");
    EXPECT_TRUE(Covered());
    EXPECT_EQ(m_pView->Form().m_btnLock.GetCheck(), 1) << "the lock button follows the data";

    AnswerPassword([](CUnEncryptionDlg& d) {
        TypeInto(d.m_editPassword, "987654");
        ClickOn(d.m_btnOk);
    });
    PressLockButton();
    EXPECT_EQ(m_modes, std::vector<int>{CUnEncryptionDlg::ModeUnlock}) << "the password is asked for";
    EXPECT_EQ(DataLocked, 0);
    EXPECT_TRUE(Uncovered());

    // Read again from a device without the lock: the page stays in view.
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        Block(ch)[OutChannelBlock::LOCK_MARKER] = 0;
    m_pView->SendMessage(WM_READ_LIVE_DONE, 0, 0);
    EXPECT_EQ(DataLocked, 0);
    EXPECT_TRUE(Uncovered());
    EXPECT_EQ(m_pView->Form().m_btnLock.GetCheck(), 0);
}

TEST_F(DataLock, ShortPasswordOfTheBlocksEndsAtItsZero)
{
    GoOnline();
    Block(0)[OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_SET;
    // A zero inside the six password bytes ends the password, so "ab\0xyz" is read as "ab".
    std::memcpy(Block(0) + OutChannelBlock::PASSWORD, "ab\0xyz", 6);
    m_pView->SendMessage(WM_READ_LIVE_DONE, 0, 0);
    EXPECT_EQ(LockPassword, "ab");
    EXPECT_TRUE(Covered());
}

struct FileCase
{
    const char* name;
    int locked;
    int mixer;
    bool cover;
    bool page;
};

TEST_F(DataLock, LoadedFileBringsItsLockState)
{
    const FileCase cases[] = {{"locked", 1, 0, true, false},
                              {"unlocked", 0, 0, false, true},
                              {"unlocked under the input-mix panel", 0, 1, false, false}};
    // The password sits in block 0 for every case; only a locked file must copy it into
    // LockPassword.
    std::memcpy(Block(0) + OutChannelBlock::PASSWORD, "112233", 6);
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataLocked = c.locked;
        // Cleared per case, so an unlocked file is shown to leave the password empty rather than
        // keep one from before.
        LockPassword.clear();
        m_pView->Form().m_btnMixer.SetCheck(c.mixer);
        m_pView->SendMessage(WM_PRESET_FILE_LOADED, 0, 0);
        EXPECT_EQ(m_pView->Form().m_EncryptionDlg.GetSafeHwnd()->isVisible(), c.cover);
        EXPECT_EQ(m_pView->Form().m_OutputDlg.GetSafeHwnd()->isVisible(), c.page);
        EXPECT_EQ(m_pView->Form().m_btnLock.GetCheck(), c.locked);
        EXPECT_EQ(LockPassword, c.locked ? "112233" : "");
    }
}

// ---- factory reset ------------------------------------------------------------------------------

struct ConfirmTexts
{
    bool chinese;
    std::string caption, title, message, ok, cancel;
};

TEST_F(DataLock, FactoryResetConfirmationTexts)
{
    const ConfirmTexts cases[] = {
        {false, "Restore factory settings", "Warning! ", "   This operation will restore factory Settings", "OK", "Quit"},
        {true, "恢复出厂设置", "警告!", "   该操作将引起设备重启并恢复到出厂时的状态", "确定", "取消"},
    };
    for (const ConfirmTexts& c : cases) {
        SCOPED_TRACE(c.caption);
        UiChinese = c.chinese;
        CINIT dialog;
        CDialog::SetModalHook([&](CDialog&) {
            EXPECT_EQ(dialog.GetWindowText(), c.caption);
            EXPECT_EQ(dialog.m_stTitle.GetWindowText(), c.title);
            EXPECT_EQ(dialog.m_stMessage.GetWindowText(), c.message);
            EXPECT_EQ(dialog.m_btnOk.GetWindowText(), c.ok);
            EXPECT_EQ(dialog.m_btnCancel.GetWindowText(), c.cancel);
            // The title in red on the dialog's own background.
            const QImage look = dialog.GetSafeHwnd()->grab().toImage();
            const QRect title = dialog.m_stTitle.GetSafeHwnd()->geometry();
            bool red = false;
            // The scan stops at the first pixel of exact pure red inside the title's rectangle.
            for (int y = title.top(); y <= title.bottom() && !red; ++y)
                for (int x = title.left(); x <= title.right() && !red; ++x)
                    red = look.pixelColor(x, y) == QColor(255, 0, 0);
            EXPECT_TRUE(red);
            EXPECT_TRUE(m_look.Keep(look, c.chinese ? "confirm_zh.png" : "confirm_en.png"));
            return IDCANCEL;
        });
        dialog.DoModal();
    }
}

struct ResetChoice
{
    const char* name;
    bool connected;
    bool ok;
    std::size_t frames;
    std::vector<std::string> notices;
};

TEST_F(DataLock, FactoryResetIsSentOnlyWhenConfirmedWithADevice)
{
    // A confirmed reset with a device queues one frame; quitting queues none; confirming without a
    // link queues none and shows a notice.
    const ResetChoice cases[] = {{"confirmed", true, true, 1, {}},
                                 {"quit", true, false, 0, {}},
                                 {"confirmed offline", false, true, 0, {"No connection can be opened"}}};
    for (const ResetChoice& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        // Only the link flag is set; the reset path reads it to decide between sending and the
        // notice.
        m_pView->Link().m_bConnected = c.connected ? 1 : 0;
        CDialog::SetModalHook([&](CDialog& dialog) {
            if (auto* confirm = dynamic_cast<CINIT*>(&dialog))
                ClickOn(c.ok ? confirm->m_btnOk : confirm->m_btnCancel);
            return IDCANCEL;
        });
        m_pView->SendMessage(WM_COMMAND, ID_FACTORY_RESET, 0);
        const std::vector<QueuedFrame> frames = TakeQueue();
        ASSERT_EQ(frames.size(), c.frames);
        if (!frames.empty()) {
            EXPECT_EQ(frames[0].m_nType, TYPE_SYSTEM);
            EXPECT_EQ(frames[0].m_nItem, SYS_FACTORY_RESET);
            // Between the header and the frame's last two bytes there must be eight zero bytes.
            EXPECT_EQ(Bytes(frames[0].m_bytes.begin() + FRAME_HEADER_LEN, frames[0].m_bytes.end() - 2), Bytes(8, 0));
        }
        std::vector<std::string> notices;
        for (const Box& b : m_boxes)
            notices.push_back(b.text);
        EXPECT_EQ(notices, c.notices);
    }
}

} // namespace
