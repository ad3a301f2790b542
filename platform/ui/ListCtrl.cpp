#include "platform/ui/ListCtrl.h"

#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/HeaderCtrlCl.h"
#include "platform/ui/ListItemPainter.h"
#include "platform/ui/VirtualKeys.h"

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
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_onClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

QWidget* CListCtrl::CreateWidget(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    // A heading bar painted for an earlier window went with that window's tree.
    m_pHeader = nullptr;
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setUniformRowHeights(true);
    tree->setColumnCount(0);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionsMovable(false);
    tree->viewport()->installEventFilter(new CClickWatch(tree, [this] { NotifyClick(); }));
    return tree;
}

int CListCtrl::InsertColumn(int nCol, const std::string& heading, int nFormat, int nWidth)
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return -1;
    const int col = std::clamp(nCol, 0, tree->columnCount());
    tree->setColumnCount(tree->columnCount() + 1);
    QTreeWidgetItem* header = tree->headerItem();
    for (int c = tree->columnCount() - 1; c > col; --c) {
        header->setText(c, header->text(c - 1));
        header->setTextAlignment(c, Qt::Alignment(header->textAlignment(c - 1)));
    }
    const Qt::Alignment horizontal = nFormat == LVCFMT_CENTER ? Qt::AlignHCenter
                                     : nFormat == LVCFMT_RIGHT ? Qt::AlignRight
                                                               : Qt::AlignLeft;
    const Qt::Alignment align = horizontal | Qt::AlignVCenter;
    if (m_pHeader)
        m_pHeader->AppendHeading(heading, nFormat == LVCFMT_LEFT ? '0' : nFormat == LVCFMT_RIGHT ? '2' : '1');
    header->setText(col, QString::fromStdString(heading));
    header->setTextAlignment(col, align);
    tree->setColumnWidth(col, nWidth);
    return col;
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
    const int row = std::clamp(nItem, 0, tree->topLevelItemCount());
    auto* item = new QTreeWidgetItem();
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
    delete tree->takeTopLevelItem(nItem);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return FALSE;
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
    return tree->visualItemRect(tree->topLevelItem(nItem));
}

DWORD CListCtrl::GetExtendedStyle() const
{
    return m_dwExStyle;
}

void CListCtrl::SetExtendedStyle(DWORD dwExStyle)
{
    m_dwExStyle = dwExStyle;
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
    QString sheet = QString("QTreeWidget { background: %1; color: %2; }")
                        .arg(ColorFromRef(m_crBack).name(), ColorFromRef(m_crText).name());
    if (m_dwExStyle & LVS_EX_GRIDLINES)
        sheet += " QTreeWidget::item { border-right: 1px solid #c8c8d0; border-bottom: 1px solid #c8c8d0; }";
    sheet += " QTreeWidget::item:selected { background: #3870c8; color: white; }";
    tree->setStyleSheet(sheet);
}

void CListCtrl::NotifyClick()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, WPARAM(GetDlgCtrlID()), NM_CLICK);
}

QTreeWidget* CListCtrl::Tree() const
{
    return qobject_cast<QTreeWidget*>(GetSafeHwnd());
}

// ---- Owner drawing ----

namespace {

char AlignCodeOf(Qt::Alignment align)
{
    if (align & Qt::AlignRight)
        return '2';
    return (align & Qt::AlignHCenter) ? '1' : '0';
}

// The first colour kept for the place, if any.
BOOL FindColor(const std::vector<ListColorRec>& recs, int nCol, const int* pRow, COLORREF& cr)
{
    for (const ListColorRec& rec : recs)
        if (rec.nCol == nCol && (!pRow || rec.nRow == *pRow)) {
            cr = rec.rgb;
            return TRUE;
        }
    return FALSE;
}

} // namespace

void CListCtrl::OwnerDraw()
{
    QTreeWidget* tree = Tree();
    if (m_pHeader || !tree)
        return;
    m_pHeader = new CHeaderCtrlCl(tree);
    QTreeWidgetItem* heading = tree->headerItem();
    for (int c = 0; c < tree->columnCount(); ++c)
        m_pHeader->AppendHeading(heading->text(c).toStdString(), AlignCodeOf(Qt::Alignment(heading->textAlignment(c))));
    std::vector<int> widths;
    for (int c = 0; c < tree->columnCount(); ++c)
        widths.push_back(tree->columnWidth(c));
    tree->setHeader(m_pHeader);
    // A header put into a list already on screen starts hidden.
    m_pHeader->show();
    for (int c = 0; c < int(widths.size()); ++c)
        tree->setColumnWidth(c, widths[size_t(c)]);
    tree->setItemDelegate(new CListItemPainter(this, tree));
    tree->setUniformRowHeights(true);
}

