#include "tests/core/FileCallSeams.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::mutex& NotesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The notes, while they are taken; none while not. Whether they are is looked at first, so that a
// flush made while none are taken (a forked child's, another test's) touches neither the lock nor
// the heap.
std::atomic<bool> g_bNoting{false};
std::vector<std::string>& Notes()
{
    static std::vector<std::string> notes;
    return notes;
}

std::atomic<bool> g_bRefusing{false};
std::atomic<int> g_nRefusals{0};

bool RefusedForTheRun()
{
    static const bool refused = [] {
        const char* asked = std::getenv("VYJ_TEST_REFUSE_NOREPLACE_RENAME");
        return asked && std::strcmp(asked, "1") == 0;
    }();
    return refused;
}

// The system's own call of the name, the one this program's stands before.
template <typename Call>
Call SystemCall(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

// What the descriptor is open on, as the system names it.
std::string PathOf(int fd)
{
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, std::size_t(n)) : "descriptor " + std::to_string(fd);
}

} // namespace

void CFileCallSeams::Start()
{
    const std::lock_guard<std::mutex> lock(NotesMutex());
    Notes().clear();
    g_bNoting = true;
}

void CFileCallSeams::Note(const std::string& note)
{
    const std::lock_guard<std::mutex> lock(NotesMutex());
    if (g_bNoting)
        Notes().push_back(note);
}

std::vector<std::string> CFileCallSeams::Stop()
{
    const std::lock_guard<std::mutex> lock(NotesMutex());
    g_bNoting = false;
    return std::exchange(Notes(), {});
}

void CFileCallSeams::RefuseNoReplaceRename(bool refuse)
{
    g_bRefusing = refuse;
}

bool CFileCallSeams::RefusesNoReplaceRename()
{
    return g_bRefusing || RefusedForTheRun();
}

int CFileCallSeams::NoReplaceRefusals()
{
    return g_nRefusals;
}

extern "C" int fsync(int fd)
{
    static const auto system = SystemCall<int (*)(int)>("fsync");
    if (g_bNoting)
        CFileCallSeams::Note("fsync " + PathOf(fd));
    return system(fd);
}

extern "C" int renameat2(int oldFolder, const char* oldName, int newFolder, const char* newName, unsigned int flags) noexcept
{
    static const auto system = SystemCall<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if ((flags & RENAME_NOREPLACE) != 0 && CFileCallSeams::RefusesNoReplaceRename()) {
        ++g_nRefusals;
        errno = EINVAL;
        return -1;
    }
    return system(oldFolder, oldName, newFolder, newName, flags);
}
