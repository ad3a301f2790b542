#pragma once
// The phase dialog of one output channel: a phase of 0 to 360 degrees in 2-degree steps, set by a
// field and a slider, and a polarity button with its indicator. The phase code (20..200) lives in
// the channel's limiter-attack value; both edits reach the device through the model's pending
// flags. Enter and Escape only commit the field; the close box closes the dialog. A fresh read of
// the device while it is open shows the channel's new polarity and code, so that a press of the
// polarity button toggles what the picture shows.

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/DeviceValuesView.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "platform/ui/Dialog.h"

#include <string>

class CKTV_OutData;

class CPhaseSettingDlg : public CDialog, public CDeviceValuesView
{
public:
    static constexpr UINT IDD = 1137;
    static constexpr UINT IDC_INDICATOR = 2853;
    static constexpr UINT IDC_PHASE_EDIT = 2806;
    static constexpr UINT IDC_PHASE_SPIN = 2848;
    static constexpr UINT IDC_PHASE_SLIDER = 2850;
    static constexpr UINT IDC_POLARITY = 2819;

    // The phase codes: 20 reads 0 degrees, 200 reads 360.
    static constexpr int MinCode = 20;
    static constexpr int MaxCode = 200;

    explicit CPhaseSettingDlg(CWnd* pParent = nullptr);

    // The controls of the template.
    CBitmapSlider m_sliderIndicator;
    CNumEdit m_editPhase;
    CNumSpin m_spinPhase;
    CBitmapSlider m_sliderPhase;
    CBitButton m_btnPolarity;

    // Set by the opener: the channel, its model object and the text after "CHn" in the title.
    int m_nChannel = 0;
    CKTV_OutData* m_pOutData = nullptr;
    std::string m_strName;

    // The channel's polarity and phase code as the model holds them.
    void ShowDeviceValues() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    // The edits: polarity, and a phase code from the field or the slider.
    void OnPolarity();
    void OnPhaseCode(int nCode);
    // Shows a polarity on the button and the indicator, in the current language.
    void ShowPolarity(int nInverted);
    void ShowCode(int nCode);
};
