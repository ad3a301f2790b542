#pragma once
// A window manager (Openbox) on a test's own X server, for as long as the object lives, for the
// window tests whose outcome is the window manager's to decide: which window a shown window leaves
// the keyboard with. It runs with a home of its own, so that nothing outside it is written.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class CXWindowManager
{
public:
    CXWindowManager() = default;
    ~CXWindowManager();
    CXWindowManager(const CXWindowManager&) = delete;
    CXWindowManager& operator=(const CXWindowManager&) = delete;

    static bool IsInstalled();

    // Starts it on display (":N"); true once it manages the screen.
    bool Start(const QString& display);

private:
    QTemporaryDir m_home;
    QProcess m_manager;
    QByteArray m_output;
};
