#include "model/SourceMatrix.h"

#include <algorithm>
#include <iterator>

CSourceMatrix SourceMatrix;

namespace {

using Row = int[CSourceMatrix::Choices];

// The choices allowed per input, for the layouts 0 (inputs 0..5), 1 (0..4) and 2 (0..3).
constexpr Row Layout0[6] = {{0, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1, 1},
                            {1, 1, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 0, 1}};
constexpr Row Layout1[5] = {{0, 1, 1, 1, 1, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 0, 1},
                            {1, 0, 0, 0, 1, 0, 1}, {1, 0, 1, 1, 0, 0, 1}};
constexpr Row Layout2[4] = {{0, 1, 1, 1, 0, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 1},
                            {1, 0, 0, 0, 0, 0, 1}};

} // namespace

int CSourceMatrix::SelectRow(int input, int mode)
{
    const Row* table = mode == 0 ? Layout0 : mode == 1 ? Layout1 : mode == 2 ? Layout2 : nullptr;
    const int rows = mode == 0 ? 6 : mode == 1 ? 5 : 4;
    if (table && input >= 0 && input < rows)
        std::copy(std::begin(table[input]), std::end(table[input]), row);
    if (choice < 0 || choice >= Choices || !row[choice]) {
        choice = ChoiceOff;
        return 0;
    }
    return 1;
}

void CSourceMatrix::Reset()
{
    choice = ChoiceOff;
    std::copy(std::begin(Layout0[0]), std::end(Layout0[0]), row);
}
