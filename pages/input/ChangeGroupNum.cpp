/*
 * Offers four group buttons. The one for group 4 carries IDOK, so a click on it and Enter both
 * reach OnOK. OnInitDialog resets m_nGroup to 0 and enables each button by its m_bEnable flag. A
 * choice stores the group number and ends the dialog with IDOK. Closing by Cancel leaves m_nGroup
 * at 0.
 */
#include "pages/input/ChangeGroupNum.h"

#include "model/GlobalsTexts.h"
#include "platform/Messages.h"
#include "res/DialogArt.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// Template 964: Arial 9 points, 160 by 91 dialog units.
constexpr int TemplateWidth = 160;
constexpr int TemplateHeight = 91;
constexpr int TemplateFontPoints = 9;

const QRect Group1Rect(32, 41, 32, 13);
const QRect Group2Rect(93, 40, 32, 13);
const QRect Group3Rect(32, 63, 32, 13);
const QRect Group4Rect(93, 63, 32, 13);
const QRect PromptRect(25, 17, 101, 17);

const TextPair TitleText{"加入联调组", "Join Group"};
const TextPair PromptText{"请选择要加入的联调组:", "Please select the group you want to join:"};

} // namespace

CChangeGroupNum::CChangeGroupNum(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CChangeGroupNum::CreateControls()
{
    // Creating group 4 with IDOK routes its clicks to OnOK rather than to the switch in OnCommand.
    m_btnGroup4.Create(this, IDOK, MapDialogRect(Group4Rect));
    m_btnGroup3.Create(this, IDC_GROUP3, MapDialogRect(Group3Rect));
    m_btnGroup2.Create(this, IDC_GROUP2, MapDialogRect(Group2Rect));
    m_btnGroup1.Create(this, IDC_GROUP1, MapDialogRect(Group1Rect));
    m_stPrompt.Create(this, IDC_PROMPT, MapDialogRect(PromptRect), WS_CHILD | WS_VISIBLE | SS_CENTER);
    m_stPrompt.SetTextColor(CDialogArt::TextRef());
    m_btnGroup4.SetWindowText("4");
    m_btnGroup3.SetWindowText("3");
    m_btnGroup2.SetWindowText("2");
    m_btnGroup1.SetWindowText("1");
}

BOOL CChangeGroupNum::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The reset lets a reused dialog object start without a choice.
    m_nGroup = 0;
    SetWindowText(UiText(TitleText));
    m_btnGroup1.EnableWindow(m_bEnable1 != 0);
    m_btnGroup2.EnableWindow(m_bEnable2 != 0);
    m_btnGroup3.EnableWindow(m_bEnable3 != 0);
    m_btnGroup4.EnableWindow(m_bEnable4 != 0);
    m_stPrompt.SetText(UiText(PromptText));
    return TRUE;
}

// Enter reaches the default button "4" even when group 4 is not offered; then it chooses nothing.
void CChangeGroupNum::OnOK()
{
    // Without this check, Enter would choose group 4 even when its button is disabled.
    if (m_btnGroup4.IsWindowEnabled())
        Choose(4);
}

BOOL CChangeGroupNum::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    // Each handled click returns TRUE, so the base handler never sees it. A disabled button sends
    // no click.
    case IDC_GROUP1: Choose(1); return TRUE;
    case IDC_GROUP2: Choose(2); return TRUE;
    case IDC_GROUP3: Choose(3); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CChangeGroupNum::Choose(int nGroup)
{
    m_nGroup = nGroup;
    // Every group ends the dialog with IDOK, so the modal result says that a group was chosen, and
    // m_nGroup says which.
    EndDialog(IDOK);
}

void CChangeGroupNum::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    CDialogArt::DrawQuestionBackground(dc, GetClientRect());
}
