/*
 * Keeps the list's items and selection in the Qt combo box that is the window's widget; while
 * there is no widget, calls answer -1 or 0. Only a choice made by the user reaches the parent as
 * CBN_SELCHANGE, with this box as lParam, so SetCurSel notifies no one.
 */
#include "platform/ui/ComboBox.h"

#include "platform/Messages.h"

#include <QComboBox>

int CComboBox::AddString(const std::string& text)
{
    QComboBox* box = Box();
    if (!box)
        return -1;
    // A box with no selection keeps none when it gets its first item.
    const int selected = box->currentIndex();
    box->addItem(QString::fromStdString(text));
    box->setCurrentIndex(selected);
    return box->count() - 1;
}

int CComboBox::GetCount() const
{
    const QComboBox* box = Box();
    return box ? box->count() : 0;
}

int CComboBox::GetCurSel() const
{
    const QComboBox* box = Box();
    return box ? box->currentIndex() : -1;
}

int CComboBox::SetCurSel(int nSelect)
{
    QComboBox* box = Box();
    // -1 is accepted and clears the selection. An index past the last item is refused with -1 and
    // leaves the selection as it was.
    if (!box || nSelect < -1 || nSelect >= box->count())
        return -1;
    box->setCurrentIndex(nSelect);
    return nSelect;
}

QWidget* CComboBox::CreateWidget(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    QObject::connect(box, &QComboBox::activated, box, [this] {
        if (CWnd* owner = GetParent())
            owner->SendMessage(WM_COMMAND, MAKEWPARAM(int(GetDlgCtrlID()), int(CBN_SELCHANGE)), reinterpret_cast<LPARAM>(this));
    });
    return box;
}

QComboBox* CComboBox::Box() const
{
    return qobject_cast<QComboBox*>(GetSafeHwnd());
}
