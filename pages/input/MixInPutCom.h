#pragma once
// The input-mix panel: the twelve per-output mix strips, sixteen sources by twelve outputs.

#include "platform/ui/Dialog.h"

class CKTV_Data;

class CMixInPutCom : public CDialog
{
public:
    static constexpr UINT IDD = 965;

    CMixInPutCom();

    // The model, set by the view before each opening.
    CKTV_Data* m_pData = nullptr;

protected:
    void OnPaint() override;
};
