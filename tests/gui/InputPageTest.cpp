// The input equaliser page on a window of its own over the main view's model and send queue: its
// graphic and parametric layouts, the arrangement of its input buttons and of the selector panel,
// the inputs without a music input, band bypass, and the AUX layouts.

#include "LookFolder.h"
#include "ViewHarness.h"

#include "model/Filter.h"
#include "model/Music_InData.h"
#include "model/SourceMatrix.h"
#include "pages/GlobalsPages.h"
#include "pages/output/InPutDlg.h"
#include "pages/output/InputPageHost.h"
#include "platform/ui/Menu.h"

using namespace viewharness;

namespace {

// The host as the view would be: system items through the view's sender; the block sends noted.
class CPageHost : public CInputPageHost
{
public:
    void SendSystemItem(int nItem) override { m_pView->SendSystemCommand(nItem, 0); }
    void SendMusicInputBlock(int nInput) override { m_blocks.push_back(nInput); }
    void ResetMusicInputEqFreqs(int nInput) override { m_resets.push_back(nInput); }

    CTRN470View* m_pView = nullptr;
    std::vector<int> m_blocks;
    std::vector<int> m_resets;
};

class InputPage : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_pData->LoadFromImage(ParamImage, 0);
        m_host.m_pView = m_pView;
        ASSERT_TRUE(m_top.Create(nullptr, 0, QRect(0, 0, 1100, 660), WS_VISIBLE));
    }
    void TearDown() override
    {
        m_pPage.reset();
        m_top.DestroyWindow();
        ViewFixture::TearDown();
    }
    void Open()
    {
        m_pPage = std::make_unique<CInPutDlg>();
        Page().SetHost(&m_host);
        ASSERT_TRUE(Page().Create(CInPutDlg::IDD, &m_top));
        Page().SetData(m_pData);
        Page().ApplyLanguage();
        Page().RefreshInput();
        Page().ShowWindow(SW_SHOW);
        m_top.GetSafeHwnd()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_top.GetSafeHwnd()));
    }
    CInPutDlg& Page() { return *m_pPage; }
    std::vector<int> QueuedSystemItems()
    {
        std::vector<int> items;
        for (const QueuedFrame& f : TakeQueue())
            items.push_back(f.m_nItem);
        return items;
    }
    static void Pump()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    CInPutDlg::Band& Band(int i) { return Page().m_bands[std::size_t(i)]; }
    static void Click(CWnd& wnd) { QTest::mouseClick(wnd.GetSafeHwnd(), Qt::LeftButton, {}, wnd.GetSafeHwnd()->rect().center()); }
    static QPoint At(CWnd& wnd) { return wnd.GetSafeHwnd()->geometry().topLeft(); }
    void Keep(const char* name) { EXPECT_TRUE(m_look.Keep(Page().GetSafeHwnd()->grab().toImage(), name)); }

    CWnd m_top;
    CPageHost m_host;
    std::unique_ptr<CInPutDlg> m_pPage;
    CLookFolder m_look;
};

// Graphic mode shows the gain row alone, with the gains where the frequencies stood and the
// sliders raised; parametric mode the three rows. Bands 16 to 31 never show.
TEST_F(InputPage, GraphicAndParametricLayouts)
{
    CurInputSource = 1;
    m_pData->GetMusicIn(1)->SetEqMode(0);
    Open();
    for (int i = 0; i < CInPutDlg::ShownBands; ++i) {
        EXPECT_TRUE(Band(i).m_editFreq.IsWindowVisible()) << i;
        EXPECT_TRUE(Band(i).m_editQ.IsWindowVisible()) << i;
        EXPECT_EQ(At(Band(i).m_editGain), Band(i).m_rcGain.topLeft());
    }
    EXPECT_FALSE(Page().m_btnGainScale.IsWindowVisible());
    Keep("input_page_peq_en.png");

    m_nModalAnswer = IDYES;
    Click(Page().m_btnEqMode);
    ASSERT_TRUE(WaitFor([&] { return m_pData->GetMusicIn(1)->GetEqMode() == 1; }));
    EXPECT_EQ(m_boxTexts.back(), "Whether the P.EQ Mode convert to G.EQ Mode?");
    EXPECT_EQ(m_host.m_resets, std::vector<int>{1});
    EXPECT_TRUE(Page().m_btnEqMode.GetCheck());
    for (int i = 0; i < CInPutDlg::ShownBands; ++i) {
        EXPECT_FALSE(Band(i).m_editFreq.IsWindowVisible()) << i;
        EXPECT_FALSE(Band(i).m_editQ.IsWindowVisible()) << i;
        EXPECT_EQ(At(Band(i).m_editGain), Band(i).m_rcFreq.topLeft()) << i;
        EXPECT_EQ(At(Band(i).m_slider), Band(i).m_rcSliderRaised.topLeft()) << i;
    }
    EXPECT_TRUE(Page().m_btnGainScale.IsWindowVisible());
    for (int i = CInPutDlg::ShownBands; i < CInPutDlg::BandCount; ++i)
        EXPECT_FALSE(Band(i).m_editGain.IsWindowVisible()) << i;
    UiChinese = 1;
    Page().ApplyLanguage();
    Keep("input_page_geq_zh.png");

    // Answering No leaves the mode.
    m_nModalAnswer = IDNO;
    Click(Page().m_btnEqMode);
    EXPECT_EQ(m_pData->GetMusicIn(1)->GetEqMode(), 1);
    EXPECT_TRUE(Page().m_btnEqMode.GetCheck());
}

