// The level and delay panel on a window of its own over the main view's model and send queue:
// what it shows of the model, the output levels and their links, the master, the source choice,
// the delay fields of the speaker roles with their combined families, and the keyboard walk.

#include "LookFolder.h"
#include "ViewHarness.h"

#include "model/ChannelLayout.h"
#include "model/DelaySteps.h"
#include "model/Music_InData.h"
#include "model/SpeakerRoles.h"
#include "pages/GlobalsPages.h"
#include "pages/output/LevelDelayHost.h"
#include "pages/output/Level_Delay_Dlg.h"

#include <QLineEdit>

using namespace viewharness;

namespace {

// The host as the view would be: its own senders.
class CViewHost : public CLevelDelayHost
{
public:
    void MarkAdvancedPending(int bSet) override { m_pView->MarkAdvancedPending(bSet); }
    void SendSystemItem(int nItem) override { m_pView->SendSystemCommand(nItem, 0); }

    CTRN470View* m_pView = nullptr;
};

// Roles: outputs 1 and 2 the front left tweeter and woofer, 3 the front left full range, 4 and 5
// the rear left tweeter and woofer, 6 none.
constexpr BYTE Roles[12] = {1, 3, 6, 13, 14, 0, 0, 0, 0, 0, 0, 0};

class LevelDelayDialog : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_host.m_pView = m_pView;
        for (int ch = 0; ch < 12; ++ch)
            SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch] = Roles[ch];
        ASSERT_TRUE(m_top.Create(nullptr, 0, QRect(0, 0, 1290, 680), WS_VISIBLE));
    }
    void TearDown() override
    {
        m_pDlg.reset();
        m_top.DestroyWindow();
        ViewFixture::TearDown();
    }
    void Open()
    {
        m_pDlg = std::make_unique<CLevel_Delay_Dlg>();
        Dlg().m_pHost = &m_host;
        Dlg().m_pData = m_pData;
        ASSERT_TRUE(Dlg().Create(CLevel_Delay_Dlg::IDD, &m_top));
        Dlg().ShowWindow(SW_SHOW);
        m_top.GetSafeHwnd()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_top.GetSafeHwnd()));
    }
    CLevel_Delay_Dlg::OutputStrip& Strip(int i) { return Dlg().m_strips[std::size_t(i)]; }
    CLevel_Delay_Dlg::DelayField& Delay(int f) { return Dlg().m_delays[std::size_t(f)]; }
    static QPoint Centre(CWnd& wnd) { return wnd.GetSafeHwnd()->rect().center(); }
    static void Click(CWnd& wnd) { QTest::mouseClick(wnd.GetSafeHwnd(), Qt::LeftButton, {}, Centre(wnd)); }
    // A drag of a vertical slider's thumb to the position of a code (value = top - position).
    static void DragTo(CBitmapSlider& slider, int from, int to)
    {
        QWidget* w = slider.GetSafeHwnd();
        const int x = 45; // on the thumb, which runs at the left margin
        const QPoint a(x, slider.PosToPixel(600 - from));
        const QPoint b(x, slider.PosToPixel(600 - to));
        QTest::mousePress(w, Qt::LeftButton, {}, a);
        QMouseEvent move(QEvent::MouseMove, QPointF(b), QPointF(w->mapToGlobal(b)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QTest::mouseRelease(w, Qt::LeftButton, {}, b);
    }
    // One step up on a read-only delay field's step button: a click gives the field the focus, a
    // double click in the up zone steps.
    static void StepUp(CNumEdit& field)
    {
        QWidget* button = field.GetSpinButton()->GetSafeHwnd();
        const QPoint text = button->rect().center();
        const QPoint up(button->width() - 4, button->height() / 2);
        QTest::mouseMove(button, text);
        QTest::mouseClick(button, Qt::LeftButton, {}, text);
        ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &field; }));
        QTest::mouseMove(button, up);
        QTest::mouseDClick(button, Qt::LeftButton, {}, up);
    }
    std::vector<int> QueuedSystemItems()
    {
        std::vector<int> items;
        for (const QueuedFrame& f : TakeQueue())
            items.push_back(f.m_nItem);
        return items;
    }

    CWnd m_top;
    CViewHost m_host;
    std::unique_ptr<CLevel_Delay_Dlg> m_pDlg;
    CLevel_Delay_Dlg& Dlg() { return *m_pDlg; }
    CLookFolder m_look;
};

