#pragma once
// The display the program opens as its application object is made. Qt aborts the process when it
// cannot open one; the program instead ends with one line on standard error and status 1. It looks
// at an X display ahead, before Qt does, and while the guard lives it turns a fatal error of Qt
// (a display gone between that look and Qt's own, a platform that cannot be loaded) into the same
// end. The look ahead's connection is held until the guard goes, once Qt has its own. The offscreen
// platform needs no display and is left alone.

#include <QtGlobal>

#include <string>

class QMessageLogContext;
class QString;

class CDisplayGuard
{
public:
    // The status the program ends with when it has no display.
    static constexpr int NoDisplayStatus = 1;

    // Why the display Qt will open for this command line and environment cannot be opened, as the
    // line to print; empty when it can, or when the platform is not X (Qt then says for itself).
    static std::string ProblemOpening(int argc, char** argv);
    // Prints the line and ends the process at once.
    [[noreturn]] static void EndWithoutDisplay(const std::string& line);

    // From here until the destructor a fatal error of Qt ends the program as above.
    CDisplayGuard();
    ~CDisplayGuard();
    CDisplayGuard(const CDisplayGuard&) = delete;
    CDisplayGuard& operator=(const CDisplayGuard&) = delete;

private:
    // The platform Qt will take first: "-platform" on the command line, else QT_QPA_PLATFORM,
    // else its default; empty when that depends on the session.
    static std::string PlatformOf(int argc, char** argv);
    // The X display named by "-display" on the command line, else by DISPLAY.
    static std::string XDisplayOf(int argc, char** argv);
    static bool CanConnectToX(const std::string& display);
    static void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
};
