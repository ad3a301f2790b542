#pragma once
// The live preset's name on the form: the preset-name box (2770, a disabled bitmap button used as
// a label, checked while it shows a name) and the hidden edit (1002) beside it. A preset file's
// title becomes the live name by the byte rule of the name field (GBK bytes, whole characters
// only); the name is then sent to the device by the pending-change scan.

#include <string>

class CBitButton;
class CEdit;

class CPresetNameDisplay
{
public:
    // The title's first 13 GBK bytes: the name field keeps its single-byte characters, the box
    // shows whole characters of at most 13 bytes (12 when the twelfth byte is a character of its
    // own).
    static constexpr int TitleBytes = 13;
    static void SplitTitle(const std::string& gbkTitle, std::string& gbkName, std::string& gbkShown);

    CPresetNameDisplay(CBitButton& box, CEdit& edit);

    // A file's title becomes the live name (the default name when it keeps no single-byte
    // character) and is shown; the scan sends it.
    void ApplyPresetTitle(const std::string& title);
    // The live name as it stands, shown; sendName 1 has the scan send it.
    void ShowPresetName(int sendName);
    // After a read of the live preset: the name shown, "自定义" for an edited preset in Chinese.
    void RefreshPresetName();
    // After an all-presets file was loaded: the name shown, the default name in the language, and
    // sent.
    void ShowLoadedPresetName();

private:
    void Show(const std::string& text);

    CBitButton& m_box;
    CEdit& m_edit;
};
