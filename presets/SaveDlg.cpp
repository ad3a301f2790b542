/*
 * A small modal asks for the name to store under a machine preset. OnInitDialog fills the edit
 * with the preset's current name and labels it with the number, then selects the whole text. OnOK
 * copies the edit text into m_strName before closing; Cancel leaves m_strName untouched.
 */
#include "presets/SaveDlg.h"

#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/TextFields.h"
#include "res/DialogArt.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

#include <mutex>

namespace {

// Template 666: Arial 9 points, 160 by 70 dialog units.
constexpr int TemplateWidth = 160;
constexpr int TemplateHeight = 70;
constexpr int TemplateFontPoints = 9;

const QRect LabelRect(10, 9, 140, 10);
const QRect NameRect(10, 22, 140, 13);
const QRect OkRect(22, 47, 50, 14);
const QRect CancelRect(88, 47, 50, 14);

const TextPair CaptionText{"请输入场景名", "Please enter the preset name"};
const TextPair LabelText{"序号:", "No."};
const TextPair OkText{"确定", "OK"};
const TextPair CancelText{"取消", "Cancel"};

} // namespace

CSaveDlg::CSaveDlg(CWnd* pParentWnd) : CDialog(IDD, pParentWnd)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
    KeepUsableThroughTransfers();
}

void CSaveDlg::CreateControls()
{
    m_stLabel.Create(this, IDC_LABEL, MapDialogRect(LabelRect), WS_CHILD | WS_VISIBLE);
    m_editName.Create(this, IDC_NAME, MapDialogRect(NameRect), WS_CHILD | WS_VISIBLE);
    m_btnOk.Create(this, IDOK, MapDialogRect(OkRect), WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON);
    m_btnCancel.Create(this, IDCANCEL, MapDialogRect(CancelRect));
}

// The preset's name as the device holds it, trimmed, ready to be kept or typed over.
BOOL CSaveDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The limit is in bytes, so double-byte characters use up the 13 bytes twice as fast.
    m_editName.SetByteLimit(NameByteLimit);
    m_editName.AllowDoubleByte(TRUE);
    std::string name;
    // The name is read only when an image exists and the number is non-zero; otherwise the edit
    // starts empty.
    if (const BYTE* image = PresetImage(m_nPresetNo); image && m_nPresetNo != 0) {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        name = CharFieldToString(reinterpret_cast<const char*>(image + IMAGE_NAME), IMAGE_NAME_LEN);
    }
    m_editName.SetWindowText(name);
    // For example "No.3" in English.
    m_strLabel = std::string(UiText(LabelText)) + std::to_string(m_nPresetNo);
    m_stLabel.SetWindowText(m_strLabel);
    m_btnOk.SetWindowText(UiText(OkText));
    m_btnCancel.SetWindowText(UiText(CancelText));
    SetWindowText(UiText(CaptionText));
    m_editName.SetFocus();
    // The whole name is selected, so typing replaces it.
    m_editName.SetSel(0, -1);
    // FALSE, as the focus has already been given to the name field.
    return FALSE;
}

void CSaveDlg::OnOK()
{
    // The text is read before the base class closes the dialog.
    m_strName = m_editName.GetWindowText();
    CDialog::OnOK();
}

void CSaveDlg::OnCancel()
{
    CDialog::OnCancel();
}

void CSaveDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    // The whole client area gets the shared question-dialog background.
    CDialogArt::DrawQuestionBackground(dc, GetClientRect());
}
