#pragma once
// The compact preset panel: a small skinned window for a reduced way of working. Its start screen
// connects, switches the language and unlocks (through the password prompt); its preset screen
// recalls device presets 1 to 6 by number. Recall keys 7 to 10 stand for presets the device does
// not hold and stay disabled. Closing the panel leaves the shared progress window alone.

#include "controls/BitButton.h"
#include "platform/ui/Dialog.h"

#include <array>

class CPresetPanelHost;

class CAddSet_Dlg : public CDialog
{
public:
    static constexpr UINT IDD = 874;
    static constexpr int PresetKeys = 10;
    static constexpr int DevicePresets = 6;

    enum ControlId : UINT
    {
        IDC_CONNECT = 2819,
        IDC_MINIMISE = 2820,
        IDC_CLOSE = 2821,
        IDC_PRESET_1 = 2822,
        IDC_UNLOCK = 2832,
        IDC_PRESET_SCREEN = 2833,
        IDC_BACK = 2834,
        IDC_LANGUAGE = 2835,
    };
    // The screens.
    enum Mode
    {
        StartScreen = 0,
        PresetScreen = 1
    };

    explicit CAddSet_Dlg(CWnd* pParent = nullptr);

    CPresetPanelHost* m_pHost = nullptr;

    // Recalls device preset n (1..6); the screens' keys; the pictures of the language.
    void RecallPreset(int n);
    void ShowModeButtons();
    void SetButtonBitmaps();
    // The window styles the panel and its prompt share, with the product's name as the caption.
    static void ApplyWindowStyles(CDialog& dialog);

    CBitButton m_btnConnect, m_btnMinimise, m_btnClose;
    std::array<CBitButton, PresetKeys> m_btnPresets;
    CBitButton m_btnUnlock, m_btnPresetScreen, m_btnBack, m_btnLanguage;
    int m_bUnlocked = 0;
    int m_nCurPreset = 0;
    int m_nMode = StartScreen;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnClose() override;

private:
    void OnConnect();
    void OnUnlock();
    void OnLanguage();
    void SetMode(int nMode);
    void OnPresetRead(int n);
    void OnDisconnected();
    void MarkPreset(int n);
};
