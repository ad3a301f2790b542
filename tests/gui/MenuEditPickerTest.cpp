/*
 * Tests for the item drawing of CColorMenu, the input filters of CChEnEdit and CPassWordEdit, and
 * CFileDialogST. The edits sit on ControlTest's m_top and get text one character per key event.
 * Pickers and the folder picker test put hooks in place of the dialogs through SetFileHook and
 * SetFolderHook, each of which returns the previous hook so it can be put back. The remaining
 * tests call QtNameFilters, GetStartFolder, GetStartName and SetUpQtDialog on non-native
 * QFileDialogs to check the filters, the starting folder, the name field and the title.
 */
#include "ControlHarness.h"

#include "controls/ChEnEdit.h"
#include "controls/ColorMenu.h"
#include "controls/FileDialogST.h"
#include "controls/PassWordEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <cstring>

TEST(ColorMenu, ItemsArePlainFieldsWithASelectionColour)
{
    // A selected item fills with (182,189,210) inside a frame of (10,36,106); drawing the
    // unselected item on the same image must cover that frame too, so the corner reads
    // (240,240,240) afterwards.
    EXPECT_EQ(CColorMenu::MeasureItem().width(), 150);
    QImage image(CColorMenu::MeasureItem(), QImage::Format_RGB32);
    QPainter dc(&image);
    CColorMenu::DrawItem(dc, image.rect(), true);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(182, 189, 210));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 36, 106)) << "the selection's frame";
    CColorMenu::DrawItem(dc, image.rect(), false);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(240, 240, 240));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(240, 240, 240));
}

namespace {

class FilteredEdits : public ControlTest
{
protected:
    static void TypeText(CWnd& edit, const QString& text)
    {
        // Each character goes out with Key_unknown and the character as text, so the edit gets
        // only the typed text and no key code.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit.GetSafeHwnd(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
};

} // namespace

TEST_F(FilteredEdits, ChineseAfterAnOddByteCountGetsABlankFirst)
{
    // The test types 中, or 文 when before already holds 中. "abc" has three bytes, an odd count, so
    // a blank goes first; "ab" has two and gets none; "a中" also gets a blank, so 中 must count an
    // even number of bytes; with Chinese off the character is dropped.
    struct Case { const char* before; BOOL allow; const char* after; };
    const Case cases[] = {
        {"abc", TRUE, "abc 中"},
        {"ab", TRUE, "ab中"},
        {"a中", TRUE, "a中 文"},
        {"abc", FALSE, "abc"},
    };
    for (const Case& c : cases) {
        CChEnEdit edit;
        ASSERT_TRUE(edit.Create(&m_top, 2001, QRect(10, 10, 200, 22), WS_CHILD | WS_VISIBLE));
        edit.AllowDoubleByte(c.allow);
        edit.SetFocus();
        edit.SetWindowText(c.before);
        // end(false) puts the cursor at the end without selecting, so the typed character is
        // appended to before instead of replacing it.
        static_cast<QLineEdit*>(edit.GetSafeHwnd())->end(false);
        const std::string before = c.before;
        TypeText(edit, QString::fromUtf8(before.find("中") != std::string::npos ? "文" : "中"));
        EXPECT_EQ(edit.GetWindowText(), c.after) << c.before << (c.allow ? "" : " (Chinese off)");
    }
}

TEST_F(FilteredEdits, PasswordTakesLettersDigitsAndBackspaceOnly)
{
    CPassWordEdit edit;
    ASSERT_TRUE(edit.Create(&m_top, 2002, QRect(10, 40, 200, 22), WS_CHILD | WS_VISIBLE));
    edit.SetFocus();
    // The blank, the minus and 中 are dropped, leaving "Ab1z".
    TypeText(edit, QString::fromUtf8("Ab 1-中z"));
    EXPECT_EQ(edit.GetWindowText(), "Ab1z");
    QTest::keyClick(edit.GetSafeHwnd(), Qt::Key_Backspace);
    EXPECT_EQ(edit.GetWindowText(), "Ab1");
}

namespace {

// Answers the file dialog with a fixed choice and notes what it was asked.
class Pickers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Records the filters and whether an open dialog was asked for, hands back m_answer as the
        // choice and returns m_nAnswer as the dialog's result.
        m_savedFile = CFileDialogST::SetFileHook([this](const CFileDialogST& dialog, std::vector<std::string>& chosen) {
            m_filters = dialog.GetNameFilters();
            m_bOpen = dialog.IsOpenDialog();
            chosen = m_answer;
            return m_nAnswer;
        });
    }
    // Puts back the hook saved in SetUp, so later tests do not see this fixture's hook.
    void TearDown() override { CFileDialogST::SetFileHook(m_savedFile); }

    std::vector<std::string> m_answer;
    int m_nAnswer = IDOK;
    QStringList m_filters;
    BOOL m_bOpen = FALSE;

private:
    CFileDialogST::FileHook m_savedFile;
};

} // namespace

