/*
 * Tests, without any window, the functions that turn a stored code into a field's text and typed
 * text back into a code for each numbered value type. FormatNumEditText formats. CommitNumEditText
 * and ReadPendingNumEditText are two readings with their own rules, and each returns nullopt when
 * it stores nothing. DisplayedCode, RoundToDigits and the Has…Rule predicates expose the parts.
 * Each case builds a NumEditData from a one-line Config and a code through DataOf. The tables fix
 * the text shown per type, what each reading stores, that odd input never leaves the range, that
 * every shown text reads back to its code, and that a German C locale does not change the decimal
 * point.
 */
#include "controls/NumEditValueType.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Passed to posix_spawnp, so localedef runs with this process's environment.
extern char** environ;

namespace {

// A field's settings in one line: type, range, step, offset, unit.
struct Config
{
    int type;
    int min;
    int max;
    double step;
    double offset;
    std::string unit;
};

// The type is not stored in NumEditData; every function under test takes it as a separate
// argument.
NumEditData DataOf(const Config& c, int value)
{
    NumEditData d;
    d.m_nValue = value;
    d.m_nMin = c.min;
    d.m_nMax = c.max;
    d.m_dStep = c.step;
    d.m_dOffset = c.offset;
    d.m_strUnit = c.unit;
    return d;
}

// Builds the failure message, so a failing row names its whole set-up and code.
std::string Describe(const Config& c, int value)
{
    return "type " + std::to_string(c.type) + " range " + std::to_string(c.min) + ".." +
           std::to_string(c.max) + " step " + std::to_string(c.step) + " offset " +
           std::to_string(c.offset) + " unit '" + c.unit + "' value " + std::to_string(value);
}

// ---- display ----------------------------------------------------------------------------------

struct ShowCase
{
    Config config;
    int value;
    BOOL chinese;
    const char* text;
};

// Shared set-ups reused by the display, reading and locale tables below.
const Config DelayMsUnit{0, 0, 960, 0, 0, "MS"};
const Config DelayCmUnit{1, 0, 960, 0, 0, "CM"};
const Config DelayInchUnit{2, 0, 960, 0, 0, "INCH"};
const Config NoiseGate{23, 0, 100, 1.0, 120.0, ""};
const Config NoiseGateDbu{23, 0, 100, 1.0, 120.0, "dBu"};
const Config StripLevel{23, 0, 600, 0.1, 60.0, ""};
const Config SystemLevel{24, 0, 420, 0.1, 30.0, ""};
const Config ChannelGain{24, 0, 600, 0.1, 60.0, ""};
const Config GainStrip{25, 0, 66, 1.0, 60.0, ""};
const Config OutputGain{10, 80, 320, 0.1, 20.0, ""};
const Config Ratio{40, 1, 191, 0, 0, ""};
const Config Balance{31, 0, 200, 0, 0, ""};
const Config PhaseField{34, 20, 200, 1.0, 20.0, ""};
const Config QField{11, 0, 295, 0, 0, ""};
const Config Attack{5, 0, 206, 0, 0, ""};

TEST(NumEditValueTypeDisplay, ShowsEachTypeInItsUnit)
{
    // Worked rows: milliseconds are code / 48 to three decimals, so 1 gives 0.0208, shown as
    // "0.021". Type 19 shows "MS" whatever its unit. Attack shows tenths up to code 6 ("0.9ms"),
    // then whole milliseconds from code 7. Type 9 shows its top code 19000 as "20000Hz". The
    // centred type 3 shows (117 − 120) × 0.1 = "-0.3". Balance shows "R_30%" at 70, "OFF" at 100
    // and "L_50%" at 150, and an empty text for a code above its max. Ratio shows "1:1" at 1, then
    // 0.1 more per code.
    const ShowCase cases[] = {
        {DelayMsUnit, 1, FALSE, "0.021MS"},
        {DelayMsUnit, 48, FALSE, "1.000MS"},
        {DelayMsUnit, 480, FALSE, "10.000MS"},
        {DelayMsUnit, 959, FALSE, "19.979MS"},
        {DelayMsUnit, 960, FALSE, "20.000MS"},
        {DelayMsUnit, 48, TRUE, "1.000毫秒"},
        {{0, 0, 960, 0, 0, ""}, 1, TRUE, "0.021"},
        {{19, 0, 960, 0, 0, "x"}, 960, FALSE, "20.000MS"},
        {DelayCmUnit, 1, FALSE, "1CM"},
        {DelayCmUnit, 48, FALSE, "35CM"},
        {DelayCmUnit, 480, FALSE, "346CM"},
        {DelayCmUnit, 959, FALSE, "691CM"},
        {DelayCmUnit, 960, TRUE, "692厘米"},
        {DelayInchUnit, 1, FALSE, "0INCH"},
        {DelayInchUnit, 48, FALSE, "14INCH"},
        {DelayInchUnit, 480, FALSE, "136INCH"},
        {DelayInchUnit, 959, FALSE, "272INCH"},
        {DelayInchUnit, 960, FALSE, "273INCH"},
        {DelayInchUnit, 960, TRUE, "273英寸"},
        {{3, 0, 240, 0.1, 0, ""}, 117, FALSE, "-0.3"},
        {{4, 20, 20000, 0, 0, "ignored"}, 1000, FALSE, "1000"},
        {Attack, 0, FALSE, "0.3ms"},
        {Attack, 6, FALSE, "0.9ms"},
        {Attack, 7, FALSE, "1ms"},
        {Attack, 206, FALSE, "200ms"},
        {{6, 50, 5000, 0, 0, "ms"}, 120, FALSE, "120ms"},
        {{7, 0, 295, 0.01, 0, ""}, 0, FALSE, "0.05"},
        {{7, 0, 295, 0.01, 0, ""}, 295, FALSE, "3.00"},
        {{8, 20, 20000, 0, 0, ""}, 20000, FALSE, "20000Hz"},
        {{9, 20, 19000, 0, 0, ""}, 19000, FALSE, "20000Hz"},
        {{9, 20, 19000, 0, 0, ""}, 18000, FALSE, "18000Hz"},
        {OutputGain, 80, FALSE, "-12.0"},
        {OutputGain, 200, FALSE, "0.0"},
        {OutputGain, 320, FALSE, "12.0"},
        {QField, 0, FALSE, "28.85"},
        {QField, 95, FALSE, "1.414"},
        {QField, 295, FALSE, "0.404"},
        {{12, 0, 200, 0, 0, ""}, 75, FALSE, "25C(77F)"},
        {{12, 0, 200, 0, 0, ""}, 0, FALSE, "-50C(-57F)"},
        {{13, 0, 100, 0.5, 0, "x"}, 7, FALSE, "3%x"},
        {{13, 0, 100, 0.1, 0, ""}, 30, FALSE, "3%"},
        {{14, 0, 100, 0.01, 100, "s"}, 5, FALSE, "0.05s"},
        {{15, 0, 100, 0, 0, "u"}, 42, FALSE, "42u"},
        {{16, 0, 20000, 0, 0, ""}, 0, FALSE, "0.0000"},
        {{16, 0, 20000, 0, 0, ""}, 1, FALSE, "0.0104"},
        {{16, 0, 20000, 0, 0, ""}, 9616, FALSE, "100.000"},
        {{16, 0, 20000, 0, 0, ""}, 9617, FALSE, "100.021"},
        {{17, 0, 400000, 0, 0, ""}, 1000, FALSE, "727.440"},
        {{18, 0, 400000, 0, 0, ""}, 1000, FALSE, "23.866"},
        {{20, 2, 30, 1.0, 1.0, "s"}, 12, FALSE, "12s"},
        {{21, 0, 100, 0, 0, "V"}, 5, FALSE, "0.5V"},
        {{22, 0, 50, 0, 0, ""}, 21, FALSE, "42"},
        {NoiseGate, 20, FALSE, "OFF"},
        {NoiseGate, 20, TRUE, "关闭"},
        {NoiseGate, 0, FALSE, "-120.0dB"},
        {NoiseGateDbu, 21, FALSE, "-99dBu"},
        {StripLevel, 20, FALSE, "OFF"},
        {StripLevel, 0, FALSE, "-60.0dB"},
        {SystemLevel, 0, FALSE, "OFF"},
        {SystemLevel, 420, FALSE, "12.0dB"},
        {ChannelGain, 1, FALSE, "-59.9dB"},
        {ChannelGain, 600, FALSE, "0.0dB"},
        {GainStrip, 0, TRUE, "关闭"},
        {GainStrip, 66, FALSE, "6dB"},
        {{26, 0, 120, 1.0, 120.0, ""}, 100, FALSE, "-20dBu"},
        {{26, 0, 120, 1.0, 120.0, "anything"}, 100, FALSE, "-20dB"},
        {{27, 0, 60, 1.0, 0, "!"}, 12, FALSE, "12dB!"},
        {{28, 30, 900, 0, 0, ""}, 30, FALSE, "20Hz"},
        {{28, 30, 900, 0, 0, ""}, 900, FALSE, "1000Hz"},
        {{28, 30, 900, 0, 0, ""}, 500, FALSE, "500Hz"},
        {{29, 6000, 19000, 0, 0, ""}, 6000, FALSE, "5000Hz"},
        {{29, 6000, 19000, 0, 0, ""}, 19000, FALSE, "20000Hz"},
        {{30, 0, 420, 0.1, 30.0, ""}, 420, FALSE, "OFF"},
        {{30, 0, 420, 0.1, 30.0, ""}, 0, FALSE, "-30.0dBu"},
        {Balance, 70, FALSE, "R_30%"},
        {Balance, 100, TRUE, "OFF"},
        {Balance, 150, FALSE, "L_50%"},
        {{31, 0, 150, 0, 0, ""}, 151, FALSE, ""},
        {{32, 0, 420, 0.1, 30.0, ""}, 420, FALSE, "OFF"},
        {{32, 0, 420, 0.1, 30.0, ""}, 270, FALSE, "1.557Vpp"},
        {{33, 0, 100, 0, 0, ""}, 42, FALSE, "42"},
        {PhaseField, 20, FALSE, "0"},
        {PhaseField, 200, FALSE, "360"},
        {{38, 0, 120, 1.0, 120.0, "dB"}, 90, FALSE, "-30.0"},
        {Ratio, 1, FALSE, "1:1"},
        {Ratio, 2, FALSE, "1.1:1"},
        {Ratio, 11, FALSE, "2.0:1"},
        {Ratio, 16, FALSE, "2.5:1"},
        {Ratio, 191, FALSE, "20.0:1"},
    };
    // ASSERT ends the test at the first type that returns no text, before dereferencing it.
    for (const ShowCase& c : cases) {
        const auto text = FormatNumEditText(c.config.type, DataOf(c.config, c.value), c.chinese);
        ASSERT_TRUE(text.has_value()) << Describe(c.config, c.value);
        EXPECT_EQ(*text, c.text) << Describe(c.config, c.value);
    }
}

TEST(NumEditValueTypeDisplay, TypesWithoutRuleLeaveTheText)
{
    // Types without a display rule, including 1000 and -1 outside 0..41, return nullopt, and
    // HasDisplayRule agrees.
    for (int type : {35, 36, 37, 39, 41, 1000, -1}) {
        EXPECT_FALSE(FormatNumEditText(type, DataOf({type, 0, 10, 1, 0, ""}, 5), FALSE)) << type;
        EXPECT_FALSE(HasDisplayRule(type)) << type;
    }
}

TEST(NumEditValueTypeDisplay, ClampingTypesRepairOutOfRangeCodes)
{
    struct Case
    {
        Config config;
        int value;
        int repaired;
        const char* text;
    };
    // DisplayedCode clamps for types 26, 32, 33 and 34 before formatting: 130 at max 120 shows as
    // 120, "0dBu". Type 4 shows 5 as it is, although it lies below min 20.
    const Case cases[] = {
        {{26, 0, 120, 1.0, 120.0, ""}, 130, 120, "0dBu"},
        {{32, 0, 420, 0.1, 30.0, ""}, 500, 420, "OFF"},
        {{33, 0, 100, 0, 0, ""}, -5, 0, "0"},
        {PhaseField, 5, 20, "0"},
        {{4, 20, 20000, 0, 0, ""}, 5, 5, "5"},
    };
    for (const Case& c : cases) {
        const NumEditData d = DataOf(c.config, c.value);
        EXPECT_EQ(DisplayedCode(c.config.type, d), c.repaired) << Describe(c.config, c.value);
        EXPECT_EQ(FormatNumEditText(c.config.type, d, FALSE), c.text) << Describe(c.config, c.value);
    }
}

TEST(NumEditValueTypeDisplay, NoLevelShowsAMinusZero)
{
    // Whole-decibel texts of 0.1 dB steps round -0.4 dB to zero.
    const ShowCase cases[] = {
        {{25, 0, 600, 0.1, 60.0, ""}, 596, FALSE, "0dB"},
        {{23, 0, 600, 0.1, 60.0, "dBu"}, 599, FALSE, "0dBu"},
        {{26, 0, 600, 0.1, 60.0, ""}, 597, FALSE, "0dBu"},
        {{10, 0, 100, 1.0, 0.04, ""}, 0, FALSE, "0.0"},
        {{10, 0, 100, 1.0, 0.06, ""}, 0, FALSE, "-0.1"},
    };
    for (const ShowCase& c : cases)
        EXPECT_EQ(FormatNumEditText(c.config.type, DataOf(c.config, c.value), c.chinese), c.text)
            << Describe(c.config, c.value);
}

TEST(NumEditValueTypeDisplay, RoundToDigitsRoundsHalfUpAndCutsNegatives)
{
    struct Case
    {
        double x;
        int digits;
        double expected;
    };
    // Positives round half up: 0.0205 gives 0.021, and 2.5 at −3 digits still gives 3.0. Negatives
    // are cut toward zero: −1.26 gives −1.2 and −0.8 gives 0. A value of 1e300 is capped at 9e17.
    const Case cases[] = {
        {0.020833333333333332, 3, 0.021}, {34.6, 0, 35.0},   {34.49, 0, 34.0},
        {0.0205, 3, 0.021},               {2.5, -3, 3.0},    {-1.26, 1, -1.2},
        {-0.8, 0, 0.0},                   {1e300, 0, 9e17},  {0.0, 2, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDigits(c.x, c.digits), c.expected) << c.x << " to " << c.digits;
}

// ---- reading typed text ---------------------------------------------------------------------

struct ReadCase
{
    Config config;
    int value;           // stored code before the reading
    const char* text;    // typed text
    int committed;       // code after the commit; -1: nothing is stored
    int pendingRead;     // code after the silent read; -1: the code stays
};

// Both readings run on the same data. value_or(-1) turns nullopt into −1, so no row may expect a
// real code of −1.
void ExpectReadings(const ReadCase& c)
{
    const NumEditData d = DataOf(c.config, c.value);
    const std::string where = Describe(c.config, c.value) + " text '" + c.text + "'";
    // The fourth argument TRUE marks the text as typed. The last one is the Chinese flag that the
    // display tests also pass.
    const auto committed = CommitNumEditText(c.config.type, d, c.text, TRUE, FALSE);
    EXPECT_EQ(committed.value_or(-1), c.committed) << where;
    const auto pending = ReadPendingNumEditText(c.config.type, d, c.text, FALSE);
    EXPECT_EQ(pending.value_or(-1), c.pendingRead) << where;
}

TEST(NumEditValueTypeReading, CommitsAndPendingReadsFollowTheTypeRules)
{
    const Config delayMs{0, 0, 960, 0, 0, ""};
    // Worked rows: "0.104" ms × 48 = 4.99, so code 5. "25" is past 20 ms, so the commit clamps to
    // 960 and the silent read keeps the code. Type 34 over 30..210 maps 180 codes to 360 degrees:
    // "90" gives 90 / 2 + 30 = 75. SystemLevel "-12.3" gives (−12.3 + 30) / 0.1 = 177. The
    // inverted type 38 reads "-30" as 120 − 30 = 90. Type 22 reads "43" as 21, a half that is cut,
    // and type 15 cuts "12.9" to 12.
    const ReadCase cases[] = {
        // Milliseconds round to the nearest code in both readings.
        {delayMs, 500, "0.02", 1, 1},
        {delayMs, 500, "0.104", 5, 5},
        {delayMs, 500, "20", 960, 960},
        {delayMs, 500, "25", 960, -1},
        {delayMs, 500, "-1", 0, -1},
        {delayMs, 500, "12.5ms", 600, 600},
        {{19, 0, 960, 0, 0, ""}, 5, "40", 960, 960},
        {{19, 0, 960, 0, 0, ""}, 5, "61", 960, -1},
        // Distances: the limit is 692 cm and 272.75 inches at 25 degrees.
        {DelayCmUnit, 0, "692", 960, 960},
        {DelayCmUnit, 0, "1000", 960, -1},
        {DelayCmUnit, 0, "346CM", 480, 480},
        // A number that the stored code shows already keeps that code, though a neighbour is nearer.
        {DelayCmUnit, 48, "35", 48, 48},
        {DelayCmUnit, 47, "35", 49, 49},
        {DelayInchUnit, 501, "142", 501, 501},
        {DelayInchUnit, 0, "273", 960, 960},
        {DelayInchUnit, 0, "272.75", 960, 960},
        {DelayInchUnit, 0, "274", 960, -1},
        {DelayInchUnit, 0, "-3", 0, -1},
        // Centred steps.
        {{3, 0, 240, 0.1, 0, ""}, 0, "-0.3", 117, 117},
        {{3, 0, 240, 0.1, 0, ""}, 0, "15", 240, -1},
        {{3, 0, 240, 0.1, 0, ""}, 100, "-15", 0, -1},
        // Whole numbers and hertz; the OFF word means nothing to them.
        {{8, 20, 20000, 0, 0, ""}, 100, "1000Hz", 1000, 1000},
        {{8, 20, 20000, 0, 0, ""}, 100, "25000", 20000, -1},
        {{8, 20, 20000, 0, 0, ""}, 100, "5", 20, -1},
        {{4, 20, 20000, 0, 0, ""}, 100, "OFF", -1, -1},
        {{9, 20, 20000, 0, 0, ""}, 100, "OFF", -1, -1},
        {{28, 30, 900, 0, 0, ""}, 100, "20Hz", 30, 30},
        {{28, 30, 900, 0, 0, ""}, 100, "25Hz", 30, -1},
        {{29, 6000, 19000, 0, 0, ""}, 7000, "20000Hz", 19000, 19000},
        {{29, 6000, 19000, 0, 0, ""}, 7000, "19500Hz", 19000, -1},
        // Millisecond times: 0.7 is code 4, a gap between 0.9 and 1 keeps the code.
        {Attack, 2, "0.7", 4, 4},
        {Attack, 2, "0.95", 2, -1},
        {Attack, 2, "12", 18, 18},
        {Attack, 2, "0.1", 0, -1},
        {Attack, 2, "500", 206, -1},
        // Whole numbers with a unit, clamped in both readings.
        {{6, 50, 5000, 0, 0, "ms"}, 60, "7000", 5000, 5000},
        {{33, 0, 100, 0, 0, ""}, 60, "-4", 0, 0},
        // Bandwidth in octaves.
        {{7, 0, 295, 0.01, 0, ""}, 0, "0.06", 1, 1},
        {{7, 0, 295, 0.01, 0, ""}, 0, "5", 295, -1},
        // Decibels: non-numbers read as 0 dB, the ends hold in both readings.
        {OutputGain, 100, "abc", 200, 200},
        {OutputGain, 100, "-12.3", 80, 80},
        {OutputGain, 100, "-11.9", 81, 81},
        {{24, 0, 420, 0.1, 30.0, ""}, 100, "-12.3", 177, 177},
        {OutputGain, 100, "OFF", 200, 200},
        // The OFF word stands for the code that shows it.
        {NoiseGate, 50, "OFF", 20, 20},
        {NoiseGate, 50, "关闭", 20, 20},
        {StripLevel, 300, "OFF", 20, 20},
        {GainStrip, 30, "OFF", 0, 0},
        {SystemLevel, 100, "OFF", 0, 0},
        {ChannelGain, 100, "关闭", 0, 0},
        {{30, 0, 420, 0.1, 30.0, ""}, 100, "OFF", 420, 420},
        {{26, 0, 120, 1.0, 120.0, ""}, 100, "OFF", 120, 120},
        // Q: out of the table's span goes to its ends; a two-decimal text finds its own entry.
        {QField, 100, "50", 0, -1},
        {QField, 100, "0.1", 295, -1},
        {QField, 100, "1.414", 95, 95},
        // Scaled whole numbers and fractions.
        {{13, 0, 100, 0.1, 0, ""}, 50, "3", 30, 30},
        {{20, 1, 65535, 1.0, 0, ""}, 50, "70000", 65535, -1},
        {{27, 0, 60, 0.5, 0, ""}, 50, "12dB", 24, 24},
        {{14, 0, 100, 0.01, 100, "s"}, 50, "0.29s", 29, 29},
        {{14, 0, 100, 0.01, 100, "s"}, 50, "2", 100, -1},
        {{21, 0, 100, 0, 0, ""}, 50, "0.7", 7, 7},
        {{15, 0, 100, 0, 0, ""}, 50, "12.9", 12, 12},
        {{22, 0, 50, 0, 0, ""}, 10, "43", 21, 21},
        {{22, 0, 50, 0, 0, ""}, 10, "200", 50, -1},
        // Long delays and distances.
        {{16, 0, 20000, 0, 0, ""}, 0, "100.021", 9617, 9617},
        {{16, 0, 20000, 0, 0, ""}, 0, "99.998", 9616, 9616},
        {{16, 0, 20000, 0, 0, ""}, 0, "-2", 0, -1},
        {{17, 0, 400000, 0, 0, ""}, 0, "727.44", 1000, 1000},
        {{18, 0, 400000, 0, 0, ""}, 0, "23.866", 1000, 1000},
        // Vpp: the OFF word is the top, nothing below 0 V has a level; no silent read.
        {{32, 0, 420, 0.1, 30.0, ""}, 100, "OFF", 420, -1},
        {{32, 0, 420, 0.1, 30.0, ""}, 100, "0", 0, -1},
        {{32, 0, 420, 0.1, 30.0, ""}, 100, "-3", 0, -1},
        {{32, 0, 420, 0.1, 30.0, ""}, 100, "1.557Vpp", 270, -1},
        // Phase: degrees from the bottom of the range.
        {PhaseField, 50, "361", 200, 200},
        {PhaseField, 50, "1", 20, 20},
        {PhaseField, 50, "-20", 20, 20},
        {{34, 30, 210, 1.0, 30.0, ""}, 50, "90", 75, 75},
        // The inverted decimal reads numbers in the sign it shows them.
        {{38, 0, 120, 1.0, 120.0, "dB"}, 0, "-30", 90, 90},
        // Types without readings keep the code and the typed text.
        {Ratio, 5, "3.0:1", -1, -1},
        {Balance, 50, "L_20%", -1, -1},
        {{12, 0, 200, 0, 0, ""}, 75, "30", -1, -1},
        {{39, 0, 200, 0, 0, ""}, 75, "30", -1, -1},
        {{41, 0, 200, 0, 0, ""}, 75, "30", -1, -1},
    };
    for (const ReadCase& c : cases)
        ExpectReadings(c);
}

// With the typed flag FALSE, only types 4, 8, 9, 28 and 29 store anything, and each of them stores
// the number as written, 500, inside the 20..1000 range.
TEST(NumEditValueTypeReading, UnchangedTextIsCommittedOnlyByTheHertzTypes)
{
    for (int type = 0; type <= 41; ++type) {
        const Config c{type, 20, 1000, 1.0, 0.0, ""};
        const NumEditData d = DataOf(c, 100);
        const bool stores = CommitNumEditText(type, d, "500", FALSE, FALSE).has_value();
        const bool hertz = type == 4 || type == 8 || type == 9 || type == 28 || type == 29;
        EXPECT_EQ(stores, hertz) << "type " << type;
        if (hertz) {
            EXPECT_EQ(CommitNumEditText(type, d, "500", FALSE, FALSE), 500) << "type " << type;
        }
    }
}

// Texts that are not numbers, or numbers no double or int can hold: every reading either keeps
// the code or stores one inside the range.
TEST(NumEditValueTypeReading, OddTextNeverLeavesTheRange)
{
    // Empty and blank text, nan and inf spellings, overflow and underflow, hex, a lone sign or
    // point, the OFF word with junk after it, bytes that are not UTF-8, and a decimal comma.
    const char* texts[] = {"", " ", "abc", "nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999",
                           "-1e999", "1e-999", "99999999999999999999", "-99999999999999999999",
                           "0x1A", "1e", "1e+", ".", "-", "+7", "  12", "\t-3", ".5", "5.", "关闭x",
                           "\xff\xfe", "1,5"};
    for (int type = 0; type <= 41; ++type) {
        // The third set-up has a one-code range 0..0 and a zero step, so any stored code must be
        // 0.
        for (const Config& base : {Config{type, 0, 960, 0.1, 30.0, ""}, Config{type, 20, 200, 1.0, 20.0, "dBu"},
                                   Config{type, 0, 0, 0.0, 0.0, ""}}) {
            // Starting at min means a reading that keeps the code is still in range, so only
            // stored codes need checking.
            const NumEditData d = DataOf(base, base.min);
            for (const char* text : texts) {
                for (BOOL pending : {FALSE, TRUE}) {
                    const auto code = pending ? ReadPendingNumEditText(type, d, text, FALSE)
                                              : CommitNumEditText(type, d, text, TRUE, FALSE);
                    if (code) {
                        EXPECT_GE(*code, base.min) << Describe(base, base.min) << " '" << text << "'";
                        EXPECT_LE(*code, base.max) << Describe(base, base.min) << " '" << text << "'";
                    }
                }
            }
        }
    }
}

TEST(NumEditValueTypeReading, OddNumbersReadAsTheCLibraryWould)
{
    const Config whole{4, -1000, 1000, 0, 0, ""};
    // "nan" and "inf" read as 0 dB (code 200), while ±1e999 clamp to the ends. "1,5" stops at the
    // comma and reads as 1 dB, code 210. "0x1A" reads as 0, "7.9" as 7, and " -12abc" as −12. A
    // 20-digit number clamps to ±1000 in the commit, and the silent read keeps the code.
    const ReadCase cases[] = {
        {OutputGain, 100, "nan", 200, 200},             // not a number: 0 dB
        {OutputGain, 100, "inf", 200, 200},
        {OutputGain, 100, "1e999", 320, 320},           // too large: the top
        {OutputGain, 100, "-1e999", 80, 80},
        {OutputGain, 100, "  +5.5dB", 255, 255},
        {OutputGain, 100, "1e1", 300, 300},
        {OutputGain, 100, "1,5", 210, 210},             // a comma ends the number
        {whole, 0, "99999999999999999999", 1000, -1},
        {whole, 0, "-99999999999999999999", -1000, -1},
        {whole, 0, " -12abc", -12, -12},
        {whole, 0, "0x1A", 0, 0},
        {whole, 0, "7.9", 7, 7},
    };
    for (const ReadCase& c : cases)
        ExpectReadings(c);
}

// ---- round trip: typing back what a field shows keeps its code -----------------------------

// Every type with both a display and a reading, set up as the pages set it up, and the others in
// plausible set-ups of their own.
const Config RoundTripConfigs[] = {
    {0, 0, 960, 0, 0, ""},
    {0, 0, 960, 0, 0, "MS"},
    {1, 0, 960, 0, 0, ""},
    {1, 0, 960, 0, 0, "CM"},
    {2, 0, 960, 0, 0, ""},
    {2, 0, 960, 0, 0, "INCH"},
    {3, 0, 240, 0.1, 0, ""},
    {3, 0, 100, 1.0, 0, ""},
    {3, 0, 200, 0.05, 0, ""},
    {4, 20, 20000, 0, 0, ""},
    {5, 0, 206, 0, 0, ""},
    {6, 50, 5000, 0, 0, "ms"},
    {7, 0, 295, 0.01, 0, ""},
    {7, 0, 147, 0.02, 0, ""},
    {8, 20, 20000, 20.0, 20.0, ""},
    {9, 20, 19000, 0, 0, ""},
    {10, 80, 320, 0.1, 20.0, ""},
    {10, 0, 600, 0.1, 60.0, ""},
    {11, 0, 295, 0, 0, ""},
    {13, 0, 100, 1.0, 0, "x"},
    {13, 0, 200, 0.1, 0, ""},
    {13, 0, 100, 0.5, 0, ""},
    {13, 0, 100, 2.0, 0, ""},
    {14, 0, 100, 0.01, 100, "s"},
    {14, 0, 1000, 0, 0, ""},
    {15, 0, 100, 0, 0, "u"},
    {16, 0, 20000, 0, 0, ""},
    {17, 0, 20000, 0, 0, ""},
    {18, 0, 20000, 0, 0, ""},
    {19, 0, 960, 0, 0, "MS"},
    {20, 1, 65535, 1.0, 0, ""},
    {20, 2, 30, 1.0, 1.0, "s"},
    {20, 0, 300, 0.1, 0, ""},
    {21, 0, 1000, 0, 0, "V"},
    {22, 0, 500, 0, 0, ""},
    {23, 0, 100, 1.0, 120.0, ""},
    {23, 0, 100, 1.0, 120.0, "dBu"},
    {23, 0, 80, 1.0, 120.0, "dBu"},
    {23, 0, 600, 0.1, 60.0, ""},
    {23, 0, 600, 0.1, 60.0, "dBu"},
    {24, 0, 420, 0.1, 30.0, ""},
    {24, 0, 360, 0.1, 30.0, ""},
    {24, 0, 600, 0.1, 60.0, ""},
    {24, 0, 600, 0.1, 60.0, "dBu"},
    {25, 0, 66, 1.0, 60.0, ""},
    {25, 0, 600, 0.1, 60.0, ""},
    {26, 0, 120, 1.0, 120.0, ""},
    {26, 0, 120, 1.0, 120.0, "dB"},
    {26, 0, 600, 0.1, 60.0, ""},
    {27, 0, 60, 1.0, 0, ""},
    {27, 0, 600, 0.1, 0, "x"},
    {28, 20, 1000, 0, 0, ""},
    {28, 30, 900, 0, 0, ""},
    {29, 5000, 20000, 0, 0, ""},
    {30, 0, 420, 0.1, 30.0, ""},
    {32, 0, 420, 0.1, 30.0, ""},
    {32, 0, 120, 1.0, 100.0, ""},
    {33, 0, 100, 0, 0, ""},
    {34, 20, 200, 1.0, 20.0, ""},
    {34, 0, 180, 1.0, 0.0, ""},
    {38, 0, 120, 1.0, 120.0, "dB"},
    {38, 80, 320, 0.1, 20.0, ""},
};

TEST(NumEditValueTypeRoundTrip, RetypingTheShownTextKeepsEveryCode)
{
    // Every code of every set-up is formatted in both languages and committed back; the
    // dereference relies on each listed type having a display rule. The silent read is checked
    // only where HasPendingRule holds.
    for (const Config& c : RoundTripConfigs) {
        for (BOOL chinese : {FALSE, TRUE}) {
            for (int v = c.min; v <= c.max; ++v) {
                const NumEditData d = DataOf(c, v);
                const std::string shown = *FormatNumEditText(c.type, d, chinese);
                EXPECT_EQ(CommitNumEditText(c.type, d, shown, TRUE, chinese), v)
                    << Describe(c, v) << " shows '" << shown << "'";
                if (HasPendingRule(c.type)) {
                    EXPECT_EQ(ReadPendingNumEditText(c.type, d, shown, chinese), v)
                        << Describe(c, v) << " shows '" << shown << "'";
                }
            }
        }
    }
}

// Typed from another code's text, the reading lands on a code that shows exactly that text.
TEST(NumEditValueTypeRoundTrip, AShownTextReadsToACodeShowingIt)
{
    for (const Config& c : RoundTripConfigs) {
        // Each text is read against one fixed start code rather than its own code. Types 4 and 8
        // start at their max, the others at their min.
        const NumEditData start = DataOf(c, c.type == 4 || c.type == 8 ? c.max : c.min);
        for (int v = c.min; v <= c.max; ++v) {
            const std::string shown = *FormatNumEditText(c.type, DataOf(c, v), FALSE);
            const auto code = CommitNumEditText(c.type, start, shown, TRUE, FALSE);
            ASSERT_TRUE(code.has_value()) << Describe(c, v);
            const std::string reread = *FormatNumEditText(c.type, DataOf(c, *code), FALSE);
            // Whole-decibel texts of 0.1 dB steps show the OFF code's level for its neighbours
            // too; that number may read as the OFF code, which stands for the same level.
            if (reread == NumEditOffWord(FALSE))
                continue;
            EXPECT_EQ(reread, shown) << Describe(c, v) << " shows '" << shown << "', read as " << *code;
        }
    }
}

TEST(NumEditValueTypeRoundTrip, EveryTypeWithBothRulesIsCovered)
{
    // Guards the round-trip tables: a type that gains both a display and a commit rule fails here
    // until RoundTripConfigs lists it.
    for (int type = 0; type <= 41; ++type) {
        if (!HasDisplayRule(type) || !HasCommitRule(type))
            continue;
        bool covered = false;
        for (const Config& c : RoundTripConfigs)
            covered = covered || c.type == type;
        EXPECT_TRUE(covered) << "type " << type;
    }
}

// ---- the user's locale has no say -----------------------------------------------------------

// Makes a German locale available: the system's when installed, else one compiled for the test.
bool UseGermanLocale()
{
    // Tries the usual names of an installed German UTF-8 locale first.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name))
            return true;
    }
    // Otherwise it compiles one with localedef into a temp folder and puts that folder on LOCPATH.
    // The final setlocale decides success, whatever localedef's exit status was.
    const auto dir = std::filesystem::temp_directory_path() / "numedit-locale";
    std::filesystem::create_directories(dir);
    const std::string target = (dir / "de_DE.UTF-8").string();
    std::vector<std::string> args = {"localedef", "-i", "de_DE", "-f", "UTF-8", target};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "localedef", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

class NumEditValueTypeGermanLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saves the current locale name and any LOCPATH before UseGermanLocale changes both;
        // GTEST_SKIP ends the test when no locale can be made.
        m_saved = std::setlocale(LC_ALL, nullptr);
        if (const char* path = std::getenv("LOCPATH"))
            m_savedPath = path;
        if (!UseGermanLocale())
            GTEST_SKIP() << "no German locale can be made on this machine";
    }
    // The folder of a compiled locale is not left on the search path of the tests after this one
    // in the same process: glibc would search it on every later change of locale.
    void TearDown() override
    {
        if (m_savedPath)
            setenv("LOCPATH", m_savedPath->c_str(), 1);
        else
            unsetenv("LOCPATH");
        // Restores the saved locale after LOCPATH, so the locale name is looked up on the restored
        // search path.
        std::setlocale(LC_ALL, m_saved.c_str());
    }

private:
    std::string m_saved;
    std::optional<std::string> m_savedPath;
};

