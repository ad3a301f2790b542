#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/TextFields.h"
#include "platform/Messages.h"
#include "protocol/FrameFormat.h"

#include "ModelTestSupport.h"

#include <atomic>
#include <functional>
#include <ostream>
#include <thread>
#include <tuple>

namespace {

// A model loaded from the start-up image, online, as after the live read.
class PendingScanTest : public COnlineModelTest
{
protected:
    // The next frames the worker would send.
    std::vector<Bytes> Scan(int count)
    {
        std::vector<Bytes> frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(FrameOf(m_pModel->NextPendingPacket()));
        return frames;
    }

    // The device already holds the default name and no machine preset is current, so the name
    // check stays quiet.
    void NameAlreadySent()
    {
        std::memcpy(ParamImage, "Custom", 7);
        LastSentPresetName = DefaultPresetName;
    }

    CKTV_OutData& Out(int i) { return *m_pModel->GetOutData(i); }
    CMusic_InData& Music(int i) { return *m_pModel->GetMusicIn(i); }

};

// The crossover slot of a factory output: Butterworth 12 dB/Oct on both sides.
Bytes FactoryCrossover(int hpf, int lpf)
{
    return {BYTE(hpf & 0xFF), BYTE(hpf >> 8), 2, 1, BYTE(lpf & 0xFF), BYTE(lpf >> 8), 2, 1};
}

// A factory output band record at a device frequency: flat, 0.19 octave.
Bytes FactoryBand(int hz)
{
    return {BYTE(hz & 0xFF), BYTE(hz >> 8), 0x58, 0x02, 14, 0, 0, 0};
}

TEST_F(PendingScanTest, WithNothingPendingEveryCallIsTheStatusPoll)
{
    const Bytes before = BytesAt(ParamImage, PARAM_IMAGE_SIZE);
    EXPECT_EQ(Scan(3), std::vector<Bytes>(3, PollFrame));
    EXPECT_EQ(BytesAt(ParamImage, PARAM_IMAGE_SIZE), before);
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 0);
    EXPECT_EQ(PresetModified, 0);
}

TEST_F(PendingScanTest, OneGainEditSendsTheSlotAndRenamesTheSetOnce)
{
    Out(0).SetGain(300);
    // Output 1, slot 31: on, normal polarity, gain 300, no delay, parametric, role 1.
    const Bytes gainFrame = {0x72, 0x72, 0x72, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x00, 0x1F, 0x00, 0x00,
                             0x08, 0x00, 0x01, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x01, 0x9E, 0xAA};
    EXPECT_EQ(FrameOf(m_pModel->NextPendingPacket()), gainFrame);
    EXPECT_EQ(PresetModified, 1);
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 0);

    // The image's name becomes the default name and the view is told, once, however often the
    // scan runs before the view answers.
    EXPECT_EQ(Scan(3), std::vector<Bytes>(3, PollFrame));
    EXPECT_EQ(BytesAt(ParamImage, 16), (Bytes{'C', 'u', 's', 't', 'o', 'm', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(LastSentPresetName, DefaultPresetName);
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 1);
    EXPECT_EQ(Get16(OutBlockOf(0) + 250), 300);

    // The view's answer sends the name, and nothing sends it again.
    PresetNameResetPending = 1;
    EXPECT_EQ(Scan(3), (std::vector<Bytes>{NameFrame("Custom"), PollFrame, PollFrame}));
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 1);
}

TEST_F(PendingScanTest, ABurstOfEditsOfOneGroupLeavesOneFrameWithTheLatestValues)
{
    NameAlreadySent();
    for (int gain = 100; gain <= 500; gain += 100)
        Out(7).SetGain(gain);
    Out(7).SetDelay(48);
    Out(7).SetPolarity(1);
    Out(7).SetChannelOn(0);
    EXPECT_EQ(Scan(2), (std::vector<Bytes>{SlotWrite(4, 7, 31, 0, {0, 1, 0xF4, 0x01, 48, 0, 0, 24}), PollFrame}));
}

