/*
 * Checks the program's fixed value tables and the conversions built on them: graph frequencies and
 * Q values, nearest-entry lookups, pixel and value scaling on the response graph, delay spin
 * steps, locale-independent number formatting, fixed-width text fields with their GBK conversion,
 * and a few checks over the global parameter images. Most tests call free functions directly. The
 * text and image tests reset global program state around each case, and the text tests also
 * install a message-box handler that records each notice instead of showing it.
 */
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DelaySteps.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/TextFields.h"
#include "model/ValueTables.h"
#include "platform/MessageBoxHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// ---- Tables ----------------------------------------------------------------------------------

TEST(ValueTables, GraphFrequenciesRiseFromBottomToTopThroughTheirAnchors)
{
    EXPECT_EQ(FreqTable241.front(), 19.7);
    EXPECT_EQ(FreqTable241[136], 1000.0);
    EXPECT_EQ(FreqTable241[192], 5000.0);
    EXPECT_EQ(FreqTable241.back(), 20000.0);
    // No neighbour pair is equal or falling, so the table rises strictly.
    EXPECT_TRUE(std::adjacent_find(FreqTable241.begin(), FreqTable241.end(), std::greater_equal<>()) ==
                FreqTable241.end());
    // About 1/24 octave apart: no neighbour ratio strays far from 2^(1/24).
    for (int i = 1; i < GRAPH_POINTS; ++i)
        EXPECT_NEAR(std::log2(FreqTable241[i] / FreqTable241[i - 1]), 1.0 / 24, 0.03) << i;
}

TEST(ValueTables, QTableHoldsTheRoundedBandwidthFormulaAndFalls)
{
    // Entry i stands for a bandwidth of 0.05 + 0.01·i octaves, with Q = √n / (n − 1) where n =
    // 2^bandwidth, rounded to three decimals. For example, i = 95 is one octave: n = 2, so Q =
    // 1.414.
    for (int i = 0; i < QTABLE_SIZE; ++i) {
        const double n = std::pow(2.0, 0.05 + 0.01 * i);
        EXPECT_NEAR(QTable[i], std::sqrt(n) / (n - 1), 0.0005 + 1e-12) << i;
        EXPECT_DOUBLE_EQ(QTable[i], std::round(QTable[i] * 1000) / 1000) << i;
        if (i > 0) {
            EXPECT_LT(QTable[i], QTable[i - 1]) << i;
        }
    }
    EXPECT_DOUBLE_EQ(QTable[0], 28.852);
    EXPECT_DOUBLE_EQ(QTable[95], 1.414);
    EXPECT_DOUBLE_EQ(QTable[295], 0.404);
}

TEST(ValueTables, BandAndCrossoverTablesHaveTheirEnds)
{
    EXPECT_EQ(IsoFreqTable.front(), 20);
    EXPECT_EQ(IsoFreqTable[17], 1000);
    EXPECT_EQ(IsoFreqTable.back(), 20000);
    EXPECT_EQ(FreqTable15[8], 1035);
    EXPECT_EQ(FreqTable15.back(), 20000);
    EXPECT_EQ(EffectFreqTable, (std::array<int, 3>{100, 1000, 10000}));
    EXPECT_EQ(XoverFreqTable.front(), 20);
    EXPECT_EQ(XoverFreqTable[20], 289);
    EXPECT_EQ(XoverFreqTable.back(), 20000);
    for (const auto* table : {&IsoFreqTable})
        EXPECT_TRUE(std::is_sorted(table->begin(), table->end()));
    EXPECT_TRUE(std::is_sorted(FreqTable15.begin(), FreqTable15.end()));
    EXPECT_TRUE(std::is_sorted(XoverFreqTable.begin(), XoverFreqTable.end()));
    // 960 delay steps make exactly 20 ms.
    EXPECT_DOUBLE_EQ(960 * DelayStepMs, 20.0);
}

// ---- Lookups ---------------------------------------------------------------------------------

