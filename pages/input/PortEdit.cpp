/*
 * Keeps the port field to digits, caps a typed value at PortMax, and raises a value below PortMin
 * once the focus leaves. Every user edit is reported to the parent.
 */
#include "pages/input/PortEdit.h"

#include "platform/Messages.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <string>

QWidget* CPortEdit::CreateWidget(QWidget* parent)
{
    QWidget* widget = CEdit::CreateWidget(parent);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // The validator allows empty text or up to five digits, so 99999 still gets through and is
        // left for OnUpdate to cap.
        line->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), line));
        line->setMaxLength(5);
    }
    return widget;
}

int CPortEdit::GetPort() const
{
    const std::string text = GetWindowText();
    return text.empty() ? 0 : std::stoi(text);
}

void CPortEdit::OnUpdate()
{
    if (!GetModify())
        return;
    // For example, typing 70000 becomes 65535, with the caret placed after the fifth digit.
    if (GetPort() > PortMax) {
        SetWindowText(std::to_string(PortMax));
        SetSel(5, 5);
    }
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(int(GetDlgCtrlID()), NotifyChanged), reinterpret_cast<LPARAM>(this));
}

void CPortEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    if (GetPort() < PortMin) {
        SetWindowText(std::to_string(PortMin));
        SetSel(1, 1);
    }
}