TEST_F(LevelDelayDialog, ShowsTheModelsLevelsAndEachRolesDelayFieldInEitherLanguage)
{
    Out(0).SetDelay(48);
    Out(1).SetDelay(96);
    Out(2).SetGain(300);
    // Music input 2 switched on at 450 (-15 dB).
    const BYTE slot[8] = {0, 0, 0, 1, 0, 0, 450 & 0xFF, 450 >> 8};
    m_pData->GetMusicIn(1)->SetMainParams(slot);
    for (const int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        UiChinese = chinese;
        Open();
        EXPECT_EQ(LevelDelayDlgPtr, &Dlg());
        EXPECT_EQ(Delay(0).m_edit.GetWindowText(), "1.000") << "the front left tweeter's field, in ms";
        EXPECT_EQ(Delay(2).m_edit.GetWindowText(), "2.000") << "the front left woofer's";
        EXPECT_TRUE(Delay(1).m_edit.IsWindowVisible()) << "the full range shares the midrange's field";
        EXPECT_FALSE(Delay(3).m_edit.IsWindowVisible()) << "no front right tweeter";
        EXPECT_FALSE(Delay(0).m_edit.GetSpinButton()->IsWindowVisible()) << "editable fields hide their step buttons";
        EXPECT_EQ(Dlg().Bound(0).m_pField, &Delay(0).m_edit);
        EXPECT_EQ(Dlg().Bound(5).m_pField, nullptr);
        EXPECT_EQ(Strip(2).m_edit.GetWindowText(), "-30.0dB");
        EXPECT_EQ(Dlg().m_sources[1].m_edit.GetWindowText(), "-15.0dB") << "music input 2 at its sent gain";
        EXPECT_FALSE(Strip(5).m_edit.IsWindowVisible()) << "an output without a role shows no level";
        EXPECT_TRUE(Strip(5).m_picNoRole.IsWindowVisible());
        EXPECT_TRUE(Dlg().m_toggles[2].IsWindowVisible()) << "tweeter and woofer: the front left's second toggle";
        EXPECT_FALSE(Dlg().m_toggles[2].GetCheck());
        EXPECT_TRUE(Dlg().m_toggles[8].IsWindowVisible()) << "the rear left pair";
        EXPECT_FALSE(Dlg().m_toggles[10].IsWindowVisible()) << "no centre pair";
        EXPECT_TRUE(m_look.Keep(Dlg().GetSafeHwnd()->grab().toImage(), chinese ? "level_delay_zh.png" : "level_delay_en.png"));
        m_pDlg.reset();
        EXPECT_EQ(LevelDelayDlgPtr, nullptr);
    }
}

// Output 3 muted and linked with output 4: dragging its slider to 300 gives it that level and
// switches it on; output 4 shows its own level and its icon is marked.
TEST_F(LevelDelayDialog, AnOutputLevelSwitchesTheOutputOnAndShowsTheLinkedOutputsOwn)
{
    Out(2).SetChannelOn(0);
    Out(3).SetGain(420);
    LinkGroup[3] = 2;
    Open();
    ASSERT_FALSE(Strip(2).m_btnOn.GetCheck());
    DragTo(Strip(2).m_slider, Out(2).GetGain(), 300);
    // A pixel of the track is some five codes: the output takes the code the thumb stopped at.
    const int code = Strip(2).m_slider.GetValue();
    EXPECT_NEAR(code, 300, 5);
    ASSERT_TRUE(WaitFor([&] { return Out(2).GetGain() == code; }));
    EXPECT_EQ(Out(2).GetChannelOn(), 1);
    EXPECT_TRUE(Strip(2).m_btnOn.GetCheck());
    EXPECT_EQ(Out(3).GetGain(), 420) << "a linked output keeps its level";
    EXPECT_EQ(Strip(3).m_edit.GetWindowText(), "-18.0dB");
    EXPECT_TRUE(Dlg().Bound(3).m_pIcon->GetCheck()) << "its icon is marked";
    EXPECT_EQ(Dlg().GetSelectedChannel(), 2);
}