TEST(ValueTables, NearestFreqIndexPicksTheNearestAndBreaksTiesUpwards)
{
    const std::pair<double, int> cases[] = {
        {20.0, 1}, {19.0, 0}, {19.7, 0}, {1000.0, 136}, {1010.0, 136}, {1016.0, 137},
        {5020.0, 192}, {20000.0, 240}, {25000.0, 240}, {-3.0, 0},
    };
    for (const auto& [hz, index] : cases)
        EXPECT_EQ(NearestFreqIndex(hz), index) << hz;
    // NaN compares unequal to every entry and ends on the top index.
    EXPECT_EQ(NearestFreqIndex(std::numeric_limits<double>::quiet_NaN()), 240);
}

// The nearest entry by its distance, a tie going to the higher one, tried entry by entry.
int NearestByDistance(double hz)
{
    int nearest = 0;
    for (int i = 1; i < GRAPH_POINTS; ++i) {
        if (std::fabs(hz - FreqTable241[i]) <= std::fabs(hz - FreqTable241[nearest]))
            nearest = i;
    }
    return nearest;
}

// The table is searched by halves: every entry, the midpoints between neighbours (the ties) and
// the doubles either side of each, and the ends.
TEST(ValueTables, NearestFreqIndexFindsTheNearestEntryEverywhereOnTheTable)
{
    ASSERT_TRUE(std::adjacent_find(FreqTable241.begin(), FreqTable241.end(), std::greater_equal<>()) ==
                FreqTable241.end()) << "the table rises strictly";
    std::vector<double> frequencies = {-0.0, 0.0, -3.0, 1.0, 19.0, 20000.5, 25000.0};
    for (int i = 0; i < GRAPH_POINTS; ++i) {
        // The last entry has no neighbour, so twice its value provides a point above it.
        const double next = i + 1 < GRAPH_POINTS ? FreqTable241[i + 1] : 2 * FreqTable241[i];
        // The midpoint of two neighbours is the tie case; nextafter probes the doubles just below
        // and above each point.
        for (const double hz : {FreqTable241[i], (FreqTable241[i] + next) / 2}) {
            frequencies.push_back(hz);
            frequencies.push_back(std::nextafter(hz, 0.0));
            frequencies.push_back(std::nextafter(hz, DBL_MAX));
        }
    }
    for (const double hz : frequencies)
        ASSERT_EQ(NearestFreqIndex(hz), NearestByDistance(hz)) << hz;
    // So far out that every distance rounds alike: the end on that side.
    for (const auto& [hz, index] : {std::pair{-std::numeric_limits<double>::infinity(), 0}, std::pair{-DBL_MAX, 0},
                                    std::pair{DBL_MAX, 240}, std::pair{std::numeric_limits<double>::infinity(), 240}})
        EXPECT_EQ(NearestFreqIndex(hz), index) << hz;
}

TEST(ValueTables, QIndexFromValueGoesToTheWiderBandwidthBetweenEntries)
{
    // Between two entries, the higher index (smaller Q, wider band) wins: 1.41 lies below
    // QTable[95] = 1.414 and maps to 96. Values past either end go to 0 or 295.
    const std::pair<double, int> cases[] = {{1.414, 95}, {1.41, 96}, {100.0, 0}, {28.852, 0}, {0.1, 295}, {QTable[294], 294}, {QTable[294] - 0.0001, 295}};
    for (const auto& [q, index] : cases)
        EXPECT_EQ(QIndexFromValue(q), index) << q;
}

TEST(ValueTables, XoverFreqIndexFindsTheFirstEntryAtOrAbove)
{
    // 20001 lies above every entry and yields index 0.
    const std::pair<int, int> cases[] = {{20, 0}, {21, 1}, {0, 0}, {289, 20}, {290, 21}, {20000, 53}, {20001, 0}};
    for (const auto& [hz, index] : cases)
        EXPECT_EQ(XoverFreqIndex(hz), index) << hz;
}

TEST(ValueTables, RatioCodesAboveTheFineStepsSnapToTheNearestHalfStep)
{
    // Codes up to 11 pass unchanged. Higher codes go to the nearest of 16, 21, 26 … and stop at
    // 191, so 12 becomes 16 and 391 becomes 191.
    const std::pair<int, int> cases[] = {{-3, -3}, {1, 1}, {7, 7},    {11, 11},   {12, 16},   {18, 16},  {19, 21},
                                         {41, 41}, {43, 41}, {44, 46}, {188, 186}, {189, 191}, {191, 191}, {391, 191}};
    for (const auto& [code, snapped] : cases)
        EXPECT_EQ(SnapRatioCode(code), snapped) << code;
}

