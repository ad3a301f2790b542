#pragma once
// The compact preset panel's password prompt: a masked field for the access code, OK, close and
// minimise. OK compares the code with PanelAccessCode exactly (letter case counts) and closes;
// the caller reads m_bPassed.

#include "controls/BitButton.h"
#include "controls/PassWordEdit.h"
#include "platform/ui/Dialog.h"

// The code the prompt accepts: six characters, fixed.
extern const char PanelAccessCode[];

class CAdd_PW_Dlg : public CDialog
{
public:
    static constexpr UINT IDD = 938;
    static constexpr UINT IDC_CODE = 2818;
    static constexpr UINT IDC_CLOSE = 2819;
    static constexpr UINT IDC_MINIMISE = 2820;
    static constexpr int CodeLength = 6;

    explicit CAdd_PW_Dlg(CWnd* pParent = nullptr);

    CBitButton m_btnClose;
    CBitButton m_btnMinimise;
    CPassWordEdit m_editCode;
    CBitButton m_btnOk;
    int m_bPassed = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnPaint() override;
};
