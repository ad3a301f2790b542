#include "platform/ui/DialogWidget.h"

#include "platform/Messages.h"
#include "platform/ui/Dialog.h"

CDialogWidget::CDialogWidget(CDialog& owner, QWidget* parent, bool child)
    : QDialog(parent), m_owner(owner)
{
    // A page of another window rather than a window of its own.
    if (child)
        setWindowFlags(Qt::Widget);
}

void CDialogWidget::Finish(int result)
{
    QDialog::done(result);
}

void CDialogWidget::accept()
{
    m_owner.SendMessage(WM_COMMAND, IDOK, 0);
}

void CDialogWidget::reject()
{
    m_owner.SendMessage(WM_COMMAND, IDCANCEL, 0);
}
