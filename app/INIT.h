#pragma once
// The factory-reset confirmation: a warning title in red, the message that the device restarts
// with its factory settings, OK and Cancel. It only answers; the caller sends the request.

#include "controls/TransparentStatic.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"

class CINIT : public CDialog
{
public:
    static constexpr UINT IDD = 1276;
    static constexpr UINT IDC_MESSAGE = 2884;
    static constexpr UINT IDC_TITLE = 2885;

    explicit CINIT(CWnd* pParentWnd = nullptr);

    // The controls of the template: the message line, the warning title (drawn in red without a
    // background), Cancel and OK.
    CStatic m_stMessage;
    CTransparentStatic m_stTitle;
    CButton m_btnCancel;
    CButton m_btnOk;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
};
