#pragma once
// The second source the device may play beside the input (the source choice: 0 S/PDIF, 1 Hi.Level,
// 2 Phone, 3 AUX1, 4 AUX2, 5 AUX3, 6 off) and which choices each input allows in each layout of
// the AUX inputs. UI thread only.

class CSourceMatrix
{
public:
    static constexpr int Choices = 7;
    static constexpr int ChoiceOff = 6;

    // Takes the row of an input in a layout (an input or layout beyond the tables leaves the row);
    // a choice the row forbids becomes off. 0 when the choice was turned off, else 1.
    int SelectRow(int input, int mode);
    void Reset();

    int choice = ChoiceOff;
    int row[Choices] = {0, 1, 1, 1, 1, 1, 1};
};

extern CSourceMatrix SourceMatrix;
