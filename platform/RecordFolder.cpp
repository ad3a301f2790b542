#include "platform/RecordFolder.h"

#include "platform/FileSteps.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Step = CRecordFolder::Step;
using Reading = CRecordFolder::Reading;

// The program's folder under the state home.
constexpr std::string_view FolderName = "VYJ-W58T";
// A record's name: the prefix, then its writer's mark, "record-<boot>-<pid>-<start>-<count>"; a
// version before wrote "record-<pid>-<start>-<count>".
constexpr std::string_view RecordPrefix = "record-";
// A temporary file's name: a name of the record kind that is its writer's own, hidden, with an
// ending, ".record-<mark>.tmp"; the record it becomes may have any name.
constexpr std::string_view TempEnding = ".tmp";
// The names a write tries, one after another, before it gives up: each is new, so only files
// planted under names still to come make a write take more than one.
constexpr int MostNameTries = 100;

// ---- Names ----

// The writer a name of the record kind names: its mark, or the earlier form's, which had no boot.
bool ParseRecordName(std::string_view name, CWriterMark& writer)
{
    if (name.substr(0, RecordPrefix.size()) != RecordPrefix)
        return false;
    const std::string_view mark = name.substr(RecordPrefix.size());
    std::string earlier(CWriterMark::UnknownBoot);
    earlier += '-';
    earlier += mark;
    return CWriterMark::Parse(mark, writer) || CWriterMark::Parse(earlier, writer);
}

bool ParseTempName(std::string_view name, CWriterMark& writer)
{
    return name.size() > 1 + TempEnding.size() && name.front() == '.' &&
           name.substr(name.size() - TempEnding.size()) == TempEnding &&
           ParseRecordName(name.substr(1, name.size() - 1 - TempEnding.size()), writer);
}

std::string NewRecordName()
{
    return std::string(RecordPrefix) + CWriterMark::New();
}

// ---- The folder ----

// The folder and any missing folder above it made for this user alone. Failures are not told: the
// open that follows tells whether there is a folder to use.
void MakeFolders(const std::string& path)
{
    if (path.empty() || ::mkdir(path.c_str(), 0700) == 0 || errno != ENOENT)
        return;
    const std::size_t end = path.find_last_not_of('/');
    const std::size_t slash = end == std::string::npos ? end : path.rfind('/', end);
    if (slash == std::string::npos || slash == 0)
        return;
    MakeFolders(path.substr(0, slash));
    ::mkdir(path.c_str(), 0700);
}

// The folder opened as itself, never through a link in its place, and only when it is this
// user's; -1 otherwise.
int OpenOwnFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info{};
    if (fd < 0 || (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid()))
        return fd;
    ::close(fd);
    return -1;
}

// The names of the program's records in the folder, in order: regular files of this user's under a
// record's name, each looked at without following a link or opening it.
std::vector<std::string> OwnRecordNames(int folderFd)
{
    std::vector<std::string> names;
    CFileSteps::FolderNames(folderFd, names);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [folderFd](const std::string& name) {
                                   return !CRecordFolder::IsRecordName(name) ||
                                          !CFileSteps::IsOwnRegular(folderFd, name.c_str());
                               }),
                names.end());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- Reading ----

// The file's bytes when there are at most most of them: Whole; TooLong with its first most bytes;
// Unreadable with errno set when the read fails.
Reading ReadAtMost(int fd, std::size_t most, std::string& text)
{
    std::string buffer(most + 1, '\0');
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Reading::Unreadable;
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    const Reading reading = got > most ? Reading::TooLong : Reading::Whole;
    buffer.resize(std::min(got, most));
    text = std::move(buffer);
    return reading;
}

