#include "platform/ui/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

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

} // namespace

CPrivateFolder::CPrivateFolder(const QString& parent, const QString& prefix)
{
    RemoveLeftBehind(parent, prefix);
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

// Only folders of the user's own are looked at; one whose lock is held belongs to a running process.
void CPrivateFolder::RemoveLeftBehind(const QString& parent, const QString& prefix)
{
    const QStringList names = QDir(parent).entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = QDir(parent).filePath(name);
        const int fd = OpenFolder(path);
        struct stat info{};
        if (fd < 0)
            continue;
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(path).removeRecursively();
        ::close(fd);
    }
}
