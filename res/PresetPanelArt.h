#pragma once
// The compact preset panel's and its password prompt's pictures: the backgrounds (the preset
// screen in each language, the start screen, the prompt), the connect, window, recall, unlock,
// screen and language buttons, and the prompt's OK button.

#include "platform/WinTypes.h"

#include <QSize>

class CSkinStore;

class CPresetPanelArt
{
public:
    static constexpr UINT IDB_PRESETS_ZH = 875, IDB_PRESETS_EN = 876, IDB_START = 877, IDB_PROMPT = 939;
    static constexpr QSize PanelSize{374, 593};
    static constexpr QSize PromptSize{374, 364};

    // Puts the pictures the store does not hold yet into it.
    static void DefineAll(CSkinStore& store);
};
