#include "platform/ui/DisplayGuard.h"

#include <QLibrary>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace {

constexpr char LinePrefix[] = "vyj-w58t: ";
constexpr char XPlatform[] = "xcb";

// The connection calls of the X protocol library Qt's X platform is built on. Loaded by name, so
// the program needs the library only where Qt itself does.
struct XcbConnection;
using XcbConnect = XcbConnection* (*)(const char* display, int* screen);
using XcbHasError = int (*)(XcbConnection* connection);
using XcbDisconnect = void (*)(XcbConnection* connection);

// The handler the guard replaced: the message goes on there unless it is fatal.
QtMessageHandler PreviousHandler = nullptr;

// The look ahead's connection, held until Qt has its own: an X server that resets once its last
// client has gone (a bare Xvfb does) would otherwise be resetting just as Qt connects, and refuse it.
XcbConnection* HeldLook = nullptr;
XcbDisconnect HeldLookDisconnect = nullptr;

// The value following a switch of the command line, given as "-name value" or "--name value".
std::string SwitchValue(int argc, char** argv, const char* name)
{
    std::string value;
    for (int i = 1; i + 1 < argc; ++i) {
        const char* word = argv[i];
        if (word[0] == '-' && word[1] == '-')
            ++word;
        if (std::strcmp(word + 1, name) == 0 && word[0] == '-')
            value = argv[i + 1];
    }
    return value;
}

} // namespace

std::string CDisplayGuard::ProblemOpening(int argc, char** argv)
{
    if (PlatformOf(argc, argv) != XPlatform)
        return {};
    const std::string display = XDisplayOf(argc, argv);
    if (display.empty())
        return std::string(LinePrefix) + "no X display to open (DISPLAY is not set)";
    if (!CanConnectToX(display))
        return std::string(LinePrefix) + "cannot open the X display \"" + display + "\"";
    return {};
}

void CDisplayGuard::EndWithoutDisplay(const std::string& line)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    ::_exit(NoDisplayStatus);
}

CDisplayGuard::CDisplayGuard() : m_previous(qInstallMessageHandler(&CDisplayGuard::OnMessage))
{
    PreviousHandler = m_previous;
}

CDisplayGuard::~CDisplayGuard()
{
    qInstallMessageHandler(m_previous);
    PreviousHandler = nullptr;
    if (HeldLook)
        HeldLookDisconnect(std::exchange(HeldLook, nullptr));
}

// A list of platforms ("xcb;offscreen") lets Qt fall back to the next, so only a lone X platform
// is looked at ahead. Options after a colon ("xcb:option") do not change the platform.
std::string CDisplayGuard::PlatformOf(int argc, char** argv)
{
    std::string platform = SwitchValue(argc, argv, "platform");
    if (platform.empty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    if (platform.empty()) {
        // In a Wayland session Qt may choose its Wayland platform.
        if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
            return {};
        return XPlatform;
    }
    if (platform.find(';') != std::string::npos)
        return {};
    return platform.substr(0, platform.find(':'));
}

std::string CDisplayGuard::XDisplayOf(int argc, char** argv)
{
    const std::string display = SwitchValue(argc, argv, "display");
    return display.empty() ? qEnvironmentVariable("DISPLAY").toStdString() : display;
}

// Without the library there is nothing to look with; Qt will then fail and the guard ends the
// program.
bool CDisplayGuard::CanConnectToX(const std::string& display)
{
    QLibrary xcb(QStringLiteral("xcb"), 1);
    const auto connect = reinterpret_cast<XcbConnect>(xcb.resolve("xcb_connect"));
    const auto hasError = reinterpret_cast<XcbHasError>(xcb.resolve("xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<XcbDisconnect>(xcb.resolve("xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return true;
    XcbConnection* connection = connect(display.c_str(), nullptr);
    if (hasError(connection) != 0) {
        disconnect(connection);
        return false;
    }
    HeldLook = connection;
    HeldLookDisconnect = disconnect;
    return true;
}

// Qt's own words, on its first line, say what failed.
void CDisplayGuard::OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
        EndWithoutDisplay(std::string(LinePrefix) + "cannot start on the display: " +
                          message.section(QLatin1Char('\n'), 0, 0).toStdString());
    if (PreviousHandler)
        PreviousHandler(type, context, message);
}
