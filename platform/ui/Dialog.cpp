/*
 * Builds a dialog's widget from its template, sizes it by the dialog units of the template font,
 * creates its controls and sends WM_INITDIALOG, then runs it modally through QDialog::exec or an
 * installed test hook. EndDialog records the result and ends the widget. DoModal destroys the
 * widget before and after each run, so every run starts from a fresh widget. Enter and Escape
 * become WM_COMMAND messages, which OnCommand turns into OnOK and OnCancel.
 */
#include "platform/ui/Dialog.h"

#include "platform/Messages.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/DialogWidget.h"
#include "platform/ui/VirtualKeys.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>

#include <map>
#include <utility>

namespace {

CDialog::ModalHook& InstalledModalHook()
{
    // There is one hook for the whole program, kept in a function-local static so that it exists
    // before the first SetModalHook.
    static CDialog::ModalHook hook;
    return hook;
}

// Dialog base units of a template font, reckoned as the system does: the average width of the
// Latin letters and the font's height. Reckoning them lays out a line of text, and the pages of
// the form share one font, so each font's are reckoned once for each screen density.
DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    static std::map<std::pair<QString, qreal>, DialogBaseUnits> known;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const std::pair<QString, qreal> key{font.key(), screen ? screen->logicalDotsPerInchY() : 0.0};
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average width of the 52 letters, so adding 1 and halving rounds
    // that average. For example, 312 pixels gives 12, then (12 + 1) / 2 = 6.
    return known[key] = {(letters / 26 + 1) / 2, metrics.height()};
}

} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

int CDialog::DoModal()
{
    // A widget left by an earlier run or by a modeless Create is destroyed first, because
    // CreateFromTemplate refuses to build over one that exists.
    DestroyWindow();
    QWidget* owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : QApplication::activeWindow();
    // m_bModal is set only while the widget is built, so CreateWidget and the style step make a
    // window of its own even when the template says WS_CHILD.
    m_bModal = true;
    const BOOL created = CreateFromTemplate(owner);
    m_bModal = false;
    if (!created)
        return -1;
    const ModalHook hook = InstalledModalHook();
    // A dialog already ended during WM_INITDIALOG is not run; the result its EndDialog gave is
    // returned.
    if (!m_bEnded) {
        if (hook)
            RunHooked(hook);
        else
            static_cast<QDialog*>(GetSafeHwnd())->exec();
    }
    const int result = m_nModalResult;
    DestroyWindow();
    return result;
}

int CDialog::RunHooked(const ModalHook& hook)
{
    QWidget* widget = GetSafeHwnd();
    widget->setWindowModality(Qt::ApplicationModal);
    widget->show();
    const int answer = hook(*this);
    // The hook's answer ends the dialog only if the hook left it open. An EndDialog made while the
    // hook ran keeps its own result.
    if (!m_bEnded)
        EndDialog(answer);
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    return CreateFromTemplate(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr);
}

BOOL CDialog::CreateFromTemplate(QWidget* parent)
{
    if (GetSafeHwnd())
        return FALSE;
    m_bEnded = false;
    m_nModalResult = -1;
    QWidget* widget = CreateWidget(parent);
    widget->setFont(m_templateFont);
    Attach(widget, m_nIDTemplate);
    ModifyStyle(0, m_bModal ? (m_dwTemplateStyle & ~WS_CHILD) : m_dwTemplateStyle);
    // The client size in pixels comes from the template's dialog units: 200 by 100 with base units
    // 6 by 14 gives 300 by 175.
    const QRect client = MapDialogRect(QRect(QPoint(0, 0), m_templateDlu));
    widget->resize(client.size());
    // A dialog window has no sizing border: the window manager may neither stretch it nor
    // maximise it over the main window. A page is sized by its owner.
    if (widget->isWindow())
        widget->setFixedSize(widget->size());
    // The controls exist before WM_INITDIALOG, so OnInitDialog can fill them.
    CreateControls();
    SendMessage(WM_INITDIALOG, 0, 0);
    if (m_dwTemplateStyle & WS_VISIBLE)
        widget->show();
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnded = true;
    if (auto* widget = static_cast<CDialogWidget*>(GetSafeHwnd()))
        widget->Finish(nResult);
}

BOOL CDialog::IsEnded() const
{
    return m_bEnded;
}

CDialog::ModalHook CDialog::SetModalHook(ModalHook hook)
{
    return std::exchange(InstalledModalHook(), std::move(hook));
}

void CDialog::SetParentWnd(CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
}

void CDialog::KeepUsableThroughTransfers()
{
    m_bUsableThroughTransfers = true;
}

BOOL CDialog::IsUsableThroughTransfers() const
{
    return m_bUsableThroughTransfers;
}

QRect CDialog::MapDialogRect(const QRect& dlu) const
{
    return DialogUnitsToPixels(dlu, BaseUnitsOf(m_templateFont));
}

void CDialog::SetDefID(UINT nID)
{
    m_nDefID = nID;
}

UINT CDialog::GetDefID() const
{
    return m_nDefID;
}

BOOL CDialog::FocusDialogOnEnterOrEscape(const MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || !GetSafeHwnd() || (pMsg->wParam != VK_RETURN && pMsg->wParam != VK_ESCAPE))
        return FALSE;
    SetFocus();
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || !GetSafeHwnd())
        return FALSE;
    if (pMsg->wParam == VK_ESCAPE) {
        SendMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    if (pMsg->wParam == VK_RETURN) {
        SendMessage(WM_COMMAND, EnterCommand(pMsg->hwnd), 0);
        return TRUE;
    }
    return FALSE;
}

UINT CDialog::EnterCommand(const CWnd* pFocus) const
{
    // Enter presses the focused push button, else the default button.
    if (pFocus && pFocus->GetParent() == this && qobject_cast<QPushButton*>(pFocus->GetSafeHwnd()))
        return pFocus->GetDlgCtrlID();
    return m_nDefID;
}

void CDialog::SetTemplate(int cxDlu, int cyDlu, const QFont& font, DWORD dwStyle)
{
    m_templateDlu = QSize(cxDlu, cyDlu);
    m_templateFont = font;
    m_dwTemplateStyle = dwStyle;
}

void CDialog::CreateControls()
{
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    // Only the low word is the command id, so a notification code in the high word still leaves
    // IDOK and IDCANCEL recognised.
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
    }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

QWidget* CDialog::CreateWidget(QWidget* parent)
{
    // Only a modeless dialog whose template says WS_CHILD becomes a page inside its parent; a
    // modal run is always a window.
    return new CDialogWidget(*this, parent, !m_bModal && (m_dwTemplateStyle & WS_CHILD) != 0);
}
