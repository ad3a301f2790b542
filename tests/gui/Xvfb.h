#pragma once
// An X server of the test's own on a free display, for as long as the object lives, for the tests
// that run the program on a real display or take that display away from it.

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
    QProcess m_server;
};
