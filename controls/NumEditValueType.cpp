#include "controls/NumEditValueType.h"

#include "model/DelaySteps.h"
#include "model/ValueTables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

// Units and constants of the delay and distance types.
constexpr double DelayStep = 0.020833333333333332;  // one delay code, ms
constexpr double ShortDelayStep = 0.021;            // one code of the distance types, ms
constexpr double FineDelayStep = 0.0104;            // one code of the short part of LongDelay, ms
constexpr int LongDelaySplit = 9616;                 // first LongDelay code shown as 100 ms and more
constexpr double MetresToFeet = 3.2808;
constexpr double FeetToInches = 12.0;
constexpr double DelayTopMs = 20.0;
constexpr int DelayTopSteps = 960;

// ---- numbers as text, independent of the locale ------------------------------------------------

// "-0.0" and "-0" are shown without the sign: a level a rounding error below zero is still zero.
std::string WithoutNegativeZero(std::string text)
{
    if (!text.empty() && text[0] == '-' &&
        text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string Fixed(double value, int digits)
{
    return WithoutNegativeZero(FormatFixed(value, digits));
}

std::string Whole(long long value)
{
    return std::to_string(value);
}

// The leading decimal number of text as the C library's atof reads it in the "C" locale: spaces
// skipped, reading stops at the first character that does not belong to the number, 0 when there
// is none. Words such as "inf" or "nan" and hexadecimal digits are not numbers here; a number too
// large for a double reads as plus or minus infinity, which every rule then clamps or rejects.
double LeadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i - from;
    };
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return 0.0;
    const std::size_t beforeExponent = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            i = beforeExponent;
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string number = text.substr(start, i - start);
    return strtod_l(number.c_str(), nullptr, cLocale);
}

// The leading whole number of text as the C library's atoi reads it, held at the int range.
long long LeadingWholeNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    long long n = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        n = std::min<long long>(n * 10 + (text[i] - '0'), 1LL + INT_MAX);
    return std::clamp<long long>(negative ? -n : n, INT_MIN, INT_MAX);
}

// ---- double to code -----------------------------------------------------------------------------

int SaturatedCode(double q)
{
    if (std::isnan(q))
        return 0;
    return static_cast<int>(std::clamp(q, double(INT_MIN), double(INT_MAX)));
}

// The nearest code, halves away from zero.
int RoundCode(double q)
{
    return SaturatedCode(std::round(q));
}

// The code truncated toward zero, forgiving the rounding error of a quotient that should be whole
// (3 / 0.1 is 29.999999999999996 in double precision and means 30).
int TruncCode(double q)
{
    const double slack = 1e-12 * std::max(1.0, std::abs(q));
    return SaturatedCode(std::trunc(q >= 0 ? q + slack : q - slack));
}

// ---- display ------------------------------------------------------------------------------------

double Celsius(const NumEditData& d)
{
    return d.m_nTemperature - 50;
}

double SoundSpeed(const NumEditData& d)
{
    return 331 + 0.6 * Celsius(d);
}

double SecondSoundSpeed(const NumEditData& d)
{
    return 331.4 + 0.6 * Celsius(d);
}

double DelayMsOf(const NumEditData& d)
{
    return d.m_nValue == d.m_nMax ? DelayTopMs : d.m_nValue * DelayStep;
}

double Scaled(const NumEditData& d)
{
    return d.m_nValue * d.m_dStep - d.m_dOffset;
}

std::string WithUnitWord(std::string number, const NumEditData& d, BOOL chinese, const char* zh,
                         const char* en)
{
    return d.m_strUnit.empty() ? number : number + (chinese ? zh : en);
}

std::string ShowDelayMs(const NumEditData& d, BOOL chinese)
{
    return WithUnitWord(Fixed(RoundToDigits(DelayMsOf(d), 3), 3), d, chinese, "毫秒", "MS");
}

// The distance types round as the delay steppers of the model do, so that each spin step shows.
// The top of the field's range is the top of the delay range (20 ms).
int DelayStepsOf(const NumEditData& d)
{
    return d.m_nValue == d.m_nMax ? DelayTopSteps : d.m_nValue;
}

