// The source choice: the device's byte taken (255, and any byte that names no choice, is off),
// and the rows of allowed choices per AUX layout and input, a choice no longer allowed going off.

#include "model/SourceMatrix.h"
#include "tests/core/CaseNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using casenames::PrintTo;

TEST(SourceMatrix, DeviceByteGivesTheChoiceOrOff)
{
    CSourceMatrix matrix;
    for (int b = 0; b < 256; ++b) {
        matrix.TakeDeviceChoice(BYTE(b));
        EXPECT_EQ(matrix.m_nChoice, b < CSourceMatrix::ChoiceCount ? b : CSourceMatrix::ChoiceOff) << b;
    }
}

struct RowCase
{
    const char* name;
    int input;
    int mode;
    int choiceBefore;
    std::vector<int> row;
    int choiceAfter;
    BOOL allowed;
};

class SourceMatrixRow : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(SourceMatrixRow, RowTakenAndChoiceKeptOnlyWhereAllowed)
{
    const RowCase& c = GetParam();
    CSourceMatrix matrix;
    matrix.m_nChoice = c.choiceBefore;
    EXPECT_EQ(matrix.SelectRow(c.input, c.mode), c.allowed);
    EXPECT_EQ(std::vector<int>(matrix.m_row, matrix.m_row + CSourceMatrix::ChoiceCount), c.row);
    EXPECT_EQ(matrix.m_nChoice, c.choiceAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SourceMatrixRow,
    ::testing::Values(RowCase{"HiLevelKeepsPhone", 1, 0, 2, {1, 0, 1, 1, 0, 0, 1}, 2, TRUE},
                      RowCase{"HiLevelDropsAux2", 1, 0, 4, {1, 0, 1, 1, 0, 0, 1}, 6, FALSE},
                      RowCase{"FourTwoLayoutAux2", 4, 1, 3, {1, 0, 1, 1, 0, 0, 1}, 3, TRUE},
                      RowCase{"SixChannelAux1", 3, 2, 0, {1, 0, 0, 0, 0, 0, 1}, 0, TRUE},
                      // Beyond the tables the row stays the start-up row of input 0.
                      RowCase{"InputBeyondLayout", 4, 2, 1, {0, 1, 1, 1, 1, 1, 1}, 1, TRUE},
                      RowCase{"UnknownLayout", 0, 3, 0, {0, 1, 1, 1, 1, 1, 1}, 6, FALSE}),
    casenames::CaseName());

} // namespace
