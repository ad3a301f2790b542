/*
 * Tests CFilter one band at a time: its defaults, how gain and bandwidth steps map to values and
 * to bypass, and how the device frequency walks towards the shown one in octaves while the band
 * stays pending. It also covers the own and all-bands bypass rules, the text the graph shows,
 * reset, copy, the slider notice and the record bytes. ScanSends plays the pending-change scan: it
 * calls StepDeviceFreq(0) until the band stops being pending and collects the device frequency
 * after each call. An edit with second argument 1 counts as the user's and is pending only online;
 * with 0 it is a load and is never pending.
 */
#include "model/Filter.h"
#include "tests/core/CaseNames.h"
#include "tests/core/FilterTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using casenames::PrintTo;

// Each test starts offline, in English.
class FilterBandTest : public testing::Test
{
private:
    CModelStateGuard m_state{0, 0};
};

// The device frequencies the pending-change scan sends, one per call, until the band settles.
std::vector<int> ScanSends(CFilter& band)
{
    std::vector<int> sent;
    // Stops at 64 sends, so a band that never settles ends the scan and fails the comparison
    // instead of hanging the test.
    while (band.IsPending() && sent.size() < 64) {
        band.StepDeviceFreq(0);
        sent.push_back(band.GetDeviceFreq());
    }
    return sent;
}

TEST_F(FilterBandTest, NewBandIsABypassedPeakAt1000Hz)
{
    CFilter band;
    EXPECT_EQ(band.GetType(), FILTER_PEQ);
    EXPECT_EQ(band.GetFreq(), 1000);
    EXPECT_EQ(band.GetDeviceFreq(), 20);
    EXPECT_EQ(band.GetGain(), 0.0);
    EXPECT_TRUE(band.IsBypassed());
    EXPECT_EQ(band.GetGainStep(), 200);
    EXPECT_DOUBLE_EQ(band.GetBandwidth(), 0.57);
    EXPECT_EQ(band.GetBandwidthStep(), 52);
    EXPECT_EQ(band.GetAlign(), 0);
    EXPECT_EQ(band.GetSlope(), 2);
    EXPECT_EQ(band.GetSlopeMode(), 0);
    EXPECT_EQ(band.IsEqBand(), 1);
    EXPECT_FALSE(band.IsPending());
    EXPECT_TRUE(IsFlat(band));
}

TEST_F(FilterBandTest, GainStepsSetAndClearTheBypassFlags)
{
    CFilter band;
    // Gain steps are 0.1 dB apart around step 200: step 260 is (260 - 200) / 10 = 6.0 dB, and step
    // 199 is -0.1 dB.
    band.SetGainStep(260);
    EXPECT_DOUBLE_EQ(band.GetGain(), 6.0);
    EXPECT_FALSE(band.IsBypassed());
    EXPECT_EQ(band.GetGainStep(), 260);
    band.SetGainStep(200);
    EXPECT_EQ(band.GetGain(), 0.0);
    EXPECT_TRUE(band.IsBypassed());
    band.SetBypassAll(1);
    band.SetGainStep(199);
    EXPECT_FALSE(band.IsBypassed()); // a gain ends the all-bands bypass too
    EXPECT_EQ(band.GetGainStep(), 199);
    EXPECT_NEAR(band.GetResponse()[136], -0.1, 1e-9);
}

TEST_F(FilterBandTest, EveryBandwidthStepReadsBackAsItself)
{
    CFilter band;
    // Every step below QTABLE_SIZE maps to a bandwidth that maps back to the same step; the last
    // one is 3.0.
    for (int step = 0; step < QTABLE_SIZE; ++step) {
        band.SetBandwidthStep(step);
        ASSERT_EQ(band.GetBandwidthStep(), step);
    }
    EXPECT_DOUBLE_EQ(band.GetBandwidth(), 3.0);
}

struct StepCase
{
    const char* name;
    int online;
    int eqBand;
    int from;
    int to;
    std::vector<int> sends;
};

class DeviceFreqSteps : public FilterBandTest, public testing::WithParamInterface<StepCase>
{
};

