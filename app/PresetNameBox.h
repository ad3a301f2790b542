#pragma once
// The live preset's name on the form: the preset-name box (a disabled bit button used as a display,
// checked while it shows a name) and the hidden edit that carries the same text. It shows the name
// field of the live image, tells the device's write loop when the name is to be sent, and follows
// the write loop's renaming of an edited preset.

#include "platform/WinTypes.h"

class CBitButton;
class CEdit;

class CPresetNameBox
{
public:
    CPresetNameBox(CBitButton& box, CEdit& edit);

    // The live name, trimmed; with nSendName 1 the write loop sends it as the live preset's name
    // (and no machine preset is current afterwards).
    void ShowPresetName(int nSendName);
    // The live name after a read of the live preset; an edited preset ("Custom" with no machine
    // preset current) reads "自定义" in Chinese.
    void RefreshPresetName();
    // The write loop renamed the edited live preset: the box says so and the name goes out once more,
    // which ends the renaming it repeats while a machine preset is current.
    LRESULT OnPresetNameChanged(WPARAM wParam, LPARAM lParam);
    // No device: nothing shown.
    void ClearPresetName();

private:
    void ShowInBox(const char* text);

    CBitButton& m_box;
    CEdit& m_edit;
};