// The page offers inputs 1, 3, 4 and 5 packed into the first four places, the panel no digital
// and no phone connector; layout 2 hides inputs 4 and 5 and checks its own button.
TEST_F(InputPage, InputButtonsArePackedAndTheLayoutHidesTheInputsItLacks)
{
    CurInputSource = 3;
    Open();
    const auto& inputs = Page().m_btnInputs;
    EXPECT_FALSE(inputs[0].IsWindowVisible());
    EXPECT_FALSE(inputs[2].IsWindowVisible());
    int lastY = -1;
    for (int k : {1, 3, 4, 5}) {
        CBitButton& button = Page().m_btnInputs[std::size_t(k)];
        EXPECT_TRUE(button.IsWindowVisible()) << k;
        EXPECT_GT(At(button).y(), lastY) << k;
        lastY = At(button).y();
    }
    EXPECT_EQ(At(Page().m_btnInputs[1]).y(), 220) << "input 1 in the first place";
    EXPECT_FALSE(Page().m_panel.Button(CInMode_Dlg::IDC_PHONE)->IsWindowVisible());
    EXPECT_FALSE(Page().m_panel.Button(CInMode_Dlg::IDC_DIGITAL)->IsWindowVisible());
    EXPECT_TRUE(Page().m_btnInputs[3].GetCheck());
    EXPECT_TRUE(Page().m_panel.Button(CInMode_Dlg::IDC_AUX1_2CH)->GetCheck());

    // Layout 2 from input 5: the input becomes AUX1.
    Click(Page().m_btnInputs[5]);
    ASSERT_TRUE(WaitFor([] { return CurInputSource == 5; }));
    Click(Page().m_btnAuxLayout[2]);
    ASSERT_TRUE(WaitFor([] { return AuxChannelMode == 2; }));
    EXPECT_EQ(CurInputSource, 3);
    EXPECT_EQ(pc_source_set[0], 3);
    EXPECT_FALSE(Page().m_btnInputs[4].IsWindowVisible());
    EXPECT_FALSE(Page().m_btnInputs[5].IsWindowVisible());
    EXPECT_TRUE(Page().m_btnAuxLayout[2].GetCheck());
    EXPECT_TRUE(Page().m_panel.Button(CInMode_Dlg::IDC_AUX1_6CH)->GetCheck());
    EXPECT_TRUE(Page().m_panel.Button(CInMode_Dlg::IDC_AUX1_6CH)->IsWindowVisible());
    EXPECT_FALSE(Page().m_panel.Button(CInMode_Dlg::IDC_AUX1_2CH)->IsWindowVisible());
}

// Inputs 4 to 6 have no music input: the equaliser shows nothing, and input 6 checks no button.
TEST_F(InputPage, AnInputWithoutAMusicInputShowsNoEqualiser)
{
    CurInputSource = 6;
    Open();
    for (const CBitButton& button : Page().m_btnInputs)
        EXPECT_FALSE(button.GetCheck());
    EXPECT_FALSE(Page().m_graph.IsWindowVisible());
    for (int i = 0; i < CInPutDlg::ShownBands; ++i)
        EXPECT_FALSE(Band(i).m_editGain.IsWindowVisible()) << i;
    EXPECT_EQ(Page().m_pCurMusic, nullptr);
    Keep("input_page_aux4_en.png");
}

// A bypassed band shows a flat gain while it keeps its own; un-bypassing shows it again.
TEST_F(InputPage, BypassingABandShowsAFlatGainAndKeepsTheStoredOne)
{
    GoOnline();
    CurInputSource = 0;
    m_pData->GetMusicIn(0)->SetEqMode(0);
    CFilter* band = m_pData->GetMusicIn(0)->GetBand(3);
    band->SetGainStep(260);
    Open();
    ASSERT_EQ(Band(3).m_editGain.GetWindowText(), "6.0");
    Click(Band(3).m_btnBypass);
    ASSERT_TRUE(WaitFor([&] { return band->IsBypassed() != 0; }));
    EXPECT_EQ(Band(3).m_editGain.GetWindowText(), "0.0");
    EXPECT_EQ(Band(3).m_slider.GetValue(), 200);
    EXPECT_TRUE(Band(3).m_btnBypass.GetCheck());
    band->SetBypassAll(0);
    EXPECT_EQ(band->IsPending(), 1);

    Click(Band(3).m_btnBypass);
    ASSERT_TRUE(WaitFor([&] { return band->IsBypassed() == 0; }));
    EXPECT_EQ(Band(3).m_editGain.GetWindowText(), "6.0");
    EXPECT_EQ(Page().m_pLitLabel, &Band(3).m_label);
}

