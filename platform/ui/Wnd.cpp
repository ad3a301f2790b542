/*
 * Implements CWnd over a QWidget: Create or Attach binds the widget, tags it with a property
 * leading back to this object and hands it to the CWndBridge, which filters its Qt events and
 * calls WindowProc. WindowProc falls through DispatchStandard, DispatchMouse and DispatchKey to
 * the On handlers, whose base versions call Default so the widget's own Qt handling runs for the
 * event in hand. Parent lookup, child lookup and focus all go through FromWidget, so only attached
 * widgets count as windows. Most methods do nothing or answer an empty value while no widget
 * exists.
 */
#include "platform/ui/Wnd.h"

#include "platform/Messages.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/MsgEvent.h"
#include "platform/ui/QueueHandOver.h"
#include "platform/ui/WndBridge.h"

#include <QApplication>
#include <QThread>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// The widget property that leads from a widget back to its window.
constexpr const char* WndProperty = "vyjWnd";

// The system's minimum timer interval.
constexpr UINT MinTimerElapse = 10;

// Unpacks x from the low word and y from the high word, as the bridge packs them.
QPoint PointOf(LPARAM lParam)
{
    return QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

} // namespace

// The bridge exists from construction, before any widget, so timers and posted messages work on a
// window not yet created.
CWnd::CWnd() : m_pBridge(std::make_unique<CWndBridge>(this))
{
}

CWnd::~CWnd()
{
    // Taking the widget down here keeps it from outliving the object its property points to.
    DestroyWindow();
}

BOOL CWnd::Create(CWnd* pParentWnd, UINT nID, const QRect& rect, DWORD dwStyle)
{
    // A second Create on a live window fails and leaves the existing widget untouched.
    if (m_hWnd)
        return FALSE;
    QWidget* parent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // Stored before CreateWidget so an override can read GetStyle while building its control.
    m_dwStyle = dwStyle;
    QWidget* widget = CreateWidget(parent);
    widget->setGeometry(rect);
    // Attach applies the style and calls PreSubclassWindow before the WS_DISABLED and WS_VISIBLE
    // bits below take effect.
    Attach(widget, nID);
    widget->setEnabled(!(dwStyle & WS_DISABLED));
    // Without WS_VISIBLE the widget is explicitly hidden, so it stays hidden even when its parent
    // is shown.
    widget->setVisible(dwStyle & WS_VISIBLE);
    return TRUE;
}

BOOL CWnd::Attach(QWidget* widget, UINT nID)
{
    if (m_hWnd || !widget)
        return FALSE;
    m_hWnd = widget;
    m_nID = nID;
    // The pointer is stored as an integer property that FromWidget reads back; this tag is what
    // makes the widget a window for GetParent, GetDlgItem and GetFocus.
    widget->setProperty(WndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    // Windows see every pointer movement, not only while a button is held.
    widget->setMouseTracking(true);
    // From here the widget's events reach WindowProc, already while ApplyStyle and
    // PreSubclassWindow run.
    m_pBridge->Watch(widget);
    CKeyRouter::Install();
    ApplyStyle();
    PreSubclassWindow();
    return TRUE;
}

void CWnd::Detach()
{
    if (!m_hWnd)
        return;
    // After this the widget's events no longer reach WindowProc and FromWidget no longer finds
    // this object.
    m_pBridge->Unwatch();
    m_hWnd->setProperty(WndProperty, QVariant());
}

void CWnd::DetachTree(QWidget* widget)
{
    // findChildren searches recursively, so grandchildren are detached too.
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (CWnd* wnd = FromWidget(child))
            wnd->Detach();
}

void CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return;
    // The windows inside go with this one; none of them may see an event while Qt takes them down.
    DetachTree(m_hWnd);
    Detach();
    // Deleting the widget also deletes its Qt children; the QPointer members of their windows then
    // read null.
    delete m_hWnd.data();
    m_hWnd = nullptr;
}

QWidget* CWnd::GetSafeHwnd() const
{
    return m_hWnd.data();
}

CWnd* CWnd::FromWidget(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // A widget never attached has no such property, and the empty variant converts to 0, giving
    // nullptr.
    return reinterpret_cast<CWnd*>(widget->property(WndProperty).value<quintptr>());
}

BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Without an application object nothing can be queued; the message is dropped and FALSE
    // answered.
    if (!QCoreApplication::instance())
        return FALSE;
    // Held across the post; CWndBridge::event calls CQueueHandOver::Received when the message
    // arrives.
    const CQueueHandOver handOver;
    // The bridge, not the widget, receives the event, so posting works before Create and after
    // DestroyWindow while this object lives; Qt owns the event once posted.
    QCoreApplication::postEvent(m_pBridge.get(), new CMsgEvent(msg, wParam, lParam));
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (QThread::currentThread() != m_pBridge->thread()) {
        // A synchronous send across threads could deadlock with a UI thread that waits for the
        // sender; the message is queued instead.
        PostMessage(msg, wParam, lParam);
        return 0;
    }
    // Delivered with no Qt event, so Default does nothing inside the handler.
    return m_pBridge->Deliver(nullptr, msg, wParam, lParam);
}

