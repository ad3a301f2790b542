/*
 * Builds the password prompt from fixed dialog-unit rectangles, resizes it to its background
 * picture and paints that picture under the controls. OnInitDialog clears m_bPassed and the field
 * each time the prompt opens, so a pass from an earlier opening cannot carry over. Enter, caught
 * in PreTranslateMessage, and the OK key both run OnOK, which sets m_bPassed and ends the dialog
 * with IDOK. The close key ends it with IDCANCEL and leaves m_bPassed at 0.
 */
#include "presets/Add_PW_Dlg.h"

#include "platform/MessageBoxHook.h"
#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "presets/AddSet_Dlg.h"
#include "res/PresetPanelArt.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QLineEdit>
#include <QPainter>
#include <QWidget>

// Defined outside the anonymous namespace so that the header's extern declaration links to it.
// OnOK compares the field's whole text with it.
const char PanelAccessCode[] = "Vy58Wt";

namespace {

// Template 938: 187 by 194 dialog units; the window takes the size of its background.
constexpr int TemplateWidth = 187;
constexpr int TemplateHeight = 194;
const QRect CodeRect(22, 38, 93, 12);
const QRect CloseRect(118, 7, 8, 10);
const QRect MinimiseRect(107, 9, 8, 10);
const QRect OkRect(26, 59, 77, 10);

} // namespace

CAdd_PW_Dlg::CAdd_PW_Dlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(10));
}

void CAdd_PW_Dlg::CreateControls()
{
    m_btnClose.Create(this, IDC_CLOSE, MapDialogRect(CloseRect));
    m_btnMinimise.Create(this, IDC_MINIMISE, MapDialogRect(MinimiseRect));
    m_editCode.Create(this, IDC_CODE, MapDialogRect(CodeRect));
    m_btnOk.Create(this, IDOK, MapDialogRect(OkRect));
}

BOOL CAdd_PW_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetSafeHwnd()->resize(CPresetPanelArt::PromptSize);
    m_bPassed = 0;
    // The field takes at most CodeLength characters, the access code's length, so no longer text
    // can be typed.
    m_editCode.SetLimitText(CodeLength);
    m_editCode.SetWindowText("");
    if (auto* line = qobject_cast<QLineEdit*>(m_editCode.GetSafeHwnd())) {
        line->setEchoMode(QLineEdit::Password);
        line->setAlignment(Qt::AlignCenter);
    }
    m_btnClose.SetBitmaps(944, 944, 944);
    m_btnMinimise.SetBitmaps(934, 935, 935);
    if (UiChinese)
        m_btnOk.SetBitmaps(940, 941, 941);
    else
        m_btnOk.SetBitmaps(942, 943, 943);
    CAddSet_Dlg::ApplyWindowStyles(*this);
    m_editCode.SetFocus();
    return TRUE;
}

// Exactly the code, letter case and all; a wrong code is told and the prompt closes either way.
void CAdd_PW_Dlg::OnOK()
{
    // A text of any other length or letter case gives 0.
    m_bPassed = m_editCode.GetWindowText() == PanelAccessCode ? 1 : 0;
    if (!m_bPassed)
        AfxMessageBox(UiChinese ? "密码错误!" : "Password error!", MB_OK, 0);
    // A wrong code also ends with IDOK, so the caller must test m_bPassed rather than the dialog's
    // result.
    EndDialog(IDOK);
}

BOOL CAdd_PW_Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_CLOSE: EndDialog(IDCANCEL); return TRUE;
    case IDC_MINIMISE: GetSafeHwnd()->showMinimized(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

// Enter checks the code wherever the focus is; Escape only moves the focus to the prompt.
BOOL CAdd_PW_Dlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && GetSafeHwnd()) {
        if (pMsg->wParam == VK_RETURN) {
            // Returning TRUE keeps the base class from also acting on Enter after OnOK has already
            // ended the dialog.
            OnOK();
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE) {
            // The dialog takes the focus and the key is swallowed, so Escape never cancels the
            // prompt.
            SetFocus();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CAdd_PW_Dlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(CPresetPanelArt::IDB_PROMPT));
}
