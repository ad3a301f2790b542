#include "app/DisplayDlg.h"

#include "app/GlobalsWindows.h"
#include "model/GlobalsLink.h"
#include "pages/input/Adv_Seting.h"
#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/VirtualKeys.h"
#include "presets/ProgramDlg.h"
#include "res/UiFonts.h"

#include <QApplication>
#include <QFileDialog>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// Template 104: 191 by 50 units in Arial 10 points, a caption and no close box.
constexpr int TemplateWidth = 191;
constexpr int TemplateHeight = 50;
constexpr int TemplateFontPoints = 10;
const QRect StatusRect(22, 10, 136, 12);
const QRect BarRect(22, 30, 136, 10);

constexpr COLORREF BackColor = RGB(229, 229, 229);
constexpr COLORREF LabelBack = RGB(230, 230, 230);
constexpr COLORREF BarBack = RGB(128, 128, 128);
constexpr COLORREF BlinkBlue = RGB(0, 0, 128);
constexpr COLORREF BlinkRed = RGB(255, 0, 0);
constexpr int StatusHeight = 18;
// Not bold, centred.
constexpr DWORD StatusFlags = 0x21;

constexpr char RunningChinese[] = "数据正在传输中";
constexpr char RunningEnglish[] = "Data transmission";
constexpr char EndChinese[] = "数据传输结束";
constexpr char EndEnglish[] = "End of data transmission";
constexpr char CaptionChinese[] = "数据传输";
constexpr char CaptionEnglish[] = "Data transmission";

} // namespace

CDisplayDlg::CDisplayDlg(CWnd* pParentWnd) : CDialog(IDD, pParentWnd)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

// A window of its own with a title bar but no close box, kept above the main window as far as
// the window manager lets it.
QWidget* CDisplayDlg::CreateWidget(QWidget* parent)
{
    QWidget* widget = CDialog::CreateWidget(parent);
    widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    // Nothing in it takes a key: a transfer that starts while a name box or a notice is open leaves
    // the keyboard where the user is typing.
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setWindowTitle(QString::fromUtf8(CaptionEnglish));
    widget->setFixedSize(DialogUnitsToPixels(QRect(0, 0, TemplateWidth, TemplateHeight), Arial10BaseUnits).size());
    return widget;
}

void CDisplayDlg::CreateControls()
{
    m_status.Create(this, IDC_STATUS, DialogUnitsToPixels(StatusRect, Arial10BaseUnits), WS_CHILD | WS_VISIBLE);
    m_progress.Create(this, IDC_BAR, DialogUnitsToPixels(BarRect, Arial10BaseUnits), WS_CHILD | WS_VISIBLE);
}

BOOL CDisplayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_crBack = BackColor;
    m_status.SetFontStyle(std::string(), StatusHeight, BlinkBlue, StatusFlags);
    m_status.SetBkColor(LabelBack);
    m_progress.SetBkColor(BarBack);
    m_strChinese = RunningChinese;
    m_strEnglish = RunningEnglish;
    m_nDisableMode = 0;
    return TRUE;
}

void CDisplayDlg::ShowTransferProgress(int mode)
{
    m_nDisableMode = mode;
    GetSafeHwnd()->move(FirstX, FirstY);
    m_status.SetText(UiChinese ? m_strChinese : m_strEnglish);
    SetWindowText(UiChinese ? CaptionChinese : CaptionEnglish);
    if (ProgramDlgPtr || mode == 0)
        DisableWhileShown(ProgramDlgPtr ? static_cast<CWnd*>(ProgramDlgPtr) : GetParent());
    else if (m_bFactoryReset && AdvSetingPtr)
        DisableWhileShown(AdvSetingPtr);
    CentreOnOwner();
    m_nBlinkPhase = 1;
    ShowWindow(SW_SHOW);
    GetSafeHwnd()->raise();
    SetTimer(BlinkTimer, BlinkPeriod);
}

void CDisplayDlg::HideProgress()
{
    KillTimer(BlinkTimer);
    if (m_pDisabled)
        m_pDisabled->setEnabled(true);
    m_pDisabled = nullptr;
    GiveBackHeld();
    m_nDisableMode = 0;
    m_bFactoryReset = FALSE;
    m_nBlinkPhase = 0;
    ShowWindow(SW_HIDE);
}

