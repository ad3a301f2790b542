// The output page on the real main window, model and send queue: what a channel holds is what
// the page shows, a typed band value reaches the model, the linked channels and the device's
// queue, and the language switch keeps every choice.

#include "ViewHarness.h"

#include "model/Filter.h"
#include "pages/output/OutputDlg.h"
#include "platform/MessageBoxHook.h"

#include <QDir>
#include <QTest>

using namespace viewharness;

namespace {

// The page is moved to this channel in most tests. The channel-change test shows channel 0 first,
// so that the switch to 4 is a real change.
constexpr int ShownChannel = 4;
// LinkWithShown puts this channel in the shown channel's link group. Channels 2 and 3 stay outside
// the group and serve as the untouched channels the tests compare against.
constexpr int LinkedChannel = 9;

} // namespace

class OutputPage : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ShowOutputPage();
    }

public:
    COutputDlg& Page() { return m_pView->Form().m_OutputDlg; }
    COutBandColumns& Bands() { return Page().Bands(); }
    CCrossoverPanel& Crossover() { return Page().Crossover(); }
    COutBandColumns::BandColumn& Band(int i) { return Bands().m_bands[std::size_t(i)]; }
    // ShowChannel asserts that RefreshChannel returns true. The last gain test sets CurOutChannel
    // by hand instead, because a refresh answered Yes returns false.
    void ShowChannel(int channel)
    {
        CurOutChannel = channel;
        ASSERT_TRUE(Page().RefreshChannel());
    }
    // Types into a band's gain field and leaves it, which commits the text.
    void TypeGain(int band, const char* text)
    {
        CNumEdit& field = Band(band).m_editGain;
        field.SetFocus();
        // Ctrl+A selects the old text, so the typed keys replace it instead of being added to it.
        QTest::keyClick(field.GetSafeHwnd(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field.GetSafeHwnd(), text);
        Page().SetFocus();
    }
    // The group value is read once with load(). The linked channel gets the group the shown
    // channel has now and does not follow later changes to it.
    void LinkWithShown(int channel) { LinkGroup[channel] = LinkGroup[ShownChannel].load(); }
};

TEST_F(OutputPage, ChannelChangeShowsThatChannelsValuesInEveryControl)
{
    CKTV_OutData& out = Out(ShownChannel);
    out.GetBand(3)->SetFreq(1000, TRUE);
    out.GetBand(3)->SetBandwidthStep(50);
    out.GetBand(3)->SetGainStep(260);
    out.GetBand(7)->SetGainStep(150);
    out.GetBand(7)->SetBypass(1);
    out.GetHPF()->SetFreq(100, TRUE);
    out.GetHPF()->SetSlope(3, TRUE);
    out.GetHPF()->SetAlign(2, TRUE);
    out.GetLPF()->SetFreq(8000, TRUE);
    out.GetLPF()->SetSlope(8, TRUE);
    // Showing channel 0 first makes the switch to ShownChannel reload every control from the
    // model, rather than leave values already on screen.
    ShowChannel(0);
    ShowChannel(ShownChannel);

    EXPECT_EQ(Band(3).m_spinFreq.GetValue(), 1000);
    EXPECT_EQ(Band(3).m_spinQ.GetValue(), 50);
    EXPECT_EQ(Band(3).m_spinGain.GetValue(), 260);
    // From the gain checks in these tests, 200 is 0 dB and each step is 0.1 dB. Step 260 is (260 -
    // 200) / 10 = 6.0 dB, step 230 is 3.0 and step 80 is -12.0.
    EXPECT_EQ(Band(3).m_editGain.GetWindowText(), "6.0");
    EXPECT_EQ(Band(3).m_slider.GetValue(), 260);
    EXPECT_EQ(Band(3).m_btnBypass.GetCheck(), 0);
    EXPECT_EQ(Band(7).m_btnBypass.GetCheck(), 1) << "a bypassed band";
    // Band 7 keeps its stored step of 150, but while it is bypassed the field reads 0.0 and the
    // slider sits at 200.
    EXPECT_EQ(Band(7).m_editGain.GetWindowText(), "0.0");
    EXPECT_EQ(Band(7).m_slider.GetValue(), 200) << "the slider rests in the middle";
    EXPECT_EQ(Crossover().m_spinHpf.GetValue(), 100);
    // The crossover slider holds an index from XoverFreqIndex, not the frequency in Hz.
    EXPECT_EQ(Crossover().m_sliderHpf.GetPos(), XoverFreqIndex(100));
    EXPECT_EQ(Crossover().m_btnHpfSlope.GetCurSel(), 3);
    EXPECT_EQ(Crossover().m_btnHpfAlign.GetCurSel(), 2);
    EXPECT_EQ(Crossover().m_spinLpf.GetValue(), 8000);
    EXPECT_EQ(Crossover().m_btnLpfSlope.GetCurSel(), 8);
    // Slope index 8 is drawn as the text OFF rather than as a slope.
    EXPECT_EQ(Crossover().m_btnLpfSlope.GetWindowText(), "OFF");

    ShowChannel(0);
    // The expected values come from channel 0's own model, because this test sets nothing on
    // channel 0.
    EXPECT_EQ(Band(3).m_spinGain.GetValue(), Out(0).GetBand(3)->GetGainStep()) << "back on channel 1";
    EXPECT_EQ(Band(7).m_btnBypass.GetCheck(), Out(0).GetBand(7)->IsBypassed());
}

