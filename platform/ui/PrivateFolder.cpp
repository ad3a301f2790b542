#include "platform/ui/PrivateFolder.h"

#include "platform/FileSteps.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder made and removed again before its maker held it is made once more, a few times at most.
constexpr int MostMakes = 8;

int OpenFolder(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in the folder open as fd; FALSE when they cannot be read.
bool ReadNames(int fd, QStringList& names)
{
    std::vector<std::string> read;
    if (!CFileSteps::FolderNames(fd, read))
        return false;
    for (const std::string& name : read)
        names << QFile::decodeName(QByteArray::fromStdString(name));
    return true;
}

// A regular file as the kind names its files, a link looked at as itself.
bool IsKindsFile(int fd, const QString& name, const QRegularExpression& files)
{
    struct stat info{};
    return files.match(name).hasMatch() &&
           ::fstatat(fd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode);
}

// Removes the folder at path, open as fd and locked, when it holds the kind's files alone. They go
// by their names in fd, so that nothing is followed out of it; anything put in it after the look
// keeps the folder there.
void RemoveIfOnlyKindsFiles(int fd, const QString& path, const QRegularExpression& files)
{
    QStringList names;
    if (!ReadNames(fd, names))
        return;
    if (!std::all_of(names.cbegin(), names.cend(), [&](const QString& name) { return IsKindsFile(fd, name, files); }))
        return;
    for (const QString& name : names)
        ::unlinkat(fd, QFile::encodeName(name).constData(), 0);
    ::rmdir(QFile::encodeName(path).constData());
}

} // namespace

CPrivateFolder::CPrivateFolder(const QString& parent, const QString& prefix, const QRegularExpression& files)
{
    RemoveLeftBehind(parent, prefix, files);
    const QString pattern = QDir(parent).filePath(prefix + QStringLiteral("XXXXXX"));
    for (int make = 0; make < MostMakes && !TryMake(pattern); ++make) {
    }
}

CPrivateFolder::~CPrivateFolder()
{
    if (m_nFd < 0)
        return;
    QDir(m_strPath).removeRecursively();
    ::close(m_nFd);
}

bool CPrivateFolder::IsValid() const
{
    return m_nFd >= 0;
}

QString CPrivateFolder::FilePath(const QString& name) const
{
    return QDir(m_strPath).filePath(name);
}

// A folder removed in the meantime has no link left: its lock was taken by the one who removed it.
bool CPrivateFolder::TryMake(const QString& pattern)
{
    QByteArray path = QFile::encodeName(pattern);
    if (!::mkdtemp(path.data()))
        return true;
    const int fd = OpenFolder(QFile::decodeName(path));
    struct stat info{};
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &info) != 0 || info.st_nlink == 0) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_strPath = QFile::decodeName(path);
    m_nFd = fd;
    return true;
}

// Only folders of the user's own are looked at, a link under the kind's name never followed (the
// open refuses it); one whose lock is held belongs to a running process.
void CPrivateFolder::RemoveLeftBehind(const QString& parent, const QString& prefix, const QRegularExpression& files)
{
    const QStringList names = QDir(parent).entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = QDir(parent).filePath(name);
        const int fd = OpenFolder(path);
        struct stat info{};
        if (fd < 0)
            continue;
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            RemoveIfOnlyKindsFiles(fd, path, files);
        ::close(fd);
    }
}