std::string ShowDelayCm(const NumEditData& d, BOOL chinese)
{
    return WithUnitWord(Fixed(DelayCentimetres(DelayStepsOf(d), Celsius(d)), 0), d, chinese, "厘米", "CM");
}

std::string ShowDelayInch(const NumEditData& d, BOOL chinese)
{
    return WithUnitWord(Fixed(DelayInches(DelayStepsOf(d), Celsius(d)), 0), d, chinese, "英寸", "INCH");
}

std::string ShowCenteredStep(const NumEditData& d, BOOL)
{
    return Fixed((d.m_nValue - d.m_nMax / 2) * d.m_dStep, 1);
}

std::string ShowInt(const NumEditData& d, BOOL)
{
    return Whole(d.m_nValue);
}

std::string ShowTimeMs(const NumEditData& d, BOOL)
{
    if (d.m_nValue <= 6)
        return Fixed((d.m_nValue + 3) * 0.1, 1) + "ms";
    return Whole(d.m_nValue - 6LL) + "ms";
}

std::string ShowIntUnit(const NumEditData& d, BOOL)
{
    return Whole(d.m_nValue) + d.m_strUnit;
}

std::string ShowBandwidth(const NumEditData& d, BOOL)
{
    return Fixed(d.m_nValue * d.m_dStep + 0.05, 2);
}

std::string ShowHz(const NumEditData& d, BOOL)
{
    return Whole(d.m_nValue) + "Hz";
}

std::string ShowHzTo20k(const NumEditData& d, BOOL chinese)
{
    return d.m_nValue == d.m_nMax ? "20000Hz" : ShowHz(d, chinese);
}

std::string ShowDecimal(const NumEditData& d, BOOL)
{
    return Fixed(Scaled(d), 1);
}

std::string ShowQ(const NumEditData& d, BOOL)
{
    const double q = QTable[std::clamp(d.m_nValue, 0, QTABLE_SIZE - 1)];
    return Fixed(q, q > 10 ? 2 : 3);
}

std::string ShowTemperature(const NumEditData& d, BOOL)
{
    const long long c = d.m_nValue - 50LL;
    return Whole(c) + "C(" + Whole(TruncCode(c * 1.8 + 32 + 0.5)) + "F)";
}

std::string ShowPercent(const NumEditData& d, BOOL)
{
    return Whole(TruncCode(d.m_nValue * d.m_dStep)) + "%" + d.m_strUnit;
}

std::string ShowHundredths(const NumEditData& d, BOOL)
{
    return Fixed(d.m_nValue * 0.01, 2) + d.m_strUnit;
}

std::string ShowClampedInt(const NumEditData& d, BOOL)
{
    return Whole(std::min(d.m_nValue, d.m_nMax)) + d.m_strUnit;
}

double LongDelayMsOf(int code)
{
    return code < LongDelaySplit ? code * FineDelayStep
                                 : (code - LongDelaySplit) * ShortDelayStep + 100;
}

std::string ShowLongDelay(const NumEditData& d, BOOL)
{
    if (d.m_nValue == 0)
        return "0.0000";
    return Fixed(LongDelayMsOf(d.m_nValue), d.m_nValue < LongDelaySplit ? 4 : 3);
}

double DistanceMetres(const NumEditData& d)
{
    return d.m_nValue * ShortDelayStep * SecondSoundSpeed(d) / 1000;
}

std::string ShowDistCm(const NumEditData& d, BOOL)
{
    return Fixed(DistanceMetres(d) * 100, 3);
}

std::string ShowDistFt(const NumEditData& d, BOOL)
{
    return Fixed(DistanceMetres(d) * MetresToFeet, 3);
}

std::string ShowIntStep(const NumEditData& d, BOOL)
{
    return Whole(TruncCode(d.m_nValue * d.m_dStep)) + d.m_strUnit;
}

std::string ShowTenths(const NumEditData& d, BOOL)
{
    return Fixed(d.m_nValue * 0.1, 1) + d.m_strUnit;
}

std::string ShowDoubledInt(const NumEditData& d, BOOL)
{
    return Whole(2LL * std::min(d.m_nValue, d.m_nMax)) + d.m_strUnit;
}

std::string ShowGainDb(const NumEditData& d)
{
    return d.m_strUnit == "dBu" ? Fixed(Scaled(d), 0) + "dBu" : Fixed(Scaled(d), 1) + "dB";
}