UINT CWnd::SetTimer(UINT nIDEvent, UINT nElapse)
{
    // The interval is raised to at least MinTimerElapse: 0 or 5 become 10.
    return m_pBridge->StartTimer(nIDEvent, std::max(nElapse, MinTimerElapse));
}

BOOL CWnd::KillTimer(UINT nIDEvent)
{
    return m_pBridge->StopTimer(nIDEvent) ? TRUE : FALSE;
}

UINT CWnd::GetDlgCtrlID() const
{
    return m_nID;
}

void CWnd::SetDlgCtrlID(UINT nID)
{
    m_nID = nID;
}

CWnd* CWnd::GetParent() const
{
    // Skips Qt ancestors that are not windows and answers the nearest attached one; nullptr for a
    // top-level or uncreated window.
    for (QWidget* w = m_hWnd ? m_hWnd->parentWidget() : nullptr; w; w = w->parentWidget())
        if (CWnd* wnd = FromWidget(w))
            return wnd;
    return nullptr;
}

CWnd* CWnd::GetDlgItem(UINT nID) const
{
    if (!m_hWnd)
        return nullptr;
    // Only direct children are searched, and when ids repeat the first match wins.
    for (QWidget* child : m_hWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWnd* wnd = FromWidget(child);
        if (wnd && wnd->m_nID == nID)
            return wnd;
    }
    return nullptr;
}

void CWnd::SetDlgItemText(UINT nID, const std::string& text)
{
    if (CWnd* item = GetDlgItem(nID))
        item->SetWindowText(text);
}

std::string CWnd::GetDlgItemText(UINT nID) const
{
    const CWnd* item = GetDlgItem(nID);
    return item ? item->GetWindowText() : std::string();
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_hWnd)
        return FALSE;
    // The answer is the previous visibility, not success; isVisible also depends on the ancestors
    // being shown.
    const BOOL wasVisible = m_hWnd->isVisible();
    m_hWnd->setVisible(nCmdShow != SW_HIDE);
    // Any command but SW_HIDE shows, and the style bit follows so GetStyle stays in step.
    m_dwStyle = nCmdShow != SW_HIDE ? (m_dwStyle | WS_VISIBLE) : (m_dwStyle & ~WS_VISIBLE);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_hWnd && m_hWnd->isVisible();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_hWnd)
        return FALSE;
    // Answers whether the window was disabled before the call.
    const BOOL wasDisabled = !m_hWnd->isEnabled();
    m_hWnd->setEnabled(bEnable);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_hWnd && m_hWnd->isEnabled();
}

