#pragma once
// The input equaliser page: the 31 bands of the music input of the current input source (15 of
// them shown), graphic or parametric, drawn on the response graph, with the choice of the input,
// the layout of the AUX inputs, a second source (the source choice), the one-way/two-way setting
// and the input selector panel. It sits with the output pages because it shows its input on their
// response graph. The model has four music inputs while the input runs 0..6: for an input without
// a music input the equaliser shows nothing and edits nothing.

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/XPButton.h"
#include "pages/SourcePeer.h"
#include "pages/output/CFStatic.h"
#include "pages/output/InMode_Dlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"

#include <array>

class CFilter;
class CInputPageHost;
class CKTV_Data;
class CMusic_InData;

class CInPutDlg : public CDialog, public CSourcePeer
{
public:
    static constexpr UINT IDD = 382;
    static constexpr int BandCount = 31;
    static constexpr int ShownBands = 15;
    static constexpr int Inputs = 6;

    enum ControlId : UINT
    {
        IDC_LABEL = 3500,
        IDC_FREQ = 3550,
        IDC_Q = 3600,
        IDC_GAIN = 3650,
        IDC_FREQ_SPIN = 3700,
        IDC_Q_SPIN = 3750,
        IDC_GAIN_SPIN = 3800,
        IDC_SLIDER = 3850,
        IDC_GAIN_SCALE = 3881,
        IDC_BYPASS = 3900,
        IDC_EQ_MODE = 3940,
        IDC_ALL_BYPASS = 3950,
        IDC_RESET_ALL = 3951,
        IDC_GRAPH = 3952,
        IDC_INPUT_PICTURE = 3953,
        IDC_AUX_LAYOUT = 3956,
        IDC_INPUT = 3960,
        IDC_SOURCE_CHOICE = 3967,
        IDC_ONE_WAY = 3980,
        IDC_TWO_WAY = 3981,
    };
    // The source-choice menu's first command (174 + choice).
    static constexpr UINT ID_SOURCE_CHOICE = 174;

    // One band's controls and the places the set-up records: the frequency field, the gain field,
    // the slider, and the slider raised to the bandwidth field's top.
    struct Band
    {
        CFontStatic m_label;
        CNumEdit m_editFreq, m_editQ, m_editGain;
        CNumSpin m_spinFreq, m_spinQ, m_spinGain;
        CBitmapSlider m_slider;
        CXPButton m_btnBypass;
        QRect m_rcFreq, m_rcGain, m_rcSlider, m_rcSliderRaised;
    };

    explicit CInPutDlg(CWnd* pParent = nullptr);
    ~CInPutDlg() override;

    // The model and the graph; must run before the first refresh.
    void SetData(CKTV_Data* pData);
    void SetHost(CInputPageHost* pHost) { m_pHost = pHost; }

    // Reloads what depends on the input, the AUX layout and the model; the language's pictures.
    void RefreshInput();
    void RefreshEqBands();
    void ApplyLanguage();
    void UpdateSourceBitmap();
    void UpdateChoiceButton();
    void UpdateEqEnable();

    // CSourcePeer.
    CWnd* PeerWindow() override { return this; }
    void UpdateSourceButton(int nSource, int nMode) override;

    // The controls.
    CFStatic m_graph;
    std::array<Band, BandCount> m_bands;
    CBitButton m_btnEqMode, m_btnAllBypass, m_btnResetAll;
    std::array<CBitButton, 3> m_btnAuxLayout;
    std::array<CBitButton, Inputs> m_btnInputs;
    CBitButton m_btnSourceChoice;
    CBitButton m_btnOneWay, m_btnTwoWay;
    CBitButton m_btnGainScale;
    CBitButton m_picInput;
    CInMode_Dlg m_panel;
    CMenu m_menuSource;

    // State the handlers share.
    CMusic_InData* m_pCurMusic = nullptr;
    CFontStatic* m_pLitLabel = nullptr;
    CNumEdit* m_pMarkedEdit = nullptr;
    int m_nEqMode = 0;
    int m_bAllBypass = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    // Set-up.
    void InitControls();
    void ArrangeInputButtons();
    void ApplyEqModeLook(int nGraphic);

    // Band editing.
    CFilter* BandOf(int i) const;
    void OnBandFreq(int i);
    void OnBandQ(int i);
    void OnBandGain(int i);
    void OnBandSlider(int i);
    void OnBandBypass(int i);
    void OnGraphBandChanged(int nBand);
    void OnAllBypass();
    void OnResetAllEq();
    void OnEqModeButton();
    void EndBandEdit(int i, int nField);
    void HighlightBandLabel(int nBand, BOOL bOn);
    void SelectBandLabel(int nBand);
    void HighlightBandField(int nBand, int nField, BOOL bOn);
    void ShowBandBypass(int bBypassed, int nBand);
    void UpdateAllBypassButton();
    BOOL Ask(const char* chinese, const char* english) const;

    // The keyboard walk.
    void OnEditNavigate(UINT nId);
    void FocusNextField(UINT nId);
    void OnEditEnter(UINT nId);
    void FocusField(UINT nId);

    // Input, layout, source choice and one-way/two-way.
    void ReleaseEqLock();
    void OnInputButton(int k);
    void OnInputModeChosen(int nKind);
    void SetInput(int nInput, BOOL bUncheckOld);
    void SetAuxMode(int nMode);
    void OnSourcePopup();
    void SelectSourceChoice(int n);
    void OnOneWay();
    void OnTwoWay();
    void OnInputSourceChanged(int nFlag, int nSource);
    void CheckInputButtons();
    int WayValue() const;
    void SetWayValue(int nValue);

    CKTV_Data* m_pData = nullptr;
    CInputPageHost* m_pHost = nullptr;
    std::array<QRect, Inputs> m_rcInputs;
};