TEST_F(OutputPage, GraphicModeFixesFrequencyAndBandwidthAndGreysTheBandsOutsideTheCrossovers)
{
    CKTV_OutData& out = Out(ShownChannel);
    // EQ mode 1 is graphic mode and 0 is parametric. The crossovers of 100 Hz and 8 kHz set the
    // range in which the band thumbs stay normal.
    out.SetEqMode(1);
    out.GetHPF()->SetFreq(100, TRUE);
    out.GetLPF()->SetFreq(8000, TRUE);
    ShowChannel(ShownChannel);
    EXPECT_FALSE(Band(0).m_editFreq.IsWindowEnabled()) << "graphic mode fixes the frequencies";
    EXPECT_FALSE(Band(0).m_editQ.IsWindowEnabled());
    EXPECT_TRUE(Band(0).m_editGain.IsWindowEnabled());
    // Bands 20..80 Hz and 10..20 kHz lie outside 100 Hz..8 kHz: their thumbs are grey; 100 Hz and
    // 8 kHz themselves are not.
    const auto thumb = [&](int band) { return Band(band).m_slider.GetSafeHwnd()->grab().toImage(); };
    // Thumbs are compared as grabbed images of each slider. A difference in pixels is the only
    // sign of the grey state.
    EXPECT_NE(thumb(0), thumb(7)) << "20 Hz against 100 Hz";
    EXPECT_EQ(thumb(7), thumb(26)) << "100 Hz against 8 kHz";
    EXPECT_NE(thumb(27), thumb(26)) << "10 kHz against 8 kHz";
    // Bands 0 and 30 both lie outside the crossover range, so both are greyed alike.
    EXPECT_EQ(thumb(0), thumb(30));
    // Going back to parametric mode takes a refresh, because the page reads the mode only when it
    // reloads the channel.
    out.SetEqMode(0);
    ShowChannel(ShownChannel);
    EXPECT_EQ(thumb(0), thumb(7)) << "parametric mode shows every thumb alike";
    EXPECT_TRUE(Band(0).m_editFreq.IsWindowEnabled()) << "parametric mode frees them again";
    EXPECT_TRUE(Band(0).m_editQ.IsWindowEnabled());
}

struct TypedGainCase
{
    const char* name;
    const char* text;
    // This is the expected gain step: 200 plus ten per dB, so "3.0" gives 230 and "-12.0" gives
    // 80.
    int step;
    // This is the expected bypass flag. Typing 0.0 dB bypasses the band instead of storing 200 as
    // a live gain.
    int bypassed;
};