TEST_F(LevelDelayDialog, TheMasterSliderSwitchesAnOffMasterOnAndMarksTheAdvancedItem)
{
    GoOnline();
    system_data[SYSTEM_MASTER_SWITCH] = 0;
    system_data[0] = 30;
    AdvancedPending = 0;
    Open();
    ASSERT_FALSE(Dlg().m_btnMaster.GetCheck());
    QWidget* w = Dlg().m_sliderMaster.GetSafeHwnd();
    const QPoint a(w->width() / 2, Dlg().m_sliderMaster.PosToPixel(66 - 30));
    const QPoint b(a.x(), Dlg().m_sliderMaster.PosToPixel(66 - 50));
    QTest::mousePress(w, Qt::LeftButton, {}, a);
    QMouseEvent move(QEvent::MouseMove, QPointF(b), QPointF(w->mapToGlobal(b)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, b);
    ASSERT_TRUE(WaitFor([] { return system_data[0] == 50; }));
    EXPECT_EQ(system_data[SYSTEM_MASTER_SWITCH], 1);
    EXPECT_TRUE(Dlg().m_btnMaster.GetCheck());
    EXPECT_EQ(AdvancedPending, 1);
    EXPECT_EQ(Dlg().m_editMaster.GetWindowText(), "-10dB");
}

// Source button 4465 with the current source 1: the source becomes 5, none of the four lower
// buttons stays checked, and the source item is queued.
TEST_F(LevelDelayDialog, TheLastSourceButtonChoosesSourceFiveAndQueuesTheSourceItem)
{
    GoOnline();
    CurInputSource = 1;
    pc_source_set[0] = 1;
    Open();
    ASSERT_TRUE(Dlg().m_sources[1].m_button.GetCheck());
    Click(Dlg().m_sources[5].m_button);
    ASSERT_TRUE(WaitFor([] { return CurInputSource == 5; }));
    EXPECT_EQ(pc_source_set[0], 5);
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(Dlg().m_sources[std::size_t(k)].m_button.GetCheck()) << k;
    EXPECT_EQ(QueuedSystemItems(), std::vector<int>{SYS_SOURCE});
}

// Unit cm, the front left family combined: a step up on the tweeter's field steps the woofer by
// its own next centimetre; the full-range output outside the family and the rear pair stay.
TEST_F(LevelDelayDialog, ACombinedFamilyStepsItsOtherMembersByTheUnitsStep)
{
    Out(0).SetDelay(100);
    Out(1).SetDelay(959);
    Out(2).SetDelay(10);
    Out(3).SetDelay(20);
    Open();
    Click(Dlg().m_unitButtons[1]);
    ASSERT_TRUE(WaitFor([] { return DelayUnit == 2; }));
    EXPECT_EQ(Delay(0).m_edit.GetValueType(), 1);

    Click(Dlg().m_toggles[2]);
    ASSERT_TRUE(WaitFor([] { return ChannelLayout.m_families[CChannelLayout::FrontLeft].m_nCombine == 1; }));
    EXPECT_TRUE(Dlg().m_toggles[2].GetCheck());
    EXPECT_TRUE(Delay(0).m_edit.IsReadOnly());
    EXPECT_TRUE(Delay(2).m_edit.IsReadOnly());
    EXPECT_TRUE(Delay(0).m_edit.GetSpinButton()->IsWindowVisible()) << "a combined field shows its step button";
    EXPECT_FALSE(Delay(1).m_edit.IsReadOnly()) << "the full range is no member";

    StepUp(Delay(0).m_edit);
    ASSERT_TRUE(WaitFor([&] { return Out(1).GetDelay() != 959; }));
    EXPECT_EQ(Out(0).GetDelay(), DelayStepCm(100, 1));
    EXPECT_EQ(Out(1).GetDelay(), 960) << "clamped at the top";
    EXPECT_EQ(Out(2).GetDelay(), 10);
    EXPECT_EQ(Out(3).GetDelay(), 20);

    // Not combined any more: a step moves the stepped output alone.
    Click(Dlg().m_toggles[2]);
    ASSERT_TRUE(WaitFor([] { return ChannelLayout.m_families[CChannelLayout::FrontLeft].m_nCombine == 0; }));
    EXPECT_FALSE(Delay(0).m_edit.IsReadOnly());
    Click(Dlg().m_toggles[8]);
    ASSERT_TRUE(WaitFor([] { return ChannelLayout.m_families[CChannelLayout::RearLeft].m_nCombine == 1; }));
    StepUp(Delay(8).m_edit);
    // The tweeter steps at once; its family follows by a message of its own.
    ASSERT_TRUE(WaitFor([&] { return Out(4).GetDelay() != 0; }));
    EXPECT_EQ(Out(4).GetDelay(), DelayStepCm(0, 1)) << "the rear woofer follows its tweeter";
    EXPECT_EQ(Out(3).GetDelay(), DelayStepCm(20, 1));
    EXPECT_EQ(Out(1).GetDelay(), 960);
}

TEST_F(LevelDelayDialog, TabFromTheLastOutputFieldWrapsToTheMasterAndMouseOverPolaritySelects)
{
    for (int ch = 0; ch < 8; ++ch)
        SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch] = BYTE(ch + 1);
    Open();
    Strip(7).m_edit.SetFocus();
    QTest::keyClick(Strip(7).m_edit.GetSafeHwnd(), Qt::Key_Tab);
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &Dlg().m_editMaster; }));
    QTest::keyClick(Dlg().m_editMaster.GetSafeHwnd(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &Dlg().m_sources[1].m_edit; }))
        << "Enter goes on to the first source field shown";

    // The pointer wanders onto the button (a move as the window system delivers it).
    QWidget* polarity = Strip(1).m_btnPolarity.GetSafeHwnd();
    const QPoint at = Centre(Strip(1).m_btnPolarity);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(polarity->mapToGlobal(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(polarity, &move);
    ASSERT_TRUE(WaitFor([&] { return Dlg().GetSelectedChannel() == 1; }));
    EXPECT_EQ(CWnd::GetFocus(), &Strip(1).m_btnPolarity);
    EXPECT_TRUE(Dlg().Bound(1).m_pIcon->GetCheck());
}

// The AUX layout decides the last two source columns: layout 0 shows both, 1 the first, 2 none.
TEST_F(LevelDelayDialog, TheAuxLayoutShowsTheLastSourceColumns)
{
    struct Case
    {
        int mode;
        bool column4, column5;
    };
    for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, false}}) {
        SCOPED_TRACE(c.mode);
        AuxChannelMode = c.mode;
        Open();
        EXPECT_EQ(bool(Dlg().m_sources[4].m_button.IsWindowVisible()), c.column4);
        EXPECT_EQ(bool(Dlg().m_sources[5].m_button.IsWindowVisible()), c.column5);
        for (int k : {1, 3})
            EXPECT_TRUE(Dlg().m_sources[std::size_t(k)].m_button.IsWindowVisible()) << k;
        m_pDlg.reset();
    }
}

