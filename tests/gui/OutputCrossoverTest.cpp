// The output page's crossover, equaliser-mode, reset and delay edits, and the operations only the
// link-group editor and the hidden controls reach, on the real main window, model, graph and send
// queue: every edit lands on the channel shown now, is repeated on its linked channels, and keeps
// each crossover's pass band the right way round.

#include "ViewHarness.h"

#include "tests/core/CaseNames.h"

#include "controls/DropListBox.h"
#include "controls/DropWnd.h"
#include "model/Filter.h"
#include "model/OutputLinks.h"
#include "model/ValueTables.h"
#include "pages/output/OutputDlg.h"
#include "pages/output/PhaseSettingDlg.h"
#include "platform/MessageBoxHook.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace viewharness;
using casenames::PrintTo;

namespace {

// Drives the real output page through its crossover, equaliser-mode, reset, delay, link-group and
// hidden-limiter paths, then checks the model, the page's own controls and the queued frames. The
// OutputCrossover fixture opens the output page with every edited mark cleared and gives each test
// shared helpers: show a channel, link two outputs, type into a field, pick from a drop list and
// send a command. Parameterised suites feed case structs through that fixture, and
// OutputCrossoverSliderSends adds scans of the send queue between mouse steps. Most tests set
// model values directly, call ShowChannel to load them into the page, and call GoOnline before
// anything that should queue frames. Shown, Linked and Other are the three output indices the
// tests reuse.
constexpr int Shown = 2;
// Output index that tests join to Shown when an edit must be repeated on a linked channel.
constexpr int Linked = 4;
// Output index left out of every group. Tests check that edits meant for Shown never reach it.
constexpr int Other = 5;

} // namespace

