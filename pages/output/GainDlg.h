#pragma once
// The gain strip: the master volume on the main form, a level 0..66 (0 OFF, 1..66 -59..+6 dB) in
// a vertical slider with its field, and the mute toggle. It stores nothing but the mute byte:
// every level change goes to the view as WM_GAIN_CHANGED, and the view stores it. What else it
// needs of the view it asks through CGainHost.

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/ComBoxBtn.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "platform/WinTypes.h"
#include "platform/ui/Dialog.h"

#include <string>

class CGainHost;
class CKTV_Data;

class CGainDlg : public CDialog
{
public:
    static constexpr UINT IDD = 737;
    // The strip's controls.
    static constexpr UINT IDC_GAIN_EDIT = 2812;
    static constexpr UINT IDC_GAIN_SPIN = 2814;
    static constexpr UINT IDC_UNIT_LIST = 2815;
    static constexpr UINT IDC_GAIN_SLIDER = 2816;
    static constexpr UINT IDC_STEP_DOWN = 2817;
    static constexpr UINT IDC_STEP_UP = 2818;
    static constexpr UINT IDC_MUTE = 2819;

    CGainDlg();

    // The owners: the view, through the host it gives the strip, and the model.
    CGainHost* m_pHost = nullptr;
    CKTV_Data* m_pData = nullptr;

    // Pictures: background, drop-list button, slider channel and thumb.
    void SetBackgroundBitmap(UINT nID);
    void SetListBitmaps(UINT nNormal, UINT nActive);
    void SetSliderChannelBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crTransparent, int x, int y);
    void SetSliderThumbBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crTransparent, int x, int y);
    void SetSliderMarkBitmap(UINT nID);
    void SetSliderRange(int nMin, int nMax, BOOL bRedraw);

    // The drop list.
    void AddListItem(const std::string& text);
    void SetListSel(int nIndex);
    int GetListSel() const;
    void ResetList();

    // The value 0..66: loading it posts nothing, so it never echoes back as a change.
    void SetValue(int nValue);
    int GetValue();

    // The mute toggle shows the device's master switch, checked while the outputs are muted: the
    // view sets it from the switch it holds, and a click acts from what it shows.
    void ShowMuted(BOOL bMuted);

    // The language hook; the view swaps the background itself.
    void ApplyLanguage();

    // The controls, for the view's focus walk and the tests.
    CNumEdit m_editGain;
    CNumSpin m_spinGain;
    CBitmapSlider m_sliderGain;
    CBitButton m_btnMute;
    CBitButton m_btnDown;
    CBitButton m_btnUp;
    CComBoxBtn m_listUnit;

protected:
    // A piece of the main form never ends: Enter and Escape mean nothing to it.
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    // What the controls report.
    void OnFieldOrSpin();
    void OnSlider(UINT message, int nId);
    void OnStep(int nDelta);
    void OnMuteToggle();
    void FocusHighPassField();
    void PostGain(int nValue);

    // What the strip was given to show, and the step buttons' working value.
    UINT m_nBackBitmap = 0;
    int m_nCurValue = 0;
};