// ---- Graph scale -----------------------------------------------------------------------------

TEST(ValueTables, GainAndFrequencyMapToRowsAndColumns)
{
    // The scale runs from +12 dB at row 0 to −12 dB at row h, rounded by adding 0.5. For 30 dB:
    // (12 − 30) / 24 · 240 = −180, plus 0.5 gives −179.5, truncated to −179.
    EXPECT_EQ(GainToY(12, 240), 0);
    EXPECT_EQ(GainToY(-12, 240), 240);
    EXPECT_EQ(GainToY(0, 240), 120);
    EXPECT_EQ(GainToY(0, 241), 121);   // 120.5 + 0.5
    EXPECT_EQ(GainToY(6.0, 240), 60);
    EXPECT_EQ(GainToY(30.0, 240), -179); // beyond the scale: above the top, truncated towards zero
    EXPECT_DOUBLE_EQ(GainToYf(0, 241), 120.5);
    // Three decades, from 20 Hz to 20 kHz, span the width: 200 Hz lies one decade in, at 100 of
    // 300; 1000 Hz lies log10(50) ≈ 1.699 decades in, at 169.9, cut to 169.
    EXPECT_EQ(FreqToX(20, 300), 0);
    EXPECT_EQ(FreqToX(200, 300), 100);
    EXPECT_EQ(FreqToX(1000, 300), 169);
    EXPECT_EQ(FreqToX(1000, 301), 169); // a decade is w / 3 whole pixels
    EXPECT_EQ(FreqToX(20000, 300), 300);
    EXPECT_NEAR(FreqToXf(1000, 300), 169.897, 0.001);
}

TEST(ValueTables, PixelsMapBackToGainAndFrequency)
{
    EXPECT_DOUBLE_EQ(YToGain(0, 240), 12.0);
    EXPECT_DOUBLE_EQ(YToGain(240, 240), -12.0);
    EXPECT_DOUBLE_EQ(YToGain(120, 240), 0.0);
    EXPECT_DOUBLE_EQ(YToGain(115, 240), 0.5); // the row's own level, not cut to whole dB
    EXPECT_EQ(XToFreq(-5, 300), 20);
    EXPECT_EQ(XToFreq(0, 300), 20);
    EXPECT_EQ(XToFreq(100, 300), 200);
    EXPECT_EQ(XToFreq(300, 300), 20000);
    EXPECT_EQ(XToFreq(1000, 300), 20000);
    // 150 px is 1.5 decades, and 20 · 10^1.5 ≈ 632.5 gives 632. Results are held to 20..20000.
    EXPECT_EQ(XToFreq(150, 300), 632);
}

TEST(ValueTables, DegenerateGraphsAndValuesNeverOverflowOrFail)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinite gains saturate at the int limits instead of overflowing, and NaN gives row 0.
    EXPECT_EQ(GainToY(-inf, 240), INT_MAX);
    EXPECT_EQ(GainToY(inf, 240), INT_MIN);
    EXPECT_EQ(GainToY(-1e300, 240), INT_MAX);
    EXPECT_EQ(GainToY(nan, 240), 0);
    // Zero Hz maps to INT_MIN, a negative frequency to 0, and a width of 2 leaves no whole pixels
    // per decade.
    EXPECT_EQ(FreqToX(0, 300), INT_MIN);
    EXPECT_EQ(FreqToX(-1, 300), 0);
    EXPECT_EQ(FreqToX(1000, 2), 0);
    EXPECT_EQ(XToFreq(5, 2), 20000);
    EXPECT_EQ(XToFreq(0, 0), 20);
    EXPECT_EQ(XToFreq(-5, 1), 20);
    EXPECT_EQ(XToFreq(INT_MAX, 300), 20000);
    EXPECT_EQ(XToFreq(INT_MIN, 300), 20);
    EXPECT_DOUBLE_EQ(YToGain(17, 0), 0.0);
    // OffsetPixel saturates at the int limits.
    EXPECT_EQ(OffsetPixel(INT_MAX, 10), INT_MAX);
    EXPECT_EQ(OffsetPixel(INT_MIN, -10), INT_MIN);
    EXPECT_EQ(OffsetPixel(5, -10), -5);
}