// The source choice menu offers what the current input's row allows (the page takes that row when
// it shows the input); choosing the choice in force sends
// nothing; an input whose row forbids the choice turns it off.
TEST_F(InputPage, TheSourceChoiceFollowsTheRowOfTheInput)
{
    GoOnline();
    CurInputSource = 1;
    Open();
    ASSERT_EQ(SourceMatrix.m_nChoice, CSourceMatrix::ChoiceOff) << "the choice starts off";
    std::vector<bool> enabled;
    UINT pick = CInPutDlg::ID_SOURCE_CHOICE + 3;
    const CMenu::TrackHook saved = CMenu::SetTrackHook([&](CMenu& menu, QPoint) {
        enabled.clear();
        for (UINT n = 0; n < 7; ++n)
            enabled.push_back(!(menu.GetMenuState(n, MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED)));
        return pick;
    });
    Click(Page().m_btnSourceChoice);
    ASSERT_TRUE(WaitFor([] { return SourceMatrix.m_nChoice == 3; }));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, true, false, false, true})) << "the Hi.Level row of layout 0";
    EXPECT_EQ(QueuedSystemItems(), std::vector<int>{SYS_SOURCE});

    Click(Page().m_btnSourceChoice);
    Pump();
    EXPECT_TRUE(QueuedSystemItems().empty()) << "the choice in force sends nothing";

    // AUX1 forbids AUX1 as the choice: it is turned off.
    Click(Page().m_btnInputs[3]);
    ASSERT_TRUE(WaitFor([] { return CurInputSource == 3; }));
    EXPECT_EQ(SourceMatrix.m_nChoice, CSourceMatrix::ChoiceOff);
    CMenu::SetTrackHook(saved);
}

// Graphic mode walks the gain row; parametric mode goes down the band on Enter and along the
// row on Tab.
TEST_F(InputPage, EnterAndTabWalkTheFieldsOfTheMode)
{
    CurInputSource = 2;
    m_pData->GetMusicIn(2)->SetEqMode(0);
    Open();
    Band(4).m_editFreq.SetFocus();
    QTest::keyClick(Band(4).m_editFreq.GetSafeHwnd(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &Band(4).m_editQ; }));
    QTest::keyClick(Band(4).m_editQ.GetSafeHwnd(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &Band(4).m_editGain; }));
    QTest::keyClick(Band(4).m_editGain.GetSafeHwnd(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &Band(5).m_editFreq; }));
    QTest::keyClick(Band(5).m_editFreq.GetSafeHwnd(), Qt::Key_Tab);
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &Band(6).m_editFreq; }));
    EXPECT_EQ(Page().m_pLitLabel, &Band(6).m_label);

    m_nModalAnswer = IDYES;
    Click(Page().m_btnEqMode);
    ASSERT_TRUE(WaitFor([&] { return Page().m_btnEqMode.GetCheck() == 1; }));
    m_top.GetSafeHwnd()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_top.GetSafeHwnd()));
    Band(14).m_editGain.SetFocus();
    QTest::keyClick(Band(14).m_editGain.GetSafeHwnd(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &Band(0).m_editGain; })) << "round to the first gain";
}

// Bypassing all bands asks first; No leaves every band as it was; Yes bypasses them and sends the
// input's block. Restoring while every band is bypassed on its own asks nothing and stays checked.
TEST_F(InputPage, TheAllBandsBypassAsksAndKeepsBandsBypassedOnTheirOwn)
{
    CurInputSource = 0;
    CMusic_InData* music = m_pData->GetMusicIn(0);
    music->GetBand(2)->SetGainStep(260);
    Open();
    ASSERT_FALSE(Page().m_btnAllBypass.GetCheck());

    m_nModalAnswer = IDNO;
    Click(Page().m_btnAllBypass);
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts.back(), "Whether ByPass All EQ?");
    EXPECT_FALSE(music->GetBand(2)->IsBypassed());
    EXPECT_FALSE(Page().m_btnAllBypass.GetCheck());
    EXPECT_TRUE(m_host.m_blocks.empty());

    m_nModalAnswer = IDYES;
    Click(Page().m_btnAllBypass);
    EXPECT_TRUE(music->GetBand(2)->IsBypassed());
    EXPECT_TRUE(Page().m_btnAllBypass.GetCheck());
    EXPECT_EQ(Band(2).m_editGain.GetWindowText(), "0.0");
    EXPECT_EQ(m_host.m_blocks, std::vector<int>{0});

    // Every band flat, so each is bypassed on its own: restoring is not the button's to do.
    Click(Page().m_btnAllBypass);
    ASSERT_FALSE(music->GetBand(2)->IsBypassed()) << "restored";
    music->GetBand(2)->SetGainStep(200);
    Page().RefreshInput();
    ASSERT_TRUE(Page().m_btnAllBypass.GetCheck());
    const std::size_t asked = m_boxTexts.size();
    Click(Page().m_btnAllBypass);
    EXPECT_EQ(m_boxTexts.size(), asked) << "no question";
    EXPECT_TRUE(Page().m_btnAllBypass.GetCheck());
}

} // namespace