TEST_F(PendingScanTest, ACrossoverMoveOnLinkedOutputsGoesOutInOctaveStepsWithTheLinkFlag)
{
    NameAlreadySent();
    LinkGroup[1] = 0; // outputs 1 and 2 linked; the page copies the edit to both
    for (int ch : {0, 1})
        Out(ch).GetHPF()->SetFreq(500, 1);

    std::vector<Bytes> expected;
    for (int ch : {0, 1}) {
        for (int hz : {140, 280, 500})
            expected.push_back(SlotWrite(4, ch, 32, 1, FactoryCrossover(hz, 20000)));
    }
    expected.push_back(PollFrame);
    EXPECT_EQ(Scan(7), expected);
    EXPECT_EQ(BytesAt(OutBlockOf(1) + 256, 8), FactoryCrossover(500, 20000));
}

TEST_F(PendingScanTest, ABandMovedThreeOctavesStepsFrameByFrameAndRenamesTheSetOnce)
{
    Out(3).GetBand(17)->SetFreq(8000, 1); // 1000 Hz to 8000 Hz
    const std::vector<Bytes> expected = {SlotWrite(4, 3, 17, 0, FactoryBand(2000)),
                                         SlotWrite(4, 3, 17, 0, FactoryBand(4000)),
                                         SlotWrite(4, 3, 17, 0, FactoryBand(8000)), PollFrame};
    EXPECT_EQ(Scan(4), expected);
    EXPECT_EQ(Out(3).GetBand(17)->IsPending(), 0);
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 1) << "each step of the edit renames nothing more";
}

// Everything pending at once, in the order the scan must send it.
struct OrderCase
{
    int mixBeforeCrossover;
    std::vector<std::tuple<int, int, int>> order; // type, channel or item, slot

    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << "MixBeforeCrossover " << c.mixBeforeCrossover; }
};

class PendingScanOrderTest : public PendingScanTest, public ::testing::WithParamInterface<OrderCase>
{
protected:
    // Every kind of item pending at once, a machine preset current.
    void MarkEverything()
    {
        NameAlreadySent();
        MixBeforeCrossover = GetParam().mixBeforeCrossover;
        cur_password_data[0] = 3;
        AdvancedPending = 1;
        SourcePending = 1;
        PresetNameResetPending = 1;
        Out(2).GetBand(4)->SetGainStep(230);
        Out(2).SetMixLevel(12, 1);
        Out(2).SetMixLevel(3, 1);
        Out(2).GetHPF()->SetFreq(100, 1);
        Out(2).SetLimiterPending(1);
        Out(2).SetChannelOn(0);
        Out(2).SetName("Rear L");
        Out(0).GetBand(30)->SetGainStep(190);
        Music(2).SetThresholdPending(1);
        Music(1).SetGain(500);
        Music(0).GetBand(5)->SetGainStep(250);
    }

    // The addresses the scan sends before its first poll.
    void ExpectTheFixedOrder()
    {
        std::vector<std::tuple<int, int, int>> order;
        for (;;) {
            const Bytes frame = FrameOf(m_pModel->NextPendingPacket());
            ASSERT_FALSE(frame.empty());
            if (frame == PollFrame)
                break;
            order.emplace_back(frame[7], frame[8], frame[9]);
            ASSERT_LT(order.size(), 30u);
        }
        EXPECT_EQ(order, GetParam().order);
        EXPECT_EQ(cur_password_data[0], 0);
    }
};

TEST_P(PendingScanOrderTest, TheScanFollowsItsFixedOrder)
{
    MarkEverything();
    ExpectTheFixedOrder();
}

// The device is being read (from the handshake until the live read is done the program is not
// online): however long the window takes to queue the read, the worker's scan sends the poll alone,
// renames nothing and ends no preset, and all that is pending goes out once the program is online.
TEST_P(PendingScanOrderTest, NothingPendingGoesOutUntilTheProgramIsOnline)
{
    MarkEverything();
    StringToCharField(reinterpret_cast<char*>(ParamImage), IMAGE_NAME_LEN, "MyTune");
    PresetModified = 1;
    OnlineFlag = 0;
    const Bytes image = BytesAt(ParamImage, PARAM_IMAGE_SIZE);

    EXPECT_EQ(Scan(3), std::vector<Bytes>(3, PollFrame));
    EXPECT_EQ(BytesAt(ParamImage, PARAM_IMAGE_SIZE), image);
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 0);
    EXPECT_EQ(cur_password_data[0], 3);

    OnlineFlag = 1;
    ExpectTheFixedOrder();
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 1);
}

const std::vector<std::tuple<int, int, int>> DeviceWideAndInputs = {
    {9, 5, 0}, {9, 2, 0}, {9, 0, 0}, {3, 0, 5}, {3, 1, 31}, {3, 2, 33}, {4, 0, 30}, {4, 2, 36}, {4, 2, 31}, {4, 2, 35}};

