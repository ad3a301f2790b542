#pragma once
// The input-mix panel: the twelve per-output mix strips, sixteen sources by twelve outputs. A
// skinned window of its own without caption or border, the size of its skin, closed by the cross
// at its top right.

#include "controls/BitButton.h"
#include "platform/ui/Dialog.h"

class CKTV_Data;

class CMixInPutCom : public CDialog
{
public:
    static constexpr UINT IDD = 965;

    CMixInPutCom();

    // The model, set by the view before each opening.
    CKTV_Data* m_pData = nullptr;

    // The close cross: control 1, the dialog's OK.
    CBitButton m_CloseButton;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
};
