#pragma once
// The password dialog of the device-data lock. To lock (mode 0) it asks for the six characters of a
// new password; to unlock (mode 1) for the password the data carry, and its second button then
// offers the factory reset of the output settings instead. After IDOK the password holds exactly
// six characters; the reset request is set only when the data are locked and the lock button was
// pressed.

#include "controls/TransparentStatic.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"

#include <string>

class CUnEncryptionDlg : public CDialog
{
public:
    static constexpr UINT IDD = 1277;
    static constexpr UINT IDC_PROMPT = 2886;
    static constexpr UINT IDC_PASSWORD = 2887;
    // The second button: Cancel when locking, the reset when unlocking.
    static constexpr UINT IDC_SECOND = 3;
    // The modes.
    static constexpr int ModeLock = 0;
    static constexpr int ModeUnlock = 1;
    // The password's length, in bytes of the device's code page.
    static constexpr int PasswordLength = 6;

    explicit CUnEncryptionDlg(CWnd* pParentWnd = nullptr);

    // What the caller sets, and what it reads after the run.
    int m_nMode = ModeLock;
    int m_nResetRequest = 0;

    // The controls, destroyed last to first: the buttons after the edit and the prompt.
    CButton m_btnSecond;
    CButton m_btnOk;
    CEdit m_editPassword;
    CTransparentStatic m_stPrompt;
    // The password entered.
    std::string m_strPassword;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
};
