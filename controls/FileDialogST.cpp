/*
 * Runs file-open, file-save and folder pickers on QFileDialog, or on a test hook when one is set,
 * and keeps the answer in fixed 260-byte buffers. ShowDialog takes its paths from the file hook or
 * from RunQtDialog (set up by SetUpQtDialog), and StoreChoice then packs them into the file
 * buffer. The getters and NextSelection parse that buffer back, so they only mean something after
 * a successful ShowDialog, or for the text the caller put in the buffer. PickFolder writes to its
 * own buffer, apart from the file buffer. The two hooks live in process-wide slots that every
 * instance shares.
 */
#include "controls/FileDialogST.h"

#include "platform/ui/Wnd.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <cstring>
#include <utility>

namespace {

CFileDialogST::FileHook& FileHookSlot()
{
    // Being a function-local static, the slot exists on first use, whatever the order of static
    // initialisation. An empty std::function means there is no hook.
    static CFileDialogST::FileHook hook;
    return hook;
}

CFileDialogST::FolderHook& FolderHookSlot()
{
    static CFileDialogST::FolderHook hook;
    return hook;
}

std::size_t LastSeparator(const std::string& path)
{
    // Both separators count, so paths from either convention split the same way.
    return path.find_last_of("/\\");
}

// The path split of the C library: drive, folder (with its closing separator), name, extension.
struct PathParts
{
    std::string m_drive, m_dir, m_name, m_ext;
};

PathParts SplitPath(const std::string& path)
{
    // Example: "C:\dir\b.txt" gives drive "C:", folder "\dir\", name "b" and extension ".txt".
    // "a.tar.gz" gives name "a.tar" and extension ".gz", and ".cfg" gives an empty name with
    // extension ".cfg".
    PathParts parts;
    std::string rest = path;
    // A drive is recognised only by a colon in the second position, whatever the first character
    // is.
    if (rest.size() >= 2 && rest[1] == ':') {
        parts.m_drive = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    const std::size_t slash = LastSeparator(rest);
    if (slash != std::string::npos) {
        parts.m_dir = rest.substr(0, slash + 1);
        rest = rest.substr(slash + 1);
    }
    const std::size_t dot = rest.rfind('.');
    parts.m_name = dot == std::string::npos ? rest : rest.substr(0, dot);
    parts.m_ext = dot == std::string::npos ? std::string() : rest.substr(dot);
    return parts;
}

bool IsFolder(const std::string& path)
{
    // An empty path counts as not a folder without asking the file system.
    return !path.empty() && QFileInfo(QString::fromStdString(path)).isDir();
}

QWidget* ParentWidget(CWnd* pParent)
{
    return pParent ? pParent->GetSafeHwnd() : nullptr;
}

} // namespace

CFileDialogST::FileHook CFileDialogST::SetFileHook(FileHook hook)
{
    // Returns the hook it replaces, so a test can put it back when it finishes.
    return std::exchange(FileHookSlot(), std::move(hook));
}

CFileDialogST::FolderHook CFileDialogST::SetFolderHook(FolderHook hook)
{
    return std::exchange(FolderHookSlot(), std::move(hook));
}

// OFN_EXPLORER is always added to the caller's flags. Without a caller buffer the dialog writes
// into its own m_szFile, whereas the default constructor leaves m_pFile null, so ShowDialog
// refuses at once.
CFileDialogST::CFileDialogST(BOOL bOpen, const std::string& defExt, char* pFileBuffer, DWORD dwFlags,
                             const std::string& filter, CWnd* pParent)
    : m_bOpenFileDialog(bOpen), m_strDefExt(defExt), m_dwFlags(dwFlags | OFN_EXPLORER), m_strFilter(filter),
      m_pParent(pParent), m_pFile(pFileBuffer ? pFileBuffer : m_szFile)
{
}

CFileDialogST::CFileDialogST() = default;
CFileDialogST::~CFileDialogST() = default;

int CFileDialogST::ShowDialog()
{
    if (!m_pFile)
        return IDCANCEL;
    std::vector<std::string> chosen;
    // A set hook always takes the place of the Qt dialog. An answer other than IDOK, or an empty
    // list, ends as IDCANCEL and leaves the buffer untouched.
    const int answer = FileHookSlot() ? FileHookSlot()(*this, chosen) : RunQtDialog(chosen);
    if (answer != IDOK || chosen.empty())
        return IDCANCEL;
    return StoreChoice(chosen) ? IDOK : IDCANCEL;
}

int CFileDialogST::RunQtDialog(std::vector<std::string>& chosen) const
{
    QFileDialog dialog(ParentWidget(m_pParent));
    SetUpQtDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;
    for (const QString& file : dialog.selectedFiles())
        chosen.push_back(file.toStdString());
    return IDOK;
}

void CFileDialogST::SetUpQtDialog(QFileDialog& dialog) const
{
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (m_bOpenFileDialog)
        dialog.setFileMode((m_dwFlags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Qt confirms overwrites by default, so the confirmation is switched off unless the caller
    // asked for OFN_OVERWRITEPROMPT.
    if (!(m_dwFlags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!m_strTitle.empty())
        dialog.setWindowTitle(QString::fromStdString(m_strTitle));
    dialog.setNameFilters(GetNameFilters());
    dialog.setDefaultSuffix(QString::fromStdString(m_strDefExt));
    dialog.setDirectory(QString::fromStdString(GetStartFolder()));
    const std::string name = GetStartName();
    // With no name, the field is left as Qt sets it; GetStartName returns nothing for a buffer
    // that names a folder.
    if (!name.empty())
        dialog.selectFile(QString::fromStdString(name));
}

void CFileDialogST::SetTitle(const std::string& title)
{
    m_strTitle = title;
}

void CFileDialogST::SetInitialFolder(const std::string& folder)
{
    m_strInitialFolder = folder;
}

// The buffer's folder part when it has one (the whole buffer when that is a folder), else the
// initial folder; the home folder stands in for one that does not exist.
std::string CFileDialogST::GetStartFolder() const
{
    const std::string text = GetFullPath();
    const std::size_t slash = LastSeparator(text);
    // Example: "/data/x.pst" starts in /data when that folder exists. "x.pst", having no
    // separator, starts in the initial folder. "/gone/x.pst", where the folder is missing, starts
    // in the home folder.
    std::string folder = m_strInitialFolder;
    if (IsFolder(text))
        folder = text;
    else if (slash != std::string::npos)
        folder = text.substr(0, slash + 1);
    return IsFolder(folder) ? QDir(QString::fromStdString(folder)).absolutePath().toStdString()
                            : QDir::homePath().toStdString();
}

std::string CFileDialogST::GetStartName() const
{
    const std::string text = GetFullPath();
    if (IsFolder(text))
        return std::string();
    const std::size_t slash = LastSeparator(text);
    // With no separator, the whole buffer text is the name, for example "x.pst".
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// One file: its full path. Several: their folder, then each name, every part ended by a NUL and
// the list by one more. A choice that does not fit the buffer is refused, as the system's dialog
// refuses it, rather than cut.
bool CFileDialogST::StoreChoice(const std::vector<std::string>& chosen)
{
    std::string buffer;
    if (chosen.size() == 1) {
        buffer = chosen.front();
        buffer.push_back('\0');
    } else {
        const std::string& first = chosen.front();
        const std::size_t slash = LastSeparator(first);
        // Example: "/d/a.pst" and "/d/b.pst" become "/d", NUL, "a.pst", NUL, "b.pst", NUL and a
        // final NUL. "/a.pst" and "/b.pst" give the folder "/".
        std::string folder = slash == std::string::npos ? std::string() : first.substr(0, slash);
        // A root keeps its separator ("/", "C:\\"); any other folder is written without it.
        const bool root = folder.empty() || (folder.size() == 2 && folder[1] == ':');
        if (root && slash != std::string::npos)
            folder += first[slash];
        buffer = folder;
        buffer.push_back('\0');
        for (const std::string& path : chosen) {
            const std::size_t cut = LastSeparator(path);
            buffer += cut == std::string::npos ? path : path.substr(cut + 1);
            buffer.push_back('\0');
        }
    }
    buffer.push_back('\0');
    // The size counts both closing NULs, so a single path of 258 characters is the longest that
    // fits.
    if (buffer.size() > MaxPath)
        return false;
    // All MaxPath bytes are cleared first, so no tail of an earlier, longer choice stays after the
    // new one. This is why a caller's buffer must hold MaxPath characters.
    std::memset(m_pFile, 0, MaxPath);
    std::memcpy(m_pFile, buffer.data(), buffer.size());
    const std::string& first = chosen.front();
    const std::size_t cut = LastSeparator(first);
    // The file title is the name of the first chosen file only, cut to 259 characters so a NUL
    // always remains.
    const std::string title = cut == std::string::npos ? first : first.substr(cut + 1);
    std::memset(m_szFileTitle, 0, MaxPath);
    std::memcpy(m_szFileTitle, title.data(), std::min(title.size(), MaxPath - 1));
    return true;
}

std::string CFileDialogST::GetFullPath() const
{
    // strnlen caps the read at MaxPath, so a buffer without a NUL is never read past its end. For
    // a multiple choice this returns just the folder.
    return m_pFile ? std::string(m_pFile, strnlen(m_pFile, MaxPath)) : std::string();
}

std::string CFileDialogST::GetFileNamePart() const
{
    return std::string(m_szFileTitle, strnlen(m_szFileTitle, MaxPath));
}

// These parts come from GetFullPath, so after a multiple choice they describe the folder that
// heads the buffer, not a file.
std::string CFileDialogST::GetBaseName() const { return SplitPath(GetFullPath()).m_name; }
std::string CFileDialogST::GetExtension() const { return SplitPath(GetFullPath()).m_ext; }

std::string CFileDialogST::GetFolderPart() const
{
    const PathParts parts = SplitPath(GetFullPath());
    return parts.m_drive + parts.m_dir;
}

std::string CFileDialogST::GetDrivePart() const { return SplitPath(GetFullPath()).m_drive; }

const char* CFileDialogST::FirstSelection() const
{
    // NextSelection recognises this exact pointer as the start of the walk.
    return m_pFile;
}

std::string CFileDialogST::NextSelection(const char*& pos) const
{
    if (!pos || !m_pFile) {
        pos = nullptr;
        return std::string();
    }
    const char* const end = m_pFile + MaxPath;
    // First call. The buffer holds one whole path when multiple choice is off, or when a NUL
    // follows the first string at once. That path is returned and the walk ends.
    if (pos == m_pFile) {
        const char* afterFirst = m_pFile + strnlen(m_pFile, MaxPath) + 1;
        if (!(m_dwFlags & OFN_ALLOWMULTISELECT) || afterFirst >= end || *afterFirst == '\0') {
            pos = nullptr;
            return GetFullPath();
        }
        pos = afterFirst;
    }
    const std::string folder = GetFullPath();
    const std::string name(pos, strnlen(pos, std::size_t(end - pos)));
    // The position moves to the next name, or becomes null at the double NUL or at the buffer's
    // end.
    const char* next = pos + name.size() + 1;
    pos = (next < end && *next != '\0') ? next : nullptr;
    const std::size_t slash = LastSeparator(folder);
    // A folder that already ends in a separator, such as "/" or "C:\", takes the name directly.
    if (!folder.empty() && slash == folder.size() - 1)
        return folder + name;
    // A backslash joins only when the folder has backslashes and no forward slash. Example:
    // walking "/d", "a", "b" returns "/d/a" and then "/d/b".
    const char separator = folder.find('/') == std::string::npos && folder.find('\\') != std::string::npos ? '\\' : '/';
    return folder + separator + name;
}

int CFileDialogST::PickFolder(const std::string& title, const std::string& initial, DWORD, CWnd* pParent)
{
    std::string chosen;
    int answer = IDCANCEL;
    if (FolderHookSlot()) {
        answer = FolderHookSlot()(title, initial, chosen);
    } else {
        const QString folder = QFileDialog::getExistingDirectory(ParentWidget(pParent), QString::fromStdString(title),
                                                                 QString::fromStdString(initial));
        chosen = folder.toStdString();
        // getExistingDirectory returns an empty string when the user cancels, and that counts as
        // IDCANCEL.
        answer = folder.isEmpty() ? IDCANCEL : IDOK;
    }
    // MaxPath characters or more are refused, so the folder always fits with its closing NUL. A
    // refused answer leaves the previous picked folder in place.
    if (answer != IDOK || chosen.empty() || chosen.size() >= MaxPath)
        return IDCANCEL;
    std::memset(m_szFolder, 0, MaxPath);
    std::memcpy(m_szFolder, chosen.data(), chosen.size());
    return IDOK;
}

std::string CFileDialogST::GetPickedFolder() const
{
    return std::string(m_szFolder, strnlen(m_szFolder, MaxPath));
}

std::string CFileDialogST::GetTitle() const { return m_strTitle; }
BOOL CFileDialogST::IsOpenDialog() const { return m_bOpenFileDialog; }
DWORD CFileDialogST::GetFlags() const { return m_dwFlags; }
std::string CFileDialogST::GetDefaultExtension() const { return m_strDefExt; }
QStringList CFileDialogST::GetNameFilters() const { return QtNameFilters(m_strFilter); }

QStringList CFileDialogST::QtNameFilters(const std::string& filter)
{
    // Example: "Preset files|*.pst|All files|*.*||" gives "Preset files (*.pst)" and "All files
    // (*.*)". The empty pair after them ends the loop. "*.a;*.b" becomes "(*.a *.b)", and a last
    // piece with no partner is dropped.
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        if (description.isEmpty() && patterns.isEmpty())
            break;
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}
