/*
 * Builds the left/right link question's controls from the rectangles below and shows the radios
 * from m_nDirection. When UiChinese is set, the English texts set at creation are swapped for
 * Chinese ones. Each radio click, and OK, write the checked radio back into m_nDirection through
 * DoDataExchange(true), so the caller reads the modal result and then the direction. The
 * background is painted as a question dialog.
 */
#include "pages/input/All_Link_Dlg.h"

#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "res/DialogArt.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// Template 369: Arial 9 points, 183 by 78 dialog units.
constexpr int TemplateWidth = 183;
constexpr int TemplateHeight = 78;
constexpr int TemplateFontPoints = 9;

// The prompt holds its two lines in either language.
const QRect PromptRect(8, 4, 170, 18);
const QRect LeftToRightRect(58, 25, 91, 10);
const QRect RightToLeftRect(58, 39, 91, 10);
const QRect OkRect(37, 56, 50, 14);
const QRect CancelRect(101, 56, 50, 14);

// The template's texts are the English ones; Chinese replaces them at start.
const TextPair PromptText{"联调前需要同步左右通道的数据,\n请选择同步方式",
                          "Need to synchronize the data transfer, \nplease select sync mode"};
const TextPair LeftToRightText{"从左复制到右", "Copy from left to right"};
const TextPair RightToLeftText{"从右复制到左", "Copy from right to left "};
const TextPair OkText{"确定", "OK"};
const TextPair CancelText{"取消", "Cancel"};

} // namespace

CAll_Link_Dlg::CAll_Link_Dlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    // The rectangles below are in dialog units of this template, and MapDialogRect turns them into
    // pixels when the controls are created.
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CAll_Link_Dlg::CreateControls()
{
    m_btnOk.Create(this, IDOK, MapDialogRect(OkRect));
    m_btnCancel.Create(this, IDCANCEL, MapDialogRect(CancelRect));
    m_stPrompt.Create(this, IDC_PROMPT, MapDialogRect(PromptRect), WS_CHILD | WS_VISIBLE | SS_CENTER);
    m_stPrompt.SetTextColor(CDialogArt::TextRef());
    m_rdLeftToRight.Create(this, IDC_LEFT_TO_RIGHT, MapDialogRect(LeftToRightRect));
    m_rdRightToLeft.Create(this, IDC_RIGHT_TO_LEFT, MapDialogRect(RightToLeftRect));
    m_rdLeftToRight.SetTextColor(CDialogArt::TextRef());
    m_rdRightToLeft.SetTextColor(CDialogArt::TextRef());
    m_btnOk.SetWindowText(OkText.English);
    m_btnCancel.SetWindowText(CancelText.English);
    m_stPrompt.SetText(PromptText.English);
    m_rdLeftToRight.SetWindowText(LeftToRightText.English);
    m_rdRightToLeft.SetWindowText(RightToLeftText.English);
}

BOOL CAll_Link_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Checks the radio whose index equals m_nDirection. A value other than 0 or 1 leaves both
    // radios unchecked.
    DoDataExchange(false);
    // The English texts were set in CreateControls, so the English branch only needs the caption.
    // The Chinese branch replaces all five texts and the caption.
    if (UiChinese)
        SetChineseTexts();
    else
        SetWindowText(PromptCaption.English);
    return TRUE;
}

void CAll_Link_Dlg::SetChineseTexts()
{
    m_stPrompt.SetText(PromptText.Chinese);
    m_rdLeftToRight.SetWindowText(LeftToRightText.Chinese);
    m_rdRightToLeft.SetWindowText(RightToLeftText.Chinese);
    m_btnOk.SetWindowText(OkText.Chinese);
    m_btnCancel.SetWindowText(CancelText.Chinese);
    SetWindowText(PromptCaption.Chinese);
}

void CAll_Link_Dlg::DoDataExchange(bool bSave)
{
    // If both radios were checked, left-to-right wins. If neither is checked, m_nDirection keeps
    // its earlier value.
    if (bSave) {
        if (m_rdLeftToRight.GetCheck())
            m_nDirection = LeftToRight;
        else if (m_rdRightToLeft.GetCheck())
            m_nDirection = RightToLeft;
        return;
    }
    m_rdLeftToRight.SetCheck(m_nDirection == LeftToRight);
    m_rdRightToLeft.SetCheck(m_nDirection == RightToLeft);
}

void CAll_Link_Dlg::OnOK()
{
    // Cancel skips this save, but a radio click has already written m_nDirection by then. A caller
    // must therefore check the modal result before using the direction.
    DoDataExchange(true);
    CDialog::OnOK();
}

BOOL CAll_Link_Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A radio click saves the choice at once, so the answer never lags behind what is shown.
    const UINT id = LOWORD(wParam);
    if (id == IDC_LEFT_TO_RIGHT || id == IDC_RIGHT_TO_LEFT) {
        DoDataExchange(true);
        // Returning TRUE keeps the radio click away from the base handler.
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CAll_Link_Dlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    CDialogArt::DrawQuestionBackground(dc, GetClientRect());
}
