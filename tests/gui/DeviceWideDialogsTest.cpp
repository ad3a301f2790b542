// The settings menu's device-wide dialogs, opened from the real main window: the advanced values
// dialog stores the input noise level as its value type reads the text and has the advanced item
// sent, the power-up source dialog stores its choice and sends the mode item; both send exactly
// those frames, and nothing while offline.

#include "tests/gui/ViewHarness.h"

#include "pages/input/DefSourceDlg.h"
#include "pages/input/InputNoise.h"
#include "res/FormArt.h"
#include "res/MainMenus.h"
#include "tests/core/CaseNames.h"
#include "tests/core/WireFrame.h"

#include <QImage>
#include <QTest>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;
using namespace viewharness;

class DeviceWideDialogs : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        std::memcpy(m_savedSystem, system_data, sizeof m_savedSystem);
        std::memcpy(m_savedMode, ModeBytes, sizeof m_savedMode);
        AdvancedPending = 0;
    }

    void TearDown() override
    {
        std::memcpy(system_data, m_savedSystem, sizeof m_savedSystem);
        std::memcpy(ModeBytes, m_savedMode, sizeof m_savedMode);
        AdvancedPending = 0;
        ViewFixture::TearDown();
    }

    // Opens a settings-menu entry with the mouse and runs the work on the live dialog.
    template <typename Dialog>
    void WithDialog(UINT command, const std::function<void(Dialog&)>& work)
    {
        bool done = false;
        const CDialog::ModalHook fixture = CDialog::SetModalHook([&](CDialog& dialog) {
            auto* own = dynamic_cast<Dialog*>(&dialog);
            if (!own)
                return IDCANCEL;
            QWidget* w = dialog.GetSafeHwnd();
            w->activateWindow();
            EXPECT_TRUE(WaitFor([w] { return w->isActiveWindow(); }));
            work(*own);
            done = true;
            return IDCANCEL;
        });
        const CMenu::TrackHook oldTrack = CMenu::SetTrackHook([command](CMenu&, QPoint) { return command; });
        m_pFrame->GetSafeHwnd()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame->GetSafeHwnd()));
        QWidget* button = m_pView->Form().m_btnSettingsMenu.GetSafeHwnd();
        QTest::mouseMove(button, button->rect().center());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // The menu's command comes as a posted message.
        const bool opened = WaitFor([&done] { return done; });
        CMenu::SetTrackHook(oldTrack);
        CDialog::SetModalHook(fixture);
        ASSERT_TRUE(opened) << "the menu entry opened its dialog";
    }

    // Types into the level field and presses Enter, which commits it and leaves the dialog open.
    static void TypeLevel(CInputNoise& dialog, const char* text)
    {
        CNumEdit& field = dialog.m_editValue[0];
        field.SetFocus();
        QTest::keyClick(field.GetSafeHwnd(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field.GetSafeHwnd(), text);
        QTest::keyClick(field.GetSafeHwnd(), Qt::Key_Return);
        EXPECT_FALSE(dialog.IsEnded()) << "Enter does not close the dialog";
    }

    // The frames the worker would send next, the view's own queue first.
    std::vector<std::vector<BYTE>> FramesToSend()
    {
        std::vector<std::vector<BYTE>> frames;
        for (const QueuedFrame& f : TakeQueue())
            frames.push_back(f.m_bytes);
        while (auto packet = m_pData->NextPendingPacket()) {
            const BYTE* buf = packet->GetBuf();
            if (buf[FRAME_COMMAND] != CMD_WRITE)
                break;
            frames.emplace_back(buf, buf + packet->GetLen());
        }
        return frames;
    }

    static std::vector<BYTE> SystemWrite(int item, const BYTE* bytes)
    {
        return WireFrame({CMD_WRITE, 0, TYPE_SYSTEM, item, 0, 0}, std::vector<BYTE>(bytes, bytes + 8));
    }

    BYTE m_savedSystem[8] = {};
    BYTE m_savedMode[8] = {};
};

// ---- the advanced value ---------------------------------------------------------------------

struct LevelCase
{
    const char* name;
    const char* typed;
    int stored;
    const char* shown;
};

class AdvancedLevel : public DeviceWideDialogs, public testing::WithParamInterface<LevelCase>
{
};

