#pragma once
// The output-channel page: equaliser, crossover and speaker positions of the current output. The
// page keeps no parameter of its own: every control mirrors the current channel of the model, and
// every edit goes into the model and is repeated on the channels linked with it. The page is made
// of parts, each a class of its own that reaches the page only through COutputPageHost: the band
// columns, the crossover panel, the car plan and the keyboard walk. It keeps the graph, the
// delay-unit panel, the hidden delay and limiter fields and the link-group editor's result, and
// hands each control's messages to the part that owns it. What it needs of the view behind it, it
// asks through COutputHost.

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "pages/output/CFStatic.h"
#include "pages/output/CarPlan.h"
#include "pages/output/Changnal_Line.h"
#include "pages/output/CrossoverPanel.h"
#include "pages/output/DelayDlg.h"
#include "pages/output/OutBandColumns.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/OutputPageHost.h"
#include "pages/output/OutputWalk.h"
#include "pages/output/PhaseSettingDlg.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>

class CKTV_Data;
class CKTV_OutData;
class COutputHost;

class COutputDlg : public CDialog, private COutputPageHost
{
public:
    static constexpr UINT IDD = 136;
    static constexpr int BandCount = COutBandColumns::BandCount;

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
    static constexpr int RoleCount = CCarPlan::RoleCount;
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

    // The owners: the view, through the host it gives the page, and the model the page edits.
    COutputHost* m_pHost = nullptr;
    CKTV_Data* m_pData = nullptr;
    void SetData(CKTV_Data* pData);

    // Showing the page.
    virtual void Show(int nCmdShow);

    // Reloading from the model; FALSE when a field refused a value the model holds.
    BOOL RefreshChannel() override;
    BOOL RefreshPage();
    void RefreshEqBands();
    void RefreshCrossover();
    void SelectChannel(int nChannel) override;
    void FocusFirstBandEdit();

    // The on/mute and polarity flags of a channel, stored through the model when they differ.
    void SetChannelOn(int nChannel, int bOn);
    void SetChannelPolarity(int nChannel, int bPolarity);

    // Speaker-position buttons and left/right pair state.
    void HideRoleButton(int nRole);
    void ShowRoleButton(int nRole, BOOL bSelected, int nChannel);
    void RedrawRoleButtons(int nRole, int nState);
    void RefreshRoleButtons();
    void ReadPairOnState(int nDirection);
    void CheckRoleView();

    // The language of the page's texts and pictures.
    void ApplyLanguage();

    // The value type of the page's delay fields (0 ms, 1 cm, 2 inch).
    void SetDelayUnit(int nValueType);
    int GetDelayUnit() const;

    // The parts of the page.
    COutBandColumns& Bands();
    CCrossoverPanel& Crossover();
    CCarPlan& CarPlan();

    // The graph, the toggles of the other outputs' curves on it, and the delay-unit panel.
    CFStatic m_graph;
    CChangnal_Line m_dlgChannelLine;
    CDelayDlg m_dlgDelay;

    // The on/mute state ReadPairOnState read last.
    int m_nPairOn = 0;

    // The channel shown, as the last reload or edit found it, and the graph SetData bound.
    CKTV_OutData* m_pCurOut = nullptr;
    CFStatic* m_pGraph = nullptr;

    // The hidden delay fields (0 ms, 1 cm, 2 inch).
    void OnDelayField(int nUnit);
    std::array<CNumEdit, 3> m_editDelay;
    std::array<CNumSpin, 3> m_spinDelay;
    int m_nDelay = 0;

    // Operations no command of the running program reaches: the link-group editor's result, the
    // phase dialog and the hidden limiter fields.
    void OnLinkGroupEdited(int nChannel);
    void RunLinkEditor(int nChannel, int nMode);
    void ShowPhaseDialog();
    void OnPhaseCommand();
    void OnPhaseFreqCommand();
    void OnLimiterField(CNumEdit& edit, CNumSpin& spin, std::int16_t (CKTV_OutData::*get)() const,
                        void (CKTV_OutData::*set)(std::int16_t));
    CNumEdit m_editPhase, m_editPhaseFreq;
    CNumSpin m_spinPhase, m_spinPhaseFreq;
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
    // What the parts ask of the page.
    CWnd& PageWindow() override;
    CKTV_OutData* CurrentChannel() override;
    CKTV_Data* Data() override;
    CFStatic& Graph() override;
    CDelayDlg& DelayPanel() override;
    void RefusedValue() override;
    BOOL AskQuestion(const char* chinese, const char* english) override;
    void SendChannelBlock(int nChannel) override;
    void SendChannelBlockLocked(int nChannel) override;
    void ResetOutputEqFreqs() override;
    void SelectStrip(int nChannel, BOOL bSelected) override;
    void FocusGainField() override;
    void MarkChannelEdited() override;

    // Set-up and reload of the hidden fields; the page paints its own background.
    void CreateHiddenControls();
    void InitHiddenControls();
    void LoadHiddenFields();
    void PreSubclassWindow() override;

    // The link-group editor's result: masks into groups, the group held silent while copied.
    static void TakeLinkMasks(const std::array<COutRoute_Dlg, 12>& strips);
    static int GroupMask(int nChannel);
    void HoldLinkedOutputs(int nMask, BOOL bHold);
    void CopyToGroupMates(int nChannel);

    int m_nDelayUnit = 0;

    // The parts, each owning its controls (children of this page) and their messages.
    COutBandColumns m_bandColumns;
    CCrossoverPanel m_crossover;
    CCarPlan m_carPlan;
    COutputWalk m_walk;
};
