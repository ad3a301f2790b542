/*
 * Lays out the parameter list dialog, sets its captions from the language flag and routes its two
 * buttons. Print hands the list to a CListCtrlPrint job. Export gathers the list's headings and
 * cell texts into a CXlsxSheet and writes it to a file the user picks. The export stops without a
 * message at each step that cannot go on: no tree widget behind the list, no rows, no spreadsheet
 * library, a cancelled save dialog, or a folder that cannot be made.
 */
#include "presets/DataViewDlg.h"

#include "controls/FileDialogST.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "presets/ListCtrlPrint.h"
#include "presets/XlsxSheet.h"
#include "res/UiFonts.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

// Template 102: 377 by 247 dialog units in the system font.
constexpr int TemplateWidth = 377;
constexpr int TemplateHeight = 247;
constexpr int TemplateFontPoints = 8;

const QRect PrintRect(16, 7, 50, 12);
const QRect ExportRect(130, 7, 50, 12);
const QRect ListRect(7, 21, 365, 218);

constexpr COLORREF ListBack = RGB(247, 247, 255);
constexpr COLORREF ListText = RGB(0, 0, 255);

// The print job's texts.
const char PrintHeader[] = "This is the report of the file\r\nMultiline!\r\n";
const char PrintFooter[] = "Just a huar for the footers\r\neventually multiline too ..";
// CListCtrlPrint replaces the first %d with the page number and the second with the page count.
const char PageFormat[] = "Page %d of %d";

// The export's save dialog.
constexpr TextPair ExportTitle{"导出", "Load"};

// The longest heading the export takes.
constexpr int HeadingMaxChars = 99;

} // namespace

CDataViewDlg::CDataViewDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CDataViewDlg::CreateControls()
{
    m_btnPrint.Create(this, IDC_PRINT, MapDialogRect(PrintRect));
    m_btnExport.Create(this, IDC_EXPORT, MapDialogRect(ExportRect));
    m_list.Create(this, IDC_LIST, MapDialogRect(ListRect));
}

BOOL CDataViewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(UiChinese ? "参数值显示" : "Report");
    m_strPrint = UiChinese ? "打印" : "Print";
    m_strExport = UiChinese ? "导出Excel" : "Export Excel";
    m_btnPrint.SetWindowText(m_strPrint);
    m_btnExport.SetWindowText(m_strExport);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.SetColors(ListBack, ListText);
    // The user cannot drag a column divider.
    if (auto* tree = qobject_cast<QTreeWidget*>(m_list.GetSafeHwnd()))
        tree->header()->setSectionResizeMode(QHeaderView::Fixed);
    return TRUE;
}

BOOL CDataViewDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_PRINT: OnPrint(); return TRUE;
    case IDC_EXPORT: OnExportExcel(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CDataViewDlg::OnPrint()
{
    CListCtrlPrint job;
    job.m_pParent = this;
    job.m_strHeader = PrintHeader;
    job.m_strFooter = PrintFooter;
    job.m_strPageFormat = PageFormat;
    job.m_pList = &m_list;
    job.Print();
}

void CDataViewDlg::OnExportExcel()
{
    // In any other variant the button does nothing and shows no message.
    if (m_nAppMode == 1 || m_nAppMode == 2)
        WriteExcelSheet(m_list, SheetName);
}

void CDataViewDlg::WriteExcelSheet(CListCtrl& list, const std::string& sheet)
{
    auto* tree = qobject_cast<QTreeWidget*>(list.GetSafeHwnd());
    // An empty list or a missing spreadsheet library ends the export before any file dialog
    // appears.
    if (!tree || list.GetItemCount() < 1 || GetExcelDriver().empty())
        return;
    std::string file;
    if (!AskExportFileName(file))
        return;
    CXlsxSheet table;
    table.m_strSheetName = sheet;
    const int columns = tree->columnCount();
    for (int c = 0; c < columns; ++c)
        table.m_headings.push_back(QString::fromStdString(list.GetColumnHeading(c)).left(HeadingMaxChars).toStdString());
    // Every row gets one text per column, so each sheet row has as many cells as there are
    // headings.
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < columns; ++c)
            row.push_back(list.GetItemText(r, c));
        table.m_rows.push_back(std::move(row));
    }
    table.WriteTo(file);
}

// The spreadsheet library that writes the sheet, or empty when it is not installed: then the export
// ends before asking for a file it could not write.
std::string CDataViewDlg::GetExcelDriver()
{
    return CXlsxSheet::CanWrite() ? CXlsxSheet::LibraryName() : std::string();
}

bool CDataViewDlg::AskExportFileName(std::string& file)
{
    char name[CFileDialogST::MaxPath] = {};
    // The save dialog opens with <start folder>/MusicFile/RZ800 as its suggested path.
    const std::string start = m_strStartFolder + "/MusicFile/" + SheetName;
    // copy leaves the last byte of the zeroed buffer untouched, so a path longer than the buffer
    // is cut short but stays terminated.
    start.copy(name, sizeof name - 1);
    CFileDialogST dialog(FALSE, std::string(), name, OFN_OVERWRITEPROMPT | OFN_EXPLORER, "Excel(*.xlsx)|*.xlsx||", this);
    dialog.SetTitle(UiText(ExportTitle));
    if (dialog.ShowDialog() != IDOK)
        return false;
    file = dialog.GetFullPath();
    // The chosen file's folder is created if it is missing; if that fails, the export stops just
    // as if the user had cancelled.
    return EnsurePathExists(file, true);
}

bool CDataViewDlg::EnsurePathExists(const std::string& path, bool bEndsInFileName)
{
    const QFileInfo info(QString::fromStdString(path));
    // mkpath creates every missing folder. With bEndsInFileName the last component is treated as a
    // file name and left out, so /a/b/c.xlsx makes /a/b.
    QDir().mkpath(bEndsInFileName ? info.absolutePath() : info.absoluteFilePath());
    // Success is judged by checking the result afterwards rather than by mkpath's return, so a
    // folder that already existed also counts.
    return bEndsInFileName ? QFileInfo(info.absolutePath()).isDir() : info.exists();
}
