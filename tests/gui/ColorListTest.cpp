// The report lists that colour cells and rows, against the plain one: the colours a cell is drawn
// in (the last record for it wins, rows coloured whole), what deleting rows does to the records,
// a heading whose column widths cannot be dragged, and the font of their texts.

#include "ControlHarness.h"
#include "TextRecorder.h"

#include "controls/ColorListCtrl.h"
#include "controls/ListCtrlCl.h"
#include "platform/ui/ColorRef.h"
#include "res/SharedUiResources.h"
#include "res/UiFonts.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

const COLORREF Red = RGB(200, 0, 0);
const COLORREF Green = RGB(0, 160, 0);
const COLORREF Blue = RGB(0, 0, 190);
const COLORREF Yellow = RGB(250, 240, 0);

class ColorListTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(m_list.Create(&m_top, 2100, QRect(10, 10, 400, 300), WS_CHILD | WS_VISIBLE));
        m_list.InsertColumn(0, "No.", LVCFMT_LEFT, 80);
        m_list.InsertColumn(1, "Name", LVCFMT_LEFT, 120);
        m_list.InsertColumn(2, "Value", LVCFMT_LEFT, 120);
        AddRows(Rows);
    }
    void AddRows(int rows)
    {
        for (int r = 0; r < rows; ++r) {
            m_list.InsertItem(r, std::string("r").append(std::to_string(r)));
            m_list.SetItemText(r, 1, std::string("n").append(std::to_string(r)));
        }
    }
    QTreeWidget* Tree() { return static_cast<QTreeWidget*>(m_list.GetSafeHwnd()); }
    // A pixel of a cell's background near its right end, clear of its left-aligned text.
    QColor Background(int row, int col)
    {
        QTreeWidget* tree = Tree();
        const QRect rect = tree->visualRect(tree->model()->index(row, col));
        return tree->viewport()->grab().toImage().pixelColor(rect.right() - 4, rect.center().y());
    }
    // Whether some pixel of a cell's text is drawn in the colour.
    bool TextIn(int row, int col, COLORREF cr)
    {
        QTreeWidget* tree = Tree();
        const QRect rect = tree->visualRect(tree->model()->index(row, col));
        const QImage shot = tree->viewport()->grab().toImage().copy(rect);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == ColorFromRef(cr))
                    return true;
        return false;
    }

    static constexpr int Rows = 6;
    const QColor Window = ColorFromRef(SysWindow);
    CColorListCtrl m_list;
};

TEST_F(ColorListTest, ACellTakesTheLastColoursRecordedForItAndARowIsColouredWhole)
{
    m_list.SetCellColor(1, 1, Yellow, Red);
    m_list.SetCellColor(1, 1, Yellow, Green);
    m_list.SetRowColor(4, Yellow, Blue);
    EXPECT_EQ(Background(1, 1), ColorFromRef(Green)) << "the last record wins";
    EXPECT_TRUE(TextIn(1, 1, Yellow));
    EXPECT_EQ(Background(1, 0), Window) << "its neighbours keep the window's colours";
    EXPECT_EQ(Background(1, 2), Window);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Background(4, c), ColorFromRef(Blue)) << c;
    EXPECT_TRUE(TextIn(4, 0, Yellow));
    EXPECT_FALSE(TextIn(3, 0, Yellow));
    EXPECT_TRUE(KeepForALook(Shot(m_list), "color_list.png"));

    m_list.ClearColors();
    EXPECT_EQ(Background(1, 1), Window);
    EXPECT_EQ(Background(4, 2), Window);
}

// Row 2 deleted: its records go; the record of row 3 now colours the former row 4, which moved up
// into index 3, and the former row 3 (now index 2) shows the window's colours.
TEST_F(ColorListTest, DeletingARowDropsItsColoursAndLeavesLaterRowsRecordsWhereTheyWere)
{
    m_list.SetRowColor(2, Yellow, Red);
    m_list.SetCellColor(3, 1, Yellow, Green);
    EXPECT_FALSE(m_list.DeleteItem(Rows)) << "no such row";
    EXPECT_EQ(Background(2, 0), ColorFromRef(Red)) << "a failed deletion keeps the records";

    ASSERT_TRUE(m_list.DeleteItem(2));
    ASSERT_EQ(m_list.GetItemText(3, 0), "r4");
    EXPECT_EQ(Background(3, 1), ColorFromRef(Green));
    EXPECT_EQ(m_list.GetItemText(2, 0), "r3");
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Background(2, c), Window) << c;

    ASSERT_TRUE(m_list.DeleteAllItems());
    AddRows(Rows);
    EXPECT_EQ(Background(3, 1), Window) << "no colour outlives the rows";
}

TEST_F(ColorListTest, ASelectedRowShowsTheSelectionOverItsColours)
{
    m_list.SetRowColor(2, Yellow, Red);
    m_list.SetItemSelected(2, TRUE);
    EXPECT_NE(Background(2, 1), ColorFromRef(Red));
    m_list.SetItemSelected(2, FALSE);
    EXPECT_EQ(Background(2, 1), ColorFromRef(Red));
}