class OutputPageTypedGain : public OutputPage, public testing::WithParamInterface<TypedGainCase>
{
};

TEST_P(OutputPageTypedGain, ReachesTheModelTheLinkedChannelAndTheQueue)
{
    const TypedGainCase& c = GetParam();
    LinkWithShown(LinkedChannel);
    // Both bands start at 210 (1.0 dB), so every case, including 0.0, is a change.
    Out(ShownChannel).GetBand(5)->SetGainStep(210);
    Out(LinkedChannel).GetBand(5)->SetGainStep(210);
    ShowChannel(ShownChannel);
    // The page goes online after the channel is shown. From here on, edits mark bands pending for
    // the worker instead of only changing the model.
    GoOnline();

    TypeGain(5, c.text);

    for (int ch : {ShownChannel, LinkedChannel}) {
        SCOPED_TRACE(ch);
        CFilter* band = Out(ch).GetBand(5);
        // WaitFor lets the event loop run until the committed text has reached the model of both
        // linked channels.
        EXPECT_TRUE(WaitFor([&] { return band->IsBypassed() == c.bypassed; }));
        EXPECT_EQ(band->GetGainStep(), c.step);
        EXPECT_EQ(band->IsPending(), 1) << "online, the band waits for the worker";
    }
    // Channel 2 is not in the group and keeps 200, the 0 dB step it was never moved from.
    EXPECT_EQ(Out(2).GetBand(5)->GetGainStep(), 200) << "a channel outside the group keeps its band";
    EXPECT_EQ(Band(5).m_btnBypass.GetCheck(), c.bypassed);
    EXPECT_EQ(Band(5).m_slider.GetValue(), c.step);
    EXPECT_EQ(Bands().m_pLitLabel, &Band(5).m_label) << "the band's label is lit";

    // The worker's scan turns both marks into packets.
    for (int k = 0; k < 4; ++k)
        ASSERT_NE(m_pData->NextPendingPacket(), nullptr);
    // Taking the four packets clears the pending mark on both bands.
    EXPECT_EQ(Out(ShownChannel).GetBand(5)->IsPending(), 0);
    EXPECT_EQ(Out(LinkedChannel).GetBand(5)->IsPending(), 0);
}

// Each case's name becomes the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, OutputPageTypedGain,
                         testing::Values(TypedGainCase{"ThreeDecibels", "3.0", 230, 0},
                                         TypedGainCase{"MinusTwelve", "-12.0", 80, 0},
                                         TypedGainCase{"ZeroBypasses", "0.0", 200, 1}),
                         [](const testing::TestParamInfo<TypedGainCase>& info) { return info.param.name; });

