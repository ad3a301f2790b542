#pragma once
// The level and delay panel: on one child dialog the master level and switch, the levels of the
// input sources with the choice of the current source, a strip for each of outputs 1 to 8 (level,
// on switch, polarity, speaker role, lamp row), and one delay field for each speaker position of
// a car seen from above, in which each output's delay is shown by its speaker role. The delay unit
// is chosen on the panel; a combine toggle per speaker family makes the family's delays step
// together. Edits go into the model; the master and the source go through the host. The panel
// shares the source choice with the input page (CSourcePeer). Run over the form, it shows what
// the device holds again after a fresh read (CDeviceValuesView).

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/BtnPng.h"
#include "controls/DeviceValuesView.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/SLamp.h"
#include "pages/SourcePeer.h"
#include "platform/ui/Dialog.h"

#include <array>

class CKTV_Data;
class CKTV_OutData;
class CLevelDelayHost;

class CLevel_Delay_Dlg : public CDialog, public CSourcePeer, public CDeviceValuesView
{
public:
    static constexpr UINT IDD = 522;
    static constexpr int SourceColumns = 6;
    static constexpr int MusicInputs = 4;
    static constexpr int Strips = 8;
    static constexpr int DelayFields = 15;
    static constexpr int Icons = 24;
    static constexpr int Toggles = 12;
    static constexpr int NavCount = 30;

    enum ControlId : UINT
    {
        IDC_MASTER = 2568,
        IDC_MASTER_SPIN = 2569,
        IDC_MASTER_SLIDER = 2570,
        IDC_MASTER_SWITCH = 2755,
        IDC_UNIT_MS = 2683,
        IDC_ROLE_PICTURE = 2696,
        IDC_LINKS_PRESENT = 2771,
        IDC_NO_ROLE_PICTURE = 2791,
        IDC_SOURCE_LEVEL = 3000,
        IDC_SOURCE_SPIN = 3010,
        IDC_SPARE_SOURCE_SPIN = 3016,
        IDC_SOURCE_SLIDER = 3020,
        IDC_OUTPUT_LEVEL = 3030,
        IDC_OUTPUT_SPIN = 3040,
        IDC_OUTPUT_SLIDER = 3050,
        IDC_OUTPUT_ON = 3060,
        IDC_OUTPUT_POLARITY = 3070,
        IDC_SOURCE_BUTTON = 4460,
        IDC_LAMPS = 4800,
        IDC_STEP_BUTTON = 5800,
        IDC_DELAY = 6000,
        IDC_DELAY_SPIN = 6020,
        IDC_ICON = 6040,
        IDC_COMBINE = 6800,
    };

    // One source column, with the rectangles the set-up records of its slider, field and button.
    struct SourceColumn
    {
        CNumEdit m_edit;
        CNumSpin m_spin;
        CBitmapSlider m_slider;
        CBitButton m_button;
        QRect m_rcSlider, m_rcField, m_rcButton;
    };
    // One output strip.
    struct OutputStrip
    {
        CNumEdit m_edit;
        CNumSpin m_spin;
        CBitmapSlider m_slider;
        CBitButton m_btnOn;
        CBitButton m_btnPolarity;
        CBitButton m_picRole;
        CBitButton m_picNoRole;
        CSLamp m_lamps;
    };
    struct DelayField
    {
        CNumEdit m_edit;
        CNumSpin m_spin;
    };
    // The delay field, spin and icon an output's role binds it to (all null without a role).
    struct ChannelDelayControls
    {
        CNumEdit* m_pField = nullptr;
        CNumSpin* m_pSpin = nullptr;
        CBtnPng* m_pIcon = nullptr;
    };

    explicit CLevel_Delay_Dlg(CWnd* pParent = nullptr);
    ~CLevel_Delay_Dlg() override;

    // Set by the creator before the window is created.
    CLevelDelayHost* m_pHost = nullptr;
    CKTV_Data* m_pData = nullptr;

