// The parameter list dialog run by the main view, with the list filled as a report would be: what
// Print puts into a PDF (the page count, the header, the footer and the page numbers, with no
// empty page after a full one), what Export writes into an .xlsx file (the sheet's name and the
// list's strings, read back from the file), what both do with an empty list, the fixed column
// widths and the texts of both languages.

#include "tests/gui/ViewHarness.h"
#include "tests/gui/LookFolder.h"

#include "controls/FileDialogST.h"
#include "platform/ui/PrintDialog.h"
#include "presets/DataViewDlg.h"
#include "presets/ListCtrlPrint.h"

#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

namespace {

using namespace viewharness;

// Fixture whose hooks send every print to list.pdf in a temporary folder and answer every save
// dialog with one fixed path, counting how often each is asked.
class ParameterListTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // Both hooks and every later check write or read under this folder, so a failed folder
        // stops the test here.
        ASSERT_TRUE(m_dir.isValid());
        // Returning TRUE accepts the print as if the user pressed OK, so no dialog appears and the
        // output goes to the PDF; the previous handler is kept for TearDown.
        m_oldPrint = SetPrintDialogHandler([this](QPrinter& printer, CWnd*) {
            ++m_nPrintDialogs;
            printer.setOutputFileName(m_dir.filePath("list.pdf"));
            return TRUE;
        });
        // Answers IDOK with the single export path; the path is read from the member when the hook
        // runs, so setting it afterwards is enough.
        m_oldFile = CFileDialogST::SetFileHook([this](const CFileDialogST&, std::vector<std::string>& chosen) {
            ++m_nFileDialogs;
            chosen.push_back(m_strExportFile);
            return IDOK;
        });
        m_strExportFile = m_dir.filePath("out/list.xlsx").toStdString();
    }
    void TearDown() override
    {
        // Both global hooks are put back before the base fixture tears the view down, so no later
        // test calls into this destroyed fixture.
        SetPrintDialogHandler(m_oldPrint);
        CFileDialogST::SetFileHook(m_oldFile);
        ViewFixture::TearDown();
    }

    // Runs the dialog the way the view does, with the user's actions inside.
    void Run(const std::function<void(CDataViewDlg&)>& act)
    {
        // Shows that the view really opened the list dialog through the hook and did not skip it.
        bool ran = false;
        // The list dialog runs the actions and then ends with IDCANCEL; any other modal dialog,
        // such as a message box, only has its text noted and is answered with IDOK.
        CDialog::SetModalHook([&](CDialog& dlg) {
            auto* list = dynamic_cast<CDataViewDlg*>(&dlg);
            if (!list) {
                m_boxTexts.push_back(dlg.GetWindowText());
                return IDOK;
            }
            ran = true;
            act(*list);
            return IDCANCEL;
        });
        m_pView->ShowParameterList();
        EXPECT_TRUE(ran);
    }

    // A report: three columns (100, 50 and 50 pixels wide) and n rows.
    static void Fill(CListCtrl& list, int n)
    {
        // Widths of 100, 50 and 50 make a 200-pixel total, so the columns start at 1/2 and 3/4 of
        // the width, as the column test expects.
        list.InsertColumn(0, "Parameter", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "Value", LVCFMT_CENTER, 50);
        list.InsertColumn(2, "Unit", LVCFMT_RIGHT, 50);
        for (int r = 0; r < n; ++r) {
            // Rows read "Row 1" to "Row n", with values 0, 10, 20 and so on and the unit "dB".
            list.InsertItem(r, "Row " + std::to_string(r + 1));
            list.SetItemText(r, 1, std::to_string(r * 10));
            list.SetItemText(r, 2, "dB");
        }
    }
    // A click at the button's centre, which is QTest's default position.
    static void Press(CWnd& button) { QTest::mouseClick(button.GetSafeHwnd(), Qt::LeftButton); }

    // The rows a page of the print takes, from a print of the same list with one row.
    int RowsPerPage(CDataViewDlg& dlg)
    {
        // A separate job with the same header, footer and page format the dialog's print shows, so
        // its rows per page match; it also prints through the fixture's handler, overwriting
        // list.pdf.
        CListCtrlPrint job;
        job.m_strHeader = "This is the report of the file\r\nMultiline!\r\n";
        job.m_strFooter = "Just a huar for the footers\r\neventually multiline too ..";
        job.m_strPageFormat = "Page %d of %d";
        job.m_pList = &dlg.m_list;
        job.Print();
        return job.GetRowsPerPage();
    }

    // A tool's output, or empty when it did not run.
    static QString RunTool(const QString& program, const QStringList& arguments)
    {
        QProcess tool;
        tool.start(program, arguments);
        // A missing tool, a run over 30 seconds or a nonzero exit all give an empty string, so the
        // checks below fail rather than read stale output.
        if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
            return QString();
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
    int PdfPages()
    {
        const QString info = RunTool("pdfinfo", {m_dir.filePath("list.pdf")});
        // Reads the count from pdfinfo's "Pages:" line; -1 when the line is absent.
        const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
        return pages.hasMatch() ? pages.captured(1).toInt() : -1;
    }
    QStringList PdfPageTexts()
    {
        // pdftotext ends each page with a form feed, so two pages give "a\fb\f", split into "a",
        // "b" and a trailing blank entry that is dropped here.
        QStringList pages = RunTool("pdftotext", {"-layout", m_dir.filePath("list.pdf"), "-"}).split('\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    // unzip -p writes one part of the .xlsx archive to standard output.
    QString ZipPart(const char* part) { return RunTool("unzip", {"-p", QString::fromStdString(m_strExportFile), part}); }

    QTemporaryDir m_dir;
    PrintDialogHandler m_oldPrint;
    CFileDialogST::FileHook m_oldFile;
    std::string m_strExportFile;
    int m_nPrintDialogs = 0;
    int m_nFileDialogs = 0;
};

// A list without columns: neither Print nor Export asks for a file, nothing is written and no
// message box is shown.
TEST_F(ParameterListTest, TheEmptyListPrintsAndExportsNothing)
{
    Run([&](CDataViewDlg& dlg) {
        Press(dlg.m_btnPrint);
        Press(dlg.m_btnExport);
    });
    EXPECT_EQ(m_nPrintDialogs, 0);
    EXPECT_EQ(m_nFileDialogs, 0);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("list.pdf")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_strExportFile)));
    EXPECT_TRUE(m_boxTexts.empty());
}