std::string ShowGainDbOff20(const NumEditData& d, BOOL chinese)
{
    return d.m_nValue == 20 ? NumEditOffWord(chinese) : ShowGainDb(d);
}

std::string ShowGainDbOffMin(const NumEditData& d, BOOL chinese)
{
    return d.m_nValue == d.m_nMin ? NumEditOffWord(chinese) : ShowGainDb(d);
}

std::string ShowDbOffMin(const NumEditData& d, BOOL chinese)
{
    return d.m_nValue == d.m_nMin ? NumEditOffWord(chinese) : Fixed(Scaled(d), 0) + "dB";
}

std::string ShowDbuClamped(const NumEditData& d, BOOL)
{
    return Fixed(Scaled(d), 0) + (d.m_strUnit.empty() ? "dBu" : "dB");
}

std::string ShowIntDb(const NumEditData& d, BOOL)
{
    return Whole(TruncCode(d.m_nValue * d.m_dStep)) + "dB" + d.m_strUnit;
}

std::string ShowHzBetween(const NumEditData& d, const char* bottom, const char* top)
{
    if (d.m_nValue == d.m_nMin)
        return bottom;
    if (d.m_nValue == d.m_nMax)
        return top;
    return Whole(d.m_nValue) + "Hz";
}

std::string ShowHz20To1k(const NumEditData& d, BOOL)
{
    return ShowHzBetween(d, "20Hz", "1000Hz");
}

std::string ShowHz5kTo20k(const NumEditData& d, BOOL)
{
    return ShowHzBetween(d, "5000Hz", "20000Hz");
}

std::string ShowDbuOffMax(const NumEditData& d, BOOL chinese)
{
    return d.m_nValue == d.m_nMax ? NumEditOffWord(chinese) : Fixed(Scaled(d), 1) + "dBu";
}

std::string ShowBalance(const NumEditData& d, BOOL)
{
    if (d.m_nValue <= 99)
        return "R_" + Whole(100LL - d.m_nValue) + "%";
    if (d.m_nValue == 100)
        return "OFF";
    if (d.m_nValue <= d.m_nMax)
        return "L_" + Whole(d.m_nValue - 100LL) + "%";
    return "";
}

double VppOf(const NumEditData& d)
{
    return std::pow(10.0, Scaled(d) / 20) * 2.2;
}

std::string ShowVpp(const NumEditData& d, BOOL chinese)
{
    return d.m_nValue == d.m_nMax ? NumEditOffWord(chinese) : Fixed(VppOf(d), 3) + "Vpp";
}

std::string ShowPhase(const NumEditData& d, BOOL)
{
    return Whole(2LL * (d.m_nValue - static_cast<long long>(d.m_nMin)));
}

std::string ShowRatio(const NumEditData& d, BOOL)
{
    if (d.m_nValue == 1)
        return "1:1";
    const long long n = d.m_nValue + 9LL;
    return Whole(n / 10) + "." + Whole(n % 10) + ":1";
}

// ---- reading typed text -------------------------------------------------------------------------

// Typed text with the field it is read for, in one of the two readings.
struct TypedText
{
    const NumEditData& d;
    std::string text;
    BOOL pending;

    double Number() const { return LeadingNumber(text); }
    long long WholeNumber() const { return LeadingWholeNumber(text); }
    BOOL IsOffWord() const { return text == "OFF" || text == "关闭"; }

    // The commit holds x at the limits; the pending read leaves the code when x is outside.
    std::optional<double> Limit(double x, double lo, double hi) const
    {
        if (lo > hi)
            std::swap(lo, hi);
        if (!pending)
            return Clamp(x, lo, hi);
        if (std::isnan(x) || x < lo || x > hi)
            return std::nullopt;
        return x;
    }
    // Both readings hold x at the limits.
    static double Clamp(double x, double lo, double hi)
    {
        if (lo > hi)
            std::swap(lo, hi);
        return std::isnan(x) ? lo : std::clamp(x, lo, hi);
    }
    double ScaledBottom() const { return d.m_nMin * d.m_dStep - d.m_dOffset; }
    double ScaledTop() const { return d.m_nMax * d.m_dStep - d.m_dOffset; }
};