// The field reads decibels: a number is a level in dBu, clamped to -120..-40, and only the off
// word (or a level at -100 dBu) gives the code 20, which shows as the off word.
TEST_P(AdvancedLevel, TypedLevelIsStoredInBothBytesAndSentAsTheAdvancedItem)
{
    const LevelCase& c = GetParam();
    GoOnline();
    system_data[3] = system_data[7] = 44;
    WithDialog<CInputNoise>(ID_ADVANCED, [&](CInputNoise& dialog) {
        EXPECT_EQ(dialog.m_editValue[0].GetWindowText(), "-76dBu");
        TypeLevel(dialog, c.typed);
        EXPECT_EQ(dialog.m_editValue[0].GetWindowText(), c.shown);
        QTest::keyClick(dialog.m_editValue[0].GetSafeHwnd(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.IsEnded()) << "Escape does not close the dialog";
    });
    EXPECT_EQ(system_data[3], c.stored);
    EXPECT_EQ(system_data[7], c.stored);
    EXPECT_EQ(FramesToSend(), std::vector<std::vector<BYTE>>{SystemWrite(SYS_ADVANCED, system_data)});
}

INSTANTIATE_TEST_SUITE_P(Texts, AdvancedLevel,
                         testing::Values(LevelCase{"Decibels", "-60", 60, "-60dBu"},
                                         LevelCase{"OffWord", "OFF", 20, "OFF"},
                                         LevelCase{"OffLevel", "-100", 20, "OFF"},
                                         LevelCase{"TwentyIsDecibels", "20", 80, "-40dBu"},
                                         LevelCase{"BelowTheRange", "-200", 0, "-120dBu"}),
                         casenames::CaseName());

TEST_F(DeviceWideDialogs, SteppingToTheStoredLevelSendsNothing)
{
    GoOnline();
    system_data[3] = system_data[7] = 80;
    WithDialog<CInputNoise>(ID_ADVANCED, [&](CInputNoise& dialog) {
        dialog.m_editValue[0].SetFocus();
        QTest::keyClick(dialog.m_editValue[0].GetSafeHwnd(), Qt::Key_Up);
        EXPECT_EQ(dialog.m_editValue[0].GetWindowText(), "-40dBu");
        EXPECT_TRUE(FramesToSend().empty()) << "at the top already";
        QTest::keyClick(dialog.m_editValue[0].GetSafeHwnd(), Qt::Key_Down);
        EXPECT_EQ(system_data[3], 79);
    });
    EXPECT_EQ(FramesToSend(), std::vector<std::vector<BYTE>>{SystemWrite(SYS_ADVANCED, system_data)});
}

TEST_F(DeviceWideDialogs, OfflineTheAdvancedLevelIsStoredAndNotMarked)
{
    system_data[3] = system_data[7] = 44;
    WithDialog<CInputNoise>(ID_ADVANCED, [&](CInputNoise& dialog) { TypeLevel(dialog, "-70"); });
    EXPECT_EQ(system_data[3], 50);
    EXPECT_EQ(AdvancedPending.load(), 0);
    GoOnline();
    EXPECT_TRUE(FramesToSend().empty());
}

// The hidden values have no road from the user; a step of their spins stores the byte and queues
// the source item at once.
TEST_F(DeviceWideDialogs, AHiddenValueStoresItsModeByteAndQueuesTheSourceItem)
{
    GoOnline();
    ModeBytes[6] = 50;
    WithDialog<CInputNoise>(ID_ADVANCED, [&](CInputNoise& dialog) {
        EXPECT_FALSE(dialog.m_editValue[1].IsWindowVisible());
        dialog.m_spinValue[1].StepBy(1);
    });
    EXPECT_EQ(ModeBytes[6], 51);
    EXPECT_EQ(FramesToSend(), std::vector<std::vector<BYTE>>{SystemWrite(SYS_SOURCE, pc_source_set)});
}

// ---- the power-up source --------------------------------------------------------------------

struct SourceCase
{
    const char* name;
    int entry;
    int code;
    const char* english;
    const char* chinese;
};

class PowerUpSource : public DeviceWideDialogs, public testing::WithParamInterface<SourceCase>
{
protected:
    // Dark pixels on the button left of its arrow zone, where its caption is written.
    static int DarkPixels(CComBoxBtn& button)
    {
        const QImage face = button.GetSafeHwnd()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width() - CFormArt::DropCaptionRight; ++x)
                dark += face.pixelColor(x, y).lightness() < 110 ? 1 : 0;
        return dark;
    }
};

