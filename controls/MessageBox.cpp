/*
 * Shows the caller's text in a dialog built from a fixed template, and turns the type bits and the
 * selector into the caption, the button words and layout, an optional close timer and the answer.
 * OnInitDialog works in a fixed order: the text is set before FitTextHeight measures it, then the
 * caption and the timer, and the button words and layout only when no icon bits are set. OnOK,
 * OnCancel and the timer each store the answer before EndDialog, so GetResult and DoModal agree.
 * InstallMessageDlg makes ShowMessageDlg the handler, and off the UI thread ShowMessageDlg posts
 * itself to the application's thread.
 */
#include "controls/MessageBox.h"

#include "model/GlobalsTexts.h"
#include "platform/MessageBoxHook.h"
#include "platform/ui/QueueHandOver.h"
#include "res/UiFonts.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Button sets with their own answers (type & 0xF).
constexpr UINT SetOk = MB_OK;
constexpr UINT SetOkCancel = MB_OKCANCEL;
constexpr UINT SetYesNo = MB_YESNO;
// A set of its own: only the Cancel button shows, worded Quit, and it becomes the default button.
constexpr UINT SetQuit = 6;
// Any of these bits keeps the template's words and layout, and the answers stay IDOK and IDCANCEL.
constexpr UINT IconBits = 0xF0;

// Selectors with a fixed caption, and the two timed notices with a language caption.
constexpr int PromptChineseSelector = -2;
constexpr int PromptEnglishSelector = -3;
constexpr int WarningChineseSelector = -4;
constexpr int WarningEnglishSelector = -5;
// As positive selectors these also start the close timer, so the box closes after 2000 or 2001 ms.
constexpr int PromptNoticeTime = 2000;
constexpr int WarningNoticeTime = 2001;

// Template 115: client size and control rectangles in dialog units.
constexpr int TemplateWidth = 183;
constexpr int TemplateHeight = 78;
// Dialog units, mapped to pixels by MapDialogRect in CreateControls.
const QRect OkRect(37, 56, 50, 14);
const QRect CancelRect(101, 56, 50, 14);
// The text keeps a margin from the box's sides, however long its lines.
const QRect TextRect(6, 25, 171, 27);
constexpr int TemplateFontPoints = 9;

struct ButtonTexts
{
    TextPair ok;
    TextPair cancel;
};

} // namespace

CMessageDlg::CMessageDlg(const std::string& text, UINT type, const std::string& caption, int selector)
    : CDialog(IDD), m_strText(text), m_nType(type), m_strCaption(caption), m_nSelector(selector)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
    KeepUsableThroughTransfers();
}

int CMessageDlg::GetResult() const
{
    return m_nResult;
}

CButton& CMessageDlg::GetOkButton()
{
    return m_btnOK;
}

CButton& CMessageDlg::GetCancelButton()
{
    return m_btnCancel;
}

CStatic& CMessageDlg::GetTextControl()
{
    return m_text;
}

