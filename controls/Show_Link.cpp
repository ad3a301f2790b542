#include "controls/Show_Link.h"

#include "platform/ui/ColorRef.h"

#include <QPainter>
#include <QWidget>

namespace {

// Room kept free at the right of the text.
constexpr int RightInset = 19;

} // namespace

CShowLink::CShowLink()
    : m_crText(RGB(250, 250, 250)), m_crBlink0(RGB(250, 250, 250)), m_crBlink1(RGB(255, 0, 0)),
      m_crBack(RGB(76, 76, 76))
{
}

void CShowLink::SetText(const std::string& text)
{
    SetWindowText(text);
    Invalidate(FALSE);
}

void CShowLink::SetFont(const QFont* pFont)
{
    m_pFont = pFont;
    Invalidate(FALSE);
}

// Starting again starts the second afresh, in the first colour.
void CShowLink::StartBlink()
{
    m_bBlinking = TRUE;
    m_bPhase = FALSE;
    SetTimer(BlinkTimer, BlinkPeriod);
}

void CShowLink::StopBlink()
{
    m_bBlinking = FALSE;
    m_bPhase = FALSE;
    KillTimer(BlinkTimer);
    UpdateWindow();
}

BOOL CShowLink::IsBlinking() const
{
    return m_bBlinking;
}

void CShowLink::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == BlinkTimer) {
        m_bPhase = !m_bPhase;
        UpdateWindow();
    }
    CButton::OnTimer(nIDEvent);
}

// The field looks the same enabled or not: its template makes it disabled so that it takes no input.
void CShowLink::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    QPainter dc(widget);
    const QRect client = GetClientRect();
    dc.fillRect(client, ColorFromRef(m_crBack));
    const COLORREF colour = m_bBlinking ? (m_bPhase ? m_crBlink1 : m_crBlink0) : m_crText;
    dc.setPen(ColorFromRef(colour));
    dc.setFont(m_pFont ? *m_pFont : GetFont());
    dc.drawText(client.adjusted(0, 0, -RightInset, 0), Qt::AlignCenter | Qt::TextSingleLine,
                QString::fromStdString(GetWindowText()));
}