TEST_F(OutputPage, OfflineATypedGainChangesTheModelAndMarksNothing)
{
    LinkWithShown(LinkedChannel);
    ShowChannel(ShownChannel);
    TypeGain(2, "4.5");
    // With the page offline, "4.5" still gives step 245 on both linked channels, but no band is
    // marked pending.
    EXPECT_TRUE(WaitFor([&] { return Out(ShownChannel).GetBand(2)->GetGainStep() == 245; }));
    EXPECT_EQ(Out(LinkedChannel).GetBand(2)->GetGainStep(), 245);
    EXPECT_EQ(Out(ShownChannel).GetBand(2)->IsPending(), 0);
    EXPECT_EQ(Out(LinkedChannel).GetBand(2)->IsPending(), 0);
    // TakeQueue removes and returns what was queued for the device. Empty means that nothing was
    // sent offline.
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(OutputPage, LanguageSwitchKeepsEverySelection)
{
    CKTV_OutData& out = Out(ShownChannel);
    out.GetHPF()->SetSlope(5, TRUE);
    out.GetHPF()->SetAlign(1, TRUE);
    out.GetLPF()->SetSlope(8, TRUE);
    out.GetLPF()->SetAlign(2, TRUE);
    ShowChannel(ShownChannel);
    // The loop switches to Chinese and then back to English, so each switch is checked to keep all
    // four choices.
    for (int chinese : {1, 0}) {
        SCOPED_TRACE(chinese);
        UiChinese = chinese;
        m_pView->ApplyFormLanguage();
        EXPECT_EQ(Crossover().m_btnHpfSlope.GetCurSel(), 5);
        EXPECT_EQ(Crossover().m_btnHpfAlign.GetCurSel(), 1);
        EXPECT_EQ(Crossover().m_btnLpfSlope.GetCurSel(), 8);
        EXPECT_EQ(Crossover().m_btnLpfAlign.GetCurSel(), 2);
        EXPECT_EQ(Crossover().m_btnLpfSlope.GetWindowText(), chinese ? "关闭" : "OFF");
        EXPECT_EQ(Crossover().m_btnHpfAlign.GetWindowText(), chinese ? "贝塞尔" : "Bessel");
        // Screenshots are saved only when VYJ_GRAB_DIR is set. Otherwise the test writes nothing.
        const QByteArray dir = qgetenv("VYJ_GRAB_DIR");
        if (!dir.isEmpty())
            m_pFrame->GetSafeHwnd()->grab().save(
                QDir(QString::fromUtf8(dir)).filePath(QStringLiteral("output_page_%1.png").arg(chinese ? "zh" : "en")));
    }
}

TEST_F(OutputPage, BypassButtonBypassesTheLinkedBandAndZeroGainStaysBypassed)
{
    LinkWithShown(LinkedChannel);
    Out(ShownChannel).GetBand(5)->SetGainStep(240);
    Out(LinkedChannel).GetBand(5)->SetGainStep(240);
    // Band 6 is at 200, that is 0.0 dB, which the last part of this test shows the band cannot
    // leave bypass from.
    Out(ShownChannel).GetBand(6)->SetGainStep(200);
    ShowChannel(ShownChannel);

    QTest::mouseClick(Band(5).m_btnBypass.GetSafeHwnd(), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return Out(ShownChannel).GetBand(5)->IsBypassed() == 1; }));
    EXPECT_EQ(Out(LinkedChannel).GetBand(5)->IsBypassed(), 1);
    EXPECT_EQ(Band(5).m_btnBypass.GetCheck(), 1);
    EXPECT_EQ(Band(5).m_editGain.GetWindowText(), "0.0");

    QTest::mouseClick(Band(5).m_btnBypass.GetSafeHwnd(), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return Out(ShownChannel).GetBand(5)->IsBypassed() == 0; }));
    EXPECT_EQ(Out(LinkedChannel).GetBand(5)->IsBypassed(), 0);
    // Leaving bypass restores the band's stored step of 240. The field's 0.0 shown while bypassed
    // is not stored.
    EXPECT_EQ(Band(5).m_spinGain.GetValue(), 240) << "the band's own gain comes back";
    EXPECT_EQ(Band(5).m_slider.GetValue(), 240);

    QTest::mouseClick(Band(6).m_btnBypass.GetSafeHwnd(), Qt::LeftButton);
    // Nothing changes, so there is nothing to wait for. One pass of the event loop lets the click
    // be handled before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(Out(ShownChannel).GetBand(6)->IsBypassed(), 1) << "a 0.0 dB band cannot be un-bypassed";
    EXPECT_EQ(Band(6).m_btnBypass.GetCheck(), 1);
}