TEST_F(NumEditValueTypeGermanLocale, NumbersKeepTheirDecimalPoint)
{
    char probe[16];
    // The probe shows that the C library itself now writes "0,5", so the checks below do test the
    // locale.
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the locale is not in force, so the test would prove nothing";

    // Type 21 shows tenths: code 5 is "0.5", and "0.5" reads back as 5 under the German locale.
    const Config tenths{21, 0, 100, 0, 0, ""};
    EXPECT_EQ(FormatNumEditText(tenths.type, DataOf(tenths, 5), FALSE), "0.5");
    EXPECT_EQ(CommitNumEditText(tenths.type, DataOf(tenths, 0), "0.5", TRUE, FALSE), 5);
    EXPECT_EQ(FormatNumEditText(0, DataOf(DelayMsUnit, 959), FALSE), "19.979MS");
    EXPECT_EQ(CommitNumEditText(0, DataOf(DelayMsUnit, 0), "19.979", TRUE, FALSE), 959);
    EXPECT_EQ(FormatNumEditText(11, DataOf(QField, 95), FALSE), "1.414");
    EXPECT_EQ(ReadPendingNumEditText(10, DataOf(OutputGain, 200), "-11.9", FALSE), 81);
}

// The test above, run where the system has no German locale (the search path names an empty
// folder), compiles one of its own; the search path is as it found it afterwards.
TEST(NumEditValueTypeGermanLocaleEnd, TheLocaleSearchPathIsPutBack)
{
    // An empty folder on LOCPATH stands for a system without German locales, so SetUp may take the
    // localedef path.
    const auto empty = std::filesystem::temp_directory_path() / "numedit-no-locales";
    std::filesystem::create_directories(empty);
    setenv("LOCPATH", empty.c_str(), 1);
    // Deriving gives access to the protected SetUp and TearDown; TestBody must be defined for the
    // class to be made.
    struct CRun : NumEditValueTypeGermanLocale
    {
        void TestBody() override {}
        void Run()
        {
            SetUp();
            TearDown();
        }
    } run;
    run.Run();
    const char* after = std::getenv("LOCPATH");
    unsetenv("LOCPATH");
    // After TearDown, LOCPATH must hold the empty folder it had before SetUp. It is unset here, so
    // later tests do not inherit that folder.
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(std::string(after), empty.string());
}

} // namespace