std::vector<std::tuple<int, int, int>> Then(std::vector<std::tuple<int, int, int>> first,
                                            const std::vector<std::tuple<int, int, int>>& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    MixOrder, PendingScanOrderTest,
    ::testing::Values(OrderCase{0, Then(DeviceWideAndInputs, {{4, 2, 32}, {4, 2, 33}, {4, 2, 34}, {4, 2, 4}})},
                      OrderCase{1, Then(DeviceWideAndInputs, {{4, 2, 33}, {4, 2, 34}, {4, 2, 32}, {4, 2, 4}})}));

// The edit ends the current machine preset at once: the scan does not tell the view again while
// it waits for the answer, and the answer sends the name once.
TEST_F(PendingScanTest, AnEditOfAMachinePresetEndsItAndTheNameGoesOutOnce)
{
    NameAlreadySent();
    cur_password_data[0] = 2;
    Out(5).SetDelay(96);
    EXPECT_EQ(Scan(3),
              (std::vector<Bytes>{SlotWrite(4, 5, 31, 0, {1, 0, 0x58, 0x02, 96, 0, 0, 18}), PollFrame, PollFrame}));
    EXPECT_EQ(cur_password_data[0], 0);
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 1);

    PresetNameResetPending = 1;
    EXPECT_EQ(Scan(2), (std::vector<Bytes>{NameFrame("Custom"), PollFrame}));
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 1);
}

// The view answered the rename before it heard that the device restarted: the read afresh forgets
// the answer with the other pending sends, and the preset it found current stays current.
TEST_F(PendingScanTest, ANameSendAnsweredBeforeAReadAfreshIsForgottenWithTheOtherSends)
{
    NameAlreadySent();
    cur_password_data[0] = 2;
    Out(5).SetDelay(96);
    ASSERT_EQ(Scan(2).front(), SlotWrite(4, 5, 31, 0, {1, 0, 0x58, 0x02, 96, 0, 0, 18}));
    ASSERT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 1);
    PresetNameResetPending = 1;

    OnlineFlag = 0;
    m_pModel->ClearAllPending(0);
    cur_password_data[0] = 3; // the device's current preset, as the read found it
    PresetModified = 0;
    OnlineFlag = 1;

    EXPECT_EQ(Scan(2), std::vector<Bytes>(2, PollFrame));
    EXPECT_EQ(cur_password_data[0], 3);
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 1);
}

TEST_F(PendingScanTest, ThresholdPendingSendsSlot33AsTheImageHoldsItButForTheThreshold)
{
    NameAlreadySent();
    BYTE* block = MusicBlockOf(1);
    block[264] = 44;
    for (int k = 1; k < 8; ++k)
        block[264 + k] = BYTE(0x10 + k);
    m_pModel->LoadFromImage(ParamImage, 0);
    block[264] = 0;
    Music(1).SetThresholdPending(1);
    EXPECT_EQ(Scan(2), (std::vector<Bytes>{SlotWrite(3, 1, 33, 0, {44, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}),
                                           PollFrame}));
}

TEST_F(PendingScanTest, MusicCrossoverEditsWaitForTheWholeBlock)
{
    Music(0).GetHPF()->SetFreq(200, 1);
    Music(0).GetLPF()->SetFreq(5000, 1);
    EXPECT_EQ(Scan(2), std::vector<Bytes>(2, PollFrame));
    EXPECT_EQ(Music(0).GetHPF()->IsPending(), 1);
}

TEST_F(PendingScanTest, TheMicrophoneAndTheEffectAreNeverSent)
{
    m_pModel->GetMicIn(0)->SetAllPending(1);
    m_pModel->GetMicIn(0)->GetEQ().GetAt(3)->SetGainStep(260);
    m_pModel->GetEffect()->SetAllPending(1);
    m_pModel->GetEffect()->GetEQ().GetAt(1)->SetGainStep(260);
    ASSERT_EQ(m_pModel->GetMicIn(0)->IsAnyPending(), 1);
    ASSERT_EQ(m_pModel->GetEffect()->IsAnyPending(), 1);
    EXPECT_EQ(Scan(3), std::vector<Bytes>(3, PollFrame));
}

