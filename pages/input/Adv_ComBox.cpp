/*
 * Backs the source box with a one-item QComboBox whose item text is the shown source, and turns a
 * press into the parent's source-menu command.
 */
#include "pages/input/Adv_ComBox.h"

#include "platform/Messages.h"

#include <QComboBox>

QWidget* CAdv_ComBox::CreateWidget(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // The single item that SetCurText rewrites and GetCurText reads; it reads empty until text is
    // set.
    box->addItem(QString());
    return box;
}

void CAdv_ComBox::SetCurText(const std::string& text)
{
    if (auto* box = qobject_cast<QComboBox*>(GetSafeHwnd()))
        box->setItemText(0, QString::fromStdString(text));
}

std::string CAdv_ComBox::GetCurText() const
{
    auto* box = qobject_cast<QComboBox*>(GetSafeHwnd());
    return box ? box->itemText(0).toStdString() : std::string();
}

// The press is not passed on, so the box's own list never drops down.
void CAdv_ComBox::OnLButtonDown(UINT, QPoint)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, SourceButtonId, reinterpret_cast<LPARAM>(this) & 0xFFFF);
}
