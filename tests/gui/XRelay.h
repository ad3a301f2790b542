#pragma once
// An X display of the test's own that relays every connection to a real X server, noting when each
// connection opens and closes, so that a test can see the order of the program's connections to
// its display. It listens on its display's socket under /tmp/.X11-unix; the relaying runs on a
// thread of its own, as the test waits for the program without running an event loop.

#include <QString>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CXRelay
{
public:
    CXRelay() = default;
    ~CXRelay();
    CXRelay(const CXRelay&) = delete;
    CXRelay& operator=(const CXRelay&) = delete;

    // Listens on a free display of its own, relaying to server (":N"); false when it cannot.
    bool Start(const QString& server);
    // Its display (":N").
    QString Display() const;
    // What happened, in order: "open 1", "open 2", "close 1", ... numbered as the connections came.
    std::vector<std::string> Events() const;

private:
    struct CPair
    {
        int m_client;
        int m_server;
        int m_number;
    };

    void Run();
    void Accept();
    // Relays what one side sent to the other; false once the connection has ended.
    static bool Relay(int from, int to);
    void Note(const std::string& event);

    int m_listen = -1;
    int m_display = 0;
    std::string m_path;
    std::string m_serverPath;
    std::vector<CPair> m_pairs;
    int m_nOpened = 0;
    std::atomic<bool> m_bStop = false;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};
