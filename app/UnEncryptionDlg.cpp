/*
 * Builds and runs the password dialog of the device-data lock. The constructor sets the template's
 * size and font. CreateControls places the prompt, the password edit and two buttons in dialog
 * units, and OnInitDialog words them for the mode the caller set before the run. OnOK accepts only
 * an entry of PasswordLength bytes once it is converted to GBK, and keeps it in m_strPassword. The
 * second button closes the dialog as IDCANCEL, first setting the reset request when the global
 * lock flags allow it.
 */
#include "app/UnEncryptionDlg.h"

#include "app/GlobalsWindows.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/TextFields.h"
#include "platform/MessageBoxHook.h"
#include "res/DialogArt.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// The dialog in Arial 9 points, 160 by 66 dialog units.
constexpr int TemplateWidth = 160;
constexpr int TemplateHeight = 66;
constexpr int TemplateFontPoints = 9;

// The rectangles are in dialog units, and MapDialogRect turns them into pixels against the
// template's font, so the layout scales with that font.
const QRect PromptRect(10, 9, 140, 10);
const QRect PasswordRect(10, 22, 140, 13);
const QRect OkRect(20, 45, 55, 14);
const QRect SecondRect(85, 45, 55, 14);

// A refused entry's notice closes itself after two seconds.
constexpr DWORD NoticeMs = 2000;

const TextPair CaptionText{"提示", "Prompted"};
const TextPair PromptText{"请输入6位数密码:", "Enter password(6-digit):"};
const TextPair LockOkText{"确定", "OK"};
const TextPair LockCancelText{"取消", "Cancel"};
const TextPair UnlockText{"确定", "Unlock"};
const TextPair ResetText{"清除数据", "reset"};
const TextPair BadEntryText{"输入格式异常,请输入6位数密码!", "The password error, Please enter a 6-digit password!"};

} // namespace

CUnEncryptionDlg::CUnEncryptionDlg(CWnd* pParentWnd) : CDialog(IDD, pParentWnd)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CUnEncryptionDlg::CreateControls()
{
    m_stPrompt.Create(this, IDC_PROMPT, MapDialogRect(PromptRect), WS_CHILD | WS_VISIBLE);
    m_editPassword.Create(this, IDC_PASSWORD, MapDialogRect(PasswordRect), WS_CHILD | WS_VISIBLE | ES_PASSWORD);
    m_btnOk.Create(this, IDOK, MapDialogRect(OkRect), WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON);
    m_btnSecond.Create(this, IDC_SECOND, MapDialogRect(SecondRect));
}

BOOL CUnEncryptionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool unlock = m_nMode == ModeUnlock;
    SetWindowText(UiText(CaptionText));
    m_stPrompt.SetText(UiText(PromptText));
    m_btnOk.SetWindowText(UiText(unlock ? UnlockText : LockOkText));
    m_btnSecond.SetWindowText(UiText(unlock ? ResetText : LockCancelText));
    m_editPassword.SetLimitText(PasswordLength);
    m_editPassword.SetFocus();
    // FALSE tells the dialog framework that focus was set here, so the password edit keeps it
    // instead of the first control taking it.
    return FALSE;
}

// Exactly six bytes in the device's code page, or the entry starts again.
void CUnEncryptionDlg::OnOK()
{
    const std::string entry = m_editPassword.GetWindowText();
    // The length counts GBK bytes, not characters: "123456" passes with six bytes, three CJK
    // characters also pass at two bytes each, and five digits are refused.
    if (Utf8ToGbk(entry).size() != std::size_t(PasswordLength)) {
        // The notice has no owner and closes itself after NoticeMs; then the entry is cleared and
        // refocused, so the dialog stays open for another try.
        MessageBoxTimeoutShim(nullptr, UiText(BadEntryText), "", MB_OK, 0, NoticeMs);
        m_editPassword.SetWindowText("");
        m_editPassword.SetFocus();
        return;
    }
    m_strPassword = entry;
    CDialog::OnOK();
}

BOOL CUnEncryptionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != IDC_SECOND)
        return CDialog::OnCommand(wParam, lParam);
    // The request is raised only when DataLocked is 1 and LockCommandIssued holds; in both cases
    // the dialog ends as IDCANCEL, so the caller tells a reset from a cancel by m_nResetRequest,
    // not by the result.
    if (DataLocked == 1 && LockCommandIssued)
        m_nResetRequest = 1;
    EndDialog(IDCANCEL);
    return TRUE;
}

void CUnEncryptionDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    CDialogArt::DrawQuestionBackground(dc, GetClientRect());
}
