#pragma once
// The source choice beside the input: a second source the device mixes in, which the input and the
// layout of the analogue AUX inputs limit. The device reports the choice in byte 5 of ModeBytes
// (255 for off); the tables say, per layout and input, which choices are allowed.

#include "platform/WinTypes.h"

class CSourceMatrix
{
public:
    // The choices: 0 S/PDIF, 1 Hi.Level, 2 Phone, 3 AUX1, 4 AUX2, 5 AUX3, 6 off.
    static constexpr int ChoiceCount = 7;
    static constexpr int ChoiceOff = 6;
    // The byte of ModeBytes that carries the device's choice.
    static constexpr int ModeByte = 5;
    // The AUX layouts and the inputs each has a row for.
    static constexpr int ModeCount = 3;
    static constexpr int InputCounts[ModeCount] = {6, 5, 4};

    // As a fresh program has it: off, with the row of input 0 in the first layout.
    void Reset();

    // The choice the device reports in the mode item's byte: 255 means off, and so does any other
    // byte that names no choice.
    void TakeDeviceChoice(BYTE modeByte);

    // The row of an input in a layout becomes the allowed choices (an input or layout beyond the
    // tables leaves them as they were); FALSE when the current choice was not allowed and is off
    // now.
    BOOL SelectRow(int nInput, int nMode);

    // The current choice and whether a choice is allowed for the current input.
    int m_nChoice = ChoiceOff;
    int m_row[ChoiceCount] = {0, 1, 1, 1, 1, 1, 1};
};

// The one source choice of the program; UI thread only.
extern CSourceMatrix SourceMatrix;
