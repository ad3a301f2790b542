#pragma once
// File and folder pickers. The callers keep the filter strings of the program's file dialogs
// ("Preset files|*.pst|All files|*.*||"); they are turned into Qt's filters in one place. The
// chosen path is kept in a 260-character buffer (the caller's or our own) as the dialog leaves
// it: one full path, or with multiple choice the folder followed by the names, each ended by a
// NUL. Tests answer the pickers through hooks, so no dialog ever waits for a user.
// A dialog starts in the folder the file buffer names (or, when it names none, the initial
// folder) with the buffer's file name, if any, in its name field; a folder that does not exist
// gives way to the home folder, so a folder never stands in the name field.

#include "platform/WinTypes.h"

#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class CWnd;
class QFileDialog;

// Dialog flags the pickers honour.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

class CFileDialogST
{
public:
    static constexpr std::size_t MaxPath = 260;

    // Answers in place of the file dialog: fills the chosen full paths, returns IDOK or IDCANCEL.
    using FileHook = std::function<int(const CFileDialogST& dialog, std::vector<std::string>& chosen)>;
    // Answers in place of the folder picker: fills the chosen folder, returns IDOK or IDCANCEL.
    using FolderHook = std::function<int(const std::string& title, const std::string& initial, std::string& chosen)>;
    static FileHook SetFileHook(FileHook hook);
    static FolderHook SetFolderHook(FolderHook hook);

    // An open (bOpen) or save dialog; pFileBuffer, when given, must hold MaxPath characters and
    // its text is the name the dialog starts with. The default form serves the folder picker.
    CFileDialogST(BOOL bOpen, const std::string& defExt, char* pFileBuffer, DWORD dwFlags,
                  const std::string& filter, CWnd* pParent = nullptr);
    CFileDialogST();
    virtual ~CFileDialogST();

    // The dialog: IDOK when the user chose, IDCANCEL otherwise (also when the choice does not fit).
    virtual int ShowDialog();

    // The title (empty: the dialog's own) and the folder to start in when the buffer names none.
    void SetTitle(const std::string& title);
    void SetInitialFolder(const std::string& folder);

    // Where the dialog starts: the folder it shows and the text of its name field.
    std::string GetStartFolder() const;
    std::string GetStartName() const;

    // The choice and its parts (as the C library's path split gives them).
    std::string GetFullPath() const;
    std::string GetFileNamePart() const;
    std::string GetBaseName() const;
    std::string GetExtension() const;
    std::string GetFolderPart() const;
    std::string GetDrivePart() const;

    // Walking a multiple choice; the position becomes null after the last file.
    const char* FirstSelection() const;
    std::string NextSelection(const char*& pos) const;

    // The folder picker, starting at initial (empty: no preselection).
    int PickFolder(const std::string& title, const std::string& initial, DWORD dwFlags = 0, CWnd* pParent = nullptr);
    std::string GetPickedFolder() const;

    // What the dialog was asked for.
    std::string GetTitle() const;
    BOOL IsOpenDialog() const;
    DWORD GetFlags() const;
    std::string GetDefaultExtension() const;
    QStringList GetNameFilters() const;

    // The program's filter string ("desc|patterns|...||", patterns split by ';') as Qt filters.
    static QStringList QtNameFilters(const std::string& filter);

    // Gives a Qt dialog everything this one was asked for: mode, filters, title, start.
    void SetUpQtDialog(QFileDialog& dialog) const;

private:
    int RunQtDialog(std::vector<std::string>& chosen) const;
    bool StoreChoice(const std::vector<std::string>& chosen);

    // What the dialog is for, and where it writes.
    BOOL m_bOpenFileDialog = TRUE;
    std::string m_strDefExt;
    DWORD m_dwFlags = 0;
    std::string m_strFilter;
    std::string m_strTitle;
    std::string m_strInitialFolder;
    CWnd* m_pParent = nullptr;
    char* m_pFile = nullptr;
    // Our buffers: path, file title and the picked folder.
    char m_szFile[MaxPath] = {};
    char m_szFileTitle[MaxPath] = {};
    char m_szFolder[MaxPath] = {};
};