// Base fixture for every test in this file. Accessors reach the page, its band columns and its
// crossover panel through the view, so they always resolve to the live widgets.
class OutputCrossover : public ViewFixture
{
protected:
    void SetUp() override
    {
        // The base setup must build the main window first, because ShowOutputPage and OutputLinks
        // need it.
        ViewFixture::SetUp();
        ShowOutputPage();
        // Clears every channel's edited mark so that IsEdited checks in a test see only what that
        // test caused.
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            OutputLinks.SetEdited(ch, 0);
    }

public:
    COutputDlg& Page() { return m_pView->Form().m_OutputDlg; }
    COutBandColumns& Bands() { return Page().Bands(); }
    CCrossoverPanel& Crossover() { return Page().Crossover(); }
    // Sets the global current channel and then refreshes, so the page reloads its controls from
    // that channel's model. The assertion stops the test if the refresh reports failure.
    void ShowChannel(int channel)
    {
        CurOutChannel = channel;
        ASSERT_TRUE(Page().RefreshChannel());
    }
    // Passes the pair to SetLinkLeader in reverse order. Tests name the leading output first, for
    // example Link(0, 2).
    void Link(int a, int b) { SetLinkLeader(b, a); }
    // Types into a field and leaves it, which commits the text.
    void TypeInto(CNumEdit& field, const char* text)
    {
        field.SetFocus();
        // Ctrl+A selects the field's existing text, so the typed digits replace it instead of
        // being appended.
        QTest::keyClick(field.GetSafeHwnd(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field.GetSafeHwnd(), text);
        Page().SetFocus();
        // Runs the focus change and any notices it posted, so the commit has reached the model
        // before the test reads it.
        QCoreApplication::processEvents();
    }
    // Opens a drop button's list with the mouse and clicks item i.
    void Choose(CComBoxBtn& button, int i) { ChooseFromDropList(button, i); }
    // lParam is 0, matching a command that comes from the page itself rather than from a control
    // handle.
    void Command(UINT id) { Page().SendMessage(WM_COMMAND, id, 0); }
};

// ---- crossover ----

TEST_F(OutputCrossover, ASlopeChosenOnTheMiddleChannelOfAGroupReachesTheOthersWithAPendingMarkEach)
{
    // Outputs 1, 3 and 5 (indices 0, 2, 4) linked; the page shows output 3.
    Link(0, 2);
    // The group is led by index 0, so the shown channel 2 is a follower. The edit still has to
    // reach the leader and the other follower.
    Link(0, 4);
    ShowChannel(Shown);
    GoOnline();
    // Slope index 3 is chosen while online, so each group member should get the value and a
    // pending mark for sending.
    Choose(Crossover().m_btnHpfSlope, 3);

    for (int ch : {0, 2, 4}) {
        SCOPED_TRACE(ch);
        EXPECT_TRUE(WaitFor([&] { return Out(ch).GetHPF()->GetSlope() == 3; }));
        EXPECT_EQ(Out(ch).GetHPF()->IsPending(), 1);
    }
    // Output index 1 sits between group members; its HPF slope and pending mark must stay
    // untouched.
    EXPECT_NE(Out(1).GetHPF()->GetSlope(), 3) << "output 2 is not in the group";
    EXPECT_EQ(Out(1).GetHPF()->IsPending(), 0);
    // Only the shown channel carries the edited mark. The linked copies get pending marks but are
    // not checked for it here.
    EXPECT_EQ(OutputLinks.IsEdited(Shown), 1);
}

TEST_F(OutputCrossover, SixDecibelsLeavesNoAlignmentToChooseAndAnyOtherSlopeGivesItBack)
{
    ShowChannel(Shown);
    // Index 0 is the slope the test name calls six decibels; choosing it greys the low-pass
    // alignment button.
    Choose(Crossover().m_btnLpfSlope, 0);
    EXPECT_EQ(Out(Shown).GetLPF()->GetSlope(), 0);
    EXPECT_FALSE(Crossover().m_btnLpfAlign.IsWindowEnabled());
    // Captures the greyed button's look so it can be compared after the slope changes again.
    const QImage nullFace = Crossover().m_btnLpfAlign.GetSafeHwnd()->grab().toImage();
    EXPECT_TRUE(Crossover().m_btnHpfAlign.IsWindowEnabled()) << "the other filter keeps its alignment";

    Choose(Crossover().m_btnLpfSlope, 8);
    EXPECT_EQ(Out(Shown).GetLPF()->GetSlope(), 8);
    EXPECT_TRUE(Crossover().m_btnLpfAlign.IsWindowEnabled()) << "off has an alignment again";
    // Enabled is not enough on its own: the button must also stop drawing the face captured while
    // it was disabled.
    EXPECT_NE(Crossover().m_btnLpfAlign.GetSafeHwnd()->grab().toImage(), nullFace);
}

TEST_F(OutputCrossover, ChoosingWhatTheFilterHasMarksTheChannelEditedButNothingPending)
{
    // Sets the model to alignment 1 beforehand, so the first pick below chooses the value the
    // filter already has.
    Out(Shown).GetHPF()->SetAlign(1, TRUE);
    ShowChannel(Shown);
    GoOnline();
    Choose(Crossover().m_btnHpfAlign, 1);
    EXPECT_EQ(OutputLinks.IsEdited(Shown), 1);
    // An unchanged value still marks the channel edited but queues no pending send; the pick of 2
    // afterwards shows a real change does both.
    EXPECT_EQ(Out(Shown).GetHPF()->IsPending(), 0);

    Choose(Crossover().m_btnHpfAlign, 2);
    EXPECT_EQ(Out(Shown).GetHPF()->GetAlign(), 2);
    EXPECT_EQ(Out(Shown).GetHPF()->IsPending(), 1);
}

// Every crossover road edits the channel shown now, whatever channel object the page touched last.
struct CurrentChannelCase
{
    const char* name;
    // Performs one crossover edit through the page's controls.
    void (*edit)(OutputCrossover&);
    // Returns true when the given channel holds the value that edit writes.
    bool (*edited)(CKTV_OutData&);
};

class OutputCrossoverCurrentChannel : public OutputCrossover, public testing::WithParamInterface<CurrentChannelCase>
{
};

TEST_P(OutputCrossoverCurrentChannel, EditsTheShownChannelAfterTheViewTouchedAnother)
{
    // Both channels start from the same values, and each case writes a value that differs from
    // them, so a write to the wrong channel is visible.
    for (int ch : {Shown, Other}) {
        Out(ch).GetHPF()->SetAlign(0, TRUE);
        Out(ch).GetHPF()->SetSlope(1, TRUE);
        Out(ch).GetLPF()->SetSlope(1, TRUE);
        Out(ch).GetLPF()->SetFreq(10000, TRUE);
    }
    // Showing Other and then Shown leaves CurOutChannel on Shown, while the page has worked on
    // Other's object.
    ShowChannel(Other);
    ShowChannel(Shown);
    // The view's strip setters leave the page's working channel on another output.
    Page().m_pCurOut = &Out(Other);
    // The edit must find its target through the current channel, not through m_pCurOut, which
    // still points at Other.
    GetParam().edit(*this);
    EXPECT_TRUE(WaitFor([&] { return GetParam().edited(Out(Shown)); }));
    EXPECT_FALSE(GetParam().edited(Out(Other)));
}

INSTANTIATE_TEST_SUITE_P(
    Roads, OutputCrossoverCurrentChannel,
    testing::Values(
        CurrentChannelCase{"HighPassSlope", [](OutputCrossover& t) { t.Choose(t.Crossover().m_btnHpfSlope, 5); },
                           [](CKTV_OutData& out) { return out.GetHPF()->GetSlope() == 5; }},
        CurrentChannelCase{"LowPassSlope", [](OutputCrossover& t) { t.Choose(t.Crossover().m_btnLpfSlope, 6); },
                           [](CKTV_OutData& out) { return out.GetLPF()->GetSlope() == 6; }},
        CurrentChannelCase{"HighPassAlignment", [](OutputCrossover& t) { t.Choose(t.Crossover().m_btnHpfAlign, 2); },
                           [](CKTV_OutData& out) { return out.GetHPF()->GetAlign() == 2; }},
        CurrentChannelCase{"LowPassField", [](OutputCrossover& t) { t.TypeInto(t.Crossover().m_editLpf, "5000"); },
                           [](CKTV_OutData& out) { return out.GetLPF()->GetFreq() == 5000; }}),
    casenames::CaseName());

struct TypedFrequencyCase
{
    // Name used for the generated case.
    const char* name;
    // True edits the high-pass field; false edits the low-pass field.
    bool highPass;
    // High-pass frequency set on both channels before typing.
    int hpf;
    // Low-pass frequency set on both channels before typing.
    int lpf;
    // Text typed into the chosen field.
    const char* typed;
    // Frequency the model, spin, slider and linked channel should end on. For example, 2000 typed
    // above a low-pass of 1000 stores 1000.
    int stored;
};

class OutputCrossoverTypedFrequency : public OutputCrossover, public testing::WithParamInterface<TypedFrequencyCase>
{
};

TEST_P(OutputCrossoverTypedFrequency, IsHeldInsideThePassBandInFieldSliderModelAndLinkedChannel)
{
    const TypedFrequencyCase& c = GetParam();
    Link(Shown, Linked);
    for (int ch : {Shown, Linked}) {
        Out(ch).GetHPF()->SetFreq(c.hpf, TRUE);
        Out(ch).GetLPF()->SetFreq(c.lpf, TRUE);
    }
    ShowChannel(Shown);
    TypeInto(c.highPass ? Crossover().m_editHpf : Crossover().m_editLpf, c.typed);

    CFilter* filter = c.highPass ? Out(Shown).GetHPF() : Out(Shown).GetLPF();
    EXPECT_TRUE(WaitFor([&] { return filter->GetFreq() == c.stored; }));
    EXPECT_EQ((c.highPass ? Crossover().m_spinHpf : Crossover().m_spinLpf).GetValue(), c.stored);
    // The slider position is the crossover table index of the stored value. A value between
    // entries, such as 96, maps to whatever index XoverFreqIndex gives.
    EXPECT_EQ((c.highPass ? Crossover().m_sliderHpf : Crossover().m_sliderLpf).GetPos(), XoverFreqIndex(c.stored));
    EXPECT_EQ((c.highPass ? Out(Linked).GetHPF() : Out(Linked).GetLPF())->GetFreq(), c.stored);
    EXPECT_EQ(OutputLinks.IsEdited(Shown), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputCrossoverTypedFrequency,
                         testing::Values(TypedFrequencyCase{"HighPassAboveLowPass", true, 100, 1000, "2000", 1000},
                                         TypedFrequencyCase{"HighPassInside", true, 100, 1000, "300", 300},
                                         TypedFrequencyCase{"LowPassBelowHighPass", false, 500, 8000, "200", 500},
                                         TypedFrequencyCase{"LowPassBetweenTableEntries", false, 20, 8000, "96", 96}),
                         casenames::CaseName());

TEST_F(OutputCrossover, APartnerOutsideTheFieldsRangeAsksAndOnYesStopsWithThePresetNumber)
{
    // A low-pass of 10 Hz read from a device lies below what the high-pass field may hold.
    Out(Shown).GetHPF()->SetFreq(50, TRUE);
    Out(Shown).GetLPF()->SetFreq(10, TRUE);
    CurOutChannel = Shown;
    // While the page loads a low-pass below the field's range, any question is answered no, so
    // loading alone changes nothing.
    const MessageBoxHandler previous = SetMessageBoxHandler([](const std::string&, UINT, int) { return IDNO; });
    Page().RefreshChannel();
    GoOnline();
    // Drops the frames queued by going online, so only the frames caused by typing are counted
    // afterwards.
    TakeQueue();
    int asked = 0;
    SetMessageBoxHandler([&](const std::string&, UINT, int) {
        ++asked;
        return IDYES;
    });
    TypeInto(Crossover().m_editHpf, "100");
    // Restores the handler so the capturing lambda, which refers to a local, is no longer called
    // after this test.
    SetMessageBoxHandler(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Out(Shown).GetHPF()->GetFreq(), 50) << "nothing is stored";
    const std::vector<QueuedFrame> frames = TakeQueue();
    // After the yes answer, the only expected frame is one of TYPE_SYSTEM, which the test name
    // calls the preset number.
    ASSERT_EQ(frames.size(), 1u) << "the preset number only";
    EXPECT_EQ(frames[0].m_nType, TYPE_SYSTEM);
    EXPECT_EQ(OutputLinks.IsEdited(Shown), 0);
}

TEST_F(OutputCrossover, ACopiedFrequencyStaysInsideTheLinkedChannelsOwnPassBand)
{
    Link(Shown, Linked);
    Out(Shown).GetLPF()->SetFreq(8000, TRUE);
    Out(Linked).GetLPF()->SetFreq(1000, TRUE);
    ShowChannel(Shown);
    TypeInto(Crossover().m_editHpf, "3000");
    EXPECT_TRUE(WaitFor([&] { return Out(Shown).GetHPF()->GetFreq() == 3000; }));
    // The copy is clamped against the linked channel's own low-pass. Typing 3000 stores 3000 on
    // Shown (low-pass 8000) but 1000 on Linked (low-pass 1000).
    EXPECT_EQ(Out(Linked).GetHPF()->GetFreq(), 1000) << "never above the linked low-pass";
}

TEST_F(OutputCrossover, TheHighPassSliderStopsAtTheLowPassFrequency)
{
    Link(Shown, Linked);
    Out(Shown).GetHPF()->SetFreq(100, TRUE);
    Out(Shown).GetLPF()->SetFreq(1100, TRUE);
    // The linked low-pass is also 1100, so the copied high-pass 1100 stays inside the linked
    // channel's pass band.
    Out(Linked).GetLPF()->SetFreq(1100, TRUE);
    ShowChannel(Shown);
    CBitmapSlider& slider = Crossover().m_sliderHpf;
    slider.SetFocus();
    // End asks for the last table entry. The model is expected to clamp to the 1100 low-pass, and
    // the thumb is expected to move back to 1100's index.
    QTest::keyClick(slider.GetSafeHwnd(), Qt::Key_End);

    EXPECT_TRUE(WaitFor([&] { return Out(Shown).GetHPF()->GetFreq() == 1100; }));
    EXPECT_EQ(slider.GetPos(), XoverFreqIndex(1100)) << "the thumb jumps back to the partner's entry";
    EXPECT_EQ(Crossover().m_spinHpf.GetValue(), 1100);
    EXPECT_EQ(Out(Linked).GetHPF()->GetFreq(), 1100);
    EXPECT_EQ(OutputLinks.IsEdited(Shown), 1);

    QTest::keyClick(slider.GetSafeHwnd(), Qt::Key_Home);
    // Home moves to the first table entry, which lies below the low-pass, so no clamping is
    // involved.
    EXPECT_TRUE(WaitFor([&] { return Out(Shown).GetHPF()->GetFreq() == XoverFreqTable[0]; }));
    EXPECT_EQ(Crossover().m_spinHpf.GetValue(), XoverFreqTable[0]);
}

TEST_F(OutputCrossover, TheLowPassSliderStopsAtTheHighPassFrequency)
{
    Out(Shown).GetHPF()->SetFreq(2000, TRUE);
    Out(Shown).GetLPF()->SetFreq(8000, TRUE);
    ShowChannel(Shown);
    CBitmapSlider& slider = Crossover().m_sliderLpf;
    slider.SetFocus();
    // Home asks for the lowest entry. The low-pass is expected to stop at the 2000 high-pass.
    QTest::keyClick(slider.GetSafeHwnd(), Qt::Key_Home);
    EXPECT_TRUE(WaitFor([&] { return Out(Shown).GetLPF()->GetFreq() == 2000; }));
    EXPECT_EQ(Crossover().m_spinLpf.GetValue(), 2000);
    EXPECT_EQ(slider.GetPos(), XoverFreqIndex(2000));
}

// A slider pressed and dragged with the mouse while connected. After every step the page has
// handled, the worker's scans run until nothing waits: a step that changed the model's value puts
// exactly one frame of the channel on the link, a step that changed nothing puts none.
enum class SliderKind { HighPass, LowPass, BandGain };

struct SliderSendCase
{
    const char* name;
    SliderKind kind;
    // Field comment: for a crossover slider, from is a frequency that the model is set to before
    // the page loads it; for the band slider, it is a gain step.
    int from;    // the frequency or gain step the slider's own value starts at
    QPoint step; // one move of the held pointer
    // Number of held-pointer moves; zero means a press and release only.
    int moves;
};

class OutputCrossoverSliderSends : public OutputCrossover, public testing::WithParamInterface<SliderSendCase>
{
protected:
    // Index of the equaliser band whose gain slider the BandGain cases drag.
    static constexpr int Band = 5;

    CBitmapSlider& Slider()
    {
        switch (GetParam().kind) {
        case SliderKind::HighPass: return Crossover().m_sliderHpf;
        case SliderKind::LowPass: return Crossover().m_sliderLpf;
        default: return Bands().m_bands[Band].m_slider;
        }
    }
    // The value the thumb's place stands for, and the value the model holds.
    int ThumbValue()
    {
        if (GetParam().kind == SliderKind::BandGain)
            return Slider().GetValue();
        // A crossover slider position indexes XoverFreqTable, so the thumb shows a table
        // frequency; the band slider's value is the gain itself.
        return XoverFreqTable[std::size_t(Slider().GetPos())];
    }
    int ModelValue()
    {
        switch (GetParam().kind) {
        case SliderKind::HighPass: return Out(Shown).GetHPF()->GetFreq();
        case SliderKind::LowPass: return Out(Shown).GetLPF()->GetFreq();
        default: return Out(Shown).GetBand(Band)->GetGainStep();
        }
    }
    // The output frames of the shown channel that the worker's scans would send now.
    int TakeSent()
    {
        int sent = 0;
        // Runs a fixed 32 scans of the worker's queue and counts only output frames for the shown
        // channel; other frames are ignored.
        for (int scan = 0; scan < 32; ++scan) {
            const std::unique_ptr<CSendData> packet = m_pData->NextPendingPacket();
            const BYTE* buf = packet->GetBuf();
            sent += buf[FRAME_TYPE] == TYPE_OUTPUT && buf[FRAME_ITEM] == Shown;
        }
        return sent;
    }
    // Hands the page the notices the slider has posted so far.
    static void Deliver() { QCoreApplication::sendPostedEvents(); }
    void MoveHeld(QPoint at)
    {
        QWidget* w = Slider().GetSafeHwnd();
        // Builds a move event with the left button held and sends it straight to the slider, as a
        // real drag would after the press.
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

TEST_P(OutputCrossoverSliderSends, EachChangedStepOnceAndAnUnchangedValueNever)
{
    const SliderSendCase& c = GetParam();
    // The slider under test starts at from. The other two start at 200 Hz, 5000 Hz and step 230,
    // values the tests treat as inside the pass band.
    Out(Shown).GetHPF()->SetFreq(c.kind == SliderKind::HighPass ? c.from : 200, TRUE);
    Out(Shown).GetLPF()->SetFreq(c.kind == SliderKind::LowPass ? c.from : 5000, TRUE);
    Out(Shown).GetBand(Band)->SetGainStep(c.kind == SliderKind::BandGain ? c.from : 230);
    ShowChannel(Shown);
    GoOnline();
    // Discards what going online left pending, so the press is judged from an empty queue.
    TakeSent();
    QWidget* w = Slider().GetSafeHwnd();
    const int thumb = Slider().PosToPixel(Slider().GetPos());
    // Aims at the thumb's centre along the long axis: horizontal when the widget is wider than
    // tall, vertical otherwise.
    QPoint at = w->width() > w->height() ? QPoint(thumb, w->height() / 2) : QPoint(w->width() / 2, thumb);
    std::vector<int> changed;
    std::vector<int> sent;

    QTest::mousePress(w, Qt::LeftButton, {}, at);
    // Focus shows the press reached the slider itself rather than only its surroundings.
    ASSERT_TRUE(w->hasFocus());
    Deliver();
    // A press is expected to change nothing, so it is recorded as changed 0 and must have sent
    // nothing.
    changed.push_back(0);
    sent.push_back(TakeSent());
    for (int i = 0; i < c.moves; ++i) {
        const int before = ModelValue();
        at += c.step;
        MoveHeld(at);
        // Waits until the model follows the thumb before comparing with the value before this
        // move, so a late update is not counted as no change.
        ASSERT_TRUE(WaitFor([&] { return ModelValue() == ThumbValue(); })) << i;
        changed.push_back(ModelValue() != before);
        sent.push_back(TakeSent());
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    Deliver();
    // The release is also expected to send nothing.
    changed.push_back(0);
    sent.push_back(TakeSent());

    // Compares step by step: every step needs exactly one frame when its value changed and none
    // when it did not.
    EXPECT_EQ(sent, changed);
    if (c.moves == 0) {
        EXPECT_EQ(ModelValue(), c.from) << "a press alone changes nothing";
    } else {
        // More than half the moves must change the value. With 6 moves, at least 4 must change it,
        // so a drag that does nothing fails.
        EXPECT_GT(std::count(changed.begin(), changed.end(), 1), c.moves / 2) << "the drag moved the value";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputCrossoverSliderSends,
                         testing::Values(SliderSendCase{"LowPassPressedOnly", SliderKind::LowPass, 5000, {}, 0},
                                         SliderSendCase{"LowPassBetweenTableEntriesPressedOnly", SliderKind::LowPass, 4321, {}, 0},
                                         SliderSendCase{"LowPassDraggedDown", SliderKind::LowPass, 5000, {-7, 0}, 6},
                                         SliderSendCase{"LowPassDraggedUp", SliderKind::LowPass, 5000, {7, 0}, 6},
                                         SliderSendCase{"HighPassPressedOnly", SliderKind::HighPass, 200, {}, 0},
                                         SliderSendCase{"HighPassBetweenTableEntriesPressedOnly", SliderKind::HighPass, 96, {}, 0},
                                         SliderSendCase{"HighPassDraggedUp", SliderKind::HighPass, 200, {7, 0}, 6},
                                         SliderSendCase{"HighPassDraggedDown", SliderKind::HighPass, 200, {-7, 0}, 6},
                                         SliderSendCase{"BandPressedOnly", SliderKind::BandGain, 230, {}, 0},
                                         SliderSendCase{"BandDraggedUp", SliderKind::BandGain, 230, {0, -5}, 6},
                                         SliderSendCase{"BandDraggedDown", SliderKind::BandGain, 230, {0, 5}, 6}),
                         casenames::CaseName());

TEST_F(OutputCrossover, InGraphicModeTheFieldRegreysTheThumbsAtOnceAndTheSliderOnlyAtTheNextRefresh)
{
    Out(Shown).SetEqMode(1);
    Out(Shown).GetHPF()->SetFreq(20, TRUE);
    Out(Shown).GetLPF()->SetFreq(20000, TRUE);
    ShowChannel(Shown);
    const auto thumb = [&](int band) {
        return Bands().m_bands[std::size_t(band)].m_slider.GetSafeHwnd()->grab().toImage();
    };
    // The 20 Hz to 20000 Hz pass band puts every band inside, so bands 0 and 15 should look the
    // same.
    ASSERT_EQ(thumb(0), thumb(15)) << "every band inside the pass band";

    TypeInto(Crossover().m_editHpf, "100");
    ASSERT_TRUE(WaitFor([&] { return Out(Shown).GetHPF()->GetFreq() == 100; }));
    // A typed high-pass of 100 leaves band 0 below the pass band and greys its thumb at once.
    EXPECT_NE(thumb(0), thumb(15)) << "20 Hz now lies below the high-pass";

    Crossover().m_sliderLpf.SetFocus();
    QTest::keyClick(Crossover().m_sliderLpf.GetSafeHwnd(), Qt::Key_Home);
    ASSERT_TRUE(WaitFor([&] { return Out(Shown).GetLPF()->GetFreq() == 100; }));
    // Moving the low-pass by slider is expected not to regrey the thumbs, so bands 30 and 15 still
    // match.
    EXPECT_EQ(thumb(30), thumb(15)) << "the slider road leaves the thumbs";
    ShowChannel(Shown);
    // The refresh regreys the thumbs, so bands 30 and 7 now look different.
    EXPECT_NE(thumb(30), thumb(7)) << "until the refresh";
}

TEST_F(OutputCrossover, AGraphDragOfTheHighPassHandleFillsTheFieldAndReachesTheLinkedChannel)
{
    Link(Shown, Linked);
    ShowChannel(Shown);
    Out(Shown).GetHPF()->SetFreq(250, TRUE);
    Page().m_graph.m_bReleased = TRUE;
    // The model is set first, as a graph drag would do. The test pairs wParam 31 with the
    // high-pass handle and 32 with the low-pass handle.
    Page().PostMessage(WM_EQGRAPH_CHANGED, 31, 0);

    EXPECT_TRUE(WaitFor([&] { return Out(Linked).GetHPF()->GetFreq() == 250; }));
    EXPECT_EQ(Crossover().m_spinHpf.GetValue(), 250);
    EXPECT_EQ(Crossover().m_sliderHpf.GetPos(), XoverFreqIndex(250));
    EXPECT_EQ(Bands().m_pMarkedEdit, &Crossover().m_editHpf);
    // With the button up, focus is expected to move to the high-pass field that the drag filled.
    EXPECT_TRUE(WaitFor([&] { return Crossover().m_editHpf.GetSafeHwnd()->hasFocus(); })) << "the button is up";
    EXPECT_FALSE(Page().m_graph.m_bReleased);

    Out(Shown).GetLPF()->SetFreq(6000, TRUE);
    // No release flag is set for this notice, yet the test still expects the low-pass field to be
    // marked and the link to be reached.
    Page().PostMessage(WM_EQGRAPH_CHANGED, 32, 0);
    EXPECT_TRUE(WaitFor([&] { return Out(Linked).GetLPF()->GetFreq() == 6000; }));
    EXPECT_EQ(Crossover().m_spinLpf.GetValue(), 6000);
    EXPECT_EQ(Bands().m_pMarkedEdit, &Crossover().m_editLpf);
}

TEST_F(OutputCrossover, DraggingTheHighPassHandleWithTheMouseReachesFieldSliderAndLinkedChannel)
{
    Link(Shown, Linked);
    Out(Shown).GetHPF()->SetFreq(100, TRUE);
    ShowChannel(Shown);
    CFStatic& graph = Page().m_graph;
    QWidget* w = graph.GetSafeHwnd();
    // Uses the handle rectangle the model reports, so the press lands on the high-pass handle
    // wherever it is drawn.
    const GraphRect handle = Out(Shown).GetHPF()->GetHandleRect();
    const QPoint from((handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2);
    const QPoint to = from + QPoint(120, 0);
    const auto held = [w](QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // Moves with no button, ending on the handle's centre, so the graph has seen the pointer over
    // the handle before the press.
    held(from + QPoint(1, 0), Qt::NoButton);
    held(from, Qt::NoButton);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // Moves in two held steps, so the graph sees an intermediate position and not just a jump.
    held((from + to) / 2, Qt::LeftButton);
    held(to, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);

    CFilter* hpf = Out(Shown).GetHPF();
    // The linked and field checks below compare against whatever frequency the drag produced, so
    // this confirms it actually changed.
    ASSERT_GT(hpf->GetFreq(), 100) << "the drag moved the handle";
    EXPECT_TRUE(WaitFor([&] { return Out(Linked).GetHPF()->GetFreq() == hpf->GetFreq(); }));
    EXPECT_TRUE(WaitFor([&] { return Crossover().m_spinHpf.GetValue() == hpf->GetFreq(); }));
    EXPECT_EQ(Crossover().m_sliderHpf.GetPos(), XoverFreqIndex(hpf->GetFreq()));
    EXPECT_TRUE(WaitFor([&] { return Crossover().m_editHpf.GetSafeHwnd()->hasFocus(); })) << "released: the field";
    EXPECT_EQ(Bands().m_pMarkedEdit, &Crossover().m_editHpf);
}

// ---- equaliser mode and reset ----

TEST_F(OutputCrossover, NoToTheModeQuestionLeavesButtonModelAndPage)
{
    ShowChannel(Shown);
    GoOnline();
    TakeQueue();
    // m_nModalAnswer is what the fixture answers to modal boxes; this question is answered no.
    m_nModalAnswer = IDNO;
    QTest::mouseClick(Bands().m_btnEqMode.GetSafeHwnd(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !m_boxTexts.empty(); }));
    EXPECT_EQ(m_boxTexts.back(), "Whether the P.EQ Mode convert to G.EQ Mode?");
    EXPECT_EQ(m_modalCaptions.back(), "Prompting");
    EXPECT_EQ(Bands().m_btnEqMode.GetCheck(), 0);
    EXPECT_EQ(Bands().m_nEqMode, 0) << "the page keeps no mode the user refused";
    EXPECT_EQ(Out(Shown).GetEqMode(), 0);
    EXPECT_TRUE(Bands().m_bands[0].m_editFreq.IsWindowEnabled());
    // The earlier TakeQueue emptied the queue, so refusing must queue nothing even while online.
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(OutputCrossover, YesMakesTheGroupGraphicOnTheThirdOctavesAndBackAgainWithOneBlockEach)
{
    Link(1, 3);
    for (int ch : {1, 3}) {
        Out(ch).GetBand(4)->SetFreq(777, TRUE);
        // Band 4 gets a frequency and gain that are not the reset values on both linked channels,
        // so the reset is visible on each.
        Out(ch).GetBand(4)->SetGainStep(260);
    }
    ShowChannel(1);
    GoOnline();
    TakeQueue();
    m_nModalAnswer = IDYES;
    QTest::mouseClick(Bands().m_btnEqMode.GetSafeHwnd(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Out(1).GetEqMode() == 1; }));

    EXPECT_EQ(Out(3).GetEqMode(), 1);
    EXPECT_EQ(Out(2).GetEqMode(), 0);
    for (int ch : {1, 3}) {
        SCOPED_TRACE(ch);
        for (int b = 0; b < COutputDlg::BandCount; ++b) {
            // Every band on both group members goes back to its IsoFreqTable frequency and to
            // bypassed.
            EXPECT_EQ(Out(ch).GetBand(b)->GetFreq(), IsoFreqTable[std::size_t(b)]);
            EXPECT_EQ(Out(ch).GetBand(b)->IsBypassed(), 1);
        }
    }
    EXPECT_EQ(Bands().m_btnEqMode.GetCheck(), 1);
    EXPECT_FALSE(Bands().m_bands[0].m_editFreq.IsWindowEnabled());
    EXPECT_EQ(Bands().m_bands[4].m_spinFreq.GetValue(), IsoFreqTable[4]) << "the page shows the reset bands";
    std::vector<int> blocks;
    for (const QueuedFrame& frame : TakeQueue())
        if (frame.m_nType == TYPE_OUTPUT)
            blocks.push_back(frame.m_nItem);
    // Expects one output frame per group member, in channel order 1 and 3, and no other output
    // frames.
    EXPECT_EQ(blocks, (std::vector<int>{1, 3}));

    // Changes band 4 on channel 1 only, so the reset on the way back can be checked. The modal
    // answer is still yes.
    Out(1).GetBand(4)->SetFreq(777, TRUE);
    QTest::mouseClick(Bands().m_btnEqMode.GetSafeHwnd(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Out(1).GetEqMode() == 0; }));
    EXPECT_EQ(m_boxTexts.back(), "Whether the G.EQ Mode convert to P.EQ Mode?");
    EXPECT_EQ(Out(3).GetEqMode(), 0);
    EXPECT_EQ(Out(1).GetBand(4)->GetFreq(), IsoFreqTable[4]) << "back to parametric resets too";
}

TEST_F(OutputCrossover, OfflineTheModeChangesTheModelAndQueuesNothing)
{
    ShowChannel(Shown);
    m_nModalAnswer = IDYES;
    QTest::mouseClick(Bands().m_btnEqMode.GetSafeHwnd(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Out(Shown).GetEqMode() == 1; }));
    EXPECT_EQ(Out(Shown).GetBand(0)->GetFreq(), IsoFreqTable[0]);
    // Offline, the model still changes, but the queue must stay empty.
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(OutputCrossover, ResetAsksInTheInterfaceLanguageAndOnlyYesResets)
{
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        // Switches the interface language for this pass, so the box text and caption are checked
        // in both languages.
        UiChinese = chinese;
        Out(Shown).GetBand(9)->SetFreq(1234, TRUE);
        ShowChannel(Shown);
        m_nModalAnswer = IDNO;
        QTest::mouseClick(Bands().m_btnEqReset.GetSafeHwnd(), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return !m_boxTexts.empty(); }));
        EXPECT_EQ(m_boxTexts.back(), chinese ? "是否重置所有均衡?" : "Whether the reset All EQ?");
        EXPECT_EQ(m_modalCaptions.back(), chinese ? "提示" : "Prompting");
        // A no answer leaves band 9 at 1234.
        EXPECT_EQ(Out(Shown).GetBand(9)->GetFreq(), 1234);

        m_nModalAnswer = IDYES;
        QTest::mouseClick(Bands().m_btnEqReset.GetSafeHwnd(), Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return Out(Shown).GetBand(9)->GetFreq() == IsoFreqTable[9]; }));
        EXPECT_EQ(Out(Shown).GetEqMode(), 0) << "the reset keeps the mode";
        EXPECT_EQ(Bands().m_bands[9].m_spinFreq.GetValue(), IsoFreqTable[9]);
        // Clears the recorded texts so the next pass waits for its own box and not this pass's.
        m_boxTexts.clear();
    }
}

// The user answers with the box's own button, as on screen, not through the hook's answer.
TEST_F(OutputCrossover, ClickingYesOnTheResetQuestionResets)
{
    Out(Shown).GetBand(9)->SetFreq(1234, TRUE);
    ShowChannel(Shown);
    CDialog::SetModalHook([](CDialog& dialog) {
        if (auto* box = dynamic_cast<CMessageDlg*>(&dialog))
            QTest::mouseClick(box->GetOkButton().GetSafeHwnd(), Qt::LeftButton);
        // Returning IDCANCEL would refuse the reset, so the test passes only if the clicked button
        // is what decides the answer.
        return IDCANCEL;
    });
    QTest::mouseClick(Bands().m_btnEqReset.GetSafeHwnd(), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return Out(Shown).GetBand(9)->GetFreq() == IsoFreqTable[9]; }));
}

