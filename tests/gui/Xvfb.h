#pragma once
// An X server of the test's own on a free display, for as long as the object lives, for the tests
// that run the program on a real display or take that display away from it. Each test process
// takes its displays from a range of its own: servers that the processes of a sharded run start at
// the same moment, or that a test killed and left their lock and socket behind, never contend for
// one display, where a server that loses the contest may remove the socket of the one that won.

#include <QProcess>
#include <QString>

class CXvfb
{
public:
    CXvfb() = default;
    ~CXvfb();
    CXvfb(const CXvfb&) = delete;
    CXvfb& operator=(const CXvfb&) = delete;

    static bool IsInstalled();

    // The display name (":N"), or empty when the server did not come up.
    QString Start();
    // Takes the display away at once, as a dropped session does; false when it would not end.
    bool Kill();

private:
    // One start on display n: its name, or empty when that display would not come up.
    QString StartOn(int display);

    QProcess m_server;
};
