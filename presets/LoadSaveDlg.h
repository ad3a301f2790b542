#pragma once
// The machine-preset bar: six numbered buttons that recall presets from the device or store the
// live settings into them, as the form's two mode buttons choose; a right press on a button deletes
// that preset's name. The work itself is the owner's (CPresetBarHost).

#include "controls/BitButton.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <string>

class CPresetBarHost;

class CLoadSaveDlg : public CDialog
{
public:
    static constexpr UINT IDD = 1221;
    // Preset n (1..6) is button IDC_PRESET_BASE + n.
    static constexpr UINT IDC_PRESET_BASE = 2818;
    static constexpr int PresetCount = 6;
    // A caption's longest line.
    static constexpr int CaptionWrapWidth = 13;

    explicit CLoadSaveDlg(CWnd* pParentWnd = nullptr);

    // The buttons, preset 1 first.
    std::array<CBitButton, PresetCount> m_btnPresets;
    // The owner, set when the bar is created.
    CPresetBarHost* m_pHost = nullptr;

    // What a button does: 1 recall from the device, 0 store into it.
    void SetMode(int nMode);
    int GetMode() const;

    // The caption broken into lines of at most nWidth characters.
    static std::string WrapCaption(const std::string& caption, int nWidth);

    // The name the last store returned.
    std::string m_strLastName;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    // Enter and Escape only take the focus to the bar; no key moves the focus between its buttons.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A piece of the main form never ends: Enter and Escape mean nothing to it.
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;

private:
    // A left click on preset n's button, and a right press on the button with this id.
    void OnPresetButton(int n);
    LRESULT OnPresetRightClick(WPARAM wParam, LPARAM lParam);

    int m_nMode = 1;
    UINT m_nBackBitmap;
    int m_nWrapWidth = CaptionWrapWidth;
};
