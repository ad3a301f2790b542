/*
 * Keeps the program's one source choice and the row of choices allowed for the current input.
 * TakeDeviceChoice sets the choice from a device byte, and SelectRow copies a row from one of
 * three layout tables before checking the choice against it.
 */
#include "model/SourceMatrix.h"

#include <algorithm>
#include <iterator>

CSourceMatrix SourceMatrix;

namespace {

using Row = int[CSourceMatrix::ChoiceCount];

// Allowed choices per input: three 2-channel AUX inputs; AUX1 with 4 channels and AUX2 with 2;
// AUX1 with 6 channels.
constexpr Row ThreeAuxRows[] = {
    {0, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1, 1},
    {1, 1, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 0, 1},
};
constexpr Row FourTwoAuxRows[] = {
    {0, 1, 1, 1, 1, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 0, 1},
    {1, 0, 0, 0, 1, 0, 1}, {1, 0, 1, 1, 0, 0, 1},
};
constexpr Row SixAuxRows[] = {
    {0, 1, 1, 1, 0, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 1},
};

// Layouts 0 to 2 pick a table; any other gives null, and SelectRow then keeps its current row.
const Row* RowsOf(int nMode)
{
    switch (nMode) {
    case 0: return ThreeAuxRows;
    case 1: return FourTwoAuxRows;
    case 2: return SixAuxRows;
    default: return nullptr;
    }
}

} // namespace

void CSourceMatrix::Reset()
{
    m_nChoice = ChoiceOff;
    std::copy(std::begin(ThreeAuxRows[0]), std::end(ThreeAuxRows[0]), m_row);
}

void CSourceMatrix::TakeDeviceChoice(BYTE modeByte)
{
    // Any byte of 7 or more, 255 among them, becomes off, so m_row[m_nChoice] stays in range.
    m_nChoice = modeByte < ChoiceCount ? modeByte : ChoiceOff;
}

BOOL CSourceMatrix::SelectRow(int nInput, int nMode)
{
    const Row* rows = RowsOf(nMode);
    if (rows && nInput >= 0 && nInput < InputCounts[nMode])
        std::copy(std::begin(rows[nInput]), std::end(rows[nInput]), m_row);
    // Runs even when no row was copied. Every row allows off, so off always returns TRUE.
    if (m_row[m_nChoice])
        return TRUE;
    m_nChoice = ChoiceOff;
    return FALSE;
}
