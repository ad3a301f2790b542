#pragma once
// The name entry of a machine-preset store: the preset's number, its name as it stands for the user
// to keep or change (at most 13 bytes in the device's code page, Chinese allowed), OK and Cancel.
// The caller sets the number, runs the dialog and reads the name after IDOK.

#include "controls/ChEnEdit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

#include <string>

class CSaveDlg : public CDialog
{
public:
    static constexpr UINT IDD = 666;
    static constexpr UINT IDC_NAME = 2726;
    static constexpr UINT IDC_LABEL = 2725;
    // The longest name typed, in bytes of the device's code page.
    static constexpr int NameByteLimit = 13;

    explicit CSaveDlg(CWnd* pParentWnd = nullptr);

    // The controls of the template.
    CButton m_btnOk;
    CButton m_btnCancel;
    CChEnEdit m_editName;
    CStatic m_stLabel;

    // The preset stored (1..6), set by the caller; the name entered, read after IDOK.
    int m_nPresetNo = 0;
    std::string m_strName;
    std::string m_strLabel;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
};