// Columns alone are not enough; with zero rows both buttons still ask for nothing.
TEST_F(ParameterListTest, AListWithColumnsButNoRowsPrintsNothing)
{
    Run([&](CDataViewDlg& dlg) {
        Fill(dlg.m_list, 0);
        Press(dlg.m_btnPrint);
        Press(dlg.m_btnExport);
    });
    EXPECT_EQ(m_nPrintDialogs, 0);
    EXPECT_EQ(m_nFileDialogs, 0);
}

struct PageCase
{
    const char* name;
    int fullPages; // rows: this many pages' worth
    int extraRows; // and these beyond them
    // The page count the PDF must have.
    int pages;
};

class PrintedPages : public ParameterListTest, public ::testing::WithParamInterface<PageCase>
{
};

// Every page carries the header, the footer and its number of the count; a full last page is the
// last page.
TEST_P(PrintedPages, ThePdfHasTheRightPagesEachWithHeaderFooterAndNumber)
{
    const PageCase& c = GetParam();
    int rows = 0;
    Run([&](CDataViewDlg& dlg) {
        // One row is enough to measure; the list is then refilled to the case's row count.
        Fill(dlg.m_list, 1);
        const int perPage = RowsPerPage(dlg);
        // With one row a page, OneRow and OnePageExactly would be the same list.
        ASSERT_GT(perPage, 1);
        // For example, with 20 rows a page, OneRowOver gives 2 × 20 + 1 = 41 rows and must print 3
        // pages.
        rows = c.fullPages * perPage + c.extraRows;
        // Removes only the rows; the three columns stay.
        dlg.m_list.DeleteAllItems();
        for (int r = 0; r < rows; ++r) {
            dlg.m_list.InsertItem(r, "Row " + std::to_string(r + 1));
            dlg.m_list.SetItemText(r, 1, std::to_string(r));
        }
        // Drops the PDF left by the measuring print, so the checks read only the dialog's own
        // print.
        QFile::remove(m_dir.filePath("list.pdf"));
        Press(dlg.m_btnPrint);
    });
    ASSERT_EQ(PdfPages(), c.pages) << rows << " rows";
    const QStringList pages = PdfPageTexts();
    ASSERT_EQ(pages.size(), c.pages);
    for (int p = 0; p < c.pages; ++p) {
        SCOPED_TRACE(p + 1);
        // For example, the second of three pages must carry "Page 2 of 3".
        EXPECT_TRUE(pages[p].contains(QString("Page %1 of %2").arg(p + 1).arg(c.pages)));
        EXPECT_TRUE(pages[p].contains("This is the report of the file"));
        EXPECT_TRUE(pages[p].contains("Multiline!"));
        EXPECT_TRUE(pages[p].contains("Just a huar for the footers"));
        EXPECT_TRUE(pages[p].contains("eventually multiline too .."));
        EXPECT_TRUE(pages[p].contains("Parameter"));
    }
    EXPECT_TRUE(pages.last().contains(QString("Row %1").arg(rows)));
    // Fails only when a print of several pages shows the last row already on its first page.
    EXPECT_FALSE(pages.first().contains(QString("Row %1 ").arg(rows)) && c.pages > 1);
}

