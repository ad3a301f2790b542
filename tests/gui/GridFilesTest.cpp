// The grid on paper and in text files: a print job through the print dialog's road into a PDF
// file (pages, header and footer), and comma-separated text files written and read back.

#include "GridHarness.h"

#include "platform/MessageBoxHook.h"
#include "platform/ui/DrawText.h"
#include "platform/ui/PrintDialog.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fstream>
#include <numeric>
#include <sstream>

namespace {

// A grid that notes the header and footer it prints, page by page.
class CNotingGrid : public CGridCtrl
{
public:
    void PrintPageHeader(QPainter& dc, const QRect& rect) override
    {
        // Each header rectangle is noted before the base class draws it, in paper pixels.
        m_headers.push_back(OnPaper(dc, rect));
        CGridCtrl::PrintPageHeader(dc, rect);
    }
    void PrintPageFooter(QPainter& dc, const QRect& rect, int nPage) override
    {
        // The footer gets its page number, so the test can check that pages count 1, 2, 3 and so
        // on.
        m_footerPages.push_back(nPage);
        m_footers.push_back(OnPaper(dc, rect));
        // The paper's size is taken from the painter's device; with no device it stays an empty
        // rectangle.
        m_paper = QRect(QPoint(0, 0), dc.device() ? QSize(dc.device()->width(), dc.device()->height()) : QSize());
        CGridCtrl::PrintPageFooter(dc, rect, nPage);
    }
    // Where a rectangle lands on the paper, in the printer's pixels.
    static QRect OnPaper(const QPainter& dc, const QRect& rect) { return dc.combinedTransform().mapRect(rect); }

    std::vector<QRect> m_headers;
    std::vector<QRect> m_footers;
    std::vector<int> m_footerPages;
    QRect m_paper;
};

// What a PDF file holds: its pages and the text-drawing blocks of its page contents.
struct PdfLook
{
    int pages = 0;
    int textBlocks = 0;
};

PdfLook LookAtPdf(const QString& path)
{
    QFile file(path);
    PdfLook look;
    if (!file.open(QIODevice::ReadOnly))
        return look;
    const QByteArray pdf = file.readAll();
    // A page object is counted only when a newline, return, slash, '>' or space follows its type,
    // so "/Type /Pages" never counts.
    look.pages = int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/")
                     + pdf.count("/Type /Page>") + pdf.count("/Type /Page "));
    // The content streams are deflated: each is inflated and its text blocks (BT ... ET) counted.
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        // Seven bytes skip "stream\n" itself.
        const qsizetype start = at + 7;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        QByteArray packed = pdf.mid(start, end - start);
        // qUncompress expects four big-endian bytes holding the expected length before the zlib
        // data; fifty times the packed size plus 1024 is used as that guess. With 100 packed bytes
        // the guess is 6024, written as 00 00 17 88.
        const quint32 hint = quint32(packed.size()) * 50 + 1024;
        packed.prepend(char(hint & 0xFF)).prepend(char((hint >> 8) & 0xFF)).prepend(char((hint >> 16) & 0xFF))
            .prepend(char((hint >> 24) & 0xFF));
        // Data that does not inflate gives an empty array, which adds no text blocks.
        const QByteArray content = qUncompress(packed);
        look.textBlocks += int(content.count("BT\n") + content.count("BT "));
        // The next search starts at this stream's end.
        at = end;
    }
    return look;
}

