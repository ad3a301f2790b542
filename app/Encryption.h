#pragma once
// The lock cover: a picture laid over the output page while the device's output data are locked.

#include "platform/ui/Dialog.h"

class CEncryption : public CDialog
{
public:
    static constexpr UINT IDD = 1134;

    explicit CEncryption(CWnd* pParentWnd = nullptr);

protected:
    // A piece of the main form never ends: Enter and Escape mean nothing to it.
    void OnOK() override;
    void OnCancel() override;
    BOOL OnInitDialog() override;
    void OnPaint() override;

private:
    // The cover pictures, Chinese and English.
    UINT m_nBmpChinese = 0;
    UINT m_nBmpEnglish = 0;
};
