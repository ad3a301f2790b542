#pragma once
// The output-channel page: equaliser, crossover and speaker positions of the current output.

#include "platform/ui/Dialog.h"

class CKTV_Data;
class CTRN470View;

class COutputDlg : public CDialog
{
public:
    static constexpr UINT IDD = 136;

    COutputDlg();

    // The owners: the view that called, and the model the page edits.
    CTRN470View* m_pView = nullptr;
    CKTV_Data* m_pData = nullptr;
    void SetData(CKTV_Data* pData);

    // Showing the page.
    virtual void Show(int nCmdShow);

    // Reloading from the model; FALSE when the model holds a value the page refuses.
    BOOL RefreshChannel();
    BOOL RefreshPage();
    void RefreshEqBands();
    void RefreshCrossover();
    void FocusFirstBandEdit();

    // The on/mute and polarity flags of a channel, stored through the model when they differ.
    void SetChannelOn(int nChannel, int bOn);
    void SetChannelPolarity(int nChannel, int bPolarity);

    // Speaker-position buttons and left/right pair state.
    void HideRoleButton(int nRole);
    void ShowRoleButton(int nRole, BOOL bSelected, int nChannel);
    void RedrawRoleButtons(int nRole, int nState);
    void ReadPairOnState(int nDirection);
    void CheckRoleView();

    // The language of the page's texts and pictures.
    void ApplyLanguage();

    // The value type of the page's delay fields (0 ms, 1 cm, 2 inch).
    void SetDelayUnit(int nValueType);
    int GetDelayUnit() const;

private:
    int m_nDelayUnit = 0;
protected:
    // A piece of the main form never ends: Enter and Escape mean nothing to it.
    void OnOK() override;
    void OnCancel() override;
};
