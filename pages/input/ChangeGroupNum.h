#pragma once
// The join-group question, held for the link groups: which of four groups to join. Nothing opens
// it; the opener would set which groups may be joined and read m_nGroup (0: none chosen).

#include "controls/TransparentStatic.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"

class CChangeGroupNum : public CDialog
{
public:
    static constexpr UINT IDD = 964;
    static constexpr UINT IDC_GROUP3 = 2821;
    static constexpr UINT IDC_GROUP2 = 2820;
    static constexpr UINT IDC_GROUP1 = 2819;
    static constexpr UINT IDC_PROMPT = 2834;

    explicit CChangeGroupNum(CWnd* pParent = nullptr);

    // The controls of the template; the OK button is group 4.
    CButton m_btnGroup4;
    CButton m_btnGroup3;
    CButton m_btnGroup2;
    CButton m_btnGroup1;
    CTransparentStatic m_stPrompt;

    // The group chosen, and which groups the opener offers.
    int m_nGroup = 0;
    int m_bEnable1 = 1;
    int m_bEnable2 = 1;
    int m_bEnable3 = 1;
    int m_bEnable4 = 1;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    void Choose(int nGroup);
};
