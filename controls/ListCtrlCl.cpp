/*
 * Gives the list a painted heading bar and a row painter, which reads back the colour records kept
 * here. Each colour setter adds or replaces records and repaints at once. Each lookup returns TRUE
 * and fills cr only when a record matches, and otherwise leaves cr unchanged, so the painter can
 * call them one after another and let the later match win. The heading setters do nothing when the
 * header is not a CHeaderCtrlCl.
 */
#include "controls/ListCtrlCl.h"

#include "controls/HeaderCtrlCl.h"
#include "controls/ListItemPainter.h"
#include "platform/ui/VirtualKeys.h"

#include <QTreeWidget>

namespace {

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

char AlignCodeOf(int nFormat)
{
    // Centre and any other format map to '1'.
    switch (nFormat) {
    case LVCFMT_LEFT: return '0';
    case LVCFMT_RIGHT: return '2';
    default: return '1';
    }
}

} // namespace

// The list's window gets the painted heading bar and the painter of its rows.
void CListCtrlCl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    QTreeWidget* tree = Tree();
    if (!tree)
        return;
    // Parented to the tree, which owns it along with the delegate below.
    auto* header = new CHeaderCtrlCl(tree);
    tree->setHeader(header);
    // A header put into a list already on screen starts hidden.
    header->show();
    tree->setItemDelegate(new CListItemPainter(this, tree));
    // All rows share one height, which fits the single row height the painter gives.
    tree->setUniformRowHeights(true);
}

CHeaderCtrlCl* CListCtrlCl::GetHeaderCtrl() const
{
    const QTreeWidget* tree = Tree();
    // Null when the header is not a CHeaderCtrlCl or there is no tree.
    return tree ? dynamic_cast<CHeaderCtrlCl*>(tree->header()) : nullptr;
}

int CListCtrlCl::InsertColumn(int nCol, const std::string& heading, int nFormat, int nWidth)
{
    // The heading bar keeps its own text and alignment code; the cell painter reads the code to
    // align the column's cells.
    if (CHeaderCtrlCl* header = GetHeaderCtrl())
        header->AppendHeading(heading, AlignCodeOf(nFormat));
    return CListCtrl::InsertColumn(nCol, heading, nFormat, nWidth);
}

void CListCtrlCl::SetRowHeight(int nHeight)
{
    // 0 lets the painter size rows by the font. doItemsLayout asks the painter for the sizes
    // again.
    m_nRowHeight = nHeight;
    // The rows are measured again.
    if (QTreeWidget* tree = Tree())
        tree->doItemsLayout();
}

BOOL CListCtrlCl::SetTextColor(COLORREF cr)
{
    // The background is kept; only the text colour changes.
    SetColors(GetBkColor(), cr);
    Repaint();
    return TRUE;
}

void CListCtrlCl::SetFontHW(int nHeight, int nWidth)
{
    // Only stored for the owner; painting uses the interface font.
    m_nFontHeight = nHeight;
    m_nFontWidth = nWidth;
}

void CListCtrlCl::SetColColor(int nCol, COLORREF cr)
{
    KeepColumnColour(m_colColors, nCol, cr);
}

void CListCtrlCl::SetItemColor(int nCol, int nRow, COLORREF cr)
{
    KeepCellColour(m_itemColors, nCol, nRow, cr);
}

void CListCtrlCl::SetRowColor(int nRow, COLORREF cr)
{
    KeepRowColour(m_itemColors, nRow, cr);
}

void CListCtrlCl::SetColTextColor(int nCol, COLORREF cr)
{
    KeepColumnColour(m_colTextColors, nCol, cr);
}

void CListCtrlCl::SetItemTextColor(int nCol, int nRow, COLORREF cr)
{
    KeepCellColour(m_itemTextColors, nCol, nRow, cr);
}

void CListCtrlCl::SetRowTextColor(int nRow, COLORREF cr)
{
    KeepRowColour(m_itemTextColors, nRow, cr);
}

void CListCtrlCl::KeepColumnColour(std::vector<ListColorRec>& colours, int nCol, COLORREF cr)
{
    // The row field is 0 and unused for column records.
    colours.push_back({0, nCol, cr});
    Repaint();
}

void CListCtrlCl::KeepCellColour(std::vector<ListColorRec>& colours, int nCol, int nRow, COLORREF cr)
{
    colours.assign(1, {nRow, nCol, cr});
    Repaint();
}

void CListCtrlCl::KeepRowColour(std::vector<ListColorRec>& colours, int nRow, COLORREF cr)
{
    // One record per column present now; columns inserted later get no colour from this call.
    for (int c = 0; c < GetColumnCount(); ++c)
        colours.push_back({nRow, c, cr});
    Repaint();
}

BOOL CListCtrlCl::FindColColor(int nCol, COLORREF& cr) const
{
    // nullptr: any row matches.
    return FindColor(m_colColors, nCol, nullptr, cr);
}

BOOL CListCtrlCl::FindItemColor(int nCol, int nRow, COLORREF& cr) const
{
    return FindColor(m_itemColors, nCol, &nRow, cr);
}

BOOL CListCtrlCl::FindColTextColor(int nCol, COLORREF& cr) const
{
    return FindColor(m_colTextColors, nCol, nullptr, cr);
}

BOOL CListCtrlCl::FindItemTextColor(int nCol, int nRow, COLORREF& cr) const
{
    return FindColor(m_itemTextColors, nCol, &nRow, cr);
}

void CListCtrlCl::SetHeaderBkColor(int r, int g, int b, int step)
{
    if (CHeaderCtrlCl* header = GetHeaderCtrl())
        header->SetBkColor(r, g, b, step);
}

void CListCtrlCl::SetHeaderHeight(float scale)
{
    if (CHeaderCtrlCl* header = GetHeaderCtrl())
        header->SetHeightScale(scale);
    // The list lays its rows out below the bar's new height.
    if (QTreeWidget* tree = Tree())
        tree->doItemsLayout();
}

void CListCtrlCl::SetHeaderFontHW(int nHeight, int nWidth)
{
    if (CHeaderCtrlCl* header = GetHeaderCtrl())
        header->SetFontHW(nHeight, nWidth);
}

void CListCtrlCl::SetHeaderTextColor(COLORREF cr)
{
    if (CHeaderCtrlCl* header = GetHeaderCtrl())
        header->SetTextColor(cr);
}

BOOL CListCtrlCl::ClearHeaderTexts()
{
    if (CHeaderCtrlCl* header = GetHeaderCtrl())
        header->ClearTexts();
    // TRUE even when there is no header to clear.
    return TRUE;
}

// The list moves by Page Up alone.
void CListCtrlCl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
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
        // These keys are dropped without reaching the base list.
        return;
    default:
        CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}