// ---- delay fields ----

TEST_F(OutputCrossover, TenMillisecondsShowsInAllThreeUnitsAndReachesTheChannelOnce)
{
    ShowChannel(Shown);
    GoOnline();
    // Clears the pending mark first, so the command must set it.
    Out(Shown).SetMainPending(0);
    Page().m_editDelay[0].SetWindowText("10");
    // Marks the field as changed, so the command handler takes the typed text instead of ignoring
    // the field.
    Page().m_editDelay[0].SetChanged(TRUE);
    Command(COutputDlg::IDC_DELAY_MS);

    // Ten milliseconds are expected to be stored as 480, and the three spins for ms, cm and inch
    // all hold that same stored value.
    EXPECT_EQ(Out(Shown).GetDelay(), 480);
    EXPECT_EQ(Out(Shown).IsMainPending(), 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Page().m_spinDelay[std::size_t(k)].GetValue(), 480) << k;
    EXPECT_EQ(Page().m_editDelay[0].GetWindowText(), "10.000MS");
    EXPECT_EQ(Page().m_editDelay[1].GetWindowText(), "346CM") << "at the default temperature";
    EXPECT_EQ(Page().m_editDelay[2].GetWindowText(), "136INCH");

    Out(Shown).SetMainPending(0);
    // Repeats a delay command without changing the value; an unchanged delay must leave the
    // channel's pending mark clear.
    Command(COutputDlg::IDC_DELAY_INCH_SPIN);
    EXPECT_EQ(Out(Shown).IsMainPending(), 0) << "the delay the channel has marks nothing";
    // No link was made in this test, so Linked is just another output here, and its delay stays 0.
    EXPECT_EQ(Out(Linked).GetDelay(), 0) << "no other channel";
}