using Reading = std::optional<int>;

template <class F>
Reading Then(std::optional<double> x, F toCode)
{
    return x ? Reading(toCode(*x)) : std::nullopt;
}

// Milliseconds to delay codes, rounded to the nearest code: the text shows three decimals
// rounded, so truncating the quotient would lose a code on every second value.
int DelayCodeOf(double ms, const NumEditData& d)
{
    return ms >= DelayTopMs ? d.m_nMax : RoundCode(ms / DelayStep);
}

Reading ReadDelayMs(const TypedText& t, double pendingTop)
{
    const double x = t.Number();
    if (t.pending && x == DelayTopMs)
        return t.d.m_nMax;
    return Then(t.Limit(x, 0.0, t.pending ? pendingTop : DelayTopMs),
                [&](double ms) { return DelayCodeOf(ms, t.d); });
}

Reading ReadDelayCm(const TypedText& t)
{
    const double c = SoundSpeed(t.d);
    return Then(t.Limit(t.Number() / 100, 0.0, c / 1000 * DelayTopMs),
                [&](double m) { return DelayCodeOf(1000 * m / c, t.d); });
}

Reading ReadDelayInch(const TypedText& t)
{
    const double c = SecondSoundSpeed(t.d);
    const double perMetre = MetresToFeet * FeetToInches;
    // The top code shows its distance rounded up to 273, above the true 272.75.
    const double top = c / 1000 * DelayTopMs * perMetre;
    return Then(t.Limit(t.Number(), 0.0, std::max(top, RoundToDigits(top, 0))),
                [&](double in) { return DelayCodeOf(1000 * (in / perMetre) / c, t.d); });
}

Reading ReadCenteredStep(const TypedText& t)
{
    const int h = t.d.m_nMax / 2;
    const double s = t.d.m_dStep;
    const double bottom = (t.pending ? -h : t.d.m_nMin - h) * s;
    return Then(t.Limit(t.Number(), bottom, h * s), [&](double x) { return h + TruncCode(x / s); });
}

Reading ReadWholeInRange(const TypedText& t)
{
    return Then(t.Limit(double(t.WholeNumber()), t.d.m_nMin, t.d.m_nMax), TruncCode);
}

Reading ReadIntIgnoringOff(const TypedText& t)
{
    return t.text == "OFF" ? std::nullopt : ReadWholeInRange(t);
}

Reading ReadTimeMs(const TypedText& t)
{
    double x = t.Number();
    if (!t.pending) {
        x = std::max(x, 0.3);
        if (x + 6 > t.d.m_nMax)
            x = t.d.m_nMax - 6;
    }
    if (x >= 0.3 && x <= 0.9)
        return TruncCode((x - 0.3) / 0.1);
    if (x >= 1 && x + 6 <= t.d.m_nMax)
        return TruncCode(x) + 6;
    return t.pending ? std::nullopt : Reading(t.d.m_nValue);
}

Reading ReadClampedWhole(const TypedText& t)
{
    return TruncCode(TypedText::Clamp(double(t.WholeNumber()), t.d.m_nMin, t.d.m_nMax));
}

Reading ReadBandwidth(const TypedText& t)
{
    return Then(t.Limit(t.Number(), 0.05, 3.0),
                [&](double x) { return TruncCode((x - 0.05) * ((1 / t.d.m_dStep) * 10) / 10); });
}

// The decibel types: x = code * step - offset, held at the range's ends in both readings. A typed
// OFF word stands for the code that shows it; types without an OFF word read it as 0.
Reading ReadDecibel(const TypedText& t, std::optional<int> offCode)
{
    if (t.IsOffWord() && offCode)
        return *offCode;
    const double dB = TypedText::Clamp(t.Number(), t.ScaledBottom(), t.ScaledTop());
    return TruncCode(((dB + t.d.m_dOffset) * 10) / (t.d.m_dStep * 10));
}

// The nearest entry of QTable: the text shows Q to two decimals above 10, which may round an
// entry down below itself.
int NearestQIndex(double q)
{
    const int i = QIndexFromValue(q);
    if (i > 0 && QTable[i - 1] - q < q - QTable[i])
        return i - 1;
    return i;
}