// ---- Delay steppers --------------------------------------------------------------------------

struct StepCase
{
    int steps;
    int delta;
    int expected;
};

TEST(DelaySteps, CentimetreStepsLandWhereTheDisplayChanges)
{
    // From 1 step, +1 lands on 3: each step is 1/48 ms, about 0.72 cm at 346 m/s, so steps 1 and 2
    // both show 1 cm and step 3 is the first to show 2.
    const StepCase cases[] = {
        {0, -1, 0}, {960, 1, 960}, {0, 1, 1}, {1, 1, 3}, {958, 1, 959},
        {959, 1, 960}, {500, 1, 501}, {500, -1, 498}, {500, 0, 500}, {960, -1, 959},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(DelayStepCm(c.steps, c.delta), c.expected) << c.steps << " " << c.delta;
}

TEST(DelaySteps, InchStepsLandWhereTheDisplayChanges)
{
    const StepCase cases[] = {
        {0, 1, 4}, {500, 1, 503}, {500, -1, 496}, {960, -1, 957},
        {960, 1, 960}, {0, -1, 0}, {958, 1, 960}, {700, 0, 700},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(DelayStepInch(c.steps, c.delta), c.expected) << c.steps << " " << c.delta;
}

// From every step, a single-step spin lands on the first step whose shown centimetres differ by
// one or more (wherever the range's end is far enough for that); every spin ends in range.
TEST(DelaySteps, EverySpinLandsOnTheFirstChangeOfTheDisplay)
{
    // The centimetres shown for a step count, with the top step taken as exactly 20 ms.
    const auto cm = [](int s) { return std::nearbyint(346.0 / 1000 * (s == 960 ? 20.0 : s * DelayStepMs) * 100); };
    for (int steps = 0; steps <= 960; ++steps) {
        for (int delta : {1, -1}) {
            const int landed = DelayStepCm(steps, delta);
            ASSERT_TRUE(delta > 0 ? landed >= steps : landed <= steps) << steps << " " << delta;
            // Skipped when the range end in the spin's direction is less than 2 cm away from the
            // current display, which may leave no further change to land on.
            if (std::abs(cm(delta > 0 ? 960 : 0) - cm(steps)) < 2)
                continue;
            EXPECT_GE(std::abs(cm(landed) - cm(steps)), 1.0) << steps << " " << delta;
            for (int s = steps + delta; s != landed; s += delta)
                ASSERT_LT(std::abs(cm(s) - cm(steps)), 1.0) << steps << " " << delta << " passed " << s;
        }
        // Larger spins are checked only for staying within 0..960, in both units.
        for (int delta : {1, -1, 7, -7}) {
            const int cmSteps = DelayStepCm(steps, delta);
            const int inchSteps = DelayStepInch(steps, delta);
            ASSERT_TRUE(cmSteps >= 0 && cmSteps <= 960 && inchSteps >= 0 && inchSteps <= 960) << steps << " " << delta;
        }
    }
}

TEST(DelaySteps, OutOfRangeInputStillEnds)
{
    const StepCase cases[] = {
        {-50, 1, 1}, {5000, -1, 959}, {INT_MAX, INT_MAX, 960}, {INT_MIN, INT_MIN, 0}, {0, INT_MAX, 960},
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(DelayStepCm(c.steps, c.delta), c.expected) << c.steps << " " << c.delta;
        const int inch = DelayStepInch(c.steps, c.delta);
        EXPECT_TRUE(inch >= 0 && inch <= 960);
    }
}

// ---- Locale-independent numbers --------------------------------------------------------------

// The same text in the C locale and in every decimal-comma locale the machine has.
TEST(ValueTables, FormatFixedIgnoresTheUserLocale)
{
    // The name is copied, since a later setlocale call may overwrite the returned string.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = current ? current : "C";
    for (const char* name : {"C", "de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        // Locales not installed on the machine are skipped.
        if (std::setlocale(LC_NUMERIC, name) == nullptr)
            continue;
        EXPECT_EQ(FormatFixed(6.0, 1), "6.0") << name;
        EXPECT_EQ(FormatFixed(2.51477, 3), "2.515") << name;
        EXPECT_EQ(FormatFixed(28.8524, 2), "28.85") << name;
        EXPECT_EQ(FormatFixed(-0.25, 1), "-0.2") << name; // ties go to even, as printf does
        EXPECT_EQ(FormatFixed(690.5, 0), "690") << name;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// ---- Text fields -----------------------------------------------------------------------------

// Records what reaches the message box.
class TextFieldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every notice is recorded with its selector and answered IDOK, so no dialog blocks the
        // test.
        m_previous = SetMessageBoxHandler([this](const std::string& text, UINT, int selector) {
            m_shown.push_back({text, selector});
            return IDOK;
        });
        ResetProgramState();
    }
    void TearDown() override
    {
        SetMessageBoxHandler(m_previous);
        ResetProgramState();
    }

    std::vector<std::pair<std::string, int>> m_shown;

private:
    MessageBoxHandler m_previous;
};

TEST_F(TextFieldTest, FieldTakesATextShorterThanItselfNulPadded)
{
    char field[9];
    // Writing 8 bytes must leave the ninth untouched.
    std::memset(field, 'X', sizeof field); // an 8-byte field and a guard byte
    // A text must be shorter than the field so a NUL fits after it; the rest of the field is
    // NUL-filled.
    ASSERT_TRUE(StringToCharField(field, 8, "Seven77"));
    EXPECT_EQ(std::memcmp(field, "Seven77\0X", 9), 0);
    ASSERT_TRUE(StringToCharField(field, 8, "ab"));
    EXPECT_EQ(std::memcmp(field, "ab\0\0\0\0\0\0X", 9), 0);
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(TextFieldTest, TooLongTextIsRefusedWithItsNoticeInTheCurrentLanguage)
{
    char field[8];
    std::memcpy(field, "keep\0\0\0", 8);
    UiChinese = 0;
    EXPECT_FALSE(StringToCharField(field, 8, "Eight888"));
    UiChinese = 1;
    EXPECT_FALSE(StringToCharField(field, 8, "much longer than eight"));
    // Refused texts leave the field as it was, and each refusal shows its notice in the language
    // UiChinese selects at the time.
    EXPECT_EQ(std::memcmp(field, "keep\0\0\0", 8), 0);
    const std::vector<std::pair<std::string, int>> expected = {{"Char len error!", -3}, {"字符长度错误!", -2}};
    EXPECT_EQ(m_shown, expected);
}

TEST_F(TextFieldTest, LengthRulesCountGbkBytes)
{
    char field[16] = {};
    // Four Chinese characters are 12 bytes of UTF-8 but 8 of GBK.
    EXPECT_FALSE(StringToCharField(field, 8, "中文名字"));
    ASSERT_TRUE(StringToCharField(field, 16, "中文名字"));
    const unsigned char gbk[] = {0xD6, 0xD0, 0xCE, 0xC4, 0xC3, 0xFB, 0xD7, 0xD6, 0};
    EXPECT_EQ(std::memcmp(field, gbk, sizeof gbk), 0);
    EXPECT_EQ(CharFieldToString(field, 16), "中文名字");
    // Three characters take 6 GBK bytes, which fits 8 with its NUL; only the first refusal above
    // reached the message box.
    ASSERT_TRUE(StringToCharField(field, 8, "中文名"));
    EXPECT_EQ(CharFieldToString(field, 8), "中文名");
    EXPECT_EQ(m_shown.size(), 1u);
}

TEST(TextFields, ReadingAFieldCutsAtNulAndTrimsBlanks)
{
    const char custom[16] = "Custom";
    EXPECT_EQ(CharFieldToString(custom, 16), "Custom");
    const char spaces[16] = "               ";
    EXPECT_EQ(CharFieldToString(spaces, 16), "");
    const char padded[8] = {' ', '\t', 'A', ' ', 'B', ' ', ' ', 'C'};
    // CharFieldToString reads at most len − 1 bytes, stops at a NUL and trims blanks at both ends;
    // CharsToString reads all len bytes.
    EXPECT_EQ(CharFieldToString(padded, 8), "A B"); // the last byte is never read
    EXPECT_EQ(CharsToString(padded, 8), "A B  C");
    const char full[7] = {'1', '2', '3', '4', '5', '6', '7'};
    EXPECT_EQ(CharFieldToString(full, 7), "123456"); // a password read back without its NUL
    EXPECT_EQ(CharFieldToString(full, 0), "");
    EXPECT_EQ(CharsToString(nullptr, 8), "");
}

TEST(TextFields, CodePageConversionSubstitutesWhatItCannotCarry)
{
    const char gbk[] = {'\xD6', '\xD0', 'x', '\xFF', 'y'};
    // A GBK byte that cannot be decoded, including a lead byte cut off at the end, becomes U+FFFD
    // (EF BF BD in UTF-8).
    EXPECT_EQ(GbkToUtf8(gbk, sizeof gbk), "中x\xEF\xBF\xBDy");
    const char cut[] = {'a', '\xD6'};
    EXPECT_EQ(GbkToUtf8(cut, sizeof cut), "a\xEF\xBF\xBD");
    // Going the other way, anything with no GBK form becomes '?'.
    EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80" "b"), "a?b"); // an emoji has no GBK form
    EXPECT_EQ(Utf8ToGbk("a\xC3" "b"), "a?b");             // broken UTF-8
    EXPECT_EQ(Utf8ToGbk("中"), "\xD6\xD0");
}

TEST(TextFields, BlankStringsAreEmptyOnceTrimmed)
{
    const std::pair<const char*, bool> cases[] = {{"", true}, {"   ", true}, {" \t\r\n", true}, {" a ", false}, {"中", false}};
    for (const auto& [text, blank] : cases)
        EXPECT_EQ(IsBlankString(text), blank) << '"' << text << '"';
}

// The image checks read the global images: each test starts from, and leaves, a fresh program's state.
class ImageFieldTest : public testing::Test
{
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(ImageFieldTest, PresetNameIsTakenOnlyByAnotherMachinePreset)
{
    std::memset(MachinePresets, 0, sizeof MachinePresets);
    std::memcpy(MachinePresets[2] + IMAGE_NAME, "Concert Hall 1", 15); // machine preset 3
    char name[16] = "Concert Hall 2"; // differs only in byte 13
    // The stored name and the tested one agree in their first 13 bytes. A compared length of 14
    // reaches the differing byte, and a first argument of 2 skips the slot holding the match.
    EXPECT_TRUE(IsPresetNameTaken(0, name, 1, 13));
    EXPECT_FALSE(IsPresetNameTaken(2, name, 1, 13)); // its own slot
    EXPECT_FALSE(IsPresetNameTaken(0, name, 1, 14));
    // A third argument of 0, a length of 0 or a null name finds nothing.
    EXPECT_FALSE(IsPresetNameTaken(0, name, 0, 13));
    EXPECT_FALSE(IsPresetNameTaken(0, name, 1, 0));
    EXPECT_FALSE(IsPresetNameTaken(0, nullptr, 1, 13));
}

TEST_F(ImageFieldTest, AnyChannelLockedLooksAtEveryOutputBlock)
{
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        ParamImage[OutBlockOffset(ch) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_CLEAR;
    EXPECT_FALSE(AnyChannelLocked());
    for (int ch : {0, 7, 11}) {
        ParamImage[OutBlockOffset(ch) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_SET;
        EXPECT_TRUE(AnyChannelLocked()) << ch;
        ParamImage[OutBlockOffset(ch) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_CLEAR;
    }
    // Only the LOCK_MARKER byte of each output block counts; the same value at LOCK_CHAR does not.
    ParamImage[OutBlockOffset(3) + OutChannelBlock::LOCK_CHAR] = OutChannelBlock::LOCK_MARKER_SET;
    EXPECT_FALSE(AnyChannelLocked());
}

TEST(ValueTables, ResetLinkStateTakesTheNetworkLinkDown)
{
    LinkUp = 1;
    ResetLinkState();
    EXPECT_EQ(LinkUp, 0);
}

} // namespace
