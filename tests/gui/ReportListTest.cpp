// The coloured report list: its row height, the colours of its columns, cells and rows, the
// highlight of a selected row, its painted heading bar of scalable height, and the keys it ignores.

#include "ControlHarness.h"

#include "controls/HeaderCtrlCl.h"
#include "controls/ListCtrlCl.h"
#include "platform/ui/ColorRef.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

class ReportListTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(m_list.Create(&m_top, 2000, QRect(10, 10, 400, 300), WS_CHILD | WS_VISIBLE));
        m_list.InsertColumn(0, "No.", LVCFMT_LEFT, 60);
        m_list.InsertColumn(1, "Name", LVCFMT_CENTER, 150);
        m_list.InsertColumn(2, "Value", LVCFMT_RIGHT, 150);
        for (int r = 0; r < Rows; ++r) {
            m_list.InsertItem(r, std::to_string(r + 1));
            m_list.SetItemText(r, 1, "item");
            m_list.SetItemText(r, 2, "v");
        }
        m_list.SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
        m_list.SetRowHeight(18);
        QCoreApplication::processEvents();
    }
    QTreeWidget* Tree() { return static_cast<QTreeWidget*>(m_list.GetSafeHwnd()); }
    // A pixel of a cell's background, clear of its text (the cell's right end for column 0 and 1,
    // its left end for the right-aligned column 2).
    QColor CellBackground(int row, int col)
    {
        QTreeWidget* tree = Tree();
        const QRect rect = tree->visualRect(tree->model()->index(row, col));
        const QPoint at = col == 2 ? QPoint(rect.left() + 3, rect.center().y()) : QPoint(rect.right() - 3, rect.center().y());
        return tree->viewport()->grab().toImage().pixelColor(at);
    }

    static constexpr int Rows = 40;
    CListCtrlCl m_list;
};

TEST_F(ReportListTest, RowsAreAsHighAsAsked)
{
    EXPECT_EQ(m_list.GetItemRect(0).height(), 18);
    m_list.SetRowHeight(26);
    EXPECT_EQ(m_list.GetItemRect(3).height(), 26);
    // The font size asked for the cells is kept for the owner; the rows keep the height asked.
    EXPECT_EQ(m_list.GetFontHeight(), 12);
    m_list.SetFontHW(20, 9);
    EXPECT_EQ(m_list.GetFontHeight(), 20);
    EXPECT_EQ(m_list.GetFontWidth(), 9);
    EXPECT_EQ(m_list.GetItemRect(3).height(), 26);
}

TEST_F(ReportListTest, ACellColourWinsOverItsColumnsAndTheListsBackground)
{
    m_list.SetColColor(1, RGB(200, 0, 0));
    m_list.SetItemColor(1, 2, RGB(0, 200, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(CellBackground(2, 1), QColor(0, 200, 0));
    EXPECT_EQ(CellBackground(3, 1), QColor(200, 0, 0));
    EXPECT_EQ(CellBackground(3, 2), QColor(255, 255, 255));
    // A second cell colour replaces the first; row colours add up.
    m_list.SetItemColor(2, 4, RGB(0, 0, 200));
    QCoreApplication::processEvents();
    EXPECT_EQ(CellBackground(2, 1), QColor(200, 0, 0));
    EXPECT_EQ(CellBackground(4, 2), QColor(0, 0, 200));
    m_list.SetRowColor(5, RGB(10, 20, 30));
    m_list.SetRowColor(6, RGB(40, 50, 60));
    QCoreApplication::processEvents();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(CellBackground(5, c), QColor(10, 20, 30)) << c;
        EXPECT_EQ(CellBackground(6, c), QColor(40, 50, 60)) << c;
    }
    COLORREF found = 0;
    EXPECT_TRUE(m_list.FindItemColor(2, 4, found));
    EXPECT_FALSE(m_list.FindItemColor(1, 2, found));
}

TEST_F(ReportListTest, ASelectedRowShowsTheHighlightWithItsOwnTextColours)
{
    m_list.SetItemTextColor(1, 3, RGB(255, 255, 0));
    m_list.SetItemSelected(3, TRUE);
    QCoreApplication::processEvents();
    EXPECT_EQ(CellBackground(3, 1), ColorFromRef(ListHighlightColor));
    EXPECT_TRUE(KeepForALook(m_list.GetSafeHwnd()->grab().toImage(), "report_list.png"));
    COLORREF text = 0;
    EXPECT_TRUE(m_list.FindItemTextColor(1, 3, text));
    EXPECT_EQ(text, RGB(255, 255, 0));
    // The text of the selected cell is drawn in its own colour on the highlight.
    QTreeWidget* tree = Tree();
    const QImage shot = tree->viewport()->grab().toImage();
    const QRect cell = tree->visualRect(tree->model()->index(3, 1));
    bool yellow = false;
    for (int x = cell.left(); x <= cell.right() && !yellow; ++x)
        for (int y = cell.top(); y <= cell.bottom() && !yellow; ++y)
        {
            const QColor c = shot.pixelColor(x, y);
            yellow = c.red() > 200 && c.green() > 200 && c.blue() < 80;
        }
    EXPECT_TRUE(yellow);
}

TEST_F(ReportListTest, TheHeadingIsAGradientOfScalableHeight)
{
    CHeaderCtrlCl* header = m_list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed) << "column widths cannot be dragged";
    const QImage bar = header->viewport()->grab().toImage();
    for (int n : {0, 5, 10})
        EXPECT_EQ(bar.pixelColor(30, n), QColor(180 - 3 * n, 179 - 3 * n, 179 - 3 * n)) << n;
    EXPECT_EQ(bar.pixelColor(bar.width() - 3, 5), QColor(165, 164, 164)) << "right of the last heading too";
    EXPECT_EQ(header->BandColor(70), QColor(0, 0, 0)) << "never below black";

    const int normal = header->height();
    const int firstRowTop = m_list.GetItemRect(0).top();
    // The font size asked for the headings is kept; the bar keeps its height.
    EXPECT_EQ(header->GetFontHeight(), 15);
    m_list.SetHeaderFontHW(22, 10);
    EXPECT_EQ(header->GetFontHeight(), 22);
    EXPECT_EQ(header->GetFontWidth(), 10);
    EXPECT_EQ(header->sizeHint().height(), normal);
    m_list.SetHeaderHeight(1.5f);
    ASSERT_TRUE(WaitFor([&] { return header->height() == int(float(normal) * 1.5f); })) << header->height();
    EXPECT_EQ(Tree()->viewport()->geometry().top(), header->geometry().bottom() + 1) << "the rows start below the bar";
    EXPECT_EQ(m_list.GetItemRect(0).top(), firstRowTop);
}

TEST_F(ReportListTest, OnlyPageUpMovesThroughTheList)
{
    QTreeWidget* tree = Tree();
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(30));
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Left,
                        Qt::Key_Right, Qt::Key_Tab, Qt::Key_Delete}) {
        QTest::keyClick(tree, key);
        EXPECT_EQ(tree->currentIndex().row(), 30) << key;
    }
    QTest::keyClick(tree, Qt::Key_PageUp);
    EXPECT_LT(tree->currentIndex().row(), 30);
}

} // namespace