// The names come from the cases; TwoPagesExactly checks that exactly two full pages give no empty
// third page.
INSTANTIATE_TEST_SUITE_P(Rows, PrintedPages,
                         ::testing::Values(PageCase{"OneRow", 0, 1, 1}, PageCase{"OnePageExactly", 1, 0, 1},
                                           PageCase{"TwoPagesExactly", 2, 0, 2}, PageCase{"OneRowOver", 2, 1, 3}),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// A page with no room for a row under its header still takes one row.
TEST_F(ParameterListTest, APageTooSmallForARowStillPrintsOneRowAPage)
{
    // Replaces the fixture's handler with one that uses a 60 × 28 mm page and does not count;
    // TearDown still restores the handler saved in SetUp.
    SetPrintDialogHandler([this](QPrinter& printer, CWnd*) {
        printer.setOutputFileName(m_dir.filePath("list.pdf"));
        printer.setPageSize(QPageSize(QSizeF(60, 28), QPageSize::Millimeter));
        return TRUE;
    });
    Run([&](CDataViewDlg& dlg) {
        Fill(dlg.m_list, 3);
        Press(dlg.m_btnPrint);
    });
    // Three rows on a page with no room give one page each.
    EXPECT_EQ(PdfPages(), 3);
}

TEST_F(ParameterListTest, ColumnsKeepTheirProportionsAcrossThePage)
{
    Run([&](CDataViewDlg& dlg) {
        Fill(dlg.m_list, 3);
        // A job with no header or footer, printed through the fixture's handler.
        CListCtrlPrint job;
        job.m_pList = &dlg.m_list;
        job.Print();
        // The left edge of each of the three columns, plus the table's right end.
        const std::vector<int>& at = job.GetColumnPositions();
        ASSERT_EQ(at.size(), 4u);
        EXPECT_EQ(at[0], 0);
        // From the 100:50:50 widths, the second column starts at half the table and the third at
        // three quarters.
        EXPECT_NEAR(at[1], at[3] / 2, 1);
        EXPECT_NEAR(at[2], at[3] * 3 / 4, 1);
        // The table fills the page between the 10 mm margins.
        QPrinter printer(QPrinter::HighResolution);
        // 20 mm of margins in all, in device pixels; for example, at 1200 dpi this is int(20 ×
        // 1200 / 25.4) = 944.
        const int margins = int(20 * printer.resolution() / 25.4);
        // Compares with a default high-resolution printer, so the job is taken to print at that
        // same page size and resolution.
        EXPECT_NEAR(at[3], printer.width() - margins, 2);
    });
}

// A header long enough to wrap keeps clear of the page number beside it.
TEST_F(ParameterListTest, TheHeaderTextWrapsBeforeThePageNumber)
{
    Run([&](CDataViewDlg& dlg) {
        Fill(dlg.m_list, 2);
        CListCtrlPrint job;
        job.m_pList = &dlg.m_list;
        job.m_strPageFormat = "Page %d of %d";
        std::string header;
        // Forty words, "word0 " to "word39 ", long enough to wrap over several lines.
        for (int w = 0; w < 40; ++w)
            header += "word" + std::to_string(w) + " ";
        job.m_strHeader = header;
        job.Print();
    });
    // With -bbox, pdftotext writes one word element per word with its box in points.
    const QString boxes = RunTool("pdftotext", {"-bbox", m_dir.filePath("list.pdf"), "-"});
    const QRegularExpression word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    double pageLeft = -1, pageTop = -1, pageBottom = -1;
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
        const QRegularExpressionMatch w = m.next();
        // Keeps the box of the last word "Page" found, the start of the page number.
        if (w.captured(5) == "Page") {
            pageLeft = w.captured(1).toDouble();
            pageTop = w.captured(2).toDouble();
            pageBottom = w.captured(4).toDouble();
        }
    }
    // A positive left edge shows that a page number was found at all.
    ASSERT_GT(pageLeft, 0);
    int headerWords = 0;
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
        const QRegularExpressionMatch w = m.next();
        if (!w.captured(5).startsWith("word"))
            continue;
        ++headerWords;
        // The word's box overlaps the number's box vertically, so the two sit on the same line.
        const bool besideTheNumber = w.captured(2).toDouble() < pageBottom && w.captured(4).toDouble() > pageTop;
        if (besideTheNumber) {
            EXPECT_LT(w.captured(3).toDouble(), pageLeft) << w.captured(5).toStdString();
        }
    }
    // Wrapping must lose none of the forty words.
    EXPECT_EQ(headerWords, 40);
}

