/*
 * Thin wrappers over POSIX calls that report failure as FALSE rather than aborting a write or
 * folder scan halfway.
 */
#include "platform/FileSteps.h"

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CFileSteps::WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A write of zero bytes counts as EIO, so the loop cannot spin forever.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

bool CFileSteps::FolderNames(int folderFd, std::vector<std::string>& names)
{
    // Opening "." gives fdopendir a descriptor of its own, which closedir closes while folderFd
    // stays open.
    const int own = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = own < 0 ? nullptr : ::fdopendir(own);
    if (!folder) {
        // When fdopendir fails, the descriptor is still ours to close.
        if (own >= 0)
            ::close(own);
        return false;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(folder);
    return true;
}

bool CFileSteps::IsOwnRegular(int folderFd, const char* name)
{
    struct stat info{};
    // With AT_SYMLINK_NOFOLLOW, a link is examined as itself and so is never taken as a regular
    // file.
    return ::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
}

bool CFileSteps::ParseNumber(std::string_view text, unsigned long& value)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The round trip through std::to_string refuses leading zeros: "07" parses to 7, but "7" ≠
    // "07". from_chars already refuses a sign and reports a value too large as out of range.
    return error == std::errc() && at == end && std::to_string(value) == text;
}
