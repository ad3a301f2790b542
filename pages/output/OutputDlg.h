#pragma once
// The output-channel page: equaliser, crossover and speaker positions of the current output. The
// page keeps no parameter of its own: every control mirrors the current channel of the model, and
// every edit goes into the model and is repeated on the channels linked with it.

#include "controls/BitmapSlider.h"
#include "controls/BtnPng.h"
#include "controls/ComBoxBtn.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/XPButton.h"
#include "pages/output/CFStatic.h"
#include "pages/output/DelayDlg.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/PhaseSettingDlg.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>

class CFilter;
class CKTV_Data;
class CKTV_OutData;
class CTRN470View;

class COutputDlg : public CDialog
{
public:
    static constexpr UINT IDD = 136;
    static constexpr int BandCount = 31;

    // Control ids: band i's controls are the family's first id + i.
    static constexpr UINT IDC_GRAPH = 4000;
    static constexpr UINT IDC_BAND_FREQ = 5200, IDC_BAND_FREQ_SPIN = 5240;
    static constexpr UINT IDC_BAND_Q = 4500, IDC_BAND_Q_SPIN = 4540;
    static constexpr UINT IDC_BAND_GAIN = 5000, IDC_BAND_GAIN_SPIN = 5040;
    static constexpr UINT IDC_BAND_SLIDER = 5100, IDC_BAND_LABEL = 5280, IDC_BAND_BYPASS = 5320;
    static constexpr UINT IDC_ALL_BYPASS = 1976, IDC_EQ_MODE = 5686, IDC_EQ_RESET = 5687;
    static constexpr UINT IDC_HPF_FREQ = 1004, IDC_LPF_FREQ = 1005;
    static constexpr UINT IDC_HPF_SPIN = 1351, IDC_LPF_SPIN = 1352;
    static constexpr UINT IDC_HPF_SLIDER = 2939, IDC_LPF_SLIDER = 2940;
    static constexpr UINT IDC_HPF_ALIGN = 1010, IDC_LPF_ALIGN = 1011;
    static constexpr UINT IDC_HPF_SLOPE = 1012, IDC_LPF_SLOPE = 1013;
    static constexpr UINT IDL_HPF_ALIGN = 1014, IDL_HPF_SLOPE = 1015, IDL_LPF_ALIGN = 1016, IDL_LPF_SLOPE = 1017;
    // The car plan's speaker-position buttons, one per speaker role 1..24.
    static constexpr UINT IDC_ROLE_FIRST = 4600;
    static constexpr int RoleCount = 24;
    // Where the keyboard walk starts from: just before the first field of each mode.
    static constexpr int WalkStartGraphic = 4999, WalkStartParametric = 5199;
    // Hidden controls: delay fields and spins (ms, cm, inch), phase and phase-frequency fields,
    // third-octave crossover choosers.
    static constexpr UINT IDC_DELAY_MS = 4010, IDC_DELAY_CM = 4011, IDC_DELAY_INCH = 4012;
    static constexpr UINT IDC_DELAY_MS_SPIN = 4013, IDC_DELAY_CM_SPIN = 4014, IDC_DELAY_INCH_SPIN = 4015;
    static constexpr UINT IDC_PHASE = 2806, IDC_PHASE_SPIN = 2848;
    static constexpr UINT IDC_PHASE_FREQ = 2807, IDC_PHASE_FREQ_SPIN = 2849;
    static constexpr UINT IDC_THIRD_HPF = 4703, IDC_THIRD_LPF = 4704;
    static constexpr UINT IDL_THIRD_HPF = 1100, IDL_THIRD_LPF = 1101;

    COutputDlg();
    ~COutputDlg() override;

    // The owners: the view that called, and the model the page edits.
    CTRN470View* m_pView = nullptr;
    CKTV_Data* m_pData = nullptr;
    void SetData(CKTV_Data* pData);

    // Showing the page.
    virtual void Show(int nCmdShow);

    // Reloading from the model; FALSE when a field refused a value the model holds.
    BOOL RefreshChannel();
    BOOL RefreshPage();
    void RefreshEqBands();
    void RefreshCrossover();
    void SelectChannel(int nChannel);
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

