#include "platform/RecordFolder.h"

#include "platform/FileSteps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Step = CRecordFolder::Step;

// The program's folder under the state home.
constexpr std::string_view FolderName = "VYJ-W58T";
// A record's name: the prefix, then its writer's process id, the process's start time and a count,
// "record-<pid>-<start>-<count>".
constexpr std::string_view RecordPrefix = "record-";
// A temporary file's name: a name of the record kind that is its writer's own, hidden, with an
// ending, ".record-<pid>-<start>-<count>.tmp"; the record it becomes may have any name.
constexpr std::string_view TempEnding = ".tmp";

// ---- Names ----

// What a name of the record kind says of its writer.
struct CWriter
{
    unsigned long m_nPid = 0;
    unsigned long m_nStart = 0;
};

bool ParseRecordName(std::string_view name, CWriter& writer)
{
    if (name.substr(0, RecordPrefix.size()) != RecordPrefix)
        return false;
    const std::string_view rest = name.substr(RecordPrefix.size());
    const std::size_t first = rest.find('-');
    const std::size_t second = first == std::string_view::npos ? first : rest.find('-', first + 1);
    unsigned long count = 0;
    return second != std::string_view::npos && CFileSteps::ParseNumber(rest.substr(0, first), writer.m_nPid) &&
           CFileSteps::ParseNumber(rest.substr(first + 1, second - first - 1), writer.m_nStart) &&
           CFileSteps::ParseNumber(rest.substr(second + 1), count) && writer.m_nPid != 0 &&
           writer.m_nPid <= static_cast<unsigned long>(INT_MAX);
}

bool ParseTempName(std::string_view name, CWriter& writer)
{
    return name.size() > 1 + TempEnding.size() && name.front() == '.' &&
           name.substr(name.size() - TempEnding.size()) == TempEnding &&
           ParseRecordName(name.substr(1, name.size() - 1 - TempEnding.size()), writer);
}

// The text of a process's stat file ("/proc/<pid>/stat"); FALSE with errno set when it cannot be
// read.
bool ReadStat(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char chunk[512];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (n < 0 && errno != EINTR)
            break;
        if (n > 0)
            text.append(chunk, std::size_t(n));
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return n == 0;
}

// The process's start time in clock ticks since boot, the 22nd field of its stat. The process's
// own name (the second field, in parentheses) may hold spaces and parentheses itself, so the
// fields are counted from the last parenthesis, one space before each.
bool ParseStartTime(const std::string& text, unsigned long& start)
{
    std::size_t at = text.rfind(')');
    for (int field = 2; field < 22 && at != std::string::npos; ++field)
        at = text.find(' ', at + 1);
    if (at == std::string::npos)
        return false;
    const std::size_t end = text.find_first_of(" \n", at + 1);
    const std::size_t length = end == std::string::npos ? end : end - at - 1;
    return CFileSteps::ParseNumber(std::string_view(text).substr(at + 1, length), start);
}

// This process's start time; FALSE without /proc.
bool OwnStartTime(unsigned long& start)
{
    std::string text;
    return ReadStat("/proc/self/stat", text) && ParseStartTime(text, start);
}

// A name of the record kind for this process, with the next count; the start time reads as 0 where
// there is no /proc, and the count alone then keeps this process's names apart.
std::string OwnName()
{
    static std::atomic<unsigned long> nextCount{0};
    unsigned long start = 0;
    if (!OwnStartTime(start))
        start = 0;
    std::string name(RecordPrefix);
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(start);
    name += '-';
    name += std::to_string(nextCount++);
    return name;
}

