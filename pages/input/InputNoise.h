#pragma once
// The device-wide advanced values dialog: the input noise level, in dBu, kept in bytes 3 and 7 of
// system_data and sent as the advanced item. Three more values of ModeBytes (bytes 6, 7 and 1)
// and a source list stand hidden beside it; nothing shows them. A fresh read of the device while
// the dialog is open shows the values read (CDeviceValuesView).

#include "controls/ComBoxBtn.h"
#include "controls/DeviceValuesView.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "platform/ui/Dialog.h"

#include <array>

class CKTV_Data;
class CSystemHost;

class CInputNoise : public CDialog, public CDeviceValuesView
{
public:
    static constexpr UINT IDD = 1189;
    // The controls: the level field and its spin, the hidden fields A, B, C and their spins, the
    // hidden source list and the id of its drop list.
    static constexpr UINT IDC_LEVEL = 3584, IDC_LEVEL_SPIN = 2852;
    static constexpr UINT IDC_FIELD_A = 3581, IDC_SPIN_A = 2855;
    static constexpr UINT IDC_FIELD_B = 3582, IDC_SPIN_B = 2853;
    static constexpr UINT IDC_FIELD_C = 3583, IDC_SPIN_C = 2854;
    static constexpr UINT IDC_SOURCE_LIST = 2819, IDL_SOURCE_LIST = 1311;
    // The values in the order of GetFieldValue: the level, then A, B and C.
    static constexpr int ValueCount = 4;

    CInputNoise();

    // The owners, set by the view before the dialog runs: the view, through the host it gives the
    // dialog for its sends, and the model (which the dialog does not need).
    CSystemHost* m_pView = nullptr;
    CKTV_Data* m_pModel = nullptr;

    // Reloads the four fields from their bytes; GetFieldValue reads value 0..3 back as shown.
    void ShowDeviceValues() override;
    int GetFieldValue(int nValue);

    // The controls, in the order the values are listed above.
    std::array<CNumEdit, ValueCount> m_editValue;
    std::array<CNumSpin, ValueCount> m_spinValue;
    CComBoxBtn m_btnSourceList;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    // A value's field or spin reported; the level goes to the write loop, the others at once.
    void OnLevel();
    void OnHiddenValue(int nValue);
    static BYTE& StoredByte(int nValue);
    int ShownValue(int nValue);
};
