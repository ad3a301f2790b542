#include "tests/gui/LockAttempts.h"

#include <dlfcn.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// The recording of the calling thread, if it has one: a call on another thread never reaches it, so
// nothing but its count is shared.
thread_local CLockAttempts* t_pRecording = nullptr;

using FlockCall = int (*)(int, int);

// The flock this program would call without the test program's: the C library's, or a sanitizer's
// in a library loaded before it.
FlockCall NextFlock()
{
    static const FlockCall next = reinterpret_cast<FlockCall>(::dlsym(RTLD_NEXT, "flock"));
    return next;
}

} // namespace

CLockAttempts::CLockAttempts(const std::string& folder)
{
    struct stat info{};
    if (::stat(folder.c_str(), &info) == 0) {
        m_bFound = true;
        m_device = info.st_dev;
        m_inode = info.st_ino;
    }
    t_pRecording = this;
}

CLockAttempts::~CLockAttempts()
{
    t_pRecording = nullptr;
}

int CLockAttempts::Count() const
{
    return m_nTries.load();
}

// Only the recording thread's calls look at the file, so that the others pay one read of their own.
void CLockAttempts::Note(int fd)
{
    CLockAttempts* recording = t_pRecording;
    if (!recording || !recording->m_bFound)
        return;
    struct stat info{};
    if (::fstat(fd, &info) == 0 && info.st_dev == recording->m_device && info.st_ino == recording->m_inode)
        ++recording->m_nTries;
}

// Every flock of the program, Qt's and the system libraries' included, comes here: this definition
// in the program wins over the C library's, and over a sanitizer's, which is a weak one when the
// sanitizer is linked into the program.
extern "C" int flock(int fd, int operation) noexcept
{
    CLockAttempts::Note(fd);
    return NextFlock()(fd, operation);
}
