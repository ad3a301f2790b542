#include "app/MainFrm.h"

#include "app/ChildFrm.h"
#include "app/CloseHold.h"
#include "app/TRN470View.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "platform/ui/CloseRequestFilter.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <utility>

CMainFrame::CMainFrame() = default;

// The child frame and its view go first.
CMainFrame::~CMainFrame()
{
    m_pCloseRequests.reset();
    m_pChildFrame.reset();
    DestroyWindow();
}

QWidget* CMainFrame::CreateWidget(QWidget* parent)
{
    auto* widget = new QWidget(parent, Qt::Window | Qt::FramelessWindowHint);
    widget->setFixedSize(FrameWidth, FrameHeight);
    return widget;
}

BOOL CMainFrame::CreateFrame()
{
    if (!Create(nullptr, 0, QRect(0, 0, FrameWidth, FrameHeight), 0))
        return FALSE;
    SetWindowText(AppTitle);
    CentreOnDesktop();
    WatchScreens();
    m_pCloseRequests = std::make_unique<CCloseRequestFilter>(GetSafeHwnd());
    return TRUE;
}

BOOL CMainFrame::CreateChildFrame(std::unique_ptr<CTRN470View> view)
{
    m_pChildFrame = std::make_unique<CChildFrame>();
    return m_pChildFrame->CreateFrame(this) && m_pChildFrame->CreateView(std::move(view));
}

CChildFrame* CMainFrame::GetChildFrame() const
{
    return m_pChildFrame.get();
}

CTRN470View* CMainFrame::GetView() const
{
    return m_pChildFrame ? m_pChildFrame->GetView() : nullptr;
}

// Like the system's centring, the window keeps its top-left corner on a screen smaller than it.
void CMainFrame::CentreOnDesktop()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desk = screen->availableGeometry();
    const int x = std::max(desk.left(), desk.left() + (desk.width() - FrameWidth) / 2);
    const int y = std::max(desk.top(), desk.top() + (desk.height() - FrameHeight) / 2);
    GetSafeHwnd()->move(x, y);
}

void CMainFrame::WatchScreens()
{
    for (QScreen* screen : QGuiApplication::screens())
        WatchScreen(screen);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QWidget* widget = GetSafeHwnd();
    QObject::connect(app, &QGuiApplication::screenAdded, widget, [this](QScreen* screen) {
        WatchScreen(screen);
        PostMessage(WM_DISPLAYCHANGE);
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, widget, [this] { PostMessage(WM_DISPLAYCHANGE); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, widget,
                     [this] { PostMessage(WM_DISPLAYCHANGE); });
}

void CMainFrame::WatchScreen(QScreen* screen)
{
    QObject::connect(screen, &QScreen::geometryChanged, GetSafeHwnd(), [this] { PostMessage(WM_DISPLAYCHANGE); });
    // A panel that appears, goes or moves changes the work area, which the view answers.
    QObject::connect(screen, &QScreen::availableGeometryChanged, GetSafeHwnd(), [this] {
        if (CTRN470View* view = GetView())
            view->PostMessage(WM_SETTINGCHANGE, SPI_SETWORKAREA);
    });
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DISPLAYCHANGE)
        return OnDisplayChange();
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CMainFrame::OnDisplayChange()
{
    MoveWindow(QRect(0, 0, FrameWidth, FrameHeight));
    ShowWindow(SW_SHOW);
    return 1;
}

// Every size change re-applies the inset region and the title the task bar shows, and keeps the
// child frame maximised.
void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    SetWindowText(AppTitle);
    GetSafeHwnd()->setMask(QRegion(RegionInset, RegionInset, cx - 2 * RegionInset, cy - 2 * RegionInset));
    if (m_pChildFrame)
        m_pChildFrame->Maximize();
}

// The view hears of the request before anything closes: what the closing leaves unfinished is
// written out rather than shown.
void CMainFrame::CloseThen(std::function<void()> closed)
{
    if (CTRN470View* view = GetView())
        view->SetEndRequested();
    m_closed = std::move(closed);
    if (GetSafeHwnd()->close())
        std::exchange(m_closed, nullptr)();
}

BOOL CMainFrame::IsCloseHeld() const
{
    const CTRN470View* view = GetView();
    return view && view->CloseHold().Reason() != CCloseHold::EReason::None;
}

// Whatever brought the close (the window manager, the exit button, the system, a remembered close
// looking again), the window closes only once nothing holds it back.
void CMainFrame::OnClose()
{
    if (IsCloseHeld()) {
        RememberClose();
        return;
    }
    ForgetClose();
    Default();
}

void CMainFrame::RememberClose()
{
    if (!m_bCloseRemembered)
        SetTimer(CloseTimerId, CloseCheckMs);
    m_bCloseRemembered = TRUE;
}

void CMainFrame::ForgetClose()
{
    KillTimer(CloseTimerId);
    m_bCloseRemembered = FALSE;
}

// However the work ended (answered, given up, dropped, read afresh) and the boxes were answered,
// the remembered close goes on.
void CMainFrame::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != CloseTimerId) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    if (IsCloseHeld())
        return;
    if (GetSafeHwnd()->close() && m_closed)
        std::exchange(m_closed, nullptr)();
}
