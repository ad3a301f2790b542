/*
 * Draws a label with no background fill: the text colour and window text are kept here, and each
 * new window text refreshes the parent's area under the label, so the parent's picture shows
 * through.
 */
#include "controls/TransparentStatic.h"

#include "controls/StaticDrawFlags.h"
#include "platform/ui/ColorRef.h"

#include <QPainter>
#include <QWidget>

void CTransparentStatic::SetTextColor(COLORREF color)
{
    m_crText = color;
    Invalidate(TRUE);
}

void CTransparentStatic::SetText(const std::string& text)
{
    // Only the text last given to SetText is compared; a text set straight through SetWindowText
    // is not.
    if (text == m_strText)
        return;
    m_strText = text;
    SetWindowText(text);
}

void CTransparentStatic::SetWindowText(const std::string& text)
{
    CStatic::SetWindowText(text);
    RefreshParentArea();
}

void CTransparentStatic::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    QPainter dc(widget);
    dc.setFont(widget->font());
    dc.setPen(ColorFromRef(m_crText));
    // The rectangle is not filled first, so whatever the parent drew stays under the text.
    DrawStaticText(dc, widget->rect(), QString::fromStdString(GetWindowText()), StaticStyleToDrawFlags(GetStyle()));
}