    // The car plan kept in step with the channels' roles, and a role button's click.
    void RefreshRoleButtons();
    void FillHpfSlopeList();
    void OnRoleButton(UINT nID);
    CBtnPng* RoleButton(int nRole);
    static UINT RoleButtonId(int nRole);

    // The keyboard walk between the page's fields (arrow keys, Tab and Enter).
    void OnEditNavigate(int nID, int nKey);
    void OnEditEnter(int nID);
    void NavigateLeft(int nID);
    void NavigateRight(int nID);

    // The language of the page's texts and pictures.
    void ApplyLanguage();

    // The value type of the page's delay fields (0 ms, 1 cm, 2 inch).
    void SetDelayUnit(int nValueType);
    int GetDelayUnit() const;

    // Display helpers the editing roads share.
    void ShowBandBypass(BOOL bBypassed, int nBand);
    void UpdateBandThumbs();
    void ApplyEqModeLook(int nMode);
    void HighlightBandLabel(int nBand, BOOL bOn);
    void SelectBandLabel(int nBand);
    void HighlightBandField(int nBand, int nField, BOOL bOn);

    // One band's column of controls.
    struct BandColumn
    {
        CFontStatic m_label;
        CNumEdit m_editFreq;
        CNumSpin m_spinFreq;
        CNumEdit m_editQ;
        CNumSpin m_spinQ;
        CNumEdit m_editGain;
        CNumSpin m_spinGain;
        CBitmapSlider m_slider;
        CXPButton m_btnBypass;
    };
    std::array<BandColumn, BandCount> m_bands;

    // The graph, the crossover controls, the band-wide buttons and the delay-unit panel.
    CFStatic m_graph;
    CNumEdit m_editHpf, m_editLpf;
    CNumSpin m_spinHpf, m_spinLpf;
    CBitmapSlider m_sliderHpf, m_sliderLpf;
    CComBoxBtn m_btnHpfAlign, m_btnHpfSlope, m_btnLpfAlign, m_btnLpfSlope;
    CXPButton m_btnAllBypass, m_btnEqMode, m_btnEqReset;
    CDelayDlg m_dlgDelay;

    // The speaker-position buttons 4600..4623, by id.
    std::array<CBtnPng, RoleCount> m_btnRoles;

    // The on/mute state ReadPairOnState read last.
    int m_nPairOn = 0;

    // The page's working values of the band or crossover being shown or edited.
    CKTV_OutData* m_pCurOut = nullptr;
    CFilter* m_pBand = nullptr;
    CFilter* m_pHpf = nullptr;
    CFilter* m_pLpf = nullptr;
    CFStatic* m_pGraph = nullptr;
    int m_nFreq = 0, m_nQ = 0, m_nGain = 0;
    int m_bBypass = 0, m_bAllBypass = 0;
    int m_nEqMode = 0;
    int m_nHpfFreq = 0, m_nLpfFreq = 0;
    int m_nHpfAlign = 0, m_nHpfSlope = 0, m_nLpfAlign = 0, m_nLpfSlope = 0;

    // The marks of the band being edited.
    CFontStatic* m_pLitLabel = nullptr;
    CNumEdit* m_pMarkedEdit = nullptr;
    CBitmapSlider* m_pMarkedSlider = nullptr;

    // Crossover editing: the lists, the frequency fields and sliders, the graph's handles.
    void OnDropListSelect(int nListId);
    void OnHpfAlignChosen();
    void OnLpfAlignChosen();
    void OnHpfSlopeChosen();
    void OnLpfSlopeChosen();
    void OnHpfFreq();
    void OnLpfFreq();
    void OnAlignChosen(BOOL bHigh);
    void OnSlopeChosen(BOOL bHigh);
    void OnCrossoverFreq(BOOL bHigh);
    CFilter* CrossoverFilter(BOOL bHigh);
    LRESULT OnCrossoverSlider(int nSliderId);
    void OnGraphCrossoverChanged(int nBand);

    // Equaliser mode and reset, and the hidden delay fields (0 ms, 1 cm, 2 inch).
    void OnEqModeButton();
    void OnResetAllEq();
    void OnDelayField(int nUnit);
    std::array<CNumEdit, 3> m_editDelay;
    std::array<CNumSpin, 3> m_spinDelay;
    int m_nDelay = 0;

