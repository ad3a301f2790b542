#pragma once
// The machine-preset bar: six buttons that recall presets from the device or store them into it.

#include "platform/ui/Dialog.h"

class CTRN470View;

class CLoadSaveDlg : public CDialog
{
public:
    static constexpr UINT IDD = 1221;

    explicit CLoadSaveDlg(CWnd* pParentWnd = nullptr);

    // The owning view, set by the view when it creates the bar.
    CTRN470View* m_pView = nullptr;

    // What a button does: 1 recall from the device, 0 store into it.
    void SetMode(int nMode);
    int GetMode() const;

protected:
    // A piece of the main form never ends: Enter and Escape mean nothing to it.
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;

private:
    int m_nMode = 1;
    UINT m_nBackBitmap;
};
