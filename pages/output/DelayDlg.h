#pragma once
// The delay-unit panel of the output page: three buttons of which exactly one is chosen (Ms, Cm,
// In) and three fixed picture buttons. The page creates it hidden; a choice goes to the page as
// WM_OPTION_SELECTED with 1, 2 or 3.

#include "controls/BitButton.h"
#include "platform/WinTypes.h"
#include "platform/ui/Dialog.h"

class CDelayDlg : public CDialog
{
public:
    static constexpr UINT IDD = 103;
    // The panel's buttons.
    static constexpr UINT IDC_UNIT_MS = 2819;
    static constexpr UINT IDC_UNIT_CM = 2820;
    static constexpr UINT IDC_UNIT_IN = 2821;
    static constexpr UINT IDC_SPARE = 2823;
    static constexpr UINT IDC_LINK = 2824;
    static constexpr UINT IDC_RESET = 2851;

    CDelayDlg();

    // The owner, set by the page and not read by the panel.
    CWnd* m_pOwner = nullptr;

    // The unit flags (1 chosen) and the pictures that go with them in the current language.
    void SetMsState(int nFlag);
    void SetCmState(int nFlag);
    void SetInchState(int nFlag);
    void SetUnits(int nMs, int nCm, int nInch);
    int GetMsState() const { return m_nMs; }
    int GetCmState() const { return m_nCm; }
    int GetInchState() const { return m_nInch; }

    // The buttons, for the page and the tests.
    CBitButton m_btnReset;
    CBitButton m_btnLink;
    CBitButton m_btnSpare;
    CBitButton m_btnMs;
    CBitButton m_btnCm;
    CBitButton m_btnInch;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SetFixedButtons();
    void ChooseUnit(int nUnit);

    // The unit flags.
    int m_nMs = 0;
    int m_nCm = 0;
    int m_nInch = 0;
};
