// The compact preset panel and its password prompt, run modally over the main view (its link, its
// send queue): the access code's rules, recall by number only while connected, the keys of
// presets the device does not hold, a close that leaves the progress window alone, and the kind of
// window both are.

#include "LookFolder.h"
#include "ViewHarness.h"

#include "app/GlobalsWindows.h"
#include "model/DefaultData.h"
#include "presets/AddSet_Dlg.h"
#include "presets/Add_PW_Dlg.h"
#include "presets/PresetPanelHost.h"
#include "platform/MessageBoxHook.h"

#include <QLineEdit>

#include <functional>

using namespace viewharness;

namespace {

// The host as the view would be.
class CViewPanelHost : public CPresetPanelHost
{
public:
    int PromptConnection() override { return m_pView->PromptConnection(); }
    int IsConnected() const override { return m_pView->Link().m_bConnected; }
    void ReadPresetFromDevice(int n) override { m_pView->Transfers().ReadPresetFromDevice(n); }
    void ApplyLanguage() override { ++m_nLanguageSwitches; }
    int IsTransferShowing() const override { return m_bTransfer; }

    CTRN470View* m_pView = nullptr;
    int m_nLanguageSwitches = 0;
    int m_bTransfer = 0;
};

class PresetPanel : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_host.m_pView = m_pView;
        m_panel.m_pHost = &m_host;
        m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT, int) {
            m_boxTexts.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(m_oldBox);
        ViewFixture::TearDown();
    }
    // Runs the panel; inside it act; the prompt, when it opens, runs prompt; message boxes are noted.
    int Run(const std::function<void()>& act, const std::function<void(CAdd_PW_Dlg&)>& prompt = {})
    {
        CDialog::SetModalHook([&](CDialog& dialog) {
            dialog.GetSafeHwnd()->activateWindow();
            EXPECT_TRUE(WaitFor([&] { return dialog.GetSafeHwnd()->isActiveWindow(); }));
            if (auto* pw = dynamic_cast<CAdd_PW_Dlg*>(&dialog)) {
                if (prompt)
                    prompt(*pw);
                return pw->IsEnded() ? -1 : IDCANCEL;
            }
            act();
            return m_panel.IsEnded() ? -1 : IDCANCEL;
        });
        return m_panel.DoModal();
    }
    static void Click(CWnd& wnd) { QTest::mouseClick(wnd.GetSafeHwnd(), Qt::LeftButton, {}, wnd.GetSafeHwnd()->rect().center()); }
    CBitButton& Key(int n) { return m_panel.m_btnPresets[std::size_t(n - 1)]; }

    CViewPanelHost m_host;
    CAddSet_Dlg m_panel;
    MessageBoxHandler m_oldBox;
    CLookFolder m_look;
};

struct CodeCase
{
    const char* name;
    const char* typed;
    const char* field;
    int passed;
};

class PresetPanelCode : public PresetPanel, public ::testing::WithParamInterface<CodeCase>
{
};

// The code is compared exactly; the field takes six letters or digits and nothing else.
TEST_P(PresetPanelCode, OnlyTheExactCodeUnlocks)
{
    const CodeCase& c = GetParam();
    std::string shown;
    const int result = Run([&] { Click(m_panel.m_btnUnlock); },
                           [&](CAdd_PW_Dlg& pw) {
                               QWidget* line = pw.m_editCode.GetSafeHwnd();
                               QTest::keyClicks(line, c.typed);
                               shown = pw.m_editCode.GetWindowText();
                               QTest::keyClick(line, Qt::Key_Return);
                           });
    EXPECT_EQ(shown, c.field);
    EXPECT_EQ(m_panel.m_bUnlocked, c.passed);
    EXPECT_EQ(result, c.passed ? IDOK : IDCANCEL);
    if (c.passed)
        EXPECT_TRUE(m_boxTexts.empty());
    else
        EXPECT_EQ(m_boxTexts, std::vector<std::string>{"Password error!"});
}