TEST_F(OutputPage, GraphNoticeCopiesTheWholeBandToLinkedChannelsButNotItsBypass)
{
    LinkWithShown(LinkedChannel);
    ShowChannel(ShownChannel);
    CFilter* dragged = Out(ShownChannel).GetBand(12);
    dragged->SetFreq(1200, TRUE);
    dragged->SetBandwidthStep(80);
    dragged->SetGainStep(150);
    // The linked band is bypassed first, to show that the copied gain clears that bypass.
    Out(LinkedChannel).GetBand(12)->SetBypass(1);
    // The message's first parameter is the index of the band dragged on the graph. The page copies
    // that band to the linked channels.
    Page().PostMessage(WM_EQGRAPH_CHANGED, 12, 0);

    CFilter* linked = Out(LinkedChannel).GetBand(12);
    ASSERT_TRUE(WaitFor([&] { return linked->GetBandwidthStep() == 80; }));
    EXPECT_EQ(linked->GetFreq(), dragged->GetFreq());
    EXPECT_EQ(linked->GetGainStep(), 150) << "a gain clears the linked band's bypass with it";
    EXPECT_EQ(Band(12).m_spinFreq.GetValue(), dragged->GetFreq());
    EXPECT_EQ(Band(12).m_spinQ.GetValue(), 80);
    EXPECT_EQ(Band(12).m_spinGain.GetValue(), 150);
    EXPECT_EQ(Bands().m_pMarkedEdit, &Band(12).m_editGain);
    // Channels 2 and 3 are checked against each other, not against fixed numbers, because neither
    // is in the group.
    EXPECT_EQ(Out(2).GetBand(12)->GetBandwidthStep(), Out(3).GetBand(12)->GetBandwidthStep()) << "others untouched";

    // Index 33 is past every filter, so the notice is dropped and the marked edit stays on band
    // 12.
    Page().PostMessage(WM_EQGRAPH_CHANGED, 33, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Bands().m_pMarkedEdit, &Band(12).m_editGain) << "a number beyond the filters does nothing";
}

TEST_F(OutputPage, AllBypassAsksAndOnNoLeavesEveryBand)
{
    Out(ShownChannel).GetBand(0)->SetGainStep(230);
    ShowChannel(ShownChannel);
    ASSERT_EQ(Bands().m_btnAllBypass.GetCheck(), 0);
    // The harness answers the confirmation box with this value instead of showing it.
    m_nModalAnswer = IDNO;
    QTest::mouseClick(Bands().m_btnAllBypass.GetSafeHwnd(), Qt::LeftButton);
    // The question comes after the click has been handled, so the test waits until a box text has
    // been recorded.
    ASSERT_TRUE(WaitFor([&] { return !m_boxTexts.empty(); }));
    EXPECT_EQ(m_boxTexts.back(), "Whether ByPass All EQ?");
    EXPECT_EQ(m_modalCaptions.back(), "Prompting");
    EXPECT_EQ(Out(ShownChannel).GetBand(0)->IsBypassed(), 0);
    EXPECT_EQ(Out(ShownChannel).GetBand(0)->GetGainStep(), 230);
    EXPECT_EQ(Bands().m_btnAllBypass.GetCheck(), 0);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(OutputPage, AllBypassOnYesQueuesTheGroupsBlocksInOrder)
{
    LinkWithShown(LinkedChannel);
    Out(ShownChannel).GetBand(0)->SetGainStep(230);
    Out(LinkedChannel).GetBand(0)->SetGainStep(230);
    ShowChannel(ShownChannel);
    GoOnline();
    // This drains the frames queued by going online, so that only those of the all-bypass action
    // are counted.
    TakeQueue();
    m_nModalAnswer = IDYES;
    QTest::mouseClick(Bands().m_btnAllBypass.GetSafeHwnd(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Bands().m_btnAllBypass.GetCheck() == 1; }));
    EXPECT_EQ(Out(ShownChannel).GetBand(0)->IsBypassed(), 1);
    EXPECT_EQ(Out(LinkedChannel).GetBand(0)->IsBypassed(), 1);
    EXPECT_EQ(Band(0).m_editGain.GetWindowText(), "0.0");

    // The mute, the current block plainly and under the lock, then the linked block.
    std::vector<int> channels;
    for (const QueuedFrame& frame : TakeQueue())
        channels.push_back(frame.m_nItem);
    // Each frame's m_nItem is its channel: seven frames for the shown channel, then three for the
    // linked one.
    const std::vector<int> expected{ShownChannel, ShownChannel, ShownChannel, ShownChannel, ShownChannel,
                                    ShownChannel, ShownChannel, LinkedChannel, LinkedChannel, LinkedChannel};
    EXPECT_EQ(channels, expected);
}