Reading ReadQ(const TypedText& t)
{
    return Then(t.Limit(t.Number(), QTable[QTABLE_SIZE - 1], QTable[0]), NearestQIndex);
}

Reading ReadScaledWhole(const TypedText& t)
{
    const double s = t.d.m_dStep;
    return Then(t.Limit(t.Number(), t.d.m_nMin * s, t.d.m_nMax * s),
                [&](double x) { return TruncCode(x / s); });
}

Reading ReadFraction(const TypedText& t, double unit)
{
    return Then(t.Limit(t.Number(), t.d.m_nMin * unit, t.d.m_nMax * unit),
                [&](double x) { return TruncCode(x / unit); });
}

Reading ReadWholeNumber(const TypedText& t, double divisor)
{
    return Then(t.Limit(t.Number() / divisor, t.d.m_nMin, t.d.m_nMax), TruncCode);
}

// The inverse of the display: 0.0104 ms a code up to 9615, then 100 ms and 0.021 ms a code.
int LongDelayCodeOf(double ms)
{
    const double lastFine = (LongDelaySplit - 1) * FineDelayStep;
    if (ms <= lastFine)
        return RoundCode(ms / FineDelayStep);
    if (ms < 100)
        return ms - lastFine < 100 - ms ? LongDelaySplit - 1 : LongDelaySplit;
    return LongDelaySplit + RoundCode((ms - 100) / ShortDelayStep);
}

Reading ReadLongDelay(const TypedText& t)
{
    return Then(t.Limit(t.Number(), LongDelayMsOf(t.d.m_nMin), LongDelayMsOf(t.d.m_nMax)),
                LongDelayCodeOf);
}

Reading ReadDistance(const TypedText& t, double unitsPerMetre)
{
    const double c = SecondSoundSpeed(t.d);
    const double top = c / 1000 * 8400 * unitsPerMetre;
    return Then(t.Limit(t.Number(), 0.0, top), [&](double x) {
        return RoundCode(1000 * (x / unitsPerMetre) / c / ShortDelayStep);
    });
}

// Rounded to the nearest code: the text shows three decimals of a curve, and truncating the
// level read back from them would lose a code for most values.
Reading ReadVpp(const TypedText& t)
{
    if (t.IsOffWord())
        return t.d.m_nMax;
    const double x = t.Number();
    const double dB = x > 0 ? 20 * std::log10(x / 2.2) : -HUGE_VAL;
    const double level = TypedText::Clamp(dB, t.ScaledBottom(), t.ScaledTop());
    return RoundCode(((level + t.d.m_dOffset) * 10) / (t.d.m_dStep * 10));
}

// Degrees, two a code, counted from the bottom of the range.
Reading ReadPhase(const TypedText& t)
{
    long long n = t.WholeNumber();
    if (!t.pending)
        n = std::clamp(n, 0LL, 360LL);
    return SaturatedCode(n / 2 + static_cast<double>(t.d.m_nMin));
}

// ---- the table ----------------------------------------------------------------------------------

using Formatter = std::string (*)(const NumEditData&, BOOL chinese);
using Reader = Reading (*)(const TypedText&);

struct ValueTypeRule
{
    Formatter m_pShow;        // null: the text is left as it is
    Reader m_pRead;           // null: typed text is never read
    BOOL m_bPendingRead;      // the silent read exists too
    BOOL m_bClampsOnDisplay;  // the display puts the code into the range first
    BOOL m_bStoresUnchanged;  // the commit stores even when the text was not changed
};

constexpr ValueTypeRule NoRule{nullptr, nullptr, FALSE, FALSE, FALSE};