TEST(FileFilters, ProgramFiltersBecomeQtFilters)
{
    // Each name and pattern pair becomes "name (pattern)", with the name kept as written even when
    // it holds its own parenthesis; semicolons in a pattern become spaces, and an empty string or
    // a name without a pattern gives no filter.
    EXPECT_EQ(CFileDialogST::QtNameFilters("Preset files|*.pst||"), QStringList{"Preset files (*.pst)"});
    EXPECT_EQ(CFileDialogST::QtNameFilters("Hex (*.hex)|*.hex|All|*.*||"),
              (QStringList{"Hex (*.hex) (*.hex)", "All (*.*)"}));
    EXPECT_EQ(CFileDialogST::QtNameFilters("Sheets|*.xls;*.csv||"), QStringList{"Sheets (*.xls *.csv)"});
    EXPECT_TRUE(CFileDialogST::QtNameFilters("").isEmpty());
    EXPECT_TRUE(CFileDialogST::QtNameFilters("dangling").isEmpty());
}

TEST_F(Pickers, OneFileAndItsParts)
{
    m_answer = {"/home/user/presets/Night drive.pst"};
    char buffer[CFileDialogST::MaxPath] = "start.pst";
    CFileDialogST dialog(TRUE, "pst", buffer, 0, "Preset files|*.pst||");
    ASSERT_EQ(dialog.ShowDialog(), IDOK);
    EXPECT_TRUE(m_bOpen);
    EXPECT_EQ(m_filters, QStringList{"Preset files (*.pst)"});
    // OFN_EXPLORER is in the flags even though the constructor was given 0.
    EXPECT_EQ(dialog.GetFlags() & OFN_EXPLORER, OFN_EXPLORER);
    // The buffer started as "start.pst" and the chosen path replaces it on IDOK; the parts are
    // then the name, the name without extension, the extension with its dot, the folder with its
    // trailing slash, and an empty drive for a path without one.
    EXPECT_STREQ(buffer, "/home/user/presets/Night drive.pst") << "written into the caller's buffer";
    EXPECT_EQ(dialog.GetFileNamePart(), "Night drive.pst");
    EXPECT_EQ(dialog.GetBaseName(), "Night drive");
    EXPECT_EQ(dialog.GetExtension(), ".pst");
    EXPECT_EQ(dialog.GetFolderPart(), "/home/user/presets/");
    EXPECT_EQ(dialog.GetDrivePart(), "");
}

TEST_F(Pickers, MultipleChoiceWalksEveryFileOnce)
{
    struct Case { std::vector<std::string> chosen; DWORD flags; std::vector<std::string> walked; };
    const Case cases[] = {
        {{"C:\\Music\\a.wav", "C:\\Music\\b.wav"}, OFN_ALLOWMULTISELECT, {"C:\\Music\\a.wav", "C:\\Music\\b.wav"}},
        {{"C:\\a.wav", "C:\\b.wav"}, OFN_ALLOWMULTISELECT, {"C:\\a.wav", "C:\\b.wav"}},
        {{"/music/a.wav", "/music/b.wav", "/music/c.wav"}, OFN_ALLOWMULTISELECT,
         {"/music/a.wav", "/music/b.wav", "/music/c.wav"}},
        {{"/a.wav", "/b.wav"}, OFN_ALLOWMULTISELECT, {"/a.wav", "/b.wav"}},
        {{"/music/a.wav"}, OFN_ALLOWMULTISELECT, {"/music/a.wav"}},
        {{"/music/a.wav"}, 0, {"/music/a.wav"}},
    };
    for (const Case& c : cases) {
        m_answer = c.chosen;
        CFileDialogST dialog(TRUE, "wav", nullptr, c.flags, "Sound|*.wav||");
        ASSERT_EQ(dialog.ShowDialog(), IDOK);
        std::vector<std::string> walked;
        const char* pos = dialog.FirstSelection();
        // NextSelection returns a file and moves pos on, and pos is null after the last one; the
        // cap of 10 ends a walk that would never stop.
        while (pos && walked.size() < 10)
            walked.push_back(dialog.NextSelection(pos));
        EXPECT_EQ(walked, c.walked) << c.chosen.front();
        EXPECT_EQ(pos, nullptr);
    }
}

TEST_F(Pickers, CancelAndAChoiceTooLongForTheBufferAreRefused)
{
    char buffer[CFileDialogST::MaxPath] = "keep.pst";
    // FALSE asks for a save dialog, which m_bOpen shows after the first call.
    CFileDialogST dialog(FALSE, "pst", buffer, OFN_ALLOWMULTISELECT, "Preset files|*.pst||");
    m_nAnswer = IDCANCEL;
    m_answer = {"/x.pst"};
    EXPECT_EQ(dialog.ShowDialog(), IDCANCEL);
    EXPECT_FALSE(m_bOpen);
    m_nAnswer = IDOK;
    // Each of these two paths is 213 characters long, and the choice is refused as IDCANCEL with
    // the buffer left as "keep.pst".
    m_answer = {"/presets/" + std::string(200, 'a') + ".pst", "/presets/" + std::string(200, 'b') + ".pst"};
    EXPECT_EQ(dialog.ShowDialog(), IDCANCEL);
    EXPECT_STREQ(buffer, "keep.pst") << "nothing written past or into the buffer";
    m_answer = {"/" + std::string(300, 'c')};
    EXPECT_EQ(dialog.ShowDialog(), IDCANCEL);
}