TEST_P(PowerUpSource, AChoiceStoresItsCodeAndSendsTheModeItem)
{
    const SourceCase& c = GetParam();
    GoOnline();
    ModeBytes[0] = c.code == 0 ? 1 : 0;
    WithDialog<CDefSourceDlg>(ID_DEFAULT_SOURCE, [&](CDefSourceDlg& dialog) {
        ChooseFromDropList(dialog.m_btnSource, c.entry);
        ASSERT_TRUE(WaitFor([&] { return ModeBytes[0] == c.code; }));
        EXPECT_EQ(dialog.m_btnSource.GetWindowText(), c.english);
    });
    EXPECT_EQ(FramesToSend(), std::vector<std::vector<BYTE>>{SystemWrite(SYS_MODE, ModeBytes)});
}

TEST_P(PowerUpSource, TheStoredCodeIsSelectedInEitherLanguage)
{
    const SourceCase& c = GetParam();
    ModeBytes[0] = BYTE(c.code);
    for (int chinese : {0, 1}) {
        UiChinese = chinese;
        WithDialog<CDefSourceDlg>(ID_DEFAULT_SOURCE, [&](CDefSourceDlg& dialog) {
            EXPECT_EQ(dialog.m_btnSource.GetCurSel(), c.entry);
            EXPECT_EQ(dialog.m_btnSource.GetWindowText(), chinese ? c.chinese : c.english);
            EXPECT_GT(DarkPixels(dialog.m_btnSource), 8) << "the caption stands out from its light face";
            EXPECT_EQ(dialog.GetWindowText(), chinese ? "开机默认音源" : "Boot default source");
            EXPECT_EQ(dialog.m_stPrompt.GetWindowText(),
                      chinese ? "请选择开机默认音源：" : "Please select the default source \nfor powering up:");
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, PowerUpSource,
                         testing::Values(SourceCase{"Spdif", 0, 0, "S/PDIF", "数字"},
                                         SourceCase{"Player", 1, 5, "Player", "播放器"},
                                         SourceCase{"Aux", 2, 3, "AUX", "低电平"},
                                         SourceCase{"HiLevel", 3, 1, "Hi.Level", "高电平"}),
                         casenames::CaseName());

// A code the list does not hold selects nothing; choosing then stores and sends.
TEST_F(DeviceWideDialogs, AnUnknownCodeSelectsNothingUntilAChoice)
{
    GoOnline();
    ModeBytes[0] = 2;
    WithDialog<CDefSourceDlg>(ID_DEFAULT_SOURCE, [&](CDefSourceDlg& dialog) {
        EXPECT_EQ(dialog.m_btnSource.GetWindowText(), "");
        ChooseFromDropList(dialog.m_btnSource, 2);
        ASSERT_TRUE(WaitFor([] { return ModeBytes[0] == 3; }));
    });
    EXPECT_EQ(FramesToSend(), std::vector<std::vector<BYTE>>{SystemWrite(SYS_MODE, ModeBytes)});
}

// The entry already selected changes nothing; the next choice is the only one sent.
TEST_F(DeviceWideDialogs, ChoosingTheSelectedSourceSendsNothing)
{
    GoOnline();
    ModeBytes[0] = 5;
    WithDialog<CDefSourceDlg>(ID_DEFAULT_SOURCE, [&](CDefSourceDlg& dialog) {
        ChooseFromDropList(dialog.m_btnSource, 1);
        ChooseFromDropList(dialog.m_btnSource, 0);
        ASSERT_TRUE(WaitFor([] { return ModeBytes[0] == 0; }));
    });
    EXPECT_EQ(FramesToSend(), std::vector<std::vector<BYTE>>{SystemWrite(SYS_MODE, ModeBytes)});
}

TEST_F(DeviceWideDialogs, OfflineAChosenSourceIsStoredAndNotSent)
{
    ModeBytes[0] = 0;
    WithDialog<CDefSourceDlg>(ID_DEFAULT_SOURCE, [&](CDefSourceDlg& dialog) {
        ChooseFromDropList(dialog.m_btnSource, 3);
        ASSERT_TRUE(WaitFor([] { return ModeBytes[0] == 1; }));
    });
    GoOnline();
    EXPECT_TRUE(FramesToSend().empty());
}

} // namespace
