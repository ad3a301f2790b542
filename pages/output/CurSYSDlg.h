#pragma once
// The System dialog: the limiters of outputs 1 to 8 (threshold, attack, release) with a live
// limiter curve each, four compressor fields per output, and the device's noise gate. Every edit
// goes straight into the model, whose pending flags carry it to the device; the dialog sends
// nothing and asks nothing of the view. Enter and Escape only commit the field being typed in.
//
// The compressor columns reach nothing: the device keeps no compressor, so their values live in
// the fields alone, held at or below the channel's limiter threshold.

#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/COM_EXT_LIMStatic.h"
#include "controls/DeviceValuesView.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

#include <array>

class CKTV_Data;

class CCurSYSDlg : public CDialog, public CDeviceValuesView
{
public:
    static constexpr UINT IDD = 108;
    static constexpr int ChannelCount = 8;

    // Control ids; n (0..7) is added for the channel.
    enum ControlId : UINT
    {
        IDC_NOISE_GATE = 2059,
        IDC_NOISE_GATE_SPIN = 2060,
        IDC_SOURCE_LABEL = 2061,
        IDC_NOISE_GATE_LABEL = 2062,
        IDC_SOURCE_LIST = 2063,
        IDC_CURVE = 2513,
        IDC_LIM_THRESHOLD = 5620,
        IDC_LIM_ATTACK = 5630,
        IDC_LIM_THRESHOLD_SPIN = 5650,
        IDC_LIM_ATTACK_SPIN = 5660,
        IDC_LIM_RELEASE = 5700,
        IDC_LIM_RELEASE_SPIN = 5710,
        IDC_COMP_THRESHOLD = 9500,
        IDC_COMP_RATIO = 9510,
        IDC_COMP_ATTACK = 9520,
        IDC_COMP_RELEASE = 9530,
        IDC_COMP_THRESHOLD_SPIN = 9540,
        IDC_COMP_RATIO_SPIN = 9550,
        IDC_COMP_ATTACK_SPIN = 9560,
        IDC_COMP_RELEASE_SPIN = 9570,
    };

    // The edit families of one channel, in the order of the control-id table.
    enum Family
    {
        LimThreshold,
        LimAttack,
        LimRelease,
        CompThreshold,
        CompRatio,
        CompAttack,
        CompRelease,
        FamilyCount
    };

    // One field with its spin.
    struct NumPair
    {
        CNumEdit m_edit;
        CNumSpin m_spin;
    };
    // The controls of one output.
    struct ChannelControls
    {
        std::array<NumPair, FamilyCount> m_fields;
        COM_EXT_LIMStatic m_curve;
    };

    explicit CCurSYSDlg(CWnd* pParent = nullptr);

    // The model, set by the opener before the dialog runs.
    CKTV_Data* m_pData = nullptr;

    // The controls.
    std::array<ChannelControls, ChannelCount> m_channels;
    NumPair m_noiseGate;
    // The source list: its choice reaches nothing (the device takes its source elsewhere).
    CComboBox m_listSource;
    CFontStatic m_labelSource;
    CFontStatic m_labelNoiseGate;
    // Row labels: Level, Ratio, At.Time, Re.Time for each row of channel groups.
    std::array<std::array<CFontStatic, 4>, 2> m_rowLabels;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The limiters and the noise gate as the model holds them; the compressor fields keep theirs.
    void ShowDeviceValues() override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    // Set-up of the fields and the curves, then the values of the model.
    void InitFields();
    void LoadValues();

    // The edits of one family of channel n.
    void OnLimitThreshold(int n);
    void OnLimitAttack(int n);
    void OnLimitRelease(int n);
    void OnCompThreshold(int n);
    void OnCompValue(int n, Family family);
    void OnNoiseGate();

    // The outputs 1..8 other than n in n's link group.
    template <typename Visit>
    void ForLinked(int n, Visit visit);
    NumPair& Field(int n, Family family) { return m_channels[std::size_t(n)].m_fields[std::size_t(family)]; }
    CKTV_OutData* Output(int n) const;
};