class GridFilesTest : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_pdf = m_dir.filePath("grid.pdf");
        // The print dialog is never shown. The handler counts each ask, keeps the window that
        // asked, and sends the job to a PDF in the temporary folder. It then answers with
        // m_bPrint, so a test can cancel.
        m_saved = SetPrintDialogHandler([this](QPrinter& printer, CWnd* parent) {
            ++m_asked;
            m_askedBy = parent;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            return m_bPrint;
        });
        // Message boxes are noted and answered OK, so tests of failing files can count them
        // without blocking.
        m_savedBox = SetMessageBoxHandler([this](const std::string& text, UINT, int) {
            m_boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // Both handlers are put back before the base fixture's teardown.
        SetPrintDialogHandler(m_saved);
        SetMessageBoxHandler(m_savedBox);
        GridTest::TearDown();
    }
    std::string FilePath(const char* name) { return m_dir.filePath(name).toStdString(); }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static std::vector<std::vector<std::string>> Texts(const CGridCtrl& grid)
    {
        // One row of texts for each grid row, heading rows included, cell by cell along the
        // columns.
        std::vector<std::vector<std::string>> texts(size_t(grid.GetRowCount()));
        for (int r = 0; r < grid.GetRowCount(); ++r)
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                texts[size_t(r)].push_back(grid.GetItemText(r, c));
        return texts;
    }

    QTemporaryDir m_dir;
    QString m_pdf;
    int m_asked = 0;
    CWnd* m_askedBy = nullptr;
    BOOL m_bPrint = TRUE;
    std::vector<std::string> m_boxes;

private:
    PrintDialogHandler m_saved;
    MessageBoxHandler m_savedBox;
};

TEST_F(GridFilesTest, ASmallGridPrintsOnOnePageWithHeaderAndFooter)
{
    CNotingGrid grid;
    // Four rows by three columns is the twelve cells counted in the text blocks below.
    MakeGrid(grid, 4, 3);
    grid.Print();
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(m_askedBy, &grid);
    EXPECT_EQ(grid.GetPrintPageCount(), 1);
    const PdfLook look = LookAtPdf(m_pdf);
    EXPECT_EQ(look.pages, 1);
    ASSERT_EQ(grid.m_headers.size(), 1u);
    ASSERT_EQ(grid.m_footers.size(), 1u);
    EXPECT_EQ(grid.m_footerPages, std::vector<int>{1});
    // The header spans the paper's width at its top, the footer at its foot.
    const QRect paper = grid.m_paper;
    const QRect header = grid.m_headers.front();
    const QRect footer = grid.m_footers.front();
    // The header starts at the paper's top edge. Both header and footer are wider than three
    // quarters of the paper, and the footer starts in the bottom tenth.
    EXPECT_EQ(header.top(), 0);
    EXPECT_GT(header.width(), paper.width() * 3 / 4);
    EXPECT_GT(footer.top(), paper.height() * 9 / 10);
    EXPECT_LE(footer.bottom(), paper.bottom() + 1);
    EXPECT_GT(footer.width(), paper.width() * 3 / 4);
    // The title and the footer's two lines, and the twelve cells.
    EXPECT_GE(look.textBlocks, 3 + 12);
    // The PDF is copied out only when this variable is set, so it can be looked at after the run.
    if (qEnvironmentVariableIsSet("VYJ_KEEP_PICTURES"))
        QFile::copy(m_pdf, QString::fromStdString(::testing::TempDir()) + "/grid-print.pdf");
}

TEST_F(GridFilesTest, ALongGridPrintsWholeRowsOnAsManyPagesAsItCounts)
{
    CNotingGrid grid;
    MakeGrid(grid, 400, 3);
    grid.Print();
    const int pages = grid.GetPrintPageCount();
    EXPECT_GT(pages, 1);
    EXPECT_EQ(LookAtPdf(m_pdf).pages, pages);
    std::vector<int> numbers(static_cast<size_t>(pages));
    // The expected footer numbers are 1 up to the page count, one for each page, in order.
    std::iota(numbers.begin(), numbers.end(), 1);
    EXPECT_EQ(grid.m_footerPages, numbers);
    EXPECT_EQ(grid.m_headers.size(), size_t(pages)) << "every page has its header";
}

TEST_F(GridFilesTest, NothingIsPrintedWhenTheDialogIsCancelledOrNoRowIsBelowTheHeadings)
{
    CNotingGrid grid;
    MakeGrid(grid, 4, 3);
    // A cancelled dialog leaves no file at all.
    m_bPrint = FALSE;
    grid.Print();
    EXPECT_FALSE(QFile::exists(m_pdf));
    m_bPrint = TRUE;
    // Only the heading row is left, so there is no page to print and no footer is drawn.
    grid.SetRowCount(1);
    grid.Print();
    EXPECT_EQ(grid.GetPrintPageCount(), 0);
    EXPECT_TRUE(grid.m_footerPages.empty());
}