// ---- operations only the link-group editor and the hidden controls reach ----

TEST_F(OutputCrossover, ALinkGroupMadeFromMasksIsTheGroupTheLiveEditsSee)
{
    // Bits 1 and 3 select outputs 2 and 4. Both strips carry the same mask, which is what makes a
    // matching group.
    constexpr int Mask = (1 << 1) | (1 << 3);
    Page().m_linkStrips[1].m_nLinkMask = Mask;
    Page().m_linkStrips[3].m_nLinkMask = Mask;
    Out(1).GetBand(6)->SetGainStep(250);
    Out(1).SetChannelOn(1);
    // The two outputs start with different on states, so the test can check that each gets its own
    // back after the copy.
    Out(3).SetChannelOn(0);
    ShowChannel(3);
    GoOnline();
    TakeQueue();
    // Posting with wParam 1 names output index 1 as the strip that was edited; the group is
    // expected to follow it.
    Page().PostMessage(WM_LINK_GROUP_EDITED, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return IsChannelLinked(1); }));

    EXPECT_TRUE(AreChannelsLinked(1, 3));
    EXPECT_EQ(LinkGroup[3], 1) << "output 4 follows output 2";
    EXPECT_EQ(LinkGroup[1], 1);
    // Every index other than 1 and 3 must stay unlinked.
    for (int ch : {0, 2, 4, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_FALSE(IsChannelLinked(ch)) << ch;
    EXPECT_EQ(Out(3).GetBand(6)->GetGainStep(), 250) << "output 4 took output 2's settings";
    EXPECT_EQ(Bands().m_bands[6].m_spinGain.GetValue(), 250) << "the page shows them";
    EXPECT_EQ(Out(1).GetChannelOn(), 1) << "each output's own on state comes back";
    EXPECT_EQ(Out(3).GetChannelOn(), 0);

    // Silence both, the copy into output 4, both back.
    std::vector<std::pair<int, int>> frames;
    for (const QueuedFrame& frame : TakeQueue())
        frames.emplace_back(frame.m_nType, frame.m_nItem);
    // At least five frames: the two silences, the copy and the two restores checked at either end.
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(frames.front(), std::make_pair(int(TYPE_OUTPUT), 1));
    EXPECT_EQ(frames[1], std::make_pair(int(TYPE_OUTPUT), 3));
    EXPECT_EQ(frames[frames.size() - 2], std::make_pair(int(TYPE_OUTPUT), 1));
    EXPECT_EQ(frames.back(), std::make_pair(int(TYPE_OUTPUT), 3));

    // A live edit on output 2 now reaches output 4.
    ShowChannel(1);
    // With the group built, a slope chosen on output 2 should reach output 4.
    Choose(Crossover().m_btnHpfSlope, 6);
    EXPECT_EQ(Out(3).GetHPF()->GetSlope(), 6);
}

TEST_F(OutputCrossover, MasksThatDoNotMatchLinkNothing)
{
    // Strip 2 includes output 6, but strip 6 includes only itself, so the masks disagree and no
    // group forms.
    Page().m_linkStrips[2].m_nLinkMask = (1 << 2) | (1 << 6);
    Page().m_linkStrips[6].m_nLinkMask = (1 << 6);
    Page().SendMessage(WM_LINK_GROUP_EDITED, 2, 0);
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        EXPECT_FALSE(IsChannelLinked(ch)) << ch;
    EXPECT_TRUE(TakeQueue().empty()) << "offline nothing is queued";
}

TEST_F(OutputCrossover, TheHiddenLimiterFieldsStoreThroughTheModel)
{
    Link(Shown, Linked);
    ShowChannel(Shown);
    GoOnline();
    // The attack is set through the phase spin, whatever its name, and the IDC_PHASE command
    // stores it.
    Page().m_spinPhase.SetValueChecked(65);
    Command(COutputDlg::IDC_PHASE);
    EXPECT_EQ(Out(Shown).GetLimitAttack(), 65);
    EXPECT_EQ(Out(Shown).IsLimiterPending(), 1);
    // The attack command stores on the shown channel only; the linked channel keeps its own
    // attack.
    EXPECT_NE(Out(Linked).GetLimitAttack(), 65) << "the attack stays the channel's own";

    Page().m_spinPhaseFreq.SetValueChecked(400);
    Command(COutputDlg::IDC_PHASE_FREQ_SPIN);
    EXPECT_EQ(Out(Shown).GetLimitRelease(), 400);
    // The release command copies the whole limiter to the link. That is why the linked attack
    // becomes 65 and its limiter is marked pending.
    EXPECT_EQ(Out(Linked).GetLimitRelease(), 400) << "the release takes the whole limiter along";
    EXPECT_EQ(Out(Linked).GetLimitAttack(), 65);
    EXPECT_EQ(Out(Linked).IsLimiterPending(), 1);
    EXPECT_NE(Out(Other).GetLimitRelease(), 400);
}

TEST_F(OutputCrossover, AReleaseOutsideTheHiddenFieldsRangeAsksNothing)
{
    // The release is 0, which the test name places outside the hidden field's range.
    Out(Shown).SetLimiter({100, 30, 0});
    int asked = 0;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string&, UINT, int) {
        ++asked;
        return IDYES;
    });
    CurOutChannel = Shown;
    // The handler counts questions during the refresh. None is expected, and the model keeps the 0
    // release.
    EXPECT_TRUE(Page().RefreshChannel());
    SetMessageBoxHandler(previous);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Out(Shown).GetLimitRelease(), 0) << "the model keeps its value";
    EXPECT_EQ(Page().m_spinPhase.GetValue(), 30);
}

