#include "app/INIT.h"

#include "model/GlobalsTexts.h"
#include "platform/ui/ColorRef.h"
#include "res/DialogArt.h"
#include "res/SharedUiResources.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// Template 1276: Arial 9 points, 163 by 74 dialog units.
constexpr int TemplateWidth = 163;
constexpr int TemplateHeight = 74;
constexpr int TemplateFontPoints = 9;

const QRect OkRect(26, 50, 37, 12);
const QRect CancelRect(107, 50, 37, 12);
// The title's and the message's rooms hold their fonts' descenders.
const QRect MessageRect(2, 29, 161, 10);
const QRect TitleRect(53, 12, 56, 15);

const COLORREF TitleRed = RGB(255, 0, 0);

// The message begins with three blanks and the English title ends with one, as they always have.
const TextPair TitleText{"警告!", "Warning! "};
const TextPair MessageText{"   该操作将引起设备重启并恢复到出厂时的状态", "   This operation will restore factory Settings"};
const TextPair OkText{"确定", "OK"};
const TextPair CancelText{"取消", "Quit"};
const TextPair CaptionText{"恢复出厂设置", "Restore factory settings"};

} // namespace

CINIT::CINIT(CWnd* pParentWnd) : CDialog(IDD, pParentWnd)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CINIT::CreateControls()
{
    m_btnOk.Create(this, IDOK, MapDialogRect(OkRect), WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON);
    m_btnCancel.Create(this, IDCANCEL, MapDialogRect(CancelRect));
    m_stMessage.Create(this, IDC_MESSAGE, MapDialogRect(MessageRect), WS_CHILD | WS_VISIBLE | SS_CENTER);
    m_stTitle.Create(this, IDC_TITLE, MapDialogRect(TitleRect), WS_CHILD | WS_VISIBLE | SS_CENTER);
}

BOOL CINIT::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The dialog's own font reaches no control: the message and the buttons keep the template's.
    SetFont(FontArial16Bold);
    const QFont templateFont = ArialPointFont(TemplateFontPoints);
    for (CWnd* control : {static_cast<CWnd*>(&m_btnOk), static_cast<CWnd*>(&m_btnCancel), static_cast<CWnd*>(&m_stMessage)})
        control->SetFont(templateFont);
    m_stTitle.SetFont(FontArial24);
    m_stTitle.SetTextColor(TitleRed);
    m_stTitle.SetText(UiText(TitleText));
    m_stMessage.SetWindowText(UiText(MessageText));
    m_btnOk.SetWindowText(UiText(OkText));
    m_btnCancel.SetWindowText(UiText(CancelText));
    SetWindowText(UiText(CaptionText));
    return TRUE;
}

void CINIT::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    CDialogArt::DrawQuestionBackground(dc, GetClientRect());
}
