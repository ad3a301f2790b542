#pragma once
// Paths a user may type into a file dialog that name no regular file: a pipe, a socket, devices
// (reached through a link in the test's folder, so that no test can ever write to one), a folder,
// links that go round in a circle and a file that is gone. And a guard that tells whether a read
// came back by itself or waited in the open of a pipe for a writer.

#include "platform/RegularFile.h"
#include "tests/core/CaseNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace specialfiles {

using casenames::PrintTo;

enum class Kind
{
    Fifo,
    Socket,
    CharDevice,
    BlockDevice,
    Folder,
    LinkLoop,
    Gone,
};

struct SpecialCase
{
    const char* name;
    Kind kind;
    CRegularFile::Fault fault;
};

inline std::vector<SpecialCase> Cases()
{
    using Fault = CRegularFile::Fault;
    return {
        {"Fifo", Kind::Fifo, Fault::NotRegular},
        {"Socket", Kind::Socket, Fault::NotRegular},
        {"CharDevice", Kind::CharDevice, Fault::NotRegular},
        {"BlockDevice", Kind::BlockDevice, Fault::NotRegular},
        {"Folder", Kind::Folder, Fault::NotRegular},
        {"LinkLoop", Kind::LinkLoop, Fault::LinkLoop},
        {"Gone", Kind::Gone, Fault::NotFound},
    };
}

// The first block device of the system, or "" where there is none.
inline std::string AnyBlockDevice()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        struct stat info{};
        if (::stat(entry.path().c_str(), &info) == 0 && S_ISBLK(info.st_mode))
            return entry.path().string();
    }
    return {};
}

// The special files of one test in a folder of its own; the socket stays bound while it lives.
class CSpecialFiles
{
public:
    explicit CSpecialFiles(std::string folder) : m_folder(std::move(folder)) {}
    ~CSpecialFiles()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    CSpecialFiles(const CSpecialFiles&) = delete;
    CSpecialFiles& operator=(const CSpecialFiles&) = delete;

    // The path of a new file of the kind, or "" when the system has none of it.
    std::string Make(Kind kind)
    {
        const std::string path = m_folder + "/special";
        switch (kind) {
        case Kind::Fifo: return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
        case Kind::Socket: return Bind(path) ? path : std::string();
        case Kind::CharDevice: return Link("/dev/null", path);
        case Kind::BlockDevice: {
            const std::string device = AnyBlockDevice();
            return device.empty() ? std::string() : Link(device, path);
        }
        case Kind::Folder: return ::mkdir(path.c_str(), 0700) == 0 ? path : std::string();
        case Kind::LinkLoop:
            return Link(m_folder + "/other", path).empty() ? std::string() : Link(path, m_folder + "/other");
        case Kind::Gone: return path;
        }
        return {};
    }

private:
    static std::string Link(const std::string& to, const std::string& path)
    {
        return ::symlink(to.c_str(), path.c_str()) == 0 ? path : std::string();
    }

    bool Bind(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return m_socket >= 0 && ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }

    std::string m_folder;
    int m_socket = -1;
};

// Runs read on a thread of its own: true when it came back by itself. A read that waits in the
// open of the pipe at path for a writer is let go by the writer this opens, and answers false.
inline bool ReturnsByItself(const std::string& path, const std::function<void()>& read)
{
    std::atomic<bool> done{false};
    std::thread reader([&] {
        read();
        done = true;
    });
    struct stat info{};
    const bool fifo = ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    bool waited = false;
    while (!done && fifo) {
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            waited = true;
            ::close(writer);
            break;
        }
        std::this_thread::yield();
    }
    reader.join();
    return !waited;
}

} // namespace specialfiles