TEST_F(PendingScanTest, EditsMadeOfflineAreNeverSent)
{
    OnlineFlag = 0;
    Out(1).SetGain(10);
    Out(1).SetMixLevel(4, 9);
    Out(1).ApplySpeakerRole(24);
    Out(1).GetBand(9)->SetGainStep(300);
    Music(3).SetGain(10);
    OnlineFlag = 1;
    EXPECT_EQ(Scan(2), std::vector<Bytes>(2, PollFrame));
    EXPECT_EQ(PresetModified, 0);
}

TEST_F(PendingScanTest, AnOutputsNamePendingSendsItsSlot36Unchanged)
{
    NameAlreadySent();
    const Bytes text = {' ', '!', 'p', 'w', 'o', 'r', 'd', '1'};
    std::memcpy(OutBlockOf(0) + 288, text.data(), 8);
    Out(0).SetName("Front");
    EXPECT_EQ(Scan(2), (std::vector<Bytes>{SlotWrite(4, 0, 36, 0, text), PollFrame}));
}

// The UI thread keeps editing while the worker keeps scanning: every edit reaches the image and
// the frames, no frame carries a value that was never set, and the last frames carry the last
// values.
TEST_F(PendingScanTest, ConcurrentEditsWhileScanningAreNeverLostOrTorn)
{
    NameAlreadySent();
    constexpr int Edits = 3000;
    constexpr size_t MaxFrames = 4 * Edits; // a scan that never settles fails instead of hanging
    std::atomic<bool> editing = true;
    std::vector<Bytes> frames;

    std::thread worker([&] {
        while (frames.size() < MaxFrames) {
            const bool last = !editing;
            Bytes frame = FrameOf(m_pModel->NextPendingPacket());
            if (frame != PollFrame)
                frames.push_back(std::move(frame));
            else if (last)
                break;
        }
    });
    for (int v = 1; v <= Edits; ++v) {
        Out(6).SetGain(std::int16_t(v % 601));
        Out(6).SetDelay(std::int16_t(v % 961));
        Out(9).SetMixLevel(1 + v % 16, BYTE(v & 0xFF));
    }
    editing = false;
    worker.join();
    ASSERT_LT(frames.size(), MaxFrames);

    int lastGain = -1;
    int lastDelay = -1;
    Bytes lastMix[2];
    for (const Bytes& frame : frames) {
        ASSERT_EQ(frame.size(), 24u);
        ASSERT_EQ(frame[7], 4);
        if (frame[8] == 6 && frame[9] == 31) {
            lastGain = Get16(&frame[16]);
            lastDelay = Get16(&frame[18]);
            EXPECT_GE(lastGain, 0);
            EXPECT_LE(lastGain, 600);
            EXPECT_GE(lastDelay, 0);
            EXPECT_LE(lastDelay, 960);
        } else {
            ASSERT_EQ(frame[8], 9);
            ASSERT_TRUE(frame[9] == 33 || frame[9] == 34);
            lastMix[frame[9] - 33] = Bytes(frame.begin() + 14, frame.begin() + 22);
        }
    }
    EXPECT_EQ(lastGain, Edits % 601);
    EXPECT_EQ(lastDelay, Edits % 961);
    Bytes expectedMix(16);
    for (int source = 1; source <= 16; ++source)
        expectedMix[source - 1] = Out(9).GetMixLevel(source);
    EXPECT_EQ(lastMix[0], Bytes(expectedMix.begin(), expectedMix.begin() + 8));
    EXPECT_EQ(lastMix[1], Bytes(expectedMix.begin() + 8, expectedMix.end()));
    EXPECT_EQ(BytesAt(OutBlockOf(9) + 264, 16), expectedMix);
    EXPECT_EQ(Get16(OutBlockOf(6) + 250), Edits % 601);
    EXPECT_EQ(Get16(OutBlockOf(6) + 252), Edits % 961);
}


using Addresses = std::vector<std::tuple<int, int, int>>; // type, channel or item, slot

// Edits still pending when a whole set takes the live set's place: each kind the scan knows, with
// the frames the scan would send for it, and those it still sends once the edits are forgotten.
struct PendingEditCase
{
    const char* name;
    std::function<void(CKTV_Data&)> edit;
    Addresses frames;
    Addresses afterForgetting;

    friend void PrintTo(const PendingEditCase& c, std::ostream* os) { *os << c.name; }
};

