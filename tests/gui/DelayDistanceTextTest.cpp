// A delay field shown in centimetres or inches and the delay spin that steps it must agree on the
// rounding: every step of the spin changes the text, and typed text reads back to a code that
// shows the same text.

#include "controls/NumEditValueType.h"
#include "model/DelaySteps.h"
#include "tests/core/CaseNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using casenames::PrintTo;

struct DistanceType
{
    const char* name;
    int type;
    int (*step)(int, int);
};

const DistanceType DistanceTypes[] = {
    {"Centimetres", int(NumEditValueType::DelayCm), DelayStepCm},
    {"Inches", int(NumEditValueType::DelayInch), DelayStepInch},
};

class DelayDistanceText : public ::testing::TestWithParam<DistanceType>
{
protected:
    static std::string Text(int code)
    {
        NumEditData d;
        d.m_nValue = code;
        d.m_nMax = 960;
        return *FormatNumEditText(GetParam().type, d, FALSE);
    }
};

// Away from the ends every step moves the code and changes the text. Near an end the spin may run
// into it before the distance changes by a whole unit; it stops there.
TEST_P(DelayDistanceText, EveryStepOfTheSpinChangesTheText)
{
    for (int code = 0; code <= 960; ++code) {
        for (int delta : {-1, 1}) {
            const int end = delta > 0 ? 960 : 0;
            if (std::abs(std::stoi(Text(end)) - std::stoi(Text(code))) < 2)
                continue;
            const int next = GetParam().step(code, delta);
            ASSERT_NE(next, code) << "code " << code << " step " << delta << ": the spin does not move";
            ASSERT_NE(Text(next), Text(code)) << "code " << code << " step " << delta << " to " << next;
        }
    }
}

TEST_P(DelayDistanceText, TypedTextReadsBackToACodeShowingIt)
{
    for (int code = 0; code <= 960; ++code) {
        NumEditData d;
        d.m_nValue = 0;
        d.m_nMax = 960;
        const std::optional<int> read = CommitNumEditText(GetParam().type, d, Text(code), TRUE, FALSE);
        ASSERT_TRUE(read.has_value()) << Text(code);
        ASSERT_EQ(Text(*read), Text(code)) << "code " << code << " read as " << *read;
    }
}

TEST(DelayDistanceTextAtTheTie, Code120ShowsTheStepperDistance)
{
    NumEditData d;
    d.m_nValue = 120;
    d.m_nMax = 960;
    EXPECT_EQ(*FormatNumEditText(int(NumEditValueType::DelayCm), d, FALSE), "86");
    d.m_nValue = 121;
    EXPECT_EQ(*FormatNumEditText(int(NumEditValueType::DelayCm), d, FALSE), "87");
    EXPECT_EQ(DelayStepCm(121, -1), 120);
}

INSTANTIATE_TEST_SUITE_P(Units, DelayDistanceText, ::testing::ValuesIn(DistanceTypes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
