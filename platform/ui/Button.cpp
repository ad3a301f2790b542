/*
 * Backs CButton with a QPushButton made in CreateWidget, whose clicked signal runs OnClicked; text
 * calls reach the widget through Push.
 */
#include "platform/ui/Button.h"

#include "platform/Messages.h"

#include <QPushButton>

void CButton::SetWindowText(const std::string& text)
{
    if (QPushButton* push = Push())
        push->setText(QString::fromStdString(text));
}

std::string CButton::GetWindowText() const
{
    const QPushButton* push = Push();
    return push ? push->text().toStdString() : std::string();
}

QWidget* CButton::CreateWidget(QWidget* parent)
{
    auto* push = new QPushButton(parent);
    // Enter and Escape are the dialog's business, as in a dialog of the system.
    push->setAutoDefault(false);
    QObject::connect(push, &QPushButton::clicked, push, [this] { OnClicked(); });
    return push;
}

void CButton::OnClicked()
{
    // The control id goes in the low word and BN_CLICKED in the high, with the button in lParam; a
    // button without a parent reports nothing.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(int(GetDlgCtrlID()), int(BN_CLICKED)), reinterpret_cast<LPARAM>(this));
}

QPushButton* CButton::Push() const
{
    // Null before the widget exists, so the text calls then do nothing or answer empty.
    return qobject_cast<QPushButton*>(GetSafeHwnd());
}