TEST_F(ParameterListTest, ExportWritesOneSheetOfTheListsStrings)
{
    Run([&](CDataViewDlg& dlg) {
        // The strings cover apostrophes, XML-special characters, Chinese text and a number with
        // leading zeros that must stay text.
        dlg.m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        dlg.m_list.InsertColumn(1, "Driver's note", LVCFMT_LEFT, 100);
        dlg.m_list.InsertItem(0, "Front 'left'");
        dlg.m_list.SetItemText(0, 1, "12 < 13 & \"ok\"");
        dlg.m_list.InsertItem(1, "前置左高频");
        dlg.m_list.SetItemText(1, 1, "0042");
        Press(dlg.m_btnExport);
    });
    EXPECT_EQ(m_nFileDialogs, 1);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(m_strExportFile)));
    // The exported workbook must hold a sheet named RZ800.
    EXPECT_TRUE(ZipPart("xl/workbook.xml").contains("<sheet name=\"RZ800\""));
    const QString strings = ZipPart("xl/sharedStrings.xml");
    // In the shared strings, < and & are escaped as entities while the double quotes stay literal.
    for (const char* text : {"Name", "Driver's note", "Front 'left'", "12 &lt; 13 &amp; \"ok\"", "前置左高频", "0042"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    const QString sheet = ZipPart("xl/worksheets/sheet1.xml");
    // Two header cells and four item cells, all stored as shared strings, so "0042" is not turned
    // into the number 42.
    EXPECT_EQ(sheet.count("t=\"s\""), 6);
    // The header fills row 1 and the two items fill rows 2 and 3, so the last cell is B3.
    EXPECT_TRUE(sheet.contains("r=\"A1\"") && sheet.contains("r=\"B3\""));
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.filePath("out")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Two exports to the same path: the second one's content replaces the first's, and the save dialog
// starts from the same full path both times.
TEST_F(ParameterListTest, ExportReplacesAnExistingFileAndOffersTheSameNameTwice)
{
    std::vector<std::string> offered;
    // Replaces the fixture's file hook for this test; TearDown still restores the original one.
    CFileDialogST::SetFileHook([&](const CFileDialogST& dialog, std::vector<std::string>& chosen) {
        offered.push_back(dialog.GetFullPath());
        chosen.push_back(m_strExportFile);
        return IDOK;
    });
    for (const char* value : {"first", "second"})
        Run([&](CDataViewDlg& dlg) {
            dlg.m_list.InsertColumn(0, "Value", LVCFMT_LEFT, 100);
            dlg.m_list.InsertItem(0, value);
            Press(dlg.m_btnExport);
        });
    EXPECT_TRUE(ZipPart("xl/sharedStrings.xml").contains("second"));
    EXPECT_FALSE(ZipPart("xl/sharedStrings.xml").contains("first"));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], offered[1]);
}

