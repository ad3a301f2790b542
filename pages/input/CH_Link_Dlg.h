#pragma once
// The pair link question, held for linking one left/right pair: which channel of the pair
// supplies the data. Nothing opens it; the opener would set m_nPair (0..2) and read m_nChoice.

#include "controls/ButtonRadio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CCH_Link_Dlg : public CDialog
{
public:
    static constexpr UINT IDD = 370;
    static constexpr UINT IDC_PROMPT = 0xFFFF; // the template's unnumbered static
    static constexpr UINT IDC_FIRST = 2259;
    static constexpr UINT IDC_SECOND = 2258;

    explicit CCH_Link_Dlg(CWnd* pParent = nullptr);

    // The controls of the template.
    CStatic m_stPrompt;
    CButtonRadio m_rdFirst;
    CButtonRadio m_rdSecond;
    CButton m_btnOk;
    CButton m_btnCancel;

    // The radio index chosen (0: the pair's first channel), and the pair the opener asks about.
    int m_nChoice = 0;
    int m_nPair = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    void DoDataExchange(bool bSave);
};