void CMessageDlg::CreateControls()
{
    // BS_DEFPUSHBUTTON makes OK the default button until ApplyButtonLayout moves the default to
    // Cancel for the Quit set.
    m_btnOK.Create(this, IDOK, MapDialogRect(OkRect), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    m_btnCancel.Create(this, IDCANCEL, MapDialogRect(CancelRect), WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    m_text.Create(this, IDC_TEXT, MapDialogRect(TextRect), WS_CHILD | WS_VISIBLE);
    // Words that ApplyButtonTexts and ApplyCaption replace for the button sets and selectors they
    // know.
    m_btnOK.SetWindowText("OK");
    m_btnCancel.SetWindowText("Cancel");
    SetWindowText("AfxMessageBox");
}

BOOL CMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // SS_RIGHT is taken off and SS_CENTER put on, so the text is centred.
    m_text.ModifyStyle(SS_RIGHT, SS_CENTER);
    m_text.SetWindowText(m_strText);
    FitTextHeight();
    ApplyCaption();
    // Zero and negative selectors leave the box waiting for the user.
    if (m_nSelector > 0)
        SetTimer(CloseTimerId, UINT(m_nSelector));
    if (!HasIcon()) {
        ApplyButtonTexts();
        ApplyButtonLayout();
    }
    return TRUE;
}

// A text longer than the template's three lines makes the box taller by what the text lacks;
// the buttons move down with the box's bottom, so no line of the text is cut off.
void CMessageDlg::FitTextHeight()
{
    QLabel* text = qobject_cast<QLabel*>(m_text.GetSafeHwnd());
    if (!text)
        return;
    const QRectF written = QFontMetricsF(text->font()).boundingRect(QRectF(text->contentsRect()),
                                                                   int(text->alignment()) | Qt::TextWordWrap, text->text());
    // The larger of the label's own height for its width and the wrapped text's bounding box. For
    // a 40-pixel label whose text needs 58, lacking is 18: the label grows to 58, both buttons
    // move 18 down and the box becomes 18 taller.
    const int needed = std::max(text->heightForWidth(text->width()), int(std::ceil(written.height())));
    const int lacking = needed - text->height();
    if (lacking <= 0)
        return;
    text->resize(text->width(), needed);
    for (CButton* button : {&m_btnOK, &m_btnCancel}) {
        QWidget* face = button->GetSafeHwnd();
        face->move(face->x(), face->y() + lacking);
    }
    QWidget* box = GetSafeHwnd();
    // A fixed size, so the taller box cannot be resized back over the text.
    box->setFixedSize(box->width(), box->height() + lacking);
}

void CMessageDlg::ApplyCaption()
{
    std::string caption = m_strCaption;
    // Any selector not listed keeps the caller's caption.
    switch (m_nSelector) {
    case PromptNoticeTime: caption = UiText(PromptCaption); break;
    case WarningNoticeTime: caption = UiText(WarningCaption); break;
    case PromptChineseSelector: caption = PromptCaption.Chinese; break;
    case PromptEnglishSelector: caption = PromptCaption.English; break;
    case WarningChineseSelector: caption = WarningCaption.Chinese; break;
    case WarningEnglishSelector: caption = WarningCaption.English; break;
    default: break;
    }
    SetWindowText(caption);
}

void CMessageDlg::ApplyButtonTexts()
{
    switch (ButtonSet()) {
    case SetOk: m_btnOK.SetWindowText(UiText({"确定", "OK"})); break;
    case SetOkCancel:
        m_btnOK.SetWindowText(UiText({"确定", "OK"}));
        m_btnCancel.SetWindowText(UiText({"取消", "Cancel"}));
        break;
    case SetYesNo:
        m_btnOK.SetWindowText(UiText({"是", "YES"}));
        m_btnCancel.SetWindowText(UiText({"否", "NO"}));
        break;
    case SetQuit: m_btnCancel.SetWindowText(UiText({"退出", "Quit"})); break;
    default: break;
    }
}

void CMessageDlg::ApplyButtonLayout()
{
    // The OK-and-Cancel and Yes-and-No sets keep both buttons where the template puts them.
    if (ButtonSet() == SetOk) {
        m_btnCancel.ShowWindow(SW_HIDE);
        CentreButton(m_btnOK);
    } else if (ButtonSet() == SetQuit) {
        m_btnOK.ShowWindow(SW_HIDE);
        CentreButton(m_btnCancel);
        SetDefID(IDCANCEL);
    }
}

void CMessageDlg::CentreButton(CButton& button)
{
    const QRect dialog = GetWindowRect();
    const QRect place = ScreenToClient(button.GetWindowRect());
    // The box's full width with the button's place in client coordinates; y is kept. For a
    // 300-pixel box and a 75-pixel button, x is 112.
    const int x = (dialog.width() - place.width()) / 2;
    button.MoveWindow(QRect(QPoint(x, place.y()), place.size()));
    // Keeps the centred button above its sibling controls.
    button.GetSafeHwnd()->raise();
}

// The box ends with its answer, so that DoModal tells a Yes from an OK as GetResult does.
void CMessageDlg::OnOK()
{
    m_nResult = OkResult();
    EndDialog(m_nResult);
}

void CMessageDlg::OnCancel()
{
    m_nResult = CancelResult();
    EndDialog(m_nResult);
}

void CMessageDlg::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == CloseTimerId) {
        // The timer is stopped first so it ends the box once; a timed close answers as Cancel
        // does, so an OK-only box reads IDOK and a Yes-and-No box IDNO.
        KillTimer(CloseTimerId);
        m_nResult = CancelResult();
        EndDialog(m_nResult);
    }
    CDialog::OnTimer(nIDEvent);
}

bool CMessageDlg::HasIcon() const
{
    return (m_nType & IconBits) != 0;
}

UINT CMessageDlg::ButtonSet() const
{
    return m_nType & 0xF;
}

int CMessageDlg::OkResult() const
{
    if (HasIcon())
        return IDOK;
    switch (ButtonSet()) {
    case SetYesNo: return IDYES;
    // The OK button is hidden in this set, so pressing OK answers IDCANCEL like the Quit button.
    case SetQuit: return IDCANCEL; // the Quit button is the box's only answer
    default: return IDOK;
    }
}

int CMessageDlg::CancelResult() const
{
    if (HasIcon())
        return IDCANCEL;
    switch (ButtonSet()) {
    // An OK-only box answers IDOK however it is closed.
    case SetOk: return IDOK;
    case SetYesNo: return IDNO;
    default: return IDCANCEL;
    }
}

int ShowMessageDlg(const std::string& prompt, UINT type, int selector)
{
    QCoreApplication* app = QCoreApplication::instance();
    // With no application object the box is shown right here on the calling thread.
    if (app && QThread::currentThread() != app->thread()) {
        const CQueueHandOver handOver;
        QMetaObject::invokeMethod(
            app,
            [prompt, type, selector] {
                CQueueHandOver::Received();
                ShowMessageDlg(prompt, type, selector);
            },
            Qt::QueuedConnection);
        // The queued box's real answer is discarded; the caller always gets IDOK.
        return IDOK;
    }
    // The program's title is the caption unless ApplyCaption replaces it for the selector.
    CMessageDlg box(prompt, type, AppTitle, selector);
    box.DoModal();
    return box.GetResult();
}

void InstallMessageDlg()
{
    SetMessageBoxHandler(&ShowMessageDlg);
}
