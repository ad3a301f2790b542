/*
 * Asks whether to empty the output map, restore the default map, or leave it alone. Each way of
 * closing sets m_nChoice: OK (labelled Emptied) sets ChoiceEmpty, the Default button sets
 * ChoiceDefault, and Cancel or Escape sets ChoiceCancel.
 */
#include "pages/input/ReMap_Dlg.h"

#include "model/GlobalsTexts.h"
#include "platform/Messages.h"
#include "res/DialogArt.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// Template 711: Arial 9 points, 183 by 78 dialog units.
constexpr int TemplateWidth = 183;
constexpr int TemplateHeight = 78;
constexpr int TemplateFontPoints = 9;

const QRect PromptRect(1, 30, 180, 16);
const QRect OkRect(9, 56, 50, 14);
const QRect DefaultRect(67, 56, 50, 14);
const QRect CancelRect(125, 56, 50, 14);

const TextPair PromptText{"输出配置清空或恢复默认", "The output map emptied or restore default"};
const TextPair EmptyText{"清空", "Emptied"};
const TextPair DefaultText{"默认", "Default"};
const TextPair CancelText{"取消", "Cancel"};

} // namespace

CReMap_Dlg::CReMap_Dlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CReMap_Dlg::CreateControls()
{
    m_stPrompt.Create(this, IDC_PROMPT, MapDialogRect(PromptRect), WS_CHILD | WS_VISIBLE | SS_CENTER);
    m_btnOk.Create(this, IDOK, MapDialogRect(OkRect));
    m_btnCancel.Create(this, IDCANCEL, MapDialogRect(CancelRect));
    m_btnDefault.Create(this, IDC_DEFAULT, MapDialogRect(DefaultRect));
}

BOOL CReMap_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(UiText(PromptCaption));
    m_stPrompt.SetWindowText(UiText(PromptText));
    m_btnOk.SetWindowText(UiText(EmptyText));
    m_btnDefault.SetWindowText(UiText(DefaultText));
    m_btnCancel.SetWindowText(UiText(CancelText));
    // Each run starts from ChoiceEmpty, although every way of closing shown here overwrites it
    // again.
    m_nChoice = ChoiceEmpty;
    return TRUE;
}

void CReMap_Dlg::OnOK()
{
    m_nChoice = ChoiceEmpty;
    CDialog::OnOK();
}

void CReMap_Dlg::OnCancel()
{
    m_nChoice = ChoiceCancel;
    CDialog::OnCancel();
}

BOOL CReMap_Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The Default button closes the dialog like OK, but through CDialog::OnOK directly. This keeps
    // this class's OnOK from replacing ChoiceDefault with ChoiceEmpty.
    if (LOWORD(wParam) == IDC_DEFAULT) {
        m_nChoice = ChoiceDefault;
        CDialog::OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CReMap_Dlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    // The background art is drawn over the whole client area. The prompt and the buttons are child
    // controls and paint themselves.
    CDialogArt::DrawQuestionBackground(dc, GetClientRect());
}