// Whether the process that wrote under a name is gone: no process has its id, or the one that has
// it started at another time (the id was given again). A process the system will not show is
// taken as there.
bool IsGone(const CWriter& writer)
{
    std::string text;
    if (!ReadStat("/proc/" + std::to_string(writer.m_nPid) + "/stat", text))
        return errno == ENOENT;
    unsigned long start = 0;
    return ParseStartTime(text, start) && start != writer.m_nStart;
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

// The names in the folder open as folderFd, read through an open of its own so that folderFd's
// stays as it is.
std::vector<std::string> EntryNames(int folderFd)
{
    std::vector<std::string> names;
    const int own = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = own < 0 ? nullptr : ::fdopendir(own);
    if (!folder) {
        if (own >= 0)
            ::close(own);
        return names;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(folder);
    return names;
}

// The names of the program's records in the folder, in order: regular files of this user's under a
// record's name, each looked at without following a link or opening it.
std::vector<std::string> OwnRecordNames(int folderFd)
{
    std::vector<std::string> names = EntryNames(folderFd);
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

// The file's bytes when there are at most most of them; FALSE when there are more or the read
// fails.
bool ReadAtMost(int fd, std::size_t most, std::string& text)
{
    std::string buffer(most + 1, '\0');
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    if (got > most)
        return false;
    buffer.resize(got);
    text = std::move(buffer);
    return true;
}

// A record read through its name in the folder, opened without following a link and without
// waiting, and looked at again once open: the name may stand for something else by then. FALSE
// when the record was removed in the meantime or what stands there now is not the program's.
bool ReadRecord(int folderFd, const std::string& name, CRecordFolder::CRecord& record)
{
    record.m_strName = name;
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT;
    struct stat info{};
    const bool own = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
    record.m_bWhole = own && ReadAtMost(fd, CRecordFolder::MostBytes, record.m_strText);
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

// Nothing stands under name, or a record of the program's that a write may replace.
bool MayTakeName(int folderFd, const std::string& name)
{
    struct stat info{};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    return CFileSteps::IsOwnRegular(folderFd, name.c_str());
}

// The record written in the folder open as folderFd: a temporary file of this process's own,
// made new (a name taken by anything, a FIFO above all, is never opened), written and flushed,
// renamed over name, and the folder flushed after. On failure the temporary file is removed.
bool WriteIn(int folderFd, const std::string& name, const std::string& text)
{
    ReachStep(Step::BeforeTemporary);
    const std::string temp = "." + OwnName() + std::string(TempEnding);
    const int fd = ::openat(folderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = CFileSteps::WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ReachStep(Step::TemporaryWritten);
    if (ok)
        ReachStep(Step::BeforeRename);
    ok = ok && MayTakeName(folderFd, name) && ::renameat(folderFd, temp.c_str(), folderFd, name.c_str()) == 0;
    if (!ok) {
        ::unlinkat(folderFd, temp.c_str(), 0);
        return false;
    }
    // A folder that cannot be flushed still holds the record: the write has happened.
    ::fsync(folderFd);
    return true;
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
    return OwnName();
}

bool CRecordFolder::IsRecordName(const std::string& name)
{
    CWriter writer;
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

bool CRecordFolder::Write(const std::string& name, const std::string& text)
{
    if (!IsRecordName(name) || text.size() > MostBytes)
        return false;
    MakeFolders(m_strPath);
    const int folderFd = OpenOwnFolder(m_strPath);
    if (folderFd < 0)
        return false;
    const bool written = WriteIn(folderFd, name, text);
    ::close(folderFd);
    return written;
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

// Without /proc no writer can be told gone, and nothing is removed.
void CRecordFolder::SweepTemporary()
{
    unsigned long ownStart = 0;
    if (!OwnStartTime(ownStart))
        return;
    const int folderFd = OpenOwnFolder(m_strPath);
    if (folderFd < 0)
        return;
    for (const std::string& name : EntryNames(folderFd)) {
        CWriter writer;
        if (ParseTempName(name, writer) && IsGone(writer) && CFileSteps::IsOwnRegular(folderFd, name.c_str()))
            ::unlinkat(folderFd, name.c_str(), 0);
    }
    ::close(folderFd);
}

void CRecordFolder::SetStepHook(StepHook hook)
{
    const std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}
