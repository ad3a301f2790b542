/*
 * The pop-up is a frameless tool-tip label that Create makes once and hides, and that Show fills,
 * places over the cell and shows only when the text overflows it. Mouse handlers keep the tip up
 * while the pointer stays in the hover area; any other move or click hides it and sends a copy of
 * the event to the widget under that screen point. A key hides it and is posted on to the owner.
 */
#include "controls/TitleTip.h"

#include "controls/SysColors.h"

#include "platform/Messages.h"

#include "platform/ui/ColorRef.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

QWidget* CTitleTip::CreateWidget(QWidget* parent)
{
    // The tool-tip flag plus no activation and no focus keeps the keyboard with the owner while
    // the tip shows.
    auto* label = new QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setFocusPolicy(Qt::NoFocus);
    label->setFrameShape(QFrame::Box);
    label->setLineWidth(1);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, ColorFromRef(SysInfoBk));
    palette.setColor(QPalette::WindowText, ColorFromRef(SysWindowText));
    label->setPalette(palette);
    // Without auto-fill the info background set in the palette would not be painted behind the
    // text.
    label->setAutoFillBackground(true);
    return label;
}

BOOL CTitleTip::Create(CWnd* pParentWnd)
{
    // Without an owner that has a widget, nothing is stored and no pop-up is made.
    if (!pParentWnd || !pParentWnd->GetSafeHwnd())
        return FALSE;
    m_pParentWnd = pParentWnd;
    // The 1-by-1 size is a placeholder; Show sets the real geometry each time.
    return CWnd::Create(pParentWnd, 0, QRect(0, 0, 1, 1), 0);
}

void CTitleTip::Show(const QRect& rectTitle, const std::string& text, int xoffset, const QRect* pHoverRect,
                     const QFont* pFont)
{
    auto* label = qobject_cast<QLabel*>(GetSafeHwnd());
    if (!label || !m_pParentWnd || rectTitle.isEmpty())
        return;
    const QRect hover = pHoverRect ? *pHoverRect : rectTitle;
    const QPoint hoverTopLeft = m_pParentWnd->ClientToScreen(hover.topLeft());
    const QRect screenTitle(m_pParentWnd->ClientToScreen(rectTitle.topLeft()), rectTitle.size());
    // The tip opens only once, and only for a program that has the keyboard.
    if (label->isVisible() || !QApplication::focusWidget())
        return;
    const QFont font = pFont ? *pFont : m_pParentWnd->GetFont();
    // One space on each side pads the text inside the box border.
    const QString spaced = " " + QString::fromStdString(text) + " ";
    const int width = QFontMetrics(font).horizontalAdvance(spaced);
    // Example: cell on screen from x 100 to 199, xoffset 4, text 80 pixels wide: the tip would
    // span 104 to 187, which is within 195, so nothing shows; at 95 pixels it spans 104 to 202 and
    // the tip opens.
    QRect display(screenTitle.left() + xoffset, screenTitle.top(), width + xoffset, screenTitle.height());
    if (display.right() <= screenTitle.right() - xoffset)
        return; // the text fits its cell
    label->setFont(font);
    label->setText(spaced);
    label->setGeometry(display);
    // Stored relative to the tip's top-left so that OnMouseMove, which gets tip client points, can
    // test it directly.
    m_rectHover = QRect(hoverTopLeft - display.topLeft(), hover.size());
    label->show();
    label->raise();
}

void CTitleTip::Hide()
{
    if (QWidget* w = GetSafeHwnd())
        w->hide();
}

void CTitleTip::OnMouseMove(UINT, QPoint point)
{
    if (m_rectHover.contains(point))
        return;
    PassMouseOn(QEvent::MouseMove, Qt::NoButton, point);
}

void CTitleTip::OnLButtonDown(UINT, QPoint point)
{
    PassMouseOn(QEvent::MouseButtonPress, Qt::LeftButton, point);
}

void CTitleTip::OnRButtonDown(UINT, QPoint point)
{
    PassMouseOn(QEvent::MouseButtonPress, Qt::RightButton, point);
}

void CTitleTip::OnKeyDown(UINT nChar, UINT, UINT)
{
    Hide();
    // The keystroke goes on to the owner as a key-down with a repeat count of 1.
    if (m_pParentWnd)
        m_pParentWnd->PostMessage(WM_KEYDOWN, nChar, MAKELPARAM(1, 0));
}

void CTitleTip::PassMouseOn(QEvent::Type type, Qt::MouseButton button, QPoint point)
{
    // The screen point is taken while the tip still has its place.
    const QPoint screen = ClientToScreen(point);
    // The tip hides first, so that widgetAt finds the window beneath it and not the tip.
    Hide();
    QWidget* under = QApplication::widgetAt(screen);
    // Where no widget lies under the point, the owner receives the event.
    if (!under && m_pParentWnd)
        under = m_pParentWnd->GetSafeHwnd();
    if (!under)
        return;
    const QPoint local = under->mapFromGlobal(screen);
    // The one button serves as both the event's button and its held buttons, with the keyboard
    // modifiers of that moment.
    QMouseEvent event(type, QPointF(local), QPointF(screen), button, button, QApplication::keyboardModifiers());
    QApplication::sendEvent(under, &event);
}
