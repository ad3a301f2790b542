/*
 * Paints the label's text in the hover or plain colour over its background, takes the pointer
 * capture when the pointer enters and releases it when it leaves, and on a left-button release
 * inside the label hands the label's text to one opener shared by every link label.
 */
#include "controls/HyLink.h"

#include "controls/StaticDrawFlags.h"
#include "platform/ui/ColorRef.h"
#include "res/LinkCursor.h"

#include <QDesktopServices>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace {

CHyLink::Opener& CurrentOpener()
{
    // A function-local static, so the default opener exists from the first call on; fromUserInput
    // turns a bare address such as "example.org" into a full URL.
    static CHyLink::Opener opener = [](const std::string& target) {
        QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(target)));
    };
    return opener;
}

} // namespace

CHyLink::Opener CHyLink::SetOpener(Opener opener)
{
    // std::exchange stores the new opener and returns the old one, so a test can put it back
    // afterwards.
    return std::exchange(CurrentOpener(), std::move(opener));
}

BOOL CHyLink::IsHovering() const { return m_bHover; }

void CHyLink::ResetHover()
{
    m_bHover = FALSE;
    ReleaseCapture();
    RedrawNow();
}

void CHyLink::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    GetSafeHwnd()->setCursor(LoadLinkCursor());
}

void CHyLink::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    QPainter dc(widget);
    dc.fillRect(widget->rect(), ColorFromRef(m_crBack));
    dc.setFont(widget->font());
    dc.setPen(ColorFromRef(m_bHover ? m_crHover : m_crText));
    DrawStaticText(dc, widget->rect(), QString::fromStdString(GetWindowText()), StaticStyleToDrawFlags(GetStyle()));
}

// The label holds the pointer while it is over it, so the move that leaves it still arrives.
void CHyLink::OnMouseMove(UINT nFlags, QPoint point)
{
    CStatic::OnMouseMove(nFlags, point);
    // Capture keeps the moves coming after the pointer has left, and this test is what notices the
    // leaving.
    const bool inside = GetClientRect().contains(point);
    if (m_bHover && !inside) {
        ResetHover();
        return;
    }
    if (!m_bHover && inside) {
        m_bHover = TRUE;
        SetCapture();
    }
    RedrawNow();
}

void CHyLink::OnLButtonUp(UINT nFlags, QPoint point)
{
    CStatic::OnLButtonUp(nFlags, point);
    // A release outside the label opens nothing, so dragging off the label cancels the click.
    if (!GetClientRect().contains(point))
        return;
    ReleaseCapture();
    RedrawNow();
    // An empty opener may have been set; then a click only redraws.
    if (CurrentOpener())
        CurrentOpener()(GetWindowText());
}

void CHyLink::RedrawNow()
{
    UpdateWindow();
}
