#pragma once
// The display set-up every start of the program makes before its application object exists:
// the program lays out in pixels and answers 96 to every pixel-density query.

// Turns Qt's high-DPI scaling off and fixes the font density at 96 dots per inch. Must run before
// the QApplication is created; leaves a platform already chosen by the environment alone.
void PrepareDisplayFor96Dpi();

// The density every query of the program answers.
constexpr int ProgramDpi = 96;