// An output whose role went loses its delay field at the next refresh; the field hides unless
// another output holds a role of it.
TEST_F(LevelDelayDialog, ARoleThatWentTakesItsDelayFieldAlong)
{
    SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + 6] = 20;
    Open();
    ASSERT_EQ(Dlg().Bound(6).m_pField, &Delay(7).m_edit);
    ASSERT_TRUE(Delay(7).m_edit.IsWindowVisible());
    SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + 6] = 0;
    Dlg().ShowDeviceValues();
    EXPECT_EQ(Dlg().Bound(6).m_pField, nullptr);
    EXPECT_FALSE(Delay(7).m_edit.IsWindowVisible());
    EXPECT_EQ(Delay(7).m_spin.GetUserIndex(), -1);
}

// Outputs 3, 4 and 5 linked: output 3's switch turned off and on again, each time copied to the
// other two, first quietly, then with their icons marked; output 2 outside the group stays on.
TEST_F(LevelDelayDialog, TheLinkedOutputsTakeTheOnStateLastGiven)
{
    LinkGroup[3] = 2;
    LinkGroup[4] = 2;
    Open();
    const int linked[] = {3, 4};
    Click(Strip(2).m_btnOn);
    ASSERT_TRUE(WaitFor([&] { return Out(2).GetChannelOn() == 0; }));
    for (int j : linked)
        ASSERT_EQ(Out(j).GetChannelOn(), 1) << j;
    Dlg().CopyMuteToLinked(2, TRUE);
    for (int j : linked) {
        EXPECT_EQ(Out(j).GetChannelOn(), 0) << j;
        EXPECT_FALSE(Strip(j).m_btnOn.GetCheck()) << j;
        EXPECT_FALSE(Dlg().Bound(j).m_pIcon->GetCheck()) << j << " quiet";
    }
    EXPECT_EQ(Out(1).GetChannelOn(), 1) << "not linked";
    EXPECT_TRUE(Strip(1).m_btnOn.GetCheck());

    Click(Strip(2).m_btnOn);
    ASSERT_TRUE(WaitFor([&] { return Out(2).GetChannelOn() == 1; }));
    Dlg().CopyMuteToLinked(2, FALSE);
    for (int j : linked) {
        EXPECT_EQ(Out(j).GetChannelOn(), 1) << j;
        EXPECT_TRUE(Strip(j).m_btnOn.GetCheck()) << j;
        EXPECT_TRUE(Dlg().Bound(j).m_pIcon->GetCheck()) << j;
    }
}