class WholeSetEditsTest : public PendingScanTest, public ::testing::WithParamInterface<PendingEditCase>
{
protected:
    // An earlier edit has already gone out: the set counts as changed, its default name not yet
    // sent.
    void SetUp() override
    {
        PendingScanTest::SetUp();
        StringToCharField(reinterpret_cast<char*>(ParamImage), IMAGE_NAME_LEN, "MyTune");
        PresetModified = 1;
        GetParam().edit(*m_pModel);
    }

    static std::tuple<int, int, int> Address(const Bytes& frame) { return {frame[7], frame[8], frame[9]}; }

    // What the scan sends before its first poll.
    Addresses ScanToPoll()
    {
        Addresses sent;
        for (Bytes frame = FrameOf(m_pModel->NextPendingPacket()); frame != PollFrame && sent.size() < 20;
             frame = FrameOf(m_pModel->NextPendingPacket()))
            sent.push_back(Address(frame));
        return sent;
    }
};

TEST_P(WholeSetEditsTest, TakenEditsAreTheScansFramesAndLeaveItNothing)
{
    Addresses taken;
    for (const std::unique_ptr<CSendData>& packet : m_pModel->TakePendingEdits())
        taken.push_back(Address(FrameOf(packet)));
    EXPECT_EQ(taken, GetParam().frames);
    EXPECT_EQ(PresetModified, 1) << "the caller's set decides";

    PresetModified = 0;
    const Bytes image = BytesAt(ParamImage, PARAM_IMAGE_SIZE);
    EXPECT_EQ(Scan(2), std::vector<Bytes>(2, PollFrame));
    EXPECT_EQ(BytesAt(ParamImage, PARAM_IMAGE_SIZE), image);
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 0);
}

TEST_P(WholeSetEditsTest, ForgottenEditsLeaveTheScanNothingAndTheNameAlone)
{
    const Bytes image = BytesAt(ParamImage, PARAM_IMAGE_SIZE);
    m_pModel->ForgetPendingEdits();
    EXPECT_EQ(PresetModified, 0);
    EXPECT_EQ(ScanToPoll(), GetParam().afterForgetting);
    EXPECT_EQ(BytesAt(ParamImage, PARAM_IMAGE_SIZE), image);
    EXPECT_EQ(m_View.Count(WM_PRESET_NAME_CHANGED), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EditKinds, WholeSetEditsTest,
    ::testing::Values(
        PendingEditCase{"OutputGain", [](CKTV_Data& m) { m.GetOutData(0)->SetGain(300); }, {{4, 0, 31}}, {}},
        PendingEditCase{"OutputName", [](CKTV_Data& m) { m.GetOutData(2)->SetName("Rear L"); }, {{4, 2, 36}}, {}},
        PendingEditCase{"BandThreeOctavesAway",
                        [](CKTV_Data& m) { m.GetOutData(3)->GetBand(17)->SetFreq(8000, 1); },
                        {{4, 3, 17}, {4, 3, 17}, {4, 3, 17}},
                        {}},
        PendingEditCase{"CrossoverMove", [](CKTV_Data& m) { m.GetOutData(1)->GetHPF()->SetFreq(500, 1); },
                        {{4, 1, 32}, {4, 1, 32}, {4, 1, 32}},
                        {}},
        PendingEditCase{"MusicThresholdAndGain",
                        [](CKTV_Data& m) {
                            m.GetMusicIn(2)->SetThresholdPending(1);
                            m.GetMusicIn(1)->SetGain(500);
                        },
                        {{3, 1, 31}, {3, 2, 33}},
                        {}},
        PendingEditCase{"RuleSendsUnderAHold",
                        [](CKTV_Data&) {
                            MarkMasterHold();
                            MarkRoleItems();
                            MarkCrossoverCommit(5);
                            MarkOutputBlock(4);
                        },
                        {{9, SYS_ADVANCED, 0},
                         {9, SYS_SPEAKER_ROLES_1, 0},
                         {9, SYS_SPEAKER_ROLES_2, 0},
                         {4, 5, 32},
                         {4, 4, 0},
                         {9, SYS_ADVANCED, 0}},
                        // The outputs' silence still ends, and the device-wide role items still go.
                        {{9, SYS_ADVANCED, 0}, {9, SYS_SPEAKER_ROLES_1, 0}, {9, SYS_SPEAKER_ROLES_2, 0},
                         {9, SYS_ADVANCED, 0}}}),
    [](const ::testing::TestParamInfo<PendingEditCase>& info) { return std::string(info.param.name); });

} // namespace