// A record read through its name in the folder, opened without following a link and without
// waiting, and looked at again once open: the name may stand for something else by then. FALSE
// when the record was removed in the meantime or what stands there now is not the program's; a
// record of the program's that could not be opened is kept as unreadable, with the error.
bool ReadRecord(int folderFd, const std::string& name, CRecordFolder::CRecord& record)
{
    record.m_strName = name;
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Gone, or a link put in its place since the look: no record of the program's.
        record.m_nError = errno;
        return record.m_nError != ENOENT && record.m_nError != ELOOP && CFileSteps::IsOwnRegular(folderFd, name.c_str());
    }
    struct stat info{};
    const bool own = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
    if (own) {
        record.m_eReading = ReadAtMost(fd, CRecordFolder::MostBytes, record.m_strText);
        record.m_nError = record.m_eReading == Reading::Unreadable ? errno : 0;
    }
    ::close(fd);
    return own;
}

// ---- Writing ----

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

CRecordFolder::StepHook& Hook()
{
    static CRecordFolder::StepHook hook;
    return hook;
}

void ReachStep(Step step)
{
    CRecordFolder::StepHook hook;
    {
        const std::lock_guard<std::mutex> lock(HookMutex());
        hook = Hook();
    }
    if (hook)
        hook(step);
}

