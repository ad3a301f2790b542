/*
 * Shows a flat report list on a QTreeWidget: top-level items are the rows, the tree's columns are
 * the columns, and the header item holds headings and alignments. Each method reaches the widget
 * through Tree() and returns -1, FALSE, 0 or an empty value when there is no widget or an index is
 * out of range. Colours and extended style live in members, and ApplyLooks turns them into one
 * style sheet. A filter on the viewport calls NotifyClick on each mouse release, which sends
 * WM_NOTIFY with NM_CLICK to the parent.
 */
#include "platform/ui/ListCtrl.h"

#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

// The list's mouse release reaches the list's owner after Qt has moved the selection.
class CClickWatch : public QObject
{
public:
    CClickWatch(QObject* parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}

protected:
    // Reacts to the release, not the press, so the view has already handled the press that moves
    // the selection.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_onClick();
        // Never consumes the event, so the view still handles the release itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

QWidget* CListCtrl::CreateWidget(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setUniformRowHeights(true);
    // The list starts without columns; InsertColumn adds each one.
    tree->setColumnCount(0);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Columns keep the widths InsertColumn gave them; the last one is not stretched to fill the
    // list.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionsMovable(false);
    // Mouse events reach the viewport, not the tree; the watch is a child of the tree and is
    // deleted with it.
    tree->viewport()->installEventFilter(new CClickWatch(tree, [this] { NotifyClick(); }));
    return tree;
}

int CListCtrl::InsertColumn(int nCol, const std::string& heading, int nFormat, int nWidth)
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return -1;
    // An out-of-range index appends or prepends, e.g. nCol 9 with 2 columns gives column 2.
    const int col = std::clamp(nCol, 0, tree->columnCount());
    tree->setColumnCount(tree->columnCount() + 1);
    QTreeWidgetItem* header = tree->headerItem();
    // Moves headings and alignments one step right, from the last column down to col, to free the
    // new column's slot; this loop touches only the header item.
    for (int c = tree->columnCount() - 1; c > col; --c) {
        header->setText(c, header->text(c - 1));
        header->setTextAlignment(c, Qt::Alignment(header->textAlignment(c - 1)));
    }
    // Any other nFormat, LVCFMT_LEFT included, aligns left.
    const Qt::Alignment horizontal = nFormat == LVCFMT_CENTER ? Qt::AlignHCenter
                                     : nFormat == LVCFMT_RIGHT ? Qt::AlignRight
                                                               : Qt::AlignLeft;
    const Qt::Alignment align = horizontal | Qt::AlignVCenter;
    header->setText(col, QString::fromStdString(heading));
    header->setTextAlignment(col, align);
    tree->setColumnWidth(col, nWidth);
    return col;
}

int CListCtrl::GetColumnCount() const
{
    const QTreeWidget* tree = Tree();
    return tree ? tree->columnCount() : 0;
}

std::string CListCtrl::GetColumnHeading(int nCol) const
{
    const QTreeWidget* tree = Tree();
    if (!tree || nCol < 0 || nCol >= tree->columnCount())
        return {};
    return tree->headerItem()->text(nCol).toStdString();
}

int CListCtrl::InsertItem(int nItem, const std::string& text)
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return -1;
    // E.g. nItem 50 with 3 rows appends at 3; a negative nItem inserts at the top.
    const int row = std::clamp(nItem, 0, tree->topLevelItemCount());
    auto* item = new QTreeWidgetItem();
    // Each cell takes its column's heading alignment once, at insertion.
    for (int c = 0; c < tree->columnCount(); ++c)
        item->setTextAlignment(c, Qt::Alignment(tree->headerItem()->textAlignment(c)));
    item->setText(0, QString::fromStdString(text));
    tree->insertTopLevelItem(row, item);
    return row;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const std::string& text)
{
    QTreeWidget* tree = Tree();
    if (!tree || nItem < 0 || nItem >= tree->topLevelItemCount() || nSubItem < 0 || nSubItem >= tree->columnCount())
        return FALSE;
    tree->topLevelItem(nItem)->setText(nSubItem, QString::fromStdString(text));
    return TRUE;
}

std::string CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    const QTreeWidget* tree = Tree();
    if (!tree || nItem < 0 || nItem >= tree->topLevelItemCount())
        return {};
    return tree->topLevelItem(nItem)->text(nSubItem).toStdString();
}

int CListCtrl::GetItemCount() const
{
    const QTreeWidget* tree = Tree();
    return tree ? tree->topLevelItemCount() : 0;
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    QTreeWidget* tree = Tree();
    if (!tree || nItem < 0 || nItem >= tree->topLevelItemCount())
        return FALSE;
    // takeTopLevelItem only detaches the item, so it is deleted here.
    delete tree->takeTopLevelItem(nItem);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return FALSE;
    // Removes every row; the columns and headings stay.
    tree->clear();
    return TRUE;
}

BOOL CListCtrl::IsItemSelected(int nItem) const
{
    const QTreeWidget* tree = Tree();
    if (!tree || nItem < 0 || nItem >= tree->topLevelItemCount())
        return FALSE;
    return tree->topLevelItem(nItem)->isSelected();
}

void CListCtrl::SetItemSelected(int nItem, BOOL bSelected)
{
    QTreeWidget* tree = Tree();
    if (tree && nItem >= 0 && nItem < tree->topLevelItemCount())
        tree->topLevelItem(nItem)->setSelected(bSelected);
}

QRect CListCtrl::GetItemRect(int nItem) const
{
    const QTreeWidget* tree = Tree();
    if (!tree || nItem < 0 || nItem >= tree->topLevelItemCount())
        return {};
    // The rectangle is in the viewport's coordinates, where the click watch sees mouse events.
    return tree->visualItemRect(tree->topLevelItem(nItem));
}

DWORD CListCtrl::GetExtendedStyle() const
{
    return m_dwExStyle;
}

void CListCtrl::SetExtendedStyle(DWORD dwExStyle)
{
    m_dwExStyle = dwExStyle;
    // Of the extended styles only LVS_EX_GRIDLINES changes the looks here.
    ApplyLooks();
}

void CListCtrl::SetColors(COLORREF crBack, COLORREF crText)
{
    m_crBack = crBack;
    m_crText = crText;
    ApplyLooks();
}

void CListCtrl::ApplyLooks()
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return;
    // With the default colours, 0xFFFFFF and 0, this gives a white background and black text.
    QString sheet = QString("QTreeWidget { background: %1; color: %2; }")
                        .arg(ColorFromRef(m_crBack).name(), ColorFromRef(m_crText).name());
    if (m_dwExStyle & LVS_EX_GRIDLINES)
        sheet += " QTreeWidget::item { border-right: 1px solid #c8c8d0; border-bottom: 1px solid #c8c8d0; }";
    sheet += " QTreeWidget::item:selected { background: #3870c8; color: white; }";
    // setStyleSheet replaces the whole sheet, so each call rebuilds it from all the members.
    tree->setStyleSheet(sheet);
}

void CListCtrl::NotifyClick()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, WPARAM(GetDlgCtrlID()), NM_CLICK);
}

QTreeWidget* CListCtrl::Tree() const
{
    // Null when no widget is made or it is not a tree; every caller checks for that.
    return qobject_cast<QTreeWidget*>(GetSafeHwnd());
}

void CListCtrl::Repaint()
{
    // Paints the rows again without relaying them out, for lists that paint their own cells.
    if (QTreeWidget* tree = Tree())
        tree->viewport()->update();
}
