#pragma once
// The device-wide advanced values dialog: the input noise level and three values of ModeBytes.

#include "platform/ui/Dialog.h"

class CKTV_Data;
class CTRN470View;

class CInputNoise : public CDialog
{
public:
    static constexpr UINT IDD = 1189;

    CInputNoise();
    ~CInputNoise() override;

    // The owners, set by the view before the dialog runs.
    CTRN470View* m_pView = nullptr;
    CKTV_Data* m_pModel = nullptr;

    // Running: AdvancedDlgPtr points to the dialog while its window exists.
    int DoModal() override;

    // Reloads the four fields from their bytes; GetFieldValue reads field 0..3 back.
    void RefreshValues();
    int GetFieldValue(int nField) const;

protected:
    BOOL OnInitDialog() override;

private:
    // The values the fields show: system_data byte 3, then ModeBytes bytes 6, 7 and 1.
    int m_nFieldValue[4] = {};
};

// The open advanced values dialog, or null.
extern CInputNoise* AdvancedDlgPtr;