TEST(FolderPicker, StartsAtTheInitialFolderAndKeepsTheChoice)
{
    std::string askedTitle, askedInitial;
    int answer = IDOK;
    // The hook keeps the title and initial folder it was asked with and always answers
    // "/home/user/exports" with the current answer.
    const auto saved = CFileDialogST::SetFolderHook([&](const std::string& title, const std::string& initial, std::string& chosen) {
        askedTitle = title;
        askedInitial = initial;
        chosen = "/home/user/exports";
        return answer;
    });
    CFileDialogST picker;
    EXPECT_EQ(picker.PickFolder("Export to", "/home/user"), IDOK);
    EXPECT_EQ(askedTitle, "Export to");
    EXPECT_EQ(askedInitial, "/home/user");
    EXPECT_EQ(picker.GetPickedFolder(), "/home/user/exports");
    answer = IDCANCEL;
    EXPECT_EQ(picker.PickFolder("Export to", ""), IDCANCEL);
    EXPECT_EQ(askedInitial, "") << "no preselection";
    CFileDialogST::SetFolderHook(saved);
    // With the real folder hook back, a picker built without a file buffer refuses ShowDialog.
    EXPECT_EQ(picker.ShowDialog(), IDCANCEL) << "the folder-only form has no file buffer";
}

// The Qt dialog opens where the program asks: in the folder of the buffer or the initial folder,
// the home folder when that is gone, and never with a folder standing in its name field.
TEST(FileDialogStart, TheQtDialogOpensInTheFolderWithOnlyAFileNameInTheField)
{
    const QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir(tmp.path()).mkpath("damaged"));
    const std::string root = tmp.path().toStdString();
    const std::string damaged = root + "/damaged";
    const std::string home = QDir::homePath().toStdString();
    struct Case { std::string buffer, initial, folder, name; };
    // A buffer ending in a slash or naming an existing folder opens that folder with an empty
    // name; an empty buffer uses the initial folder; a folder that is gone, or a relative one,
    // falls back to home even when a valid initial folder is set; a file name keeps its name, in
    // the buffer's folder or the initial one.
    const Case cases[] = {
        {damaged + "/", "", damaged, ""},
        {damaged, "", damaged, ""},
        {"", damaged, damaged, ""},
        {"", root + "/gone", home, ""},
        {"", "", home, ""},
        {"home/Documents/", "", home, ""},
        {root + "/gone/", damaged, home, ""},
        {damaged + "/RZ800", "", damaged, "RZ800"},
        {root + "/gone/RZ800", "", home, "RZ800"},
        {"keep.qxhs", damaged, damaged, "keep.qxhs"},
    };
    for (const Case& c : cases) {
        char buffer[CFileDialogST::MaxPath] = {};
        // The buffer is zeroed and copy stops one byte short, so the string always ends with a
        // zero.
        c.buffer.copy(buffer, sizeof buffer - 1);
        CFileDialogST dialog(FALSE, "qxhs", buffer, OFN_OVERWRITEPROMPT, ".qxhs|*.qxhs||");
        dialog.SetInitialFolder(c.initial);
        EXPECT_EQ(dialog.GetStartFolder(), c.folder) << c.buffer << " in " << c.initial;
        EXPECT_EQ(dialog.GetStartName(), c.name) << c.buffer << " in " << c.initial;
        QFileDialog shown;
        // The non-native dialog is built from widgets, so its name field can be found as the
        // QLineEdit named fileNameEdit.
        shown.setOption(QFileDialog::DontUseNativeDialog);
        dialog.SetUpQtDialog(shown);
        EXPECT_EQ(shown.directory().absolutePath().toStdString(), c.folder) << c.buffer << " in " << c.initial;
        const auto* field = shown.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text().toStdString(), c.name) << c.buffer << " in " << c.initial;
    }
}

TEST(FileDialogStart, TheTitleIsTheCallersOrTheDialogsOwn)
{
    CFileDialogST untitled(FALSE, "", nullptr, 0, "Excel(*.xlsx)|*.xlsx||");
    CFileDialogST titled(FALSE, "", nullptr, 0, "Excel(*.xlsx)|*.xlsx||");
    titled.SetTitle("导出");
    QFileDialog own, plain, export_;
    for (QFileDialog* dialog : {&own, &plain, &export_})
        dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A plain save-mode QFileDialog gives the title a save dialog has of its own, for comparison
    // with the untitled one.
    own.setAcceptMode(QFileDialog::AcceptSave);
    untitled.SetUpQtDialog(plain);
    titled.SetUpQtDialog(export_);
    EXPECT_EQ(plain.windowTitle(), own.windowTitle()) << "a save dialog's own title";
    EXPECT_EQ(export_.windowTitle(), QString::fromUtf8("导出"));
    EXPECT_EQ(titled.GetTitle(), "导出");
}
