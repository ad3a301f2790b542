/*
 * Builds a combo box over a grid cell, with or without an edit part by the style passed to Open,
 * and ends the edit the way CInPlaceEdit does. Keys typed in the edit part arrive here through
 * m_edit. Open must set m_dwStyle before Create, since CreateWidget reads it. Focus moves between
 * the combo box, its line edit and its popup list, so the edit ends only once the focus is outside
 * all of them.
 */
#include "controls/InPlaceList.h"

#include "controls/GridNotify.h"
#include "controls/InPlaceCaret.h"

#include "platform/ui/VirtualKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

CInPlaceList::CInPlaceList(int nRow, int nColumn, std::vector<std::string> items, std::string initText, UINT nFirstChar)
    : m_nRow(nRow), m_nCol(nColumn), m_items(std::move(items)), m_sInitText(std::move(initText)), m_nFirstChar(nFirstChar)
{
}

QWidget* CInPlaceList::CreateWidget(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // Only the low two style bits count; 0x3 gives a plain list with no line edit.
    combo->setEditable((m_dwStyle & 0x3) != CBS_DROPDOWNLIST);
    // Typed text is never added to the options.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QComboBox* CInPlaceList::Combo() const
{
    return static_cast<QComboBox*>(GetSafeHwnd());
}

BOOL CInPlaceList::Open(CWnd* pParent, const QRect& rect, DWORD dwStyle, UINT nID)
{
    // Set before Create, since CreateWidget reads it.
    m_dwStyle = dwStyle;
    if (!pParent || !Create(pParent, nID, rect, WS_CHILD | WS_VISIBLE))
        return FALSE;
    QComboBox* combo = Combo();
    combo->setMaxVisibleItems(m_nNumLines);
    for (const std::string& item : m_items)
        combo->addItem(QString::fromStdString(item));
    // At least as wide as the widest option, a scroll bar and two spaces.
    const QFontMetrics metrics(pParent->GetFont());
    int widest = 0;
    for (const std::string& item : m_items)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(item)));
    // E.g. widest option 80, scroll bar 16, space 4 gives 80 + 16 + 8 = 104 pixels.
    m_nDroppedWidth = widest + QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                      + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    QRect placed = rect;
    // The box widens to fit the options but never becomes narrower than the cell.
    if (m_nDroppedWidth > placed.width())
        placed.setWidth(m_nDroppedWidth);
    MoveWindow(placed);
    SetFont(pParent->GetFont());
    combo->view()->setMinimumWidth(m_nDroppedWidth);
    // The first option that begins with the text wins: "Ap" selects "Apple". An empty text matches
    // the first option.
    const int found = combo->findText(QString::fromStdString(m_sInitText), Qt::MatchStartsWith);
    if (found >= 0)
        combo->setCurrentIndex(found);
    else if (combo->isEditable())
        combo->setEditText(QString::fromStdString(m_sInitText));
    else
        combo->setCurrentIndex(-1);
    combo->raise();
    // Without an edit part there is no line edit to attach or place a caret in.
    if (!combo->isEditable()) {
        SetFocus();
        return TRUE;
    }
    // From here the edit part hands its keys to OnKeyDown and OnKeyUp.
    m_edit.AttachTo(this, combo->lineEdit());
    m_edit.SetFocus();
    PlaceCaret();
    return TRUE;
}

// The keys from Page Up to Down only select the text; any other key types itself.
void CInPlaceList::PlaceCaret()
{
    // Unlike CInPlaceEdit, Tab and Space count as typed here. The answer is ignored, since the
    // combo box does not grow.
    CInPlaceCaret::Place(Combo()->lineEdit(), m_nFirstChar, m_nFirstChar < VK_PRIOR || m_nFirstChar > VK_DOWN);
}

std::string CInPlaceList::GetWindowText() const
{
    const QComboBox* combo = Combo();
    return combo ? combo->currentText().toStdString() : std::string();
}

void CInPlaceList::LeaveWith(UINT nChar)
{
    m_nLastChar = nChar;
    if (CWnd* grid = GetParent())
        grid->SetFocus();
}

void CInPlaceList::OnKeyDown(UINT nChar, UINT, UINT)
{
    // m_bExitOnArrows stays FALSE, so only Ctrl with a move key leaves.
    if (IsEditorMoveKey(nChar) && (m_bExitOnArrows || GetKeyState(VK_CONTROL) < 0)) {
        LeaveWith(nChar);
        return;
    }
    Default();
}

void CInPlaceList::OnKeyUp(UINT nChar, UINT, UINT)
{
    // Escape puts back the original text; in a plain list that means the option equal to it, or no
    // selection (-1) when there is none.
    if (nChar == VK_ESCAPE) {
        if (Combo()->isEditable())
            Combo()->setEditText(QString::fromStdString(m_sInitText));
        else
            Combo()->setCurrentIndex(Combo()->findText(QString::fromStdString(m_sInitText)));
    }
    // These keys end the edit on release rather than on press.
    if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE) {
        LeaveWith(nChar);
        return;
    }
    Default();
}

bool CInPlaceList::FocusStaysInside() const
{
    const QWidget* focus = QApplication::focusWidget();
    const QComboBox* combo = Combo();
    // The line edit is a child of the combo box, and the popup view is a separate window, so both
    // are checked.
    return focus && combo && (focus == combo || combo->isAncestorOf(focus) || combo->view()->isAncestorOf(focus)
                              || focus == combo->view());
}

void CInPlaceList::OnKillFocus(CWnd*)
{
    Default();
    // The combo box holds the focus for its edit part too: the edit ends when the focus leaves both.
    if (!FocusStaysInside())
        EndEdit();
}

void CInPlaceList::EndEdit()
{
    // A call while the focus is still inside does nothing and leaves the edit open for a later
    // end.
    if (m_bEnded || FocusStaysInside())
        return;
    m_bEnded = true;
    CWnd* grid = GetParent();
    // The grid is passed only while it still has its widget.
    NotifyEditEnded(this, grid && grid->GetSafeHwnd() ? grid : nullptr, m_nRow, m_nCol, GetWindowText(), m_nLastChar);
}