TEST_F(OutputCrossover, AThirdOctaveHighPassChoiceMovesTheCrossoverAndItsFieldAndStaysInsideThePassBand)
{
    Link(Shown, Linked);
    Out(Shown).GetLPF()->SetFreq(5000, TRUE);
    Out(Linked).GetLPF()->SetFreq(5000, TRUE);
    ShowChannel(Shown);
    Crossover().m_btnThirdHpf.SetCurSel(10);
    // Sets the selection and sends the select notice the drop list would post, with the same index
    // in lParam.
    Page().SendMessage(WM_DROPLIST_SELECT, COutputDlg::IDL_THIRD_HPF, 10);
    EXPECT_EQ(Out(Shown).GetHPF()->GetFreq(), 200);
    EXPECT_EQ(Out(Linked).GetHPF()->GetFreq(), 200);
    EXPECT_EQ(Crossover().m_spinHpf.GetValue(), 200);
    EXPECT_EQ(Crossover().m_sliderHpf.GetPos(), XoverFreqIndex(200));

    Crossover().m_btnThirdHpf.SetCurSel(30);
    Page().SendMessage(WM_DROPLIST_SELECT, COutputDlg::IDL_THIRD_HPF, 30);
    // Index 30 would lie above the 5000 low-pass, so the high-pass is clamped to 5000.
    EXPECT_EQ(Out(Shown).GetHPF()->GetFreq(), 5000) << "never above the low-pass";

    Crossover().m_btnThirdLpf.SetCurSel(27);
    Page().SendMessage(WM_DROPLIST_SELECT, COutputDlg::IDL_THIRD_LPF, 27);
    // The low-pass third-octave chooser leaves the low-pass and its linked copy at 5000.
    EXPECT_EQ(Out(Shown).GetLPF()->GetFreq(), 5000) << "the low-pass chooser moves nothing";
    EXPECT_EQ(Out(Linked).GetLPF()->GetFreq(), 5000);
    EXPECT_EQ(Crossover().m_spinLpf.GetValue(), 5000);
    EXPECT_EQ(OutputLinks.IsEdited(Shown), 1);
}

