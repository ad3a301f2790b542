#include "controls/DropWnd.h"

#include "controls/DropListBox.h"
#include "platform/Messages.h"

#include <QWidget>

CDropWnd::CDropWnd() = default;

CDropWnd::~CDropWnd()
{
    // The list's window goes with this one; its object must not outlive the owner's knowledge.
    if (m_pList)
        m_pList->DestroyWindow();
}

QWidget* CDropWnd::CreateWidget(QWidget* parent)
{
    auto* widget = new QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Opening leaves the focus where it was; the list takes it when the pointer comes back to the button.
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    return widget;
}

BOOL CDropWnd::Create(CWnd* pOwner, UINT nID)
{
    if (!pOwner || !pOwner->GetSafeHwnd() || GetSafeHwnd())
        return FALSE;
    m_pOwner = pOwner;
    if (!CWnd::Create(pOwner, nID, QRect(), 0))
        return FALSE;
    m_pList = std::make_unique<CDropListBox>(this);
    if (!m_pList->Create(this, CDropListBox::ListId, QRect(), WS_CHILD | WS_VISIBLE)) {
        m_pList.reset();
        return FALSE;
    }
    return TRUE;
}

CDropListBox* CDropWnd::GetListBox() const
{
    return m_pList.get();
}

BOOL CDropWnd::IsShown() const
{
    return IsWindowVisible();
}

void CDropWnd::Hide()
{
    ShowWindow(SW_HIDE);
}

void CDropWnd::OnSize(UINT, int cx, int cy)
{
    if (m_pList)
        m_pList->MoveWindow(QRect(0, 0, cx, cy));
}

// A heading is never chosen. A change by the keyboard is taken back: only a click chooses.
void CDropWnd::OnListSelChange(const QPoint* pAt)
{
    if (!m_pList)
        return;
    const int index = m_pList->GetCurSel();
    if (m_pList->IsHeading(index))
        return;
    const bool byMouse = pAt && GetWindowRect().contains(*pAt);
    Hide();
    if (byMouse) {
        if (m_pOwner)
            m_pOwner->SendMessage(WM_DROPLIST_SELECT, WPARAM(index), 0);
    } else {
        m_pList->SetCurSel(m_pList->GetStoredSelection());
    }
}