void CListCtrl::Repaint()
{
    if (QTreeWidget* tree = Tree())
        tree->viewport()->update();
}

void CListCtrl::SetRowHeight(int nHeight)
{
    OwnerDraw();
    m_nRowHeight = nHeight;
    // The rows are measured again.
    if (QTreeWidget* tree = Tree())
        tree->doItemsLayout();
}

BOOL CListCtrl::SetTextColor(COLORREF cr)
{
    OwnerDraw();
    m_crText = cr;
    Repaint();
    return TRUE;
}

void CListCtrl::SetColColor(int nCol, COLORREF cr)
{
    KeepColumnColour(m_colColors, nCol, cr);
}

void CListCtrl::SetItemColor(int nCol, int nRow, COLORREF cr)
{
    KeepCellColour(m_itemColors, nCol, nRow, cr);
}

void CListCtrl::SetRowColor(int nRow, COLORREF cr)
{
    KeepRowColour(m_itemColors, nRow, cr);
}

void CListCtrl::SetColTextColor(int nCol, COLORREF cr)
{
    KeepColumnColour(m_colTextColors, nCol, cr);
}

void CListCtrl::SetItemTextColor(int nCol, int nRow, COLORREF cr)
{
    KeepCellColour(m_itemTextColors, nCol, nRow, cr);
}

void CListCtrl::SetRowTextColor(int nRow, COLORREF cr)
{
    KeepRowColour(m_itemTextColors, nRow, cr);
}

void CListCtrl::KeepColumnColour(std::vector<ListColorRec>& colours, int nCol, COLORREF cr)
{
    OwnerDraw();
    colours.push_back({0, nCol, cr});
    Repaint();
}

void CListCtrl::KeepCellColour(std::vector<ListColorRec>& colours, int nCol, int nRow, COLORREF cr)
{
    OwnerDraw();
    colours.assign(1, {nRow, nCol, cr});
    Repaint();
}

void CListCtrl::KeepRowColour(std::vector<ListColorRec>& colours, int nRow, COLORREF cr)
{
    OwnerDraw();
    const QTreeWidget* tree = Tree();
    for (int c = 0; tree && c < tree->columnCount(); ++c)
        colours.push_back({nRow, c, cr});
    Repaint();
}

BOOL CListCtrl::FindColColor(int nCol, COLORREF& cr) const
{
    return FindColor(m_colColors, nCol, nullptr, cr);
}

BOOL CListCtrl::FindItemColor(int nCol, int nRow, COLORREF& cr) const
{
    return FindColor(m_itemColors, nCol, &nRow, cr);
}

BOOL CListCtrl::FindColTextColor(int nCol, COLORREF& cr) const
{
    return FindColor(m_colTextColors, nCol, nullptr, cr);
}

BOOL CListCtrl::FindItemTextColor(int nCol, int nRow, COLORREF& cr) const
{
    return FindColor(m_itemTextColors, nCol, &nRow, cr);
}

void CListCtrl::SetHeaderBkColor(int r, int g, int b, int step)
{
    OwnerDraw();
    if (m_pHeader)
        m_pHeader->SetBkColor(r, g, b, step);
}

void CListCtrl::SetHeaderHeight(float scale)
{
    OwnerDraw();
    if (m_pHeader)
        m_pHeader->SetHeightScale(scale);
    // The list lays its rows out below the bar's new height.
    if (QTreeWidget* tree = Tree())
        tree->doItemsLayout();
}

void CListCtrl::SetHeaderTextColor(COLORREF cr)
{
    OwnerDraw();
    if (m_pHeader)
        m_pHeader->SetTextColor(cr);
}

BOOL CListCtrl::ClearHeaderTexts()
{
    OwnerDraw();
    if (m_pHeader)
        m_pHeader->ClearTexts();
    return TRUE;
}

void CListCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    // An owner-drawn list moves by Page Up alone.
    if (m_pHeader) {
        switch (nChar) {
        case VK_TAB:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_DELETE:
            return;
        default: break;
        }
    }
    Default();
}
