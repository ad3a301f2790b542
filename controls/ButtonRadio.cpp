/*
 * Wraps a native radio button as a window-layer button control. A click is sent to the parent as
 * WM_COMMAND with BN_CLICKED and the control id, with lParam pointing at this object. The caption
 * colour, the check and the text go straight to the widget. Without a widget the check reads 0,
 * the text reads empty and the colour is only stored.
 */
#include "controls/ButtonRadio.h"

#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"

#include <QPalette>
#include <QRadioButton>

CButtonRadio::CButtonRadio() : m_crText(RGB(0, 0, 0))
{
}

QWidget* CButtonRadio::CreateWidget(QWidget* parent)
{
    auto* radio = new QRadioButton(parent);
    // Nothing of its own behind the caption: the parent's background shows through.
    radio->setAutoFillBackground(false);
    // The connection uses the radio as its context, so it ends when that widget is destroyed.
    QObject::connect(radio, &QRadioButton::clicked, radio, [this] {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(int(GetDlgCtrlID()), int(BN_CLICKED)),
                                reinterpret_cast<LPARAM>(this));
    });
    return radio;
}

void CButtonRadio::SetTextColor(COLORREF crText)
{
    m_crText = crText;
    ApplyColour();
}

COLORREF CButtonRadio::GetTextColor() const
{
    return m_crText;
}

void CButtonRadio::ApplyColour()
{
    QRadioButton* radio = Radio();
    if (!radio)
        return;
    QPalette palette = radio->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(m_crText));
    palette.setColor(QPalette::ButtonText, ColorFromRef(m_crText));
    radio->setPalette(palette);
}

void CButtonRadio::SetCheck(int nCheck)
{
    if (QRadioButton* radio = Radio())
        radio->setChecked(nCheck != 0);
}

int CButtonRadio::GetCheck() const
{
    const QRadioButton* radio = Radio();
    return radio && radio->isChecked() ? 1 : 0;
}

void CButtonRadio::SetWindowText(const std::string& text)
{
    if (QRadioButton* radio = Radio())
        radio->setText(QString::fromStdString(text));
}

std::string CButtonRadio::GetWindowText() const
{
    const QRadioButton* radio = Radio();
    return radio ? radio->text().toStdString() : std::string();
}

QRadioButton* CButtonRadio::Radio() const
{
    // qobject_cast gives null when there is no widget or it is not a radio button, and every
    // accessor checks for that.
    return qobject_cast<QRadioButton*>(GetSafeHwnd());
}