const std::array<ValueTypeRule, 41> Rules = {{
    /* 0 */ {ShowDelayMs, [](const TypedText& t) { return ReadDelayMs(t, DelayTopMs); }, TRUE, FALSE, FALSE},
    /* 1 */ {ShowDelayCm, ReadDelayCm, TRUE, FALSE, FALSE},
    /* 2 */ {ShowDelayInch, ReadDelayInch, TRUE, FALSE, FALSE},
    /* 3 */ {ShowCenteredStep, ReadCenteredStep, TRUE, FALSE, FALSE},
    /* 4 */ {ShowInt, ReadIntIgnoringOff, TRUE, FALSE, TRUE},
    /* 5 */ {ShowTimeMs, ReadTimeMs, TRUE, FALSE, FALSE},
    /* 6 */ {ShowIntUnit, ReadClampedWhole, TRUE, FALSE, FALSE},
    /* 7 */ {ShowBandwidth, ReadBandwidth, TRUE, FALSE, FALSE},
    /* 8 */ {ShowHz, ReadIntIgnoringOff, TRUE, FALSE, TRUE},
    /* 9 */ {ShowHzTo20k, ReadIntIgnoringOff, TRUE, FALSE, TRUE},
    /* 10 */ {ShowDecimal, [](const TypedText& t) { return ReadDecibel(t, std::nullopt); }, TRUE, FALSE, FALSE},
    /* 11 */ {ShowQ, ReadQ, TRUE, FALSE, FALSE},
    /* 12 */ {ShowTemperature, nullptr, FALSE, FALSE, FALSE},
    /* 13 */ {ShowPercent, ReadScaledWhole, TRUE, FALSE, FALSE},
    /* 14 */ {ShowHundredths, [](const TypedText& t) { return ReadFraction(t, 0.01); }, TRUE, FALSE, FALSE},
    /* 15 */ {ShowClampedInt, [](const TypedText& t) { return ReadWholeNumber(t, 1.0); }, TRUE, FALSE, FALSE},
    /* 16 */ {ShowLongDelay, ReadLongDelay, TRUE, FALSE, FALSE},
    /* 17 */ {ShowDistCm, [](const TypedText& t) { return ReadDistance(t, 100.0); }, TRUE, FALSE, FALSE},
    /* 18 */ {ShowDistFt, [](const TypedText& t) { return ReadDistance(t, MetresToFeet); }, TRUE, FALSE, FALSE},
    /* 19 */ {ShowDelayMs, [](const TypedText& t) { return ReadDelayMs(t, 60.0); }, TRUE, FALSE, FALSE},
    /* 20 */ {ShowIntStep, ReadScaledWhole, TRUE, FALSE, FALSE},
    /* 21 */ {ShowTenths, [](const TypedText& t) { return ReadFraction(t, 0.1); }, TRUE, FALSE, FALSE},
    /* 22 */ {ShowDoubledInt, [](const TypedText& t) { return ReadWholeNumber(t, 2.0); }, TRUE, FALSE, FALSE},
    /* 23 */ {ShowGainDbOff20, [](const TypedText& t) { return ReadDecibel(t, 20); }, TRUE, FALSE, FALSE},
    /* 24 */ {ShowGainDbOffMin, [](const TypedText& t) { return ReadDecibel(t, t.d.m_nMin); }, TRUE, FALSE, FALSE},
    /* 25 */ {ShowDbOffMin, [](const TypedText& t) { return ReadDecibel(t, t.d.m_nMin); }, TRUE, FALSE, FALSE},
    /* 26 */ {ShowDbuClamped, [](const TypedText& t) { return ReadDecibel(t, std::nullopt); }, TRUE, TRUE, FALSE},
    /* 27 */ {ShowIntDb, ReadScaledWhole, TRUE, FALSE, FALSE},
    /* 28 */ {ShowHz20To1k, ReadWholeInRange, TRUE, FALSE, TRUE},
    /* 29 */ {ShowHz5kTo20k, ReadWholeInRange, TRUE, FALSE, TRUE},
    /* 30 */ {ShowDbuOffMax, [](const TypedText& t) { return ReadDecibel(t, t.d.m_nMax); }, TRUE, FALSE, FALSE},
    /* 31 */ {ShowBalance, nullptr, FALSE, FALSE, FALSE},
    /* 32 */ {ShowVpp, ReadVpp, FALSE, TRUE, FALSE},
    /* 33 */ {ShowInt, ReadClampedWhole, TRUE, TRUE, FALSE},
    /* 34 */ {ShowPhase, ReadPhase, TRUE, TRUE, FALSE},
    /* 35 */ NoRule,
    /* 36 */ NoRule,
    /* 37 */ NoRule,
    /* 38 */ {ShowDecimal, [](const TypedText& t) { return ReadDecibel(t, std::nullopt); }, TRUE, FALSE, FALSE},
    /* 39 */ NoRule,
    /* 40 */ {ShowRatio, nullptr, FALSE, FALSE, FALSE},
}};

