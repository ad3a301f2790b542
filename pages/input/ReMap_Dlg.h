#pragma once
// The output-map reset question: empty the map, restore the default map, or leave it. The dialog
// only records the answer in m_nChoice; the caller applies it.

#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CReMap_Dlg : public CDialog
{
public:
    static constexpr UINT IDD = 711;
    static constexpr UINT IDC_PROMPT = 2769;
    static constexpr UINT IDC_DEFAULT = 2768;

    // The answers.
    static constexpr int ChoiceCancel = 0;
    static constexpr int ChoiceEmpty = 1;
    static constexpr int ChoiceDefault = 2;

    explicit CReMap_Dlg(CWnd* pParent = nullptr);

    // The controls of the template.
    CStatic m_stPrompt;
    CButton m_btnOk;
    CButton m_btnCancel;
    CButton m_btnDefault;

    // The answer, read by the caller after the run.
    int m_nChoice = ChoiceCancel;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
};
