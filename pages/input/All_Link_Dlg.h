#pragma once
// The L/R link question: before the left/right pairs are linked, the user chooses whether each
// pair's settings are copied from the left channel to the right one or the other way round.
// The caller reads the modal result and m_nDirection.

#include "controls/ButtonRadio.h"
#include "controls/TransparentStatic.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"

class CAll_Link_Dlg : public CDialog
{
public:
    static constexpr UINT IDD = 369;
    static constexpr UINT IDC_PROMPT = 2754;
    static constexpr UINT IDC_LEFT_TO_RIGHT = 2251;
    static constexpr UINT IDC_RIGHT_TO_LEFT = 2252;

    // The copy directions, as the radio index of the group.
    static constexpr int LeftToRight = 0;
    static constexpr int RightToLeft = 1;

    explicit CAll_Link_Dlg(CWnd* pParent = nullptr);

    // The controls of the template.
    CButton m_btnOk;
    CButton m_btnCancel;
    CTransparentStatic m_stPrompt;
    CButtonRadio m_rdLeftToRight;
    CButtonRadio m_rdRightToLeft;

    // The chosen direction, kept up to date by every radio click.
    int m_nDirection = LeftToRight;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    // The radio group's data exchange: into the radios, or back into m_nDirection.
    void DoDataExchange(bool bSave);
    void SetChineseTexts();
};