TEST_F(OutputPage, SliderKeyStepsTheGainOfTheBandAndItsLinkedBand)
{
    LinkWithShown(LinkedChannel);
    Out(ShownChannel).GetBand(8)->SetGainStep(210);
    ShowChannel(ShownChannel);
    CBitmapSlider& slider = Band(8).m_slider;
    slider.SetFocus();
    QTest::keyClick(slider.GetSafeHwnd(), Qt::Key_Up);
    // The size of one key step is not fixed here, so the test reads the slider after the key and
    // checks that both models follow it.
    const int moved = slider.GetValue();
    ASSERT_NE(moved, 210);
    EXPECT_TRUE(WaitFor([&] { return Out(ShownChannel).GetBand(8)->GetGainStep() == moved; }));
    EXPECT_EQ(Out(LinkedChannel).GetBand(8)->GetGainStep(), moved);
    EXPECT_EQ(Band(8).m_spinGain.GetValue(), moved);
}

TEST_F(OutputPage, AGainBeyondTheFieldAsksAndOnYesStopsTheRefreshAndSendsThePresetNumber)
{
    // Step 321 lies one past what the field can show, since No below clamps it to 320. The refresh
    // stops to ask about it.
    Out(ShownChannel).GetBand(3)->SetGainStep(321);
    GoOnline();
    TakeQueue();
    int answer = IDYES;
    std::vector<std::string> asked;
    // This hook records each box text and returns the current answer. The previous handler is kept
    // so that it can be restored.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, UINT, int) {
        asked.push_back(text);
        return answer;
    });
    // CurOutChannel is set directly, because ShowChannel would fail on the false return that Yes
    // causes.
    CurOutChannel = ShownChannel;
    EXPECT_FALSE(Page().RefreshChannel());
    EXPECT_EQ(asked.size(), 1u);
    const std::vector<QueuedFrame> frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u) << "the preset number only";
    // Yes sends a single frame of TYPE_SYSTEM and no band data.
    EXPECT_EQ(frames[0].m_nType, TYPE_SYSTEM);

    answer = IDNO;
    EXPECT_TRUE(Page().RefreshChannel()) << "No clamps the field and goes on";
    SetMessageBoxHandler(previous);
    EXPECT_EQ(Band(3).m_spinGain.GetValue(), 320);
    // Clamping touches only the control. The model keeps 321 and nothing is queued.
    EXPECT_EQ(Out(ShownChannel).GetBand(3)->GetGainStep(), 321) << "the model keeps its value";
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(OutputPage, EnterStoresTheFieldAndEscapeOrTabNeverCloseThePage)
{
    ShowChannel(ShownChannel);
    CNumEdit& field = Band(4).m_editGain;
    field.SetFocus();
    QTest::keyClick(field.GetSafeHwnd(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field.GetSafeHwnd(), "2.5");
    QTest::keyClick(field.GetSafeHwnd(), Qt::Key_Return);
    // "2.5" gives step 225. Enter commits the text without the field losing focus.
    EXPECT_TRUE(WaitFor([&] { return Out(ShownChannel).GetBand(4)->GetGainStep() == 225; }));
    EXPECT_TRUE(field.GetSafeHwnd()->hasFocus()) << "Enter keeps the field";

    QTest::keyClick(field.GetSafeHwnd(), Qt::Key_Tab);
    EXPECT_TRUE(field.GetSafeHwnd()->hasFocus()) << "Tab takes no dialog walk";
    QTest::keyClick(field.GetSafeHwnd(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Page().GetSafeHwnd()->isVisible());
    EXPECT_FALSE(field.GetSafeHwnd()->hasFocus()) << "Escape leaves the field for the page";
    // CurrentPage stays 1, the value it has while the output page is shown.
    EXPECT_EQ(CurrentPage, 1);
}
