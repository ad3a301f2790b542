#pragma once
// The live preset's name on the form: the preset-name box (a disabled bit button used as a display,
// checked while it shows a name) and the hidden edit that carries the same text. It shows the name
// field of the live image, tells the device's write loop when the name is to be sent, and follows
// the write loop's renaming of an edited preset. A preset file's title becomes the live name by the
// byte rule of the name field (GBK bytes, whole characters only).

#include "platform/WinTypes.h"

#include <string>

class CBitButton;
class CEdit;

class CPresetNameBox
{
public:
    // The title's first 13 GBK bytes: the name field keeps its single-byte characters, the box
    // shows whole characters of at most 13 bytes (12 when the twelfth byte is a character of its
    // own).
    static constexpr int TitleBytes = 13;
    static void SplitTitle(const std::string& gbkTitle, std::string& gbkName, std::string& gbkShown);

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

    // A file's title becomes the live name (the default name when it keeps no single-byte
    // character) and is shown; the scan sends it.
    void ApplyPresetTitle(const std::string& title);
    // After an all-presets file was loaded: the name shown, the default name in the language, and
    // sent.
    void ShowLoadedPresetName();

private:
    void ShowInBox(const char* text);
    void ShowChecked(const std::string& text);

    CBitButton& m_box;
    CEdit& m_edit;
};
