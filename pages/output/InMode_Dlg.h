#pragma once
// The input selector panel of the input page: pictures of the device's input connectors, shown
// as the AUX layout has them; the connector of the current input is checked. A click posts
// WM_INPUT_MODE_CHOSEN with the connector's input to the target window, which sets the input.

#include "controls/BtnPng.h"
#include "platform/ui/Dialog.h"

#include <array>

class CInMode_Dlg : public CDialog
{
public:
    static constexpr UINT IDD = 653;
    static constexpr int ButtonCount = 11;

    // The connectors, in the order of m_buttons.
    enum ButtonId : UINT
    {
        IDC_DIGITAL = 2705,
        IDC_HI_LEVEL = 2704,
        IDC_PHONE = 2715,
        IDC_AUX1_2CH = 2706,
        IDC_AUX2_2CH = 2707,
        IDC_AUX3_2CH = 2708,
        IDC_AUX1_4CH = 2710,
        IDC_AUX2_4CH = 2711,
        IDC_AUX3_4CH = 2712,
        IDC_AUX1_6CH = 2713,
        IDC_AUX2_6CH = 2714,
    };

    explicit CInMode_Dlg(CWnd* pParent = nullptr);

    // The window told of a choice (the page sets itself after creating the panel).
    CWnd* m_pTarget = nullptr;
    std::array<CBtnPng, ButtonCount> m_buttons;

    // What the page asks: the layout's connectors shown, the current input checked or not, the
    // phone and digital connectors shown or hidden, every face painted again.
    void ShowForMode();
    void ClearChecks();
    void CheckCurrentInput();
    void UncheckCurrentInput();
    void ShowPhoneButton(int nCmdShow);
    void ShowDigitalButton(int nCmdShow);
    void RedrawButtons();
    CBtnPng* Button(UINT nId);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    void InitButtons();
    void OnInputButton(int nButton);
    // The connector of the current input in the current layout, for checking and unchecking.
    CBtnPng* CheckedButtonOf(int nSource);
    CBtnPng* UncheckedButtonOf(int nSource);
};
