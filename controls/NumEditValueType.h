#pragma once
// How a numeric field writes its raw device code as text in its unit, and how typed text becomes a
// code again. Plain logic on a record of the field's settings, so every type can be checked over
// its whole code range without a window. Numbers are written and read the same way whatever the
// user's locale: the device's units always use a decimal point.

#include "platform/WinTypes.h"

#include <optional>
#include <string>

// The value types a field can have; the number is what pages pass to CNumEdit::SetValueType.
// Numbers 35, 36, 37, 39 and every number above 40 have no rules.
enum class NumEditValueType : int
{
    DelayMs = 0,
    DelayCm = 1,
    DelayInch = 2,
    CenteredStep = 3,
    Int = 4,
    TimeMs = 5,
    IntUnit = 6,
    Bandwidth = 7,
    Hz = 8,
    HzTo20k = 9,
    Decimal = 10,
    Q = 11,
    Temperature = 12,
    Percent = 13,
    Hundredths = 14,
    ClampedInt = 15,
    LongDelay = 16,
    DistCm = 17,
    DistFt = 18,
    DelayMsWide = 19,
    IntStep = 20,
    Tenths = 21,
    DoubledInt = 22,
    GainDbOff20 = 23,
    GainDbOffMin = 24,
    DbOffMin = 25,
    DbuClamped = 26,
    IntDb = 27,
    Hz20To1k = 28,
    Hz5kTo20k = 29,
    DbuOffMax = 30,
    Balance = 31,
    Vpp = 32,
    IntClamped = 33,
    Phase = 34,
    DecimalInv = 38,
    Ratio = 40,
};

// The settings of a field that its text depends on.
struct NumEditData
{
    int m_nValue = 0;         // the raw device code
    int m_nMin = 0;           // bottom of the range
    int m_nMax = 0;           // top of the range
    double m_dStep = 0.0;     // display step of the scaling types
    double m_dOffset = 0.0;   // subtracted after scaling by the decibel types
    int m_nTemperature = 75;  // air temperature of the distance types: degrees Celsius + 50
    std::string m_strUnit;    // unit text appended, or tested, by some types
};

// What the rules of a type cover.
BOOL HasDisplayRule(int type);
BOOL HasCommitRule(int type);
BOOL HasPendingRule(int type);
// Types whose display first moves an out-of-range code into the range and keeps it there.
BOOL ClampsOnDisplay(int type);

// The text of the field's code; no value when the type has no display rule.
std::optional<std::string> FormatNumEditText(int type, const NumEditData& data, BOOL chinese);
// The code the display of ClampsOnDisplay types stores; the code itself for every other type.
int DisplayedCode(int type, const NumEditData& data);

// Typed text committed when the field loses the focus: the code to store, or no value when
// nothing is stored. Most types store only when the user changed the text.
std::optional<int> CommitNumEditText(int type, const NumEditData& data, const std::string& text,
                                     BOOL changed, BOOL chinese);
// Typed text read silently when the code is asked for before a commit: the new code, or no value
// when the code stays as it is.
std::optional<int> ReadPendingNumEditText(int type, const NumEditData& data, const std::string& text,
                                          BOOL chinese);

// Rounds half up on the first dropped digit when n digits are kept; negative values are cut
// toward zero. The millisecond delay types round with it.
double RoundToDigits(double x, int n);

// The word shown for a switched-off level.
const char* NumEditOffWord(BOOL chinese);
