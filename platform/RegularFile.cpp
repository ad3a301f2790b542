#include "platform/RegularFile.h"

#include "platform/FileSteps.h"
#include "platform/WriterMark.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Fault = CRegularFile::Fault;

// The folder part of a path with its slash ("" for a bare name), and the name after it.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderToOpen(const std::string& folder)
{
    return folder.empty() ? std::string(".") : folder;
}

// ---- Reading ----

Fault ReadOpen(int fd, std::size_t maxBytes, std::string& bytes)
{
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return CRegularFile::FromErrno(errno);
    if (!S_ISREG(info.st_mode))
        return Fault::NotRegular;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return CRegularFile::FromErrno(errno);
        if (n == 0)
            return Fault::None;
        if (bytes.size() + std::size_t(n) > maxBytes)
            return Fault::TooLarge;
        bytes.append(chunk, std::size_t(n));
    }
}

// ---- Replacing ----

// What a symbolic link holds, or false with errno set.
bool ReadLink(const std::string& path, std::size_t size, std::string& text)
{
    std::vector<char> buffer(size + 2);
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0)
        return false;
    if (std::size_t(n) >= buffer.size()) {
        // The link changed under us and grew: read it again at its new size.
        return ReadLink(path, buffer.size() * 2, text);
    }
    text.assign(buffer.data(), std::size_t(n));
    return true;
}

// The file the path ends at after its links, and what stands there now (exists false: nothing).
Fault ResolveTarget(const std::string& path, std::string& target, struct stat& info, bool& exists)
{
    target = path;
    for (int hop = 0; hop <= CRegularFile::MaxLinks; ++hop) {
        if (::lstat(target.c_str(), &info) != 0) {
            exists = false;
            return errno == ENOENT ? Fault::None : CRegularFile::FromErrno(errno);
        }
        exists = true;
        if (!S_ISLNK(info.st_mode))
            return Fault::None;
        std::string link;
        if (!ReadLink(target, std::size_t(info.st_size), link))
            return CRegularFile::FromErrno(errno);
        target = !link.empty() && link[0] == '/' ? link : FolderOf(target) + link;
    }
    return Fault::LinkLoop;
}

std::size_t NameMax(const std::string& folder)
{
    const long max = ::pathconf(FolderToOpen(folder).c_str(), _PC_NAME_MAX);
    return max > 0 ? std::size_t(max) : std::size_t(NAME_MAX);
}

// The end of a temporary name: the writer's mark (CWriterMark), ".<mark>.tmp".
constexpr std::string_view TempEnding = ".tmp";

std::string TempSuffix(std::string_view mark)
{
    std::string suffix(1, '.');
    suffix += mark;
    suffix += TempEnding;
    return suffix;
}

// The hidden temporary name of name with suffix, in a folder whose names are at most nameMax
// long: the name is shortened to make room for the suffix.
std::string HiddenTempName(const std::string& name, const std::string& suffix, std::size_t nameMax)
{
    const std::size_t room = nameMax > suffix.size() + 1 ? nameMax - suffix.size() - 1 : 0;
    std::string hidden(1, '.');
    hidden.append(name, 0, room);
    hidden += suffix;
    return hidden;
}

// A temporary name for name in folder that no other writer, in this boot or another, has used, no
// longer than the file system allows.
std::string TempName(const std::string& folder, const std::string& name)
{
    return folder + HiddenTempName(name, TempSuffix(CWriterMark::New()), NameMax(folder));
}