TEST_F(OutputCrossover, ThePhaseDialogOpensForTheShownChannel)
{
    ShowChannel(Other);
    // Points the working object at Shown while the current channel is Other; the dialog must
    // follow the current channel.
    Page().m_pCurOut = &Out(Shown);
    const CPhaseSettingDlg& dlg = Page().m_dlgPhase;
    CDialog::SetModalHook([&](CDialog& dialog) {
        // Records the runtime type of each modal dialog and cancels it, so the test can tell which
        // dialog opened and that only one did.
        m_modalKinds.push_back(typeid(dialog).name());
        return IDCANCEL;
    });
    Page().ShowPhaseDialog();
    ASSERT_EQ(m_modalKinds.size(), 1u);
    EXPECT_EQ(m_modalKinds[0], typeid(CPhaseSettingDlg).name());
    EXPECT_EQ(dlg.m_nChannel, Other);
    EXPECT_EQ(dlg.m_pOutData, &Out(Other));
}

TEST_F(OutputCrossover, ThePagePaintsItsWholeBackgroundAndEmptiesItsListsAtTheEnd)
{
    // An opaque paint attribute means the page paints every pixel of its own background.
    EXPECT_TRUE(Page().GetSafeHwnd()->testAttribute(Qt::WA_OpaquePaintEvent));
    ASSERT_GT(Crossover().m_btnHpfSlope.GetCount(), 0);
    // Destroying the page empties each of the six crossover drop lists, which were checked to be
    // non-empty before.
    Page().OnDestroy();
    for (CComBoxBtn* button : {&Crossover().m_btnHpfAlign, &Crossover().m_btnThirdHpf, &Crossover().m_btnHpfSlope,
                               &Crossover().m_btnLpfAlign, &Crossover().m_btnThirdLpf, &Crossover().m_btnLpfSlope})
        EXPECT_EQ(button->GetCount(), 0);
}