const ValueTypeRule& RuleOf(int type)
{
    return type >= 0 && type < int(Rules.size()) ? Rules[type] : NoRule;
}

NumEditData InRange(const NumEditData& data)
{
    NumEditData d = data;
    if (d.m_nMin <= d.m_nMax)
        d.m_nValue = std::clamp(d.m_nValue, d.m_nMin, d.m_nMax);
    return d;
}

NumEditData WithValue(const NumEditData& data, int value)
{
    NumEditData d = data;
    d.m_nValue = value;
    return d;
}

// Typed text that is exactly what the field shows for its code, or for an end of its range (the
// OFF words, "20000Hz" and the like), stands for that code, whatever its number would read as.
std::optional<int> CodeShowingText(int type, const NumEditData& data, const std::string& text,
                                   BOOL chinese)
{
    for (int code : {data.m_nValue, data.m_nMin, data.m_nMax}) {
        if (FormatNumEditText(type, WithValue(data, code), chinese) == text)
            return code;
    }
    return std::nullopt;
}

// Common frame of both readings: typing back a shown text never changes the code, the code is
// kept inside the range, and a number that would show the same text as the stored code leaves the
// stored code alone (the distance texts, for one, show whole units of several codes).
Reading ReadTyped(int type, const NumEditData& data, const std::string& text, BOOL pending,
                  BOOL chinese)
{
    if (const auto shown = CodeShowingText(type, data, text, chinese))
        return shown;
    const Reading read = RuleOf(type).m_pRead(TypedText{data, text, pending});
    if (!read)
        return std::nullopt;
    const NumEditData candidate = InRange(WithValue(data, *read));
    if (FormatNumEditText(type, candidate, chinese) == FormatNumEditText(type, data, chinese))
        return data.m_nValue;
    return candidate.m_nValue;
}

} // namespace

BOOL HasDisplayRule(int type)
{
    return RuleOf(type).m_pShow != nullptr;
}

BOOL HasCommitRule(int type)
{
    return RuleOf(type).m_pRead != nullptr;
}

BOOL HasPendingRule(int type)
{
    return RuleOf(type).m_bPendingRead;
}

BOOL ClampsOnDisplay(int type)
{
    return RuleOf(type).m_bClampsOnDisplay;
}

std::optional<std::string> FormatNumEditText(int type, const NumEditData& data, BOOL chinese)
{
    const ValueTypeRule& rule = RuleOf(type);
    if (!rule.m_pShow)
        return std::nullopt;
    return rule.m_pShow(rule.m_bClampsOnDisplay ? InRange(data) : data, chinese);
}

int DisplayedCode(int type, const NumEditData& data)
{
    return ClampsOnDisplay(type) ? InRange(data).m_nValue : data.m_nValue;
}

std::optional<int> CommitNumEditText(int type, const NumEditData& data, const std::string& text,
                                     BOOL changed, BOOL chinese)
{
    const ValueTypeRule& rule = RuleOf(type);
    if (!rule.m_pRead || !(changed || rule.m_bStoresUnchanged))
        return std::nullopt;
    return ReadTyped(type, data, text, FALSE, chinese);
}

std::optional<int> ReadPendingNumEditText(int type, const NumEditData& data, const std::string& text,
                                          BOOL chinese)
{
    if (!RuleOf(type).m_bPendingRead)
        return std::nullopt;
    return ReadTyped(type, data, text, TRUE, chinese);
}

double RoundToDigits(double x, int n)
{
    const int times = std::max(n, 0) + 1;
    for (int i = 0; i < times; ++i)
        x *= 10;
    long long k = std::isnan(x) ? 0 : static_cast<long long>(std::clamp(x, -9.0e18, 9.0e18));
    const long long d = k % 10;
    k -= d;
    if (d >= 5)
        k += 10;
    double r = static_cast<double>(k);
    for (int i = 0; i < times; ++i)
        r /= 10;
    return r;
}

const char* NumEditOffWord(BOOL chinese)
{
    return chinese ? "关闭" : "OFF";
}
