/*
 * Paints a label in one of two states chosen by m_nOn, each with its own background, text colour
 * and word. Each setter stores its values and calls RedrawNow; OnPaint fills the whole label and
 * draws the state's word centred in it.
 */
#include "controls/MuteStatic.h"

#include "platform/ui/ColorRef.h"
#include "res/LinkCursor.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

CMuteStatic::CMuteStatic()
    : m_crOnBack(RGB(100, 105, 109)), m_crOffBack(RGB(200, 201, 205)), m_crOnText(RGB(255, 255, 255)),
      m_crOffText(RGB(255, 0, 0))
{
}

void CMuteStatic::SetTextColors(COLORREF crOn, COLORREF crOff)
{
    m_crOnText = crOn;
    m_crOffText = crOff;
    RedrawNow();
}

void CMuteStatic::SetBackColors(COLORREF crOn, COLORREF crOff)
{
    m_crOnBack = crOn;
    m_crOffBack = crOff;
    RedrawNow();
}

void CMuteStatic::SetTexts(const std::string& on, const std::string& off)
{
    m_strOn = on;
    m_strOff = off;
    RedrawNow();
}

void CMuteStatic::SetFontSize(int nHeight, int nWeight)
{
    m_nFontHeight = nHeight;
    m_nFontWeight = nWeight;
    RedrawNow();
}

void CMuteStatic::SetOn(int nOn)
{
    m_nOn = nOn;
    RedrawNow();
}

int CMuteStatic::IsOn() const { return m_nOn; }

void CMuteStatic::SetLanguage(int nChinese)
{
    // The language is only stored; both words go back to "On" and "OFF", undoing any SetTexts.
    m_nLanguage = nChinese;
    m_strOn = "On";
    m_strOff = "OFF";
}

void CMuteStatic::PreSubclassWindow()
{
    // SS_NOTIFY is added before the base subclassing so that clicks reach the owner.
    ModifyStyle(0, SS_NOTIFY);
    CStatic::PreSubclassWindow();
    GetSafeHwnd()->setCursor(LoadLinkCursor());
}

void CMuteStatic::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    QPainter dc(widget);
    // Any nonzero state counts as on.
    const bool on = m_nOn != 0;
    dc.fillRect(widget->rect(), ColorFromRef(on ? m_crOnBack : m_crOffBack));
    dc.setFont(ArialCellFont(m_nFontHeight, m_nFontWeight));
    dc.setPen(ColorFromRef(on ? m_crOnText : m_crOffText));
    // TextDontClip keeps the word from being clipped to the rectangle when it is longer than the
    // label.
    dc.drawText(widget->rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                QString::fromStdString(on ? m_strOn : m_strOff));
}

void CMuteStatic::RedrawNow()
{
    UpdateWindow();
}
