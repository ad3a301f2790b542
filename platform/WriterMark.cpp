#include "platform/WriterMark.h"

#include "platform/FileSteps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char BootIdPath[] = "/proc/sys/kernel/random/boot_id";
constexpr char OwnStatPath[] = "/proc/self/stat";

// A small file of the system's, read whole; FALSE with errno set when it cannot be read.
bool ReadSystemFile(const std::string& path, std::string& text)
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

bool IsBootText(std::string_view text)
{
    return text.size() == CWriterMark::UnknownBoot.size() &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The boot's id as the system gives it ("8-4-4-4-12" hexadecimal digits and a line end), its digits
// alone; UnknownBoot where there is none to read. It stays for the life of the process.
const std::string& OwnBoot()
{
    static const std::string boot = [] {
        std::string text;
        if (!ReadSystemFile(BootIdPath, text))
            return std::string(CWriterMark::UnknownBoot);
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '-' || c == '\n'; }), text.end());
        return IsBootText(text) ? text : std::string(CWriterMark::UnknownBoot);
    }();
    return boot;
}

// This process's start time, read each time: a forked child has a start of its own.
bool OwnStartTime(unsigned long& start)
{
    std::string text;
    return ReadSystemFile(OwnStatPath, text) && CWriterMark::StartTimeIn(text, start);
}

// The text up to the next dash, taken off the front of rest.
std::string_view TakePart(std::string_view& rest)
{
    const std::size_t dash = rest.find('-');
    const std::string_view part = rest.substr(0, dash);
    rest = dash == std::string_view::npos ? std::string_view() : rest.substr(dash + 1);
    return part;
}

} // namespace

CWriterMark::CWriterMark(std::string boot, unsigned long pid, unsigned long start)
    : m_strBoot(std::move(boot)), m_nPid(pid), m_nStart(start)
{
}

std::string CWriterMark::New()
{
    static std::atomic<unsigned long> nextCount{0};
    unsigned long start = 0;
    if (!OwnStartTime(start))
        start = 0;
    std::string mark = OwnBoot();
    mark += '-';
    mark += std::to_string(::getpid());
    mark += '-';
    mark += std::to_string(start);
    mark += '-';
    mark += std::to_string(nextCount++);
    return mark;
}

bool CWriterMark::Parse(std::string_view text, CWriterMark& writer)
{
    const std::string_view boot = TakePart(text);
    const std::string_view pid = TakePart(text);
    const std::string_view start = TakePart(text);
    unsigned long count = 0;
    CWriterMark read(std::string(boot), 0, 0);
    if (!IsBootText(boot) || !CFileSteps::ParseNumber(pid, read.m_nPid) ||
        !CFileSteps::ParseNumber(start, read.m_nStart) || !CFileSteps::ParseNumber(text, count) || read.m_nPid == 0 ||
        read.m_nPid > static_cast<unsigned long>(INT_MAX))
        return false;
    writer = std::move(read);
    return true;
}

// Without /proc nothing can be told of another process, and no writer is gone.
bool CWriterMark::IsGone() const
{
    unsigned long ownStart = 0;
    if (!OwnStartTime(ownStart))
        return false;
    if (m_strBoot != UnknownBoot && OwnBoot() != UnknownBoot && m_strBoot != OwnBoot())
        return true;
    std::string text;
    if (!ReadSystemFile("/proc/" + std::to_string(m_nPid) + "/stat", text))
        return errno == ENOENT;
    unsigned long start = 0;
    return StartTimeIn(text, start) && start != m_nStart;
}

// A forked child reads a start of its own, so its parent's marks are not its own.
bool CWriterMark::IsThisProcess() const
{
    unsigned long ownStart = 0;
    if (!OwnStartTime(ownStart))
        ownStart = 0;
    return m_strBoot == OwnBoot() && m_nPid == static_cast<unsigned long>(::getpid()) && m_nStart == ownStart;
}

bool CWriterMark::StartTimeIn(const std::string& statText, unsigned long& start)
{
    std::size_t at = statText.rfind(')');
    for (int field = 2; field < 22 && at != std::string::npos; ++field)
        at = statText.find(' ', at + 1);
    if (at == std::string::npos)
        return false;
    const std::size_t end = statText.find_first_of(" \n", at + 1);
    const std::size_t length = end == std::string::npos ? end : end - at - 1;
    return CFileSteps::ParseNumber(std::string_view(statText).substr(at + 1, length), start);
}