// The save dialog says what it is for, in the language of the moment.
TEST_F(ParameterListTest, ExportAsksForTheFileUnderItsTitle)
{
    // Notes each save dialog's title and cancels it.
    std::vector<std::string> titles;
    CFileDialogST::SetFileHook([&](const CFileDialogST& dialog, std::vector<std::string>&) {
        titles.push_back(dialog.GetTitle());
        return IDCANCEL;
    });
    // Chinese first, then English.
    for (const int chinese : {1, 0}) {
        UiChinese = chinese;
        Run([&](CDataViewDlg& dlg) {
            dlg.m_list.InsertColumn(0, "Value", LVCFMT_LEFT, 100);
            dlg.m_list.InsertItem(0, "1");
            Press(dlg.m_btnExport);
        });
    }
    UiChinese = 0;
    // The English title expected here is "Load".
    EXPECT_EQ(titles, (std::vector<std::string>{"导出", "Load"}));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_strExportFile))) << "a cancelled export writes nothing";
}

// Runs the dialog directly in each of four modes; only modes 1 and 2 reach the save dialog.
TEST_F(ParameterListTest, ExportRunsOnlyInTheFirstTwoFormVariants)
{
    for (int mode : {0, 1, 2, 3}) {
        m_nFileDialogs = 0;
        CDataViewDlg dlg;
        dlg.m_nAppMode = mode;
        // The hook captures this iteration's dialog, so each mode fills and presses its own list.
        CDialog::SetModalHook([&](CDialog&) {
            dlg.m_list.InsertColumn(0, "Value", LVCFMT_LEFT, 100);
            dlg.m_list.InsertItem(0, "v");
            Press(dlg.m_btnExport);
            return IDCANCEL;
        });
        dlg.DoModal();
        EXPECT_EQ(m_nFileDialogs, mode == 1 || mode == 2 ? 1 : 0) << mode;
    }
}

// A 60-pixel drag on the first divider leaves the first column at 100 pixels.
TEST_F(ParameterListTest, AColumnDividerCannotBeDragged)
{
    Run([&](CDataViewDlg& dlg) {
        Fill(dlg.m_list, 2);
        auto* tree = qobject_cast<QTreeWidget*>(dlg.m_list.GetSafeHwnd());
        QHeaderView* header = tree->header();
        const int y = header->height() / 2;
        // The last pixel of the first section, where the header's resize handle sits.
        const int divider = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(divider, y));
        QTest::mouseMove(header->viewport(), QPoint(divider + 60, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(divider + 60, y));
        EXPECT_EQ(tree->columnWidth(0), 100);
    });
}

TEST_F(ParameterListTest, TheTextsFollowTheLanguage)
{
    std::vector<std::string> texts;
    CLookFolder look;
    for (int chinese : {1, 0}) {
        UiChinese = chinese;
        Run([&](CDataViewDlg& dlg) {
            texts.push_back(dlg.GetWindowText());
            texts.push_back(dlg.m_btnPrint.GetWindowText());
            texts.push_back(dlg.m_btnExport.GetWindowText());
            Fill(dlg.m_list, 5);
            // Lets the new rows paint before the dialog is grabbed.
            QCoreApplication::processEvents();
            // The look folder keeps a picture for each language; Keep must report success.
            EXPECT_TRUE(look.Keep(dlg.GetSafeHwnd()->grab().toImage(), chinese ? "chinese.png" : "english.png"));
        });
    }
    UiChinese = 0;
    // Dialog title, Print button and Export button, first in Chinese and then in English.
    EXPECT_EQ(texts, (std::vector<std::string>{"参数值显示", "打印", "导出Excel", "Report", "Print", "Export Excel"}));
}

} // namespace
