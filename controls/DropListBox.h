#pragma once
// The owner-drawn list inside a drop-down window: dark items, a highlighted selection that follows
// the pointer, optional heading items (a bold caption with a rule) that open a group and are never
// chosen, and a scroll bar when the items do not fit. A click tells the drop window; so does a
// keyboard move of the selection (the drop window tells the two apart by the pointer).

#include "platform/ui/Wnd.h"

#include <QFont>

#include <string>
#include <vector>

class CDropWnd;
class QPainter;
class QScrollBar;

class CDropListBox : public CWnd
{
public:
    // The list's control id inside its drop window.
    static constexpr UINT ListId = 1825;

    explicit CDropListBox(CDropWnd* pOwner);

    // Items.
    int AddString(const std::string& text);
    int AddColoredItem(const std::string& text, int nGroup, COLORREF crText, COLORREF crSelText);
    int InsertString(int nIndex, const std::string& text);
    int DeleteItem(int nIndex);
    void ResetContent();
    int GetCount() const;
    std::string GetText(int nIndex) const;
    BOOL IsHeading(int nIndex) const;

    // Selection: the list's current one, and the one stored as chosen.
    int GetCurSel() const;
    void SetCurSel(int nIndex);
    void SetStoredSelection(int nIndex);
    int GetStoredSelection() const;
    int ItemFromPoint(QPoint point) const;

    // Looks.
    void SetFonts(const QFont* pFont, BOOL bRedraw = TRUE);
    int GetItemHeight() const;
    void SetBackColor(COLORREF crBack);
    void SetSelectionColor(COLORREF crSelection);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, QPoint point) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    // One item.
    struct Item
    {
        std::string m_text;
        bool m_bHeading = false;
        COLORREF m_crText = 0;
        COLORREF m_crSelText = 0;
    };
    void Inserted(int nIndex);
    void DrawItem(QPainter& dc, int nIndex) const;
    void UpdateScrollBar();
    void ScrollToSee(int nIndex);
    int TopIndex() const;
    void SelectionChanged();

    // Owner, items, selections and looks.
    CDropWnd* m_pOwner;
    std::vector<Item> m_items;
    int m_nGroups = 0;
    int m_nCurSel = -1;
    int m_nStored = 0;
    const QFont* m_pFont = nullptr;
    QFont m_headingFont;
    int m_nItemHeight = 16;
    COLORREF m_crBack;
    COLORREF m_crSelection;
    QScrollBar* m_pScroll = nullptr;
};