    // Filling from the model (after creation, after model changes and after a fresh read of the
    // device), and the language's skins.
    void ShowDeviceValues() override;
    void ApplyLanguage();
    void SetDelayUnit(int nUnit);
    void ResetLamps();
    void SetLampStates(const int states[12]);

    // The source columns laid out, skinned and checked as the input page offers them; the on
    // state last handled given to the outputs linked to output i (their icons marked unless
    // quiet); the master field focused unless an edit control has the focus.
    void ShowSourcePanel();
    void CopyMuteToLinked(int i, BOOL bQuiet);
    void FocusMasterIfNoEdit();

    // CSourcePeer: the window the input page posts to, and the source buttons shown checked.
    CWnd* PeerWindow() override { return this; }
    void UpdateSourceButton(int nSource, int nMode) override;

    // The controls.
    CNumEdit m_editMaster;
    CNumSpin m_spinMaster;
    CBitmapSlider m_sliderMaster;
    CBitButton m_btnMaster;
    std::array<SourceColumn, SourceColumns> m_sources;
    // A seventh source spin, hidden and without a field.
    CNumSpin m_spinSpareSource;
    std::array<OutputStrip, Strips> m_strips;
    std::array<DelayField, DelayFields> m_delays;
    std::array<CBtnPng, Icons> m_icons;
    std::array<CBtnPng, Toggles> m_toggles;
    std::array<CBitButton, 3> m_unitButtons;
    CBitButton m_picLinks;

    // The output whose icon is marked (-1 none), the bindings and the keyboard order.
    int GetSelectedChannel() const { return m_nSelected; }
    const ChannelDelayControls& Bound(int nChannel) const { return m_bound[std::size_t(nChannel)]; }
    static const std::array<UINT, NavCount>& NavigationOrder();

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    // Set-up and the model's values.
    void InitControls();
    void BindDelayField(int nChannel, int nRole);
    void ShowCombineButtons();
    void SetFamilyFieldsReadOnly(const int members[12], BOOL bReadOnly);
    void ShowSourceColumns();
    void ShowChannelStrips();
    void ApplyLayout();
    void SkinSourceButtons();
    void CheckSourceButtons();

    // Master and sources.
    void OnMasterLevel();
    void ApplyMasterLevel(int nCode);
    void OnMasterMute();
    void OnMasterSlider(BOOL bReleased);
    void OnSourceLevel(int k);
    void OnSourceSlider(int k, BOOL bReleased);
    void OnSourceButton(int s);
    void ClearSourceFlag();
    void OnSourceChanged(int nFlag, int nSource);
    void OnSourceRefresh(int nSource);

    // Output strips.
    void OnOutputLevel(int i);
    void OnOutputSlider(int i, BOOL bReleased);
    void ApplyOutputLevel(int i, int nCode);
    void RefreshLinkedLevels(int i);
    void OnMuteButton(int i);
    void OnPhaseButton(int i);

    // Delays, units and combined families.
    void OnDelayField(int f);
    void OnNumSpinDelta(UINT nSpinId, int nStep);
    void StepLinkedDelay(int d, int nStep);
    void OnUnitButton(int nUnit);
    void OnCombineButton(int nFamily);
    CBtnPng* ShownToggle(int nFamily);

    // Selection and the keyboard.
    void SelectChannel(int nChannel);
    void SelectChannelIfNew(int nChannel);
    void MarkIcon(int nChannel, BOOL bMark);
    void OnIconButton(int nIcon);
    void OnCtrlMouseMove(UINT nId);
    void OnEditNavigate(UINT nId, int nKey);
    void FocusNext(UINT nId);
    void FocusPrevious(UINT nId);
    void FocusControl(int nPosition);
    void OnFieldFocused(UINT nId);

    CKTV_OutData* Output(int i) const;

    int m_nSelected = -1;
    // The on state an output's switch was last given (1 sounding).
    int m_nLastOn = 1;
    std::array<ChannelDelayControls, 12> m_bound{};
};
