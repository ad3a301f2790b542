// The parameter list's Export on a machine without the spreadsheet library: it asks for no file and
// writes nothing, where the same list with the library asks once and writes the file.

#include "tests/gui/ViewHarness.h"

#include "controls/FileDialogST.h"
#include "presets/DataViewDlg.h"
#include "presets/XlsxSheet.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace viewharness;

// The library looked for under a name no library has, for as long as the object lives.
class CLibraryMissing
{
public:
    CLibraryMissing() : m_strBefore(CXlsxSheet::SetLibrary("vyj-no-such-spreadsheet-library")) {}
    ~CLibraryMissing() { CXlsxSheet::SetLibrary(m_strBefore); }
    CLibraryMissing(const CLibraryMissing&) = delete;
    CLibraryMissing& operator=(const CLibraryMissing&) = delete;

private:
    std::string m_strBefore;
};

class ExportWithoutLibraryTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_strExportFile = m_dir.filePath("list.xlsx").toStdString();
        m_oldFile = CFileDialogST::SetFileHook([this](const CFileDialogST&, std::vector<std::string>& chosen) {
            ++m_nFileDialogs;
            chosen.push_back(m_strExportFile);
            return IDOK;
        });
    }
    void TearDown() override
    {
        CFileDialogST::SetFileHook(m_oldFile);
        ViewFixture::TearDown();
    }

    // The view's parameter list with two rows, and Export pressed in it.
    void Export()
    {
        bool ran = false;
        const CDialog::ModalHook viewHook = CDialog::SetModalHook([&](CDialog& dlg) {
            auto* list = dynamic_cast<CDataViewDlg*>(&dlg);
            if (!list) {
                m_boxTexts.push_back(dlg.GetWindowText());
                return IDOK;
            }
            ran = true;
            list->m_list.InsertColumn(0, "Parameter", LVCFMT_LEFT, 100);
            list->m_list.InsertItem(0, "Row 1");
            list->m_list.InsertItem(1, "Row 2");
            QTest::mouseClick(list->m_btnExport.GetSafeHwnd(), Qt::LeftButton);
            return IDCANCEL;
        });
        m_pView->ShowParameterList();
        CDialog::SetModalHook(viewHook);
        EXPECT_TRUE(ran);
    }
    QStringList FilesWritten() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
    std::string m_strExportFile;
    CFileDialogST::FileHook m_oldFile;
    int m_nFileDialogs = 0;
};

TEST_F(ExportWithoutLibraryTest, AsksForNoFileAndWritesNothing)
{
    {
        const CLibraryMissing missing;
        EXPECT_FALSE(CXlsxSheet::CanWrite());
        EXPECT_EQ(CDataViewDlg::GetExcelDriver(), "");
        Export();
        EXPECT_EQ(m_nFileDialogs, 0);
        EXPECT_EQ(FilesWritten(), QStringList());
        EXPECT_TRUE(m_boxTexts.empty());
    }
    // The library back, the same list is exported.
    EXPECT_TRUE(CXlsxSheet::CanWrite());
    Export();
    EXPECT_EQ(m_nFileDialogs, 1);
    EXPECT_EQ(FilesWritten(), QStringList{"list.xlsx"});
}

} // namespace