// The source panel checks the button of the current source, whatever changed it, in the
// language of the moment; the digital input and the phone stay hidden. The spare seventh source
// spin is there and hidden.
TEST_F(LevelDelayDialog, TheSourcePanelFollowsTheCurrentSource)
{
    CurInputSource = 1;
    Open();
    const QImage english = Dlg().m_sources[3].m_button.GetSafeHwnd()->grab().toImage();
    CurInputSource = 3;
    UiChinese = 1;
    Dlg().ShowSourcePanel();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Dlg().m_sources[std::size_t(k)].m_button.GetCheck(), k == 3 ? 1 : 0) << k;
    for (int k : {0, 2})
        EXPECT_FALSE(Dlg().m_sources[std::size_t(k)].m_button.IsWindowVisible()) << k;
    EXPECT_NE(Dlg().m_sources[3].m_button.GetSafeHwnd()->grab().toImage(), english) << "checked, in Chinese";

    CWnd* spare = Dlg().GetDlgItem(CLevel_Delay_Dlg::IDC_SPARE_SOURCE_SPIN);
    ASSERT_NE(dynamic_cast<CNumSpin*>(spare), nullptr);
    EXPECT_FALSE(spare->IsWindowVisible());
}

// The master field takes the focus, and the marks go, only when no edit control has the focus.
TEST_F(LevelDelayDialog, TheMasterTakesTheFocusOnlyFromAControlThatIsNoEdit)
{
    Open();
    Strip(1).m_edit.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &Strip(1).m_edit; }));
    Dlg().FocusMasterIfNoEdit();
    EXPECT_EQ(CWnd::GetFocus(), &Strip(1).m_edit);

    Click(Strip(2).m_btnPolarity);
    ASSERT_TRUE(WaitFor([&] { return Dlg().Bound(2).m_pIcon->GetCheck() == 1; }));
    Strip(2).m_btnPolarity.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &Strip(2).m_btnPolarity; }));
    Dlg().FocusMasterIfNoEdit();
    EXPECT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &Dlg().m_editMaster; }));
    EXPECT_FALSE(Dlg().Bound(2).m_pIcon->GetCheck()) << "the marks are cleared";
}

} // namespace