// A temporary file of this process's own, made new: a name anything already stands under (a FIFO
// above all, which is never opened) gives way to the next. -1 with errno set when none could be
// made.
int MakeTemporary(int folderFd, std::string& temp)
{
    for (int attempt = 0; attempt < MostNameTries; ++attempt) {
        temp = '.';
        temp += NewRecordName();
        temp += TempEnding;
        const int fd = ::openat(folderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Nothing stands under name, or a record of the program's that a write may replace.
bool MayTakeName(int folderFd, const std::string& name)
{
    struct stat info{};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    return CFileSteps::IsOwnRegular(folderFd, name.c_str());
}

// The temporary file given name only where nothing stands under it; EEXIST where anything does. A
// file system without a rename that refuses to replace takes a second link instead, which refuses
// as well, and the temporary name goes after.
bool RenameNew(int folderFd, const std::string& temp, const std::string& name)
{
    if (::renameat2(folderFd, temp.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::linkat(folderFd, temp.c_str(), folderFd, name.c_str(), 0) != 0)
        return false;
    ::unlinkat(folderFd, temp.c_str(), 0);
    return true;
}

// The temporary file put in place: over the program's record under name for a rewrite, or, for a
// new record, under the first of its names where nothing stands.
bool PutInPlace(int folderFd, const std::string& temp, std::string& name, bool replace)
{
    if (replace)
        return MayTakeName(folderFd, name) && ::renameat(folderFd, temp.c_str(), folderFd, name.c_str()) == 0;
    for (int attempt = 0; attempt < MostNameTries; ++attempt) {
        if (RenameNew(folderFd, temp, name))
            return true;
        if (errno != EEXIST)
            return false;
        name = NewRecordName();
    }
    return false;
}

// The record written in the folder open as folderFd: a temporary file of this process's own,
// written and flushed, put in place, and the folder flushed after. The name stands for the old
// record or the new one whole at every moment, so a writer killed at any step leaves no half. On
// failure the temporary file is removed.
bool WriteIn(int folderFd, std::string& name, const std::string& text, bool replace)
{
    ReachStep(Step::BeforeTemporary);
    std::string temp;
    const int fd = MakeTemporary(folderFd, temp);
    if (fd < 0)
        return false;
    ReachStep(Step::TemporaryMade);
    bool ok = CFileSteps::WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ReachStep(Step::TemporaryFlushed);
    ok = ok && PutInPlace(folderFd, temp, name, replace);
    if (!ok) {
        ::unlinkat(folderFd, temp.c_str(), 0);
        return false;
    }
    ReachStep(Step::Renamed);
    // A folder that cannot be flushed still holds the record: the write has happened.
    ::fsync(folderFd);
    ReachStep(Step::FolderFlushed);
    return true;
}

// The folder made where missing and the record written in it.
bool WriteInFolder(const std::string& path, std::string& name, const std::string& text, bool replace)
{
    MakeFolders(path);
    const int folderFd = OpenOwnFolder(path);
    if (folderFd < 0)
        return false;
    const bool written = WriteIn(folderFd, name, text, replace);
    ::close(folderFd);
    return written;
}

// Where no home is set the user database has it; "" when neither does.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? std::string(user->pw_dir) : std::string();
}

} // namespace

// A relative XDG_STATE_HOME is ignored, as the freedesktop rules ask.
std::string CRecordFolder::DefaultPath()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + '/' + std::string(FolderName);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/state/" + std::string(FolderName);
}

CRecordFolder::CRecordFolder(std::string path) : m_strPath(std::move(path)) {}

const std::string& CRecordFolder::Path() const
{
    return m_strPath;
}

std::string CRecordFolder::NewName()
{
    return NewRecordName();
}

bool CRecordFolder::IsRecordName(const std::string& name)
{
    CWriterMark writer;
    return WriterOf(name, writer);
}

bool CRecordFolder::WriterOf(const std::string& name, CWriterMark& writer)
{
    return ParseRecordName(name, writer);
}

std::vector<CRecordFolder::CRecord> CRecordFolder::Records() const
{
    std::vector<CRecord> records;
    const int folderFd = OpenOwnFolder(m_strPath);
    if (folderFd < 0)
        return records;
    for (const std::string& name : OwnRecordNames(folderFd)) {
        CRecord record;
        if (ReadRecord(folderFd, name, record))
            records.push_back(std::move(record));
    }
    ::close(folderFd);
    return records;
}

std::vector<std::string> CRecordFolder::Names() const
{
    const int folderFd = OpenOwnFolder(m_strPath);
    if (folderFd < 0)
        return {};
    std::vector<std::string> names = OwnRecordNames(folderFd);
    ::close(folderFd);
    return names;
}

bool CRecordFolder::Create(const std::string& text, std::string& name)
{
    std::string written = NewRecordName();
    if (text.size() > MostBytes || !WriteInFolder(m_strPath, written, text, false))
        return false;
    name = std::move(written);
    return true;
}

bool CRecordFolder::Write(const std::string& name, const std::string& text)
{
    CWriterMark writer;
    std::string written = name;
    return WriterOf(name, writer) && writer.IsThisProcess() && text.size() <= MostBytes &&
           WriteInFolder(m_strPath, written, text, true);
}

// Whatever is not the program's record is no record, so nothing of it is left to remove.
bool CRecordFolder::Remove(const std::string& name)
{
    const int folderFd = IsRecordName(name) ? OpenOwnFolder(m_strPath) : -1;
    if (folderFd < 0)
        return true;
    bool gone = true;
    if (CFileSteps::IsOwnRegular(folderFd, name.c_str())) {
        gone = ::unlinkat(folderFd, name.c_str(), 0) == 0 || errno == ENOENT;
        ::fsync(folderFd);
    }
    ::close(folderFd);
    return gone;
}

std::vector<std::string> CRecordFolder::OtherUsersNames() const
{
    const int folderFd = OpenOwnFolder(m_strPath);
    if (folderFd < 0)
        return {};
    std::vector<std::string> names;
    CFileSteps::FolderNames(folderFd, names);
    std::erase_if(names, [folderFd](const std::string& name) {
        struct stat info{};
        return !IsRecordName(name) || ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
               !S_ISREG(info.st_mode) || info.st_uid == ::geteuid();
    });
    ::close(folderFd);
    std::sort(names.begin(), names.end());
    return names;
}

void CRecordFolder::SweepTemporary()
{
    const int folderFd = OpenOwnFolder(m_strPath);
    if (folderFd < 0)
        return;
    std::vector<std::string> names;
    CFileSteps::FolderNames(folderFd, names);
    for (const std::string& name : names) {
        CWriterMark writer;
        if (ParseTempName(name, writer) && writer.IsGone() && CFileSteps::IsOwnRegular(folderFd, name.c_str()))
            ::unlinkat(folderFd, name.c_str(), 0);
    }
    ::close(folderFd);
}

void CRecordFolder::SetStepHook(StepHook hook)
{
    const std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}
