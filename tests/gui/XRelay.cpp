/*
 * Stands between the program and a real X server as a display of its own. Start binds the first
 * free display socket and starts Run on a thread. Run polls the listening socket and both ends of
 * every connection pair. Accept joins each new client to the real server and notes "open N", and
 * Relay copies bytes one way. When either end of a pair finishes, both ends are closed and "close
 * N" is noted. After Start, only the relay thread touches m_pairs; m_events is shared with the
 * test thread under m_mutex.
 */
#include "tests/gui/XRelay.h"

#include <QCoreApplication>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Display N listens at this prefix followed by N, so display 40005 is "/tmp/.X11-unix/X40005".
constexpr char SocketFolder[] = "/tmp/.X11-unix/X";
// The displays tried, far above those a desktop or the tests' own servers take.
constexpr int FirstDisplay = 40000;
// With pid 12345, the first display tried is 40000 + 12345 % 200 = 40145, and the tries run to
// 40344.
constexpr int DisplaysTried = 200;
// How often the relaying thread looks whether it is to stop.
constexpr int StopCheckMs = 50;

sockaddr_un AddressOf(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and at most sun_path minus 1 characters are copied, so sun_path
    // always ends in a NUL.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

} // namespace

CXRelay::~CXRelay()
{
    // The stop flag is raised first, and the thread sees it within one StopCheckMs poll. The
    // sockets are closed only after the join, because the thread uses them until then.
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (const CPair& pair : m_pairs) {
        ::close(pair.m_client);
        ::close(pair.m_server);
    }
    if (m_listen >= 0) {
        ::close(m_listen);
        ::unlink(m_path.c_str());
    }
}

bool CXRelay::Start(const QString& server)
{
    // A server of ":7" gives the path "/tmp/.X11-unix/X7".
    m_serverPath = SocketFolder + server.mid(1).toStdString();
    const int first = FirstDisplay + int(QCoreApplication::applicationPid() % DisplaysTried);
    for (int display = first; display < first + DisplaysTried && m_listen < 0; ++display) {
        const std::string path = SocketFolder + std::to_string(display);
        // A display whose socket file already exists is in use, so it is skipped.
        if (::access(path.c_str(), F_OK) == 0)
            continue;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = AddressOf(path);
        // If bind or listen fails, for instance because another process took the path after the
        // access check, the socket is closed and the next display is tried.
        if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd, 8) == 0) {
            m_listen = fd;
            m_display = display;
            m_path = path;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (m_listen < 0)
        return false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

QString CXRelay::Display() const
{
    return QStringLiteral(":") + QString::number(m_display);
}

std::vector<std::string> CXRelay::Events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

void CXRelay::Note(const std::string& event)
{
    std::lock_guard lock(m_mutex);
    m_events.push_back(event);
}

void CXRelay::Run()
{
    while (!m_bStop) {
        // Slot 0 is the listener. Pair i has its client at slot 1+2i and its server at slot 2+2i.
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
        for (const CPair& pair : m_pairs) {
            fds.push_back({pair.m_client, POLLIN, 0});
            fds.push_back({pair.m_server, POLLIN, 0});
        }
        // A timeout returns 0 and goes back to check m_bStop.
        if (::poll(fds.data(), fds.size(), StopCheckMs) <= 0)
            continue;
        // The pairs polled; one accepted now waits for the next round.
        const size_t polled = m_pairs.size();
        if (fds[0].revents != 0)
            Accept();
        for (size_t i = 0; i < polled; ++i) {
            const CPair pair = m_pairs[i];
            const bool fromClient = fds[1 + 2 * i].revents != 0;
            const bool fromServer = fds[2 + 2 * i].revents != 0;
            if ((fromClient && !Relay(pair.m_client, pair.m_server)) ||
                (fromServer && !Relay(pair.m_server, pair.m_client))) {
                ::close(pair.m_client);
                ::close(pair.m_server);
                Note("close " + std::to_string(pair.m_number));
                m_pairs.erase(m_pairs.begin() + long(i));
                // Erasing shifts the pairs out of line with fds, so the round stops here. Any data
                // still waiting is reported again by the next poll.
                break;
            }
        }
    }
}

void CXRelay::Accept()
{
    const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(m_serverPath);
    // If the real server cannot be reached, the client is closed without an "open" event, and no
    // number is used up.
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(client);
        if (server >= 0)
            ::close(server);
        return;
    }
    // Connections are numbered from 1 in the order they were accepted.
    m_pairs.push_back({client, server, ++m_nOpened});
    Note("open " + std::to_string(m_nOpened));
}

bool CXRelay::Relay(int from, int to)
{
    char buffer[65536];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    // 0 means the sending side has closed and a negative value means an error. Either one ends the
    // pair.
    if (n <= 0)
        return false;
    // write may take only part of the buffer, so it is called again until all n bytes have gone.
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t k = ::write(to, buffer + sent, size_t(n - sent));
        if (k <= 0)
            return false;
        sent += k;
    }
    return true;
}
