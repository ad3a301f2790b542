#pragma once
// Where an in-place editor opened on a grid cell leaves its caret, by the key or click that
// opened it: the mouse and Enter leave the text whole with the caret at its end; Backspace erases
// its last character; any other key selects it all, and a typed character then replaces it.

#include "platform/WinTypes.h"

class QLineEdit;

class CInPlaceCaret
{
public:
    // typed: whether firstChar is a character to type rather than a key that only moves. Answers
    // TRUE when the character replaced the text.
    static BOOL Place(QLineEdit* line, UINT firstChar, BOOL typed);
};