CWnd* CWnd::SetFocus()
{
    // Read before setFocus so the answer is the window that held the focus until now.
    CWnd* previous = GetFocus();
    if (m_hWnd)
        m_hWnd->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus()
{
    // nullptr when nothing has the focus or the focused widget is not an attached window.
    return FromWidget(QApplication::focusWidget());
}

void CWnd::SetCapture()
{
    if (m_hWnd)
        m_hWnd->grabMouse();
}

void CWnd::ReleaseCapture()
{
    // Releases whichever widget holds the mouse grab, which need not be this window.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

void CWnd::MoveWindow(const QRect& rect, BOOL bRepaint)
{
    if (!m_hWnd)
        return;
    m_hWnd->setGeometry(rect);
    if (bRepaint)
        m_hWnd->update();
}

QRect CWnd::GetClientRect() const
{
    return m_hWnd ? m_hWnd->rect() : QRect();
}

QRect CWnd::GetWindowRect() const
{
    if (!m_hWnd)
        return QRect();
    // Client origin mapped to the screen with the client size, so a top-level window's frame is
    // not included.
    return QRect(m_hWnd->mapToGlobal(QPoint(0, 0)), m_hWnd->size());
}

QPoint CWnd::ClientToScreen(const QPoint& point) const
{
    return m_hWnd ? m_hWnd->mapToGlobal(point) : point;
}

QPoint CWnd::ScreenToClient(const QPoint& point) const
{
    return m_hWnd ? m_hWnd->mapFromGlobal(point) : point;
}

QRect CWnd::ScreenToClient(const QRect& rect) const
{
    // Only the origin is mapped; the size carries over unchanged.
    return QRect(ScreenToClient(rect.topLeft()), rect.size());
}

void CWnd::SetWindowText(const std::string& text)
{
    if (m_hWnd)
        m_hWnd->setWindowTitle(QString::fromStdString(text));
}

std::string CWnd::GetWindowText() const
{
    return m_hWnd ? m_hWnd->windowTitle().toStdString() : std::string();
}

void CWnd::SetFont(const QFont& font)
{
    if (m_hWnd)
        m_hWnd->setFont(font);
}

void CWnd::SetFont(const QFont* pFont)
{
    // A null font pointer is ignored.
    if (pFont)
        SetFont(*pFont);
}

QFont CWnd::GetFont() const
{
    return m_hWnd ? m_hWnd->font() : QFont();
}

DWORD CWnd::GetStyle() const
{
    return m_dwStyle;
}

void CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd)
{
    // Removal comes before addition, so a bit in both masks ends set; with no widget the bits are
    // kept and applied later by Attach.
    m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd;
    if (m_hWnd)
        ApplyStyle();
}

void CWnd::Invalidate(BOOL)
{
    // The erase flag has no effect; the whole widget is scheduled for a paint.
    if (m_hWnd)
        m_hWnd->update();
}

void CWnd::InvalidateRect(const QRect& rect, BOOL)
{
    if (m_hWnd)
        m_hWnd->update(rect);
}

void CWnd::UpdateWindow()
{
    // repaint paints at once, where Invalidate's update waits for the event loop.
    if (m_hWnd)
        m_hWnd->repaint();
}

QRect CWnd::GetPaintRect() const
{
    return m_pBridge ? m_pBridge->CurrentPaintRect() : QRect();
}

void CWnd::RefreshParentArea()
{
    QWidget* widget = GetSafeHwnd();
    if (!widget)
        return;
    // The parent repaints the window's rectangle in its own coordinates first, then the window
    // paints itself over it.
    if (QWidget* parent = widget->parentWidget())
        parent->update(widget->geometry());
    widget->update();
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    // The base swallows no key.
    return FALSE;
}

QWidget* CWnd::CreateWidget(QWidget* parent)
{
    return new QWidget(parent);
}

void CWnd::PreSubclassWindow()
{
}

void CWnd::ApplyStyle()
{
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DispatchStandard(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM)
{
    // An unhandled message gets the widget's own handling of the current event, if there is one.
    Default();
    return 0;
}

void CWnd::Default()
{
    m_pBridge->PassCurrentEvent();
}

LRESULT CWnd::DispatchStandard(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER: OnTimer(UINT(wParam)); return 0;
    // OnCommand's answer is passed back, so FALSE marks the command unhandled.
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_PAINT: OnPaint(); return 0;
    // Width in the low word, height in the high: lParam 0x00C80140 gives cx 320 and cy 200.
    case WM_SIZE: OnSize(UINT(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    // wParam carries the CWnd pointer the bridge found, null when the other widget is not a
    // window.
    case WM_SETFOCUS: OnSetFocus(reinterpret_cast<CWnd*>(wParam)); return 0;
    case WM_KILLFOCUS: OnKillFocus(reinterpret_cast<CWnd*>(wParam)); return 0;
    default: return DispatchMouse(message, wParam, lParam);
    }
}

LRESULT CWnd::DispatchMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Button and modifier flags sit in the low word; for the wheel the high word carries the
    // delta.
    const UINT flags = LOWORD(wParam);
    switch (message) {
    case WM_MOUSEMOVE: OnMouseMove(flags, PointOf(lParam)); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, PointOf(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, PointOf(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, PointOf(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, PointOf(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, PointOf(lParam)); return 0;
    case WM_MOUSEWHEEL: return OnMouseWheel(flags, short(GET_WHEEL_DELTA_WPARAM(wParam)), PointOf(lParam));
    case WM_MOUSEHOVER: OnMouseHover(flags, PointOf(lParam)); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    default: return DispatchKey(message, wParam, lParam);
    }
}

LRESULT CWnd::DispatchKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Repeat count in the low word of lParam, key flags in the high word.
    const UINT repeat = LOWORD(lParam);
    const UINT flags = HIWORD(lParam);
    switch (message) {
    case WM_KEYDOWN: OnKeyDown(UINT(wParam), repeat, flags); return 0;
    case WM_KEYUP: OnKeyUp(UINT(wParam), repeat, flags); return 0;
    case WM_CHAR: OnChar(UINT(wParam), repeat, flags); return 0;
    // Any message not named in the three switches ends in DefWindowProc.
    default: return DefWindowProc(message, wParam, lParam);
    }
}

// Each base handler hands the event to the widget; for a message with no Qt event, such as
// WM_TIMER, Default does nothing.
void CWnd::OnTimer(UINT) { Default(); }
// No Default here: FALSE only marks the command unhandled.
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, QPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, QPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, QPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, QPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, QPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, QPoint) { Default(); }
// Answers TRUE after the default processing.
BOOL CWnd::OnMouseWheel(UINT, short, QPoint) { Default(); return TRUE; }
void CWnd::OnMouseHover(UINT, QPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
