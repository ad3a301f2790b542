/*
 * Shows static text as a plain-text, word-wrapped QLabel. Text is set and read through the label
 * that Label() finds behind the window handle, so on a missing or non-label widget these calls do
 * nothing or read empty text.
 */
#include "platform/ui/Static.h"

#include <QLabel>

void CStatic::SetWindowText(const std::string& text)
{
    if (QLabel* label = Label())
        label->setText(QString::fromStdString(text));
}

std::string CStatic::GetWindowText() const
{
    const QLabel* label = Label();
    return label ? label->text().toStdString() : std::string();
}

QWidget* CStatic::CreateWidget(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void CStatic::ApplyStyle()
{
    QLabel* label = Label();
    if (!label)
        return;
    Qt::Alignment horizontal = Qt::AlignLeft;
    // SS_CENTER wins when both bits are set, and with neither the text stays left; every case
    // keeps it at the top.
    if (GetStyle() & SS_CENTER)
        horizontal = Qt::AlignHCenter;
    else if (GetStyle() & SS_RIGHT)
        horizontal = Qt::AlignRight;
    label->setAlignment(horizontal | Qt::AlignTop);
}

QLabel* CStatic::Label() const
{
    return qobject_cast<QLabel*>(GetSafeHwnd());
}