// A new file in folder without a name (only the descriptor holds it), or -1. It is named later
// through /proc, so without /proc the caller makes a named one instead.
int CreateUnnamed(const std::string& folder)
{
    if (::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(FolderToOpen(folder).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// The unnamed file given a temporary name, the one it has until the rename.
bool NameUnnamed(int fd, const std::string& folder, const std::string& name, std::string& tempPath)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempName(folder, name);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Where the file system has no unnamed files: a named one, made new.
int CreateNamed(const std::string& folder, const std::string& name, std::string& tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempName(folder, name);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The old file's owner (where the system lets us give it) and permission bits; a new file keeps
// what the user's file-creation mask gave it.
bool TakeOldAccess(int fd, const struct stat& old)
{
    // Only root gives a file away, and an owner only to a group of its own: a refused owner still
    // leaves the permission bits to copy.
    [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// The rename made lasting: the folder's entry is flushed too. A folder that cannot be flushed
// still holds the new file; the save has happened.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(FolderToOpen(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The new bytes in a file of their own, named tempPath once complete; on failure nothing is left
// behind.
Fault WriteTemp(const std::string& folder, const std::string& name, const std::string& bytes,
                const struct stat* old, std::string& tempPath)
{
    tempPath.clear();
    int fd = CreateUnnamed(folder);
    const bool unnamed = fd >= 0;
    if (!unnamed && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        fd = CreateNamed(folder, name, tempPath);
    if (fd < 0)
        return CRegularFile::FromErrno(errno);
    bool ok = (old == nullptr || TakeOldAccess(fd, *old)) && CFileSteps::WriteAll(fd, bytes) &&
              ::fsync(fd) == 0 && (!unnamed || NameUnnamed(fd, folder, name, tempPath));
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok)
        return Fault::None;
    if (!tempPath.empty())
        ::unlink(tempPath.c_str());
    tempPath.clear();
    return CRegularFile::FromErrno(error);
}

// ---- Leftovers of writers that were killed ----

// Whether entry is a temporary name TempName gives a replacement of name in a folder whose names
// are at most nameMax long, and the writer its mark names.
bool IsTempNameOf(std::string_view entry, const std::string& name, std::size_t nameMax, CWriterMark& writer)
{
    if (entry.size() <= TempEnding.size() || entry.substr(entry.size() - TempEnding.size()) != TempEnding)
        return false;
    const std::string_view stem = entry.substr(0, entry.size() - TempEnding.size());
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view mark = stem.substr(dot + 1);
    return CWriterMark::Parse(mark, writer) && entry == HiddenTempName(name, TempSuffix(mark), nameMax);
}

// A writer killed after naming its temporary file and before the rename leaves a complete copy
// beside the file; the user's own copies of writers that are gone are removed. A live writer's may
// be about to be renamed, so it stays, and so does anything that only looks like a copy.
void RemoveLeftovers(const std::string& folder, const std::string& name)
{
    const int folderFd = ::open(FolderToOpen(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    const std::size_t nameMax = NameMax(folder);
    std::vector<std::string> entries;
    CFileSteps::FolderNames(folderFd, entries);
    for (const std::string& entry : entries) {
        CWriterMark writer;
        if (IsTempNameOf(entry, name, nameMax, writer) && writer.IsGone() &&
            CFileSteps::IsOwnRegular(folderFd, entry.c_str()))
            ::unlinkat(folderFd, entry.c_str(), 0);
    }
    ::close(folderFd);
}

} // namespace

CRegularFile::Fault CRegularFile::FromErrno(int error)
{
    switch (error) {
    case 0: return Fault::None;
    case ENOENT:
    case ENOTDIR: return Fault::NotFound;
    case EACCES:
    case EPERM: return Fault::NoPermission;
    case EISDIR:
    case ENXIO:
    case ENODEV: return Fault::NotRegular;
    case ELOOP: return Fault::LinkLoop;
    case ENAMETOOLONG: return Fault::NameTooLong;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Fault::DiskFull;
    case EROFS: return Fault::ReadOnly;
    default: return Fault::IoError;
    }
}

// The kind is looked at before the open, and the open itself cannot wait: a file swapped for a
// pipe in between is opened at once and refused by its kind.
CRegularFile::Fault CRegularFile::Read(const std::string& path, std::size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        return FromErrno(errno);
    if (!S_ISREG(info.st_mode))
        return Fault::NotRegular;
    if (std::size_t(info.st_size) > maxBytes)
        return Fault::TooLarge;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FromErrno(errno);
    const Fault fault = ReadOpen(fd, maxBytes, bytes);
    ::close(fd);
    if (fault != Fault::None)
        bytes.clear();
    return fault;
}

CRegularFile::Fault CRegularFile::Replace(const std::string& path, const std::string& bytes)
{
    std::string target;
    struct stat old{};
    bool exists = false;
    const Fault resolved = ResolveTarget(path, target, old, exists);
    if (resolved != Fault::None)
        return resolved;
    if (exists && !S_ISREG(old.st_mode))
        return Fault::NotRegular;
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    if (name.empty())
        return Fault::NotRegular;
    if (name.size() > NameMax(folder))
        return Fault::NameTooLong;
    std::string tempPath;
    const Fault written = WriteTemp(folder, name, bytes, exists ? &old : nullptr, tempPath);
    if (written != Fault::None)
        return written;
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return FromErrno(error);
    }
    RemoveLeftovers(folder, name);
    SyncFolder(folder);
    return Fault::None;
}