TEST_P(DeviceFreqSteps, ScanSendsTheDeviceThereInOctaves)
{
    const StepCase& c = GetParam();
    CFilter band;
    band.SetEqBand(c.eqBand);
    // Loading the start frequency puts the device there without pending; the edit to c.to is then
    // the user's.
    band.SetFreq(c.from, 0);
    OnlineFlag = c.online;
    band.SetFreq(c.to, 1);
    EXPECT_EQ(ScanSends(band), c.sends);
    EXPECT_EQ(band.GetDeviceFreq(), c.to);
    EXPECT_FALSE(band.IsPending());
}

// Upward the device doubles and downward it halves until the target lies within an octave, then it
// takes the target. So 1000 to 4100 sends 2000, 4000, 4100, and 1000 to 100 sends 500, 250, 125,
// 100. Offline the device follows at once and nothing is sent.
const StepCase StepCases[] = {
    {"WithinAnOctaveFollowsAtOnce", 1, 1, 1000, 1900, {1900}},
    {"OneOctaveUp", 1, 1, 1000, 2000, {2000}},
    {"TwoOctavesAndABitUp", 1, 1, 1000, 4100, {2000, 4000, 4100}},
    {"BottomToMiddle", 1, 1, 20, 1000, {40, 80, 160, 320, 640, 1000}},
    {"DownWithinAnOctave", 1, 1, 1000, 600, {600}},
    {"DownThreeOctaves", 1, 1, 1000, 100, {500, 250, 125, 100}},
    {"CrossoverDownKeepsTheDevice", 1, 0, 1000, 700, {700}},
    {"CrossoverUpWithinAnOctave", 1, 0, 1000, 1500, {1500}},
    {"CrossoverFarUp", 1, 0, 100, 1000, {200, 400, 800, 1000}},
    {"OfflineFollowsAndSendsNothing", 0, 1, 1000, 4100, {}},
    {"OfflineCrossover", 0, 0, 1000, 50, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeviceFreqSteps, testing::ValuesIn(StepCases),
                         casenames::CaseName());

// Device frequencies no edit of the program leaves, but a record or a caller can: the scan still
// settles on the shown frequency in a few packets and never divides by zero.
TEST_F(FilterBandTest, StepsSettleFromAnyDeviceFrequency)
{
    // Pairs of shown and device frequency, including zero, negative values and 32767 on either
    // side.
    const std::pair<int, int> cases[] = {{1000, 0}, {20, 0}, {-300, 1000}, {1000, -300}, {0, 500}, {32767, 1}, {1, 32767}};
    for (const auto& [freq, device] : cases) {
        CFilter band;
        band.SetFreq(freq, 0);
        band.SetDeviceFreq(device);
        // The first step is taken directly; the scan then goes on while the band is pending.
        band.StepDeviceFreq(0);
        const std::vector<int> sent = ScanSends(band);
        ASSERT_LT(sent.size(), 20u) << freq << " from " << device;
        EXPECT_EQ(band.GetDeviceFreq(), freq) << freq << " from " << device;
        EXPECT_FALSE(band.IsPending());
    }
}

TEST_F(FilterBandTest, StepAtTheShownFrequencySetsPendingAsAsked)
{
    CFilter band;
    band.SetFreq(500, 0);
    // At the shown frequency the argument alone decides the flag: 1 sets pending and 0 clears it.
    band.StepDeviceFreq(1);
    EXPECT_TRUE(band.IsPending());
    band.StepDeviceFreq(0);
    EXPECT_FALSE(band.IsPending());
    EXPECT_EQ(band.GetDeviceFreq(), 500);
}

TEST_F(FilterBandTest, OnlineEditWithADeviceFrequencyOf0StartsFrom20)
{
    CFilter band;
    OnlineFlag = 1;
    // A device frequency of 0 counts as 20: 30 lies within an octave of 20 and is taken at once,
    // while 100 does not, so the device stays at 20 for the scan.
    band.SetDeviceFreq(0);
    band.SetFreq(30, 1);
    EXPECT_EQ(band.GetDeviceFreq(), 30);
    band.SetDeviceFreq(0);
    band.SetFreq(100, 1);
    EXPECT_EQ(band.GetDeviceFreq(), 20);
}

TEST_F(FilterBandTest, LowPassTypeStartsTheDeviceAt20000)
{
    CFilter band;
    band.SetFreq(300, 0);
    // The low-pass type puts the device at 20000 whatever the shown frequency.
    band.SetType(FILTER_LPF);
    EXPECT_EQ(band.GetDeviceFreq(), 20000);
    EXPECT_EQ(band.GetFreq(), 300);
}

TEST_F(FilterBandTest, UserEditsArePendingOnlyOnline)
{
    CFilter band;
    band.SetGainStep(260);
    band.SetSlope(3, 1);
    EXPECT_FALSE(band.IsPending());
    OnlineFlag = 1;
    band.SetSlope(3, 0);
    band.SetAlign(1, 0);
    band.SetFreq(1000, 0);
    EXPECT_FALSE(band.IsPending()) << "loading is never pending";
    using Edit = void (*)(CFilter&);
    const Edit edits[] = {
        [](CFilter& b) { b.SetGainStep(250); },     [](CFilter& b) { b.SetBandwidthStep(80); },
        [](CFilter& b) { b.SetSlope(4, 1); },       [](CFilter& b) { b.SetAlign(2, 1); },
        [](CFilter& b) { b.SetType(FILTER_PEQ); },  [](CFilter& b) { b.SetFreq(1100, 1); },
    };
    for (const Edit& edit : edits) {
        // Stepping at the shown frequency with 0 clears pending, so each edit is seen on its own;
        // SetType(FILTER_PEQ) counts even though the band already has that type.
        band.StepDeviceFreq(0);
        ASSERT_FALSE(band.IsPending());
        edit(band);
        EXPECT_TRUE(band.IsPending());
    }
}

struct BypassCase
{
    const char* name;
    int allBypass;
    int gainStep;
    int ownBypass; // forced on by SetBypass(1) before the call when the gain allows it
    int on;
    int bypassedAfter;
    bool pendingAfter;
};

class BypassSwitch : public FilterBandTest, public testing::WithParamInterface<BypassCase>
{
};

TEST_P(BypassSwitch, FollowsTheOwnAndAllBandsRules)
{
    const BypassCase& c = GetParam();
    CFilter band;
    band.SetGainStep(c.gainStep);
    if (c.ownBypass)
        band.SetBypass(1);
    if (c.allBypass)
        band.SetBypassAll(1);
    OnlineFlag = 1;
    band.SetBypass(c.on);
    EXPECT_EQ(band.IsBypassed(), c.bypassedAfter);
    EXPECT_EQ(band.IsPending(), c.pendingAfter ? 1 : 0);
    EXPECT_EQ(IsFlat(band), c.bypassedAfter != 0);
}

// A zero-gain band (step 200) stays bypassed whatever is asked and sends nothing. With gain, a
// change of state is pending and the same state is not. Any SetBypass call ends the all-bands
// bypass and leaves the band as asked, unless its gain is zero.
const BypassCase BypassCases[] = {
    {"ZeroGainStaysBypassed", 0, 200, 0, 0, 1, false},
    {"GainBandGoesQuiet", 0, 260, 0, 1, 1, true},
    {"GainBandSoundsAgain", 0, 260, 1, 0, 0, true},
    {"SameStateDoesNothing", 0, 260, 0, 0, 0, false},
    {"AllBandsEndsButZeroGainStays", 1, 200, 0, 0, 1, false},
    {"AllBandsEndsIntoOwnBypass", 1, 260, 0, 1, 1, true},
    {"AllBandsEndsIntoSound", 1, 260, 0, 0, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, BypassSwitch, testing::ValuesIn(BypassCases),
                         casenames::CaseName());

TEST_F(FilterBandTest, AllBandsBypassRestoresWhatWasThereAndSendsNothing)
{
    CFilter band;
    band.SetFreq(1000, 0);
    band.SetGainStep(260);
    OnlineFlag = 1;
    // The all-bands switch is never pending, and switching it off brings back the band's own
    // state.
    band.SetBypassAll(1);
    EXPECT_TRUE(band.IsBypassed());
    EXPECT_TRUE(IsFlat(band));
    band.SetBypassAll(0);
    EXPECT_FALSE(band.IsBypassed());
    EXPECT_FALSE(IsFlat(band));
    EXPECT_FALSE(band.IsPending());
    // Switched on twice, the second save keeps "on", so switching off leaves it on.
    band.SetBypassAll(1);
    band.SetBypassAll(1);
    band.SetBypassAll(0);
    EXPECT_TRUE(band.IsBypassed());
}

TEST_F(FilterBandTest, CrossoverIgnoresBypassFlagsUnknownTypeKeepsItsResponse)
{
    CFilter band;
    band.SetEqBand(0);
    // A crossover keeps cutting under the all-bands bypass. Type 7 is no known type, so it neither
    // recomputes the response nor follows the new frequency.
    band.SetType(FILTER_HPF);
    band.SetFreq(1000, 0);
    band.SetBypassAll(1);
    EXPECT_FALSE(IsFlat(band)); // own bypass is set (0 dB gain) and the high-pass still cuts
    const ResponseRow before = band.GetResponse();
    band.SetType(7);
    band.SetFreq(50, 0);
    EXPECT_EQ(band.GetResponse(), before);
}

struct InfoCase
{
    const char* name;
    void (*setup)(CFilter&);
    int chinese;
    const char* text;
};

// The default band reads 1000Hz 2.515Q 0.0dB, and the narrowest step shows Q as 28.85 with two
// decimals. A graphic band shows only its gain, and a bypassed band shows 0.0dB whatever its step.
// Shelves add Lo or Hi and their slope (0 is 6dB/Oct, 1 is 12dB/Oct, anything else nothing). A
// crossover shows its frequency, or with SLOPE_OFF either OFF or its Chinese text.
const InfoCase InfoCases[] = {
    {"DefaultBand", [](CFilter&) {}, 0, "1000Hz 2.515Q 0.0dB"},
    {"PeakWithGain", [](CFilter& b) { b.SetGainStep(262); b.SetFreq(125, 0); }, 0, "125Hz 2.515Q 6.2dB"},
    {"NarrowQTakesTwoDecimals", [](CFilter& b) { b.SetBandwidthStep(0); b.SetGainStep(100); }, 0,
     "1000Hz 28.85Q -10.0dB"},
    {"GraphicModeShowsGainOnly", [](CFilter& b) { b.SetGainStep(260); b.SetFixedFreq(1); }, 0, "6.0dB"},
    {"BypassedShowsZero", [](CFilter& b) { b.SetGainStep(260); b.SetBypass(1); }, 0, "1000Hz 2.515Q 0.0dB"},
    {"LowShelf", [](CFilter& b) { b.SetType(FILTER_LOSHELF); b.SetSlope(0, 0); b.SetFreq(100, 0); b.SetGainStep(260); },
     0, "Lo 100Hz 6dB/Oct 6.0dB"},
    {"HighShelf", [](CFilter& b) { b.SetType(FILTER_HISHELF); b.SetSlope(1, 0); b.SetFreq(8000, 0); }, 0,
     "Hi 8000Hz 12dB/Oct 0.0dB"},
    {"ShelfUnknownSlope", [](CFilter& b) { b.SetType(FILTER_HISHELF); b.SetSlope(5, 0); }, 0, "Hi 1000Hz  0.0dB"},
    {"CrossoverShowsFrequency", [](CFilter& b) { b.SetEqBand(0); b.SetType(FILTER_HPF); b.SetFreq(80, 0); }, 0, "80Hz "},
    {"CrossoverOff", [](CFilter& b) { b.SetEqBand(0); b.SetType(FILTER_LPF); b.SetSlope(SLOPE_OFF, 0); }, 0, "OFF"},
    {"CrossoverOffChinese", [](CFilter& b) { b.SetEqBand(0); b.SetType(FILTER_HPF); b.SetSlope(SLOPE_OFF, 0); }, 1, "关闭"},
};

class InfoText : public FilterBandTest, public testing::WithParamInterface<InfoCase>
{
};

TEST_P(InfoText, ReadsAsTheGraphShowsIt)
{
    CFilter band;
    GetParam().setup(band);
    // Set after setup, and the text still follows it, so the language counts when the text is
    // read.
    UiChinese = GetParam().chinese;
    EXPECT_EQ(band.GetInfoText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, InfoText, testing::ValuesIn(InfoCases),
                         casenames::CaseName());

TEST_F(FilterBandTest, UnknownTypeKeepsTheLastInfoText)
{
    CFilter band;
    const std::string before = band.GetInfoText();
    // Type 9 is no known type, so the text stays the default band's and the shelf slope text is
    // empty.
    band.SetType(9);
    EXPECT_EQ(band.GetInfoText(), before);
    EXPECT_EQ(band.GetShelfSlopeText(), "");
}

TEST_F(FilterBandTest, ResetBandIsAFlatNarrowBandAtItsFrequency)
{
    CFilter band;
    band.SetGainStep(300);
    OnlineFlag = 1;
    band.SetFreq(5000, 1);
    // ResetBand puts both frequencies at 250 with bandwidth step 14 (0.1905) at 0 dB, dropping the
    // gain step 300 set before.
    band.ResetBand(250);
    EXPECT_EQ(band.GetFreq(), 250);
    EXPECT_EQ(band.GetDeviceFreq(), 250);
    EXPECT_DOUBLE_EQ(band.GetBandwidth(), 0.1905);
    EXPECT_EQ(band.GetBandwidthStep(), 14);
    EXPECT_TRUE(band.IsBypassed());
    EXPECT_TRUE(IsFlat(band));
    EXPECT_TRUE(band.IsPending()) << "the caller sends the channel; the flag is left alone";
}

TEST_F(FilterBandTest, CopyFromTakesParametersButNotIdentity)
{
    CFilter source;
    source.SetType(FILTER_LOSHELF);
    source.SetFreq(180, 0);
    source.SetGainStep(230);
    source.SetBandwidthStep(100);
    source.SetAlign(1, 0);
    source.SetSlope(1, 0);
    CFilter copy;
    copy.SetSlotId(7);
    copy.SetDragMode(9);
    copy.SetSlopeMode(1);
    copy.SetDeviceFreq(20);
    // Type, frequencies, gain, bandwidth, align, slope and response are copied, and the device
    // frequency takes the copied 180 over its own 20. The slot, drag mode and slope mode stay, and
    // nothing is pending.
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetType(), FILTER_LOSHELF);
    EXPECT_EQ(copy.GetFreq(), 180);
    EXPECT_EQ(copy.GetDeviceFreq(), 180);
    EXPECT_EQ(copy.GetGainStep(), 230);
    EXPECT_EQ(copy.GetBandwidthStep(), 100);
    EXPECT_EQ(copy.GetAlign(), 1);
    EXPECT_EQ(copy.GetSlope(), 1);
    EXPECT_EQ(copy.GetResponse(), source.GetResponse());
    EXPECT_EQ(copy.GetSlotId(), 7);
    EXPECT_EQ(copy.GetDragMode(), 9);
    EXPECT_EQ(copy.GetSlopeMode(), 1);
    EXPECT_FALSE(copy.IsPending());
}

TEST_F(FilterBandTest, CrossoverFrequencyKeepsItsSliderInStep)
{
    CRecordingSlider slider;
    CFilter crossover;
    crossover.SetEqBand(0);
    crossover.SetNotifyWnd(&slider);
    // Only a crossover's user edit moves the slider; the EQ band's edit below records nothing.
    crossover.SetFreq(80, 1);
    crossover.SetFreq(90, 0); // a load moves the band, not the slider
    CFilter eq;
    eq.SetNotifyWnd(&slider);
    eq.SetFreq(200, 1);
    EXPECT_EQ(slider.m_calls, std::vector<std::string>{"freq 80"});
}

TEST_F(FilterBandTest, RecordBytesAreTheLowBytes)
{
    CFilter band;
    // The record getters give only the low byte of a wider value: 0x123 gives 0x23.
    band.SetSlotId(0x123);
    band.SetSlope(0x1F2, 0);
    band.SetType(0x104);
    EXPECT_EQ(band.GetSlotIdByte(), 0x23);
    EXPECT_EQ(band.GetSlopeByte(), 0xF2);
    EXPECT_EQ(band.GetTypeByte(), 0x04);
}

} // namespace