INSTANTIATE_TEST_SUITE_P(Codes, PresetPanelCode,
                         ::testing::Values(CodeCase{"Exact", PanelAccessCode, PanelAccessCode, 1},
                                           CodeCase{"OtherCase", "vy58wt", "vy58wt", 0},
                                           CodeCase{"SeventhCharacterAndSignsRefused", "Vy5-8Wt9", "Vy58Wt", 1}),
                         [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

TEST_F(PresetPanel, RecallNeedsTheLinkAndTheMissingPresetsStayDisabled)
{
    Run([&] {
        EXPECT_FALSE(Key(1).IsWindowVisible()) << "the start screen";
        EXPECT_TRUE(m_look.Keep(m_panel.GetSafeHwnd()->grab().toImage(), "panel_start_en.png"));
        Click(m_panel.m_btnPresetScreen);
        ASSERT_TRUE(WaitFor([&] { return Key(1).IsWindowVisible(); }));
        for (int n = 7; n <= 10; ++n)
            EXPECT_FALSE(Key(n).IsWindowEnabled()) << n;

        Click(Key(3));
        ASSERT_TRUE(WaitFor([&] { return !m_boxTexts.empty(); }));
        EXPECT_EQ(m_boxTexts.back(), "Connection failure!");
        EXPECT_FALSE(Key(3).GetCheck());
        EXPECT_TRUE(TakeQueue().empty()) << "nothing is queued offline";

        GoOnline();
        Click(Key(3));
        ASSERT_TRUE(WaitFor([&] { return Key(3).GetCheck() == 1; }));
        EXPECT_FALSE(TakeQueue().empty()) << "the preset's blocks are asked for";
        EXPECT_EQ(m_panel.m_nCurPreset, 2);

        // The device's answers: presets out of range change no key.
        for (WPARAM n : {WPARAM(0), WPARAM(11)})
            m_panel.SendMessage(WM_READ_LIVE_DONE, n, 0);
        EXPECT_TRUE(Key(3).GetCheck());
        m_panel.SendMessage(WM_READ_LIVE_DONE, 5, 0);
        EXPECT_FALSE(Key(3).GetCheck());
        EXPECT_TRUE(Key(5).GetCheck());
        UiChinese = 1;
        m_panel.SetButtonBitmaps();
        m_panel.Invalidate();
        EXPECT_TRUE(m_look.Keep(m_panel.GetSafeHwnd()->grab().toImage(), "panel_presets_zh.png"));
    });
}

// While a transfer shows its progress the panel stays; otherwise it closes, and the progress
// window the view shares stays where it is.
TEST_F(PresetPanel, CloseWaitsForATransferAndLeavesTheProgressWindow)
{
    CDisplayDlg* progress = ProgressDlgPtr;
    const int result = Run([&] {
        m_host.m_bTransfer = 1;
        Click(m_panel.m_btnClose);
        EXPECT_FALSE(m_panel.IsEnded());
        m_host.m_bTransfer = 0;
        Click(m_panel.m_btnClose);
        EXPECT_TRUE(m_panel.IsEnded());
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ProgressDlgPtr, progress);
    EXPECT_EQ(m_pView->ProgressDlg(), progress);
}

TEST_F(PresetPanel, TheLanguageKeySwitchesTheFormAndKeepsTheScreen)
{
    Run([&] {
        Click(m_panel.m_btnLanguage);
        ASSERT_TRUE(WaitFor([] { return UiChinese == 1; }));
        EXPECT_TRUE(m_panel.m_btnLanguage.GetCheck());
        EXPECT_EQ(m_host.m_nLanguageSwitches, 1);
        EXPECT_EQ(m_panel.m_nMode, CAddSet_Dlg::StartScreen);
        EXPECT_TRUE(m_panel.m_btnUnlock.IsWindowVisible());
    });
}

// Both are windows of their own with a taskbar button and the product's name, without a caption
// bar, that the taskbar can minimise and maximise.
TEST_F(PresetPanel, PanelAndPromptAreCaptionlessWindowsOfTheirOwn)
{
    const auto expectPanelWindow = [](CDialog& dialog) {
        const QWidget* widget = dialog.GetSafeHwnd();
        EXPECT_TRUE(widget->isWindow());
        EXPECT_EQ(widget->windowType(), Qt::Window) << "neither a dialog nor a tool window";
        const Qt::WindowFlags flags = widget->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(dialog.GetStyle() & WS_CHILD);
        EXPECT_EQ(widget->windowTitle().toStdString(), ProductName);
        EXPECT_TRUE(widget->isVisible());
    };
    bool prompted = false;
    Run(
        [&] {
            expectPanelWindow(m_panel);
            Click(m_panel.m_btnUnlock);
        },
        [&](CAdd_PW_Dlg& pw) {
            prompted = true;
            expectPanelWindow(pw);
        });
    EXPECT_TRUE(prompted);
}

} // namespace