TEST_F(GridFilesTest, ATextFileRoundTrips)
{
    CGridCtrl grid(3, 3, 1, 1);
    const std::vector<std::vector<std::string>> texts = {{"No.", "Name", "Note"}, {"1", "Alpha", ""}, {"2", "", "b c"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetItemText(r, c, texts[size_t(r)][size_t(c)]);
    const std::string path = FilePath("grid.csv");
    ASSERT_TRUE(grid.SaveTextFile(path));
    // Fields are joined by commas with no quoting, an empty text is an empty field, and each row
    // ends in a newline.
    EXPECT_EQ(Read(path), "No.,Name,Note\n1,Alpha,\n2,,b c\n");
    CGridCtrl back;
    ASSERT_TRUE(back.LoadTextFile(path));
    EXPECT_EQ(Texts(back), texts);
    // A loaded grid centres its cells on one line and sizes its columns to their texts.
    EXPECT_EQ(back.GetItemFormat(0, 1), UINT(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    EXPECT_GT(back.GetColumnWidth(1), 0) << "the columns fit their texts";
}

TEST_F(GridFilesTest, ReadingSplitsEveryLineAtItsCommasAndNeverRunsPastIt)
{
    struct Case
    {
        const char* name;
        std::string file;
        std::vector<std::vector<std::string>> texts;
    };
    // The first line sets the column count. Extra fields are dropped, missing fields are left
    // empty, and a line break of "\r\n" reads like "\n".
    const std::vector<Case> cases = {
        {"headings and a row", "A,B,C\n1,2,3\n", {{"A", "B", "C"}, {"1", "2", "3"}}},
        {"an empty field counts", "A,B,C\nx,,y\n", {{"A", "B", "C"}, {"x", "", "y"}}},
        {"a last field after a final comma", "A,B,C\nx,y,\n", {{"A", "B", "C"}, {"x", "y", ""}}},
        {"a last line without its line break", "A,B\n1,2\n3,4", {{"A", "B"}, {"1", "2"}, {"3", "4"}}},
        {"fields beyond the columns", "A,B\n1,2,3,4\n", {{"A", "B"}, {"1", "2"}}},
        {"a short line leaves the rest empty", "A,B,C\n1\n", {{"A", "B", "C"}, {"1", "", ""}}},
        {"a line made elsewhere", "A,B\r\n1,2\r\n", {{"A", "B"}, {"1", "2"}}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes over the same file.
        const std::string path = FilePath("in.csv");
        Write(path, c.file);
        CGridCtrl grid;
        ASSERT_TRUE(grid.LoadTextFile(path));
        EXPECT_EQ(Texts(grid), c.texts);
    }
    // A text holding a comma comes back split.
    CGridCtrl grid(2, 2, 1, 0);
    grid.SetItemText(1, 0, "a,b");
    const std::string path = FilePath("comma.csv");
    ASSERT_TRUE(grid.SaveTextFile(path));
    CGridCtrl back;
    ASSERT_TRUE(back.LoadTextFile(path));
    EXPECT_EQ(back.GetItemText(1, 0), "a");
    EXPECT_EQ(back.GetItemText(1, 1), "b");
}

TEST_F(GridFilesTest, AFileThatCannotBeOpenedIsToldAndRefused)
{
    CGridCtrl grid(2, 2, 1, 1);
    grid.SetItemText(1, 1, "kept");
    // The folder does not exist, so opening the file fails whether reading or writing; each
    // failure shows one message box, two in all.
    EXPECT_FALSE(grid.LoadTextFile(FilePath("missing/none.csv")));
    EXPECT_EQ(grid.GetItemText(1, 1), "kept") << "nothing is cleared";
    EXPECT_FALSE(grid.SaveTextFile(FilePath("missing/none.csv")));
    EXPECT_EQ(m_boxes.size(), 2u);
}

} // namespace