struct DragCase
{
    const char* name;
    std::function<std::unique_ptr<CListCtrl>()> make;
    bool widthFollows;
};

class ListHeadingDrag : public ControlTest, public ::testing::WithParamInterface<DragCase>
{
};

// A drag of the border between the first two headings: the plain list follows it, the coloured
// lists keep their widths.
TEST_P(ListHeadingDrag, OnlyThePlainListLetsAColumnWidthBeDragged)
{
    std::unique_ptr<CListCtrl> list = GetParam().make();
    ASSERT_TRUE(list->Create(&m_top, 2101, QRect(10, 10, 400, 300), WS_CHILD | WS_VISIBLE));
    list->InsertColumn(0, "No.", LVCFMT_LEFT, 80);
    list->InsertColumn(1, "Name", LVCFMT_LEFT, 120);
    auto* tree = static_cast<QTreeWidget*>(list->GetSafeHwnd());
    QHeaderView* header = tree->header();
    ASSERT_TRUE(WaitFor([&] { return header->isVisible() && header->height() > 0; }));
    QWidget* bar = header->viewport();
    const QPoint from(header->sectionSize(0) - 1, header->height() / 2);
    const QPoint to = from + QPoint(40, 0);
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(bar->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    EXPECT_EQ(header->sectionSize(0), GetParam().widthFollows ? 120 : 80);
    EXPECT_EQ(header->sectionSize(1), 120);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListHeadingDrag,
    ::testing::Values(DragCase{"Plain", [] { return std::make_unique<CListCtrl>(); }, true},
                      DragCase{"CellColours", [] { return std::make_unique<CColorListCtrl>(); }, false},
                      DragCase{"OwnerDrawn", [] { return std::make_unique<CListCtrlCl>(); }, false}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

struct FontCase
{
    const char* name;
    std::function<std::unique_ptr<CListCtrl>()> make;
    int chinese;
};

class ColouredListFont : public ControlTest, public ::testing::WithParamInterface<FontCase>
{
protected:
    // What tells the fonts apart, readable in a failure.
    static std::string Described(const QFont& font)
    {
        return font.families().join(QLatin1Char(',')).toStdString() + " " + std::to_string(font.pointSizeF()) +
               "pt weight " + std::to_string(font.weight());
    }
};

// The cells and the headings are painted in the shared font of the interface language (Arial 16
// bold while it is Chinese, Arial 16 otherwise), not in the list's own font.
TEST_P(ColouredListFont, CellsAndHeadingsArePaintedInTheSharedFontOfTheLanguage)
{
    UiChinese = GetParam().chinese;
    std::unique_ptr<CListCtrl> list = GetParam().make();
    ASSERT_TRUE(list->Create(&m_top, 2102, QRect(10, 10, 400, 300), WS_CHILD | WS_VISIBLE));
    list->SetFont(ArialPointFont(8));
    list->InsertColumn(0, "No.", LVCFMT_LEFT, 80);
    list->InsertColumn(1, "Name", LVCFMT_CENTER, 120);
    list->InsertItem(0, "r0");
    list->SetItemText(0, 1, "n0");
    QWidget* widget = list->GetSafeHwnd();
    QHeaderView* header = static_cast<QTreeWidget*>(widget)->header();
    ASSERT_TRUE(WaitFor([&] { return header->isVisible() && header->height() > 0; }));

    CTextRecorder recorder(widget->size());
    widget->render(&recorder);
    const QFont* shared = GetParam().chinese ? FontArial16Bold : FontArial16;
    ASSERT_NE(shared, nullptr);
    for (const char* text : {"No.", "Name", "r0", "n0"}) {
        const std::optional<QFont> font = recorder.FontOf(QString::fromLatin1(text));
        ASSERT_TRUE(font) << text << " is painted";
        EXPECT_EQ(Described(*font), Described(*shared)) << text;
    }
    EXPECT_GE(list->GetItemRect(0).height(), QFontMetrics(*shared).height()) << "a row is as high as its text";
    EXPECT_GE(header->height(), QFontMetrics(*shared).height()) << "the heading is as high as its text";
    EXPECT_TRUE(KeepForALook(widget->grab().toImage(), "list.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ColouredListFont,
    ::testing::Values(FontCase{"CellColoursEnglish", [] { return std::make_unique<CColorListCtrl>(); }, 0},
                      FontCase{"CellColoursChinese", [] { return std::make_unique<CColorListCtrl>(); }, 1},
                      FontCase{"OwnerDrawnEnglish", [] { return std::make_unique<CListCtrlCl>(); }, 0},
                      FontCase{"OwnerDrawnChinese", [] { return std::make_unique<CListCtrlCl>(); }, 1}),
    [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

} // namespace