void CDisplayDlg::SetFactoryReset(BOOL bFactoryReset)
{
    m_bFactoryReset = bFactoryReset;
}

BOOL CDisplayDlg::IsFactoryReset() const
{
    return m_bFactoryReset;
}

// The machine-preset list is modal over the form: while it runs, every transfer (its own store and
// recall among them) holds it still in place of the form.
//
// A modal dialog open over what is disabled is held still with it, as an edit made there while
// the device is read would be overwritten by what the read brings, leaving the dialog showing
// what the device no longer holds. A dialog that changes nothing until it returns (a preset's
// name being typed, a notice, a file being chosen) stays usable, its focus where it was, since it
// keeps the user from the owner's own controls anyway; disabling the owner would disable it too,
// taking the keyboard from it.
void CDisplayDlg::DisableWhileShown(CWnd* owner)
{
    if (!owner || !owner->GetSafeHwnd())
        return;
    std::vector<HeldDialog> open;
    for (QWidget* dialog : OpenModalDialogs())
        open.push_back({dialog, dialog->focusWidget()});
    m_pDisabled = owner->GetSafeHwnd();
    m_pDisabled->setEnabled(false);
    for (const HeldDialog& dialog : open)
        if (!KeepsUsable(dialog.m_pWindow))
            Hold(dialog);
    for (const HeldDialog& dialog : open)
        if (KeepsUsable(dialog.m_pWindow)) {
            dialog.m_pWindow->setEnabled(true);
            if (dialog.m_pFocus)
                dialog.m_pFocus->setFocus();
        }
}

// A dialog held by an earlier show while this one runs keeps the focus it had then.
void CDisplayDlg::Hold(const HeldDialog& dialog)
{
    const auto held = std::find_if(m_held.begin(), m_held.end(),
                                   [&dialog](const HeldDialog& h) { return h.m_pWindow == dialog.m_pWindow; });
    if (held == m_held.end())
        m_held.push_back(dialog);
    dialog.m_pWindow->setEnabled(false);
}

void CDisplayDlg::GiveBackHeld()
{
    for (const HeldDialog& held : m_held) {
        if (held.m_pWindow)
            held.m_pWindow->setEnabled(true);
        if (held.m_pFocus)
            held.m_pFocus->setFocus();
    }
    m_held.clear();
}

std::vector<QWidget*> CDisplayDlg::OpenModalDialogs()
{
    std::vector<QWidget*> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isModal())
            dialogs.push_back(window);
    return dialogs;
}

// The program's own dialogs say so themselves; a file picker only names a file.
bool CDisplayDlg::KeepsUsable(const QWidget* dialog)
{
    if (qobject_cast<const QFileDialog*>(dialog))
        return true;
    const auto* own = dynamic_cast<const CDialog*>(CWnd::FromWidget(dialog));
    return own && own->IsUsableThroughTransfers();
}

int CDisplayDlg::GetBlinkPhase() const
{
    return m_nBlinkPhase;
}

int CDisplayDlg::GetDisableMode() const
{
    return m_nDisableMode;
}

void CDisplayDlg::CentreOnOwner()
{
    QWidget* widget = GetSafeHwnd();
    const QWidget* owner = GetParent() ? GetParent()->GetSafeHwnd()->window() : nullptr;
    if (!owner)
        return;
    const QPoint centre = owner->geometry().center();
    widget->move(centre - QPoint(widget->width() / 2, widget->height() / 2));
}

// While the transfer runs the text changes colour on every tick, red first; once it has ended
// the end text is set and the window goes in the same tick.
void CDisplayDlg::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != BlinkTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (TransferActive) {
        m_nBlinkPhase = !m_nBlinkPhase;
        m_status.SetTextColor(m_nBlinkPhase ? BlinkBlue : BlinkRed);
    } else {
        m_status.SetText(UiChinese ? EndChinese : EndEnglish);
        HideProgress();
    }
}

// Enter and Escape only take the focus to the window; they never reach the dialog's OK and Cancel.
BOOL CDisplayDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        SetFocus();
        return FALSE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// The user cannot close the window: it goes when the transfer ends.
void CDisplayDlg::OnClose()
{
}

void CDisplayDlg::OnOK()
{
}

void CDisplayDlg::OnCancel()
{
}

void CDisplayDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.fillRect(GetClientRect(), ColorFromRef(m_crBack));
}
