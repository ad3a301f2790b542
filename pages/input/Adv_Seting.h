#pragma once
// The advanced settings dialog: the device's network address with Apply and Load Default (the Wi-Fi
// module's factory reset), the limiter of outputs 1 to 8 with its curve, chosen in a channel list
// that shows each channel's speaker role and link marks, the level value and four further
// device-wide values, the input-source chooser and the auxiliary-display switch. Limiter edits act
// on the model at once; the device-wide values are marked for the write loop; the address changes
// only on Apply. AdvSetingPtr points at the dialog while its window is open, and at nothing
// otherwise.

#include "controls/BitButton.h"
#include "controls/COM_EXT_LIMStatic.h"
#include "controls/FontStatic.h"
#include "controls/ListCtrlCl.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "pages/input/Adv_ComBox.h"
#include "pages/input/PortEdit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menu.h"

#include <string>

class CAdvSetingHost;
class CKTV_Data;
class CKTV_OutData;

class CAdv_Seting : public CDialog
{
public:
    static constexpr UINT IDD = 675;
    enum ControlId : UINT
    {
        IDC_ADDRESS = 2739,
        IDC_PORT = 2741,
        IDC_APPLY = 2743,
        IDC_LOAD_DEFAULT = 2790,
        IDC_LEVEL = 2765,
        IDC_LEVEL_SPIN = 2060,
        IDC_CHANNEL_LIST = 2757,
        IDC_LIMITER_CURVE = 2764,
        IDC_THRESHOLD = 2758,
        IDC_THRESHOLD_SPIN = 2761,
        IDC_THRESHOLD_VPP = 2778,
        IDC_THRESHOLD_VPP_SPIN = 2780,
        IDC_ATTACK = 2759,
        IDC_ATTACK_SPIN = 2762,
        IDC_RELEASE = 2760,
        IDC_RELEASE_SPIN = 2763,
        IDC_SOURCE_BOX = 2796,
        IDC_SOURCE_BUTTON = 2729,
        IDC_AUX_DISPLAY = 2797,
        IDC_MODE_6 = 2731,
        IDC_MODE_6_SPIN = 2732,
        IDC_MODE_7 = 2791,
        IDC_MODE_7_SPIN = 2793,
        IDC_MODE_1 = 2792,
        IDC_MODE_1_SPIN = 2794,
        IDC_SYSTEM_2 = 2734,
        IDC_SYSTEM_2_SPIN = 2735,
        IDC_DESCRIPTION = 2805,
    };
    // The source menu's entries: 174 + k for source k (6 off).
    static constexpr UINT ID_SOURCE_FIRST = 174;
    static constexpr int Channels = 8;
    static constexpr int FieldCount = 10;

    explicit CAdv_Seting(CWnd* pParent = nullptr);
    ~CAdv_Seting() override;

    // Set by the opener before the run: the view's senders and the model.
    CAdvSetingHost* m_pView = nullptr;
    CKTV_Data* m_pModel = nullptr;

    // Running: AdvSetingPtr is cleared when the run ends.
    int DoModal() override;

    // What the view calls through AdvSetingPtr: the values read from the device, the Load Default
    // button around a transfer, and the address after the Wi-Fi module's reset.
    void RefreshFromDevice();
    void EnableApply(BOOL bEnable);
    void ShowNetAddress();

    // Choosing a row of the channel list (below 0: the first, marked anew) and an input source.
    void SelectChannelRow(int nRow);
    void SetInputSource(int k);

    // The controls of the template.
    CEdit m_editAddress;
    CPortEdit m_editPort;
    CBitButton m_btnApply;
    CBitButton m_btnLoadDefault;
    CListCtrlCl m_listChannels;
    COM_EXT_LIMStatic m_limiterCurve;
    CAdv_ComBox m_cbSource;
    CBitButton m_btnSource;
    CBitButton m_btnAuxDisplay;
    CBitButton m_btnQuit;
    CFontStatic m_stDescription;
    // The numeric fields and their spins, in the order of the field table.
    CNumEdit m_edit[FieldCount - 1];
    CNumSpin m_spin[FieldCount - 1];
    CNumEdit* Field(UINT nID);
    CNumSpin* Spin(UINT nID);

    // The values of the selected row and the fields.
    int m_nPort = 10;
    int m_nRow = 0;
    CKTV_OutData* m_pRowChannel = nullptr;
    int m_nThreshold = 0;
    int m_nAttack = 0;
    int m_nRelease = 0;
    int m_nLevelValue = 0;
    std::string m_strEditMark;
    std::string m_strLinkMark;
    std::string m_strDescription;
    CMenu m_menuSource;
    // The keyboard order of the numeric fields.
    UINT m_nFieldOrder[FieldCount] = {IDC_MODE_6, IDC_MODE_7, IDC_MODE_1, IDC_SYSTEM_2, IDC_LEVEL,
                                      IDC_PORT, IDC_ATTACK, IDC_RELEASE, IDC_THRESHOLD, IDC_THRESHOLD_VPP};

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;

private:
    // Opening.
    void SetUpFields();
    void SetUpChannelList();
    void SetUpLimiterCurve();
    void BuildSourceMenu();
    void ApplyLanguage();
    void ShowSourceButton();
    void LoadDeviceValues();
    void UpdateLevelEnable();
    void FillChannelMap();

    // The channel list's marks and the limiter of the selected row.
    void MarkRow(int nRow);
    void ClearRowMarks(int nRow);
    void LoadLimiter();
    void ClearLimiterFocusMarks();

    // What the controls report.
    BOOL OnFieldChanged(UINT nID);
    void OnSourceBox();
    void OnApply();
    void OnPortChanged();
    void OnAddressChanged();
    void OnAuxDisplay();
    void Navigate(UINT nID, UINT nKey);
    void FocusField(UINT nID);

    // A field's shown code, clamped into its spin's range without a question.
    static void ShowCode(CNumSpin& spin, int nCode);
    static BOOL IsIpv4(const std::string& text);
};

// The open advanced settings dialog, or null.
extern CAdv_Seting* AdvSetingPtr;
