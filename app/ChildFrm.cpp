#include "app/ChildFrm.h"

#include "app/TRN470Doc.h"
#include "app/TRN470View.h"

#include <QWidget>

CChildFrame::CChildFrame() = default;

// The view goes first, its worker stopped before its destruction begins.
CChildFrame::~CChildFrame()
{
    if (m_pView)
        m_pView->Shutdown();
    m_pView.reset();
    DestroyWindow();
}

BOOL CChildFrame::CreateFrame(CWnd* pMainFrame)
{
    QRect rect;
    DWORD style = 0;
    PreCreateWindow(rect, style);
    if (!Create(pMainFrame, 0, rect, style))
        return FALSE;
    OnCreate();
    return TRUE;
}

// A child window has no system menu, border or sizing frame of its own to leave out.
void CChildFrame::PreCreateWindow(QRect& rect, DWORD& style) const
{
    rect = QRect(0, 0, FrameWidth, FrameHeight);
    style = WS_CHILD | WS_VISIBLE;
}

// Maximised at once, so that the view is made at its full size.
void CChildFrame::OnCreate()
{
    Maximize();
}

void CChildFrame::Maximize()
{
    if (const CWnd* mainFrame = GetParent())
        MoveWindow(mainFrame->GetClientRect());
}

// The frame carries the title of the view's document.
BOOL CChildFrame::CreateView(std::unique_ptr<CTRN470View> view)
{
    m_pView = std::move(view);
    SetWindowText(m_pView->GetDocument()->GetTitle());
    return m_pView->Create(this, 0, GetClientRect(), WS_CHILD | WS_VISIBLE);
}

CTRN470View* CChildFrame::GetView() const
{
    return m_pView.get();
}

// The view fills the frame.
void CChildFrame::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->MoveWindow(QRect(0, 0, cx, cy));
}

// The frame stays with its view until the program ends: the main window closes instead.
void CChildFrame::OnClose()
{
    if (CWnd* mainFrame = GetParent())
        mainFrame->GetSafeHwnd()->close();
}
