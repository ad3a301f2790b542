/*
 * Opens a line edit over a grid cell, and tracks the keys that pass the focus back to the grid.
 * Losing the focus ends the edit exactly once, with the final text and the key that ended it.
 */
#include "controls/InPlaceEdit.h"

#include "controls/GridNotify.h"
#include "controls/InPlaceCaret.h"

#include "platform/ui/VirtualKeys.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace {

// Alignment bits read from dwStyle; when both are set, right wins over centre.
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;

// A cell's editor takes a short text.
constexpr UINT EditTextLimit = 8;

} // namespace

CInPlaceEdit::CInPlaceEdit(int nRow, int nColumn, std::string initText, UINT nFirstChar)
    : m_nRow(nRow),
      m_nColumn(nColumn),
      m_sInitText(std::move(initText)),
      m_nFirstChar(nFirstChar),
      m_bExitOnArrows(nFirstChar != VK_LBUTTON)
{
}

BOOL CInPlaceEdit::Open(CWnd* pParent, const QRect& rect, DWORD dwStyle, UINT nID)
{
    m_Rect = rect;
    // m_Rect is kept even when the edit cannot be made.
    if (!pParent || !Create(pParent, nID, rect, WS_CHILD | WS_VISIBLE))
        return FALSE;
    auto* line = static_cast<QLineEdit*>(GetSafeHwnd());
    line->setAlignment((dwStyle & ES_RIGHT) ? Qt::AlignRight : (dwStyle & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
    // No context menu while editing a cell.
    line->setContextMenuPolicy(Qt::NoContextMenu);
    SetFont(pParent->GetFont());
    SetLimitText(EditTextLimit);
    SetWindowText(m_sInitText);
    line->raise();
    SetFocus();
    // Runs after the text is set and the focus taken, so the caret or selection lands in the
    // filled text.
    PlaceCaret();
    return TRUE;
}

// Tab and the keys from Space to Down only select the text; any other key types itself.
void CInPlaceEdit::PlaceCaret()
{
    const BOOL typed = m_nFirstChar != VK_TAB && (m_nFirstChar < VK_SPACE || m_nFirstChar > VK_DOWN);
    // Only a typed character that replaced the text can make it outgrow the cell.
    if (CInPlaceCaret::Place(static_cast<QLineEdit*>(GetSafeHwnd()), m_nFirstChar, typed))
        GrowToText();
}

void CInPlaceEdit::LeaveWith(UINT nChar)
{
    m_nLastChar = nChar;
    // Giving the focus to the grid triggers OnKillFocus, which ends the edit; m_nLastChar must be
    // set before that.
    if (CWnd* grid = GetParent())
        grid->SetFocus();
}

void CInPlaceEdit::OnKeyDown(UINT nChar, UINT, UINT)
{
    // GetKeyState is negative while the key is held down.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (IsEditorMoveKey(nChar) && (m_bExitOnArrows || ctrl)) {
        LeaveWith(nChar);
        return;
    }
    switch (nChar) {
    case VK_TAB:
    case VK_RETURN:
        LeaveWith(nChar);
        return;
    case VK_ESCAPE:
        // Restored before the focus leaves, so the grid is told the original text.
        SetWindowText(m_sInitText);
        LeaveWith(nChar);
        return;
    default:
        Default();
    }
}

void CInPlaceEdit::OnChar(UINT nChar, UINT, UINT)
{
    // Tab, Enter and Escape have ended the edit with their key.
    if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE)
        return;
    Default();
    // Measured after Default has put the character into the text.
    GrowToText();
}

void CInPlaceEdit::GrowToText()
{
    const QWidget* line = GetSafeHwnd();
    const CWnd* parent = GetParent();
    if (!line || !parent)
        return;
    // Two spaces of room are added after the text, so the box widens just before the text reaches
    // its edge.
    const int width = QFontMetrics(line->font()).horizontalAdvance(QString::fromStdString(GetWindowText() + "  "));
    if (width <= m_Rect.width())
        return;
    const int parentRight = parent->GetClientRect().width();
    // The box never shrinks and stops at the parent's right edge: left 100, width 60, parent 300
    // wide, text 250 wide gives min(250, 200) = 200; with the parent 140 wide, max keeps the width
    // at 60.
    m_Rect.setWidth(std::max(m_Rect.width(), std::min(width, parentRight - m_Rect.left())));
    MoveWindow(m_Rect);
}

void CInPlaceEdit::OnKillFocus(CWnd*)
{
    Default();
    EndEdit();
}

void CInPlaceEdit::EndEdit()
{
    // Focus loss and a direct call can both reach here; only the first one notifies.
    if (m_bEnded)
        return;
    m_bEnded = true;
    NotifyEditEnded(this, GetParent(), m_nRow, m_nColumn, GetWindowText(), m_nLastChar);
}