    // Operations no command of the running program reaches: the link-group editor's result, the
    // phase dialog, the hidden limiter fields and the third-octave crossover choosers.
    void OnLinkGroupEdited(int nChannel);
    void RunLinkEditor(int nChannel, int nMode);
    void ShowPhaseDialog();
    void OnPhaseCommand();
    void OnPhaseFreqCommand();
    void OnLimiterField(CNumEdit& edit, CNumSpin& spin, std::int16_t (CKTV_OutData::*get)() const,
                        void (CKTV_OutData::*set)(std::int16_t));
    void OnThirdOctaveHpf();
    void OnThirdOctaveLpf();
    CNumEdit m_editPhase, m_editPhaseFreq;
    CNumSpin m_spinPhase, m_spinPhaseFreq;
    CComBoxBtn m_btnThirdHpf, m_btnThirdLpf;
    CPhaseSettingDlg m_dlgPhase;
    // The link masks the link-group editor fills, one strip object per channel, never a window.
    std::array<COutRoute_Dlg, 12> m_linkStrips;
    int m_nHeldOn[12] = {};

    // Messages the page takes and ignores or answers itself.
    BOOL OnEraseBkgnd();
    void OnDestroy();
    void OnCtrlMouseMove();
    void OnOptionSelected();

protected:
    // A piece of the main form never ends: Enter and Escape mean nothing to it.
    void OnOK() override;
    void OnCancel() override;
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    // Set-up of the control families.
    void InitBand(int i);
    void InitCrossover();
    void FillDropLists();
    void FillAlignList(CComBoxBtn& button);
    void FillSlopeList(CComBoxBtn& button);

    // Reloading pieces.
    BOOL RefreshBands();
    BOOL LoadBand(int i);
    BOOL LoadCrossover();
    void RefusedValue();
    static void SelectClamped(CComBoxBtn& button, int nIndex);

    // Band editing roads.
    void OnBandFreq(int i);
    void OnBandQ(int i);
    void OnBandGain(int i);
    void OnBandSlider(int i, BOOL bReleased);
    void OnBandBypass(int i);
    void OnGraphBandChanged(int nBand);
    void ToggleAllBypass();
    BOOL AskAllBypass(int bBypass);
    BOOL ReloadBandGains();
    void CopyAllBypassToLinked();
    void ClearBandMarks();
    void MarkBand(int i, int nField);
    void UpdateAllBypassButton();
    CKTV_OutData* CurrentChannel();

    // The car plan's set-up, the crossover reload and the walk's steps.
    void CreateRoleButtons();
    void InitRoleButtons();
    void LightCurrentRoleButton();
    void UncheckGroupRoleButtons(int nChannel);
    void SelectGroupStrips(int nChannel, BOOL bSelected);
    void ShowCrossover();
    void UpdateRoleTips();
    void EnableAlignList(int nSlope, CComBoxBtn& button);
    void FocusField(UINT nID);
    void MovePointerOffGraph();

    // The same band of every channel linked with the current one.
    template <typename Edit>
    void ForLinkedBands(int i, Edit edit);

    int m_nDelayUnit = 0;

    // Set-up and reload of the hidden controls; the page paints its own background.
    void CreateHiddenControls();
    void InitHiddenControls();
    void LoadHiddenFields();
    void PreSubclassWindow() override;

    // A crossover or mode edit repeated on every channel linked with the current one.
    template <typename Edit>
    void ForLinkedChannels(Edit edit);
    void CopyHpfAlignToLinked();
    void CopyLpfAlignToLinked();
    void CopyHpfSlopeToLinked();
    void CopyLpfSlopeToLinked();
    void CopyHpfFreqToLinked();
    void CopyLpfFreqToLinked();

    // Steps the crossover, mode and reset edits share.
    void MarkChannelEdited();
    BOOL AskQuestion(const char* chinese, const char* english);
    void ResetEqBands();

    // The link-group editor's result: masks into groups, the group held silent while copied.
    static void TakeLinkMasks(const std::array<COutRoute_Dlg, 12>& strips);
    static int GroupMask(int nChannel);
    void HoldLinkedOutputs(int nMask, BOOL bHold);
    void CopyToGroupMates(int nChannel);
};
