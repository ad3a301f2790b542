// The built program on a real X server (Xvfb), where Qt asks for the session bus as it starts, in
// an environment without a bus (no address, or an empty one, which libdbus takes as none) and with
// the two buses a user session may have: one named by its address, and one in the user's runtime
// folder. Without a bus the program starts none: libdbus would fork dbus-launch for one, which a
// stand-in records. With a bus it still reaches the user's: a socket of the test's stands for it
// and hangs up at once, and the program carries on without it.

#include "tests/core/CaseNames.h"
#include "tests/gui/ProgramRun.h"
#include "tests/gui/Xvfb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using casenames::PrintTo;

// Where the user's session bus is.
enum class BusAt
{
    Nowhere,
    NamedEmpty,    // DBUS_SESSION_BUS_ADDRESS is set, to nothing
    Named,         // DBUS_SESSION_BUS_ADDRESS names it
    RuntimeFolder, // $XDG_RUNTIME_DIR/bus, no address named
};

struct BusCase
{
    const char* name;
    BusAt at;
};

// The path libdbus runs first, before it looks for dbus-launch on the path.
constexpr char SystemDbusLaunch[] = "/usr/bin/dbus-launch";

// A listening socket that stands for a bus: it takes the first caller and hangs up on it, then
// listens no more, so that a later caller is refused at once rather than left waiting.
class CBusStandIn
{
public:
    CBusStandIn() = default;
    ~CBusStandIn() { Close(); }
    CBusStandIn(const CBusStandIn&) = delete;
    CBusStandIn& operator=(const CBusStandIn&) = delete;

    bool Listen(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        if (std::size_t(name.size()) >= sizeof address.sun_path)
            return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_path = name;
        return m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
               ::listen(m_fd, 4) == 0;
    }
    // Whether a caller came within waitMs.
    bool WaitForCaller(int waitMs)
    {
        pollfd waiting{m_fd, POLLIN, 0};
        const bool called = ::poll(&waiting, 1, waitMs) == 1;
        if (called) {
            const int caller = ::accept(m_fd, nullptr, nullptr);
            if (caller >= 0)
                ::close(caller);
        }
        Close();
        return called;
    }

private:
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
        m_path.clear();
    }

    int m_fd = -1;
    QByteArray m_path;
};

class ProgramSessionBusTest : public ::testing::TestWithParam<BusCase>
{
protected:
    void SetUp() override
    {
        if (!CXvfb::IsInstalled())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        ASSERT_TRUE(m_tools.isValid());
        const QString display = m_xvfb.Start();
        ASSERT_FALSE(display.isEmpty()) << "Xvfb did not come up";
        m_run.Env().insert(QStringLiteral("DISPLAY"), display);
        m_run.Env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_run.Env().remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // The stand-in notes that it ran, and fails as a missing dbus-launch does.
        QFile standIn(m_tools.filePath(QStringLiteral("dbus-launch")));
        ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
        standIn.write("#!/bin/sh\necho \"$@\" >> '" + QFile::encodeName(LaunchNote()) + "'\nexit 1\n");
        standIn.close();
        ASSERT_TRUE(standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_run.Env().insert(QStringLiteral("PATH"), m_tools.path() + QLatin1Char(':') + m_run.Env().value(QStringLiteral("PATH")));
    }

    QString LaunchNote() const { return m_tools.filePath(QStringLiteral("launched")); }
    QString LaunchNoteText() const
    {
        QFile note(LaunchNote());
        return note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.readAll()) : QString();
    }

    QTemporaryDir m_tools;
    CXvfb m_xvfb;
    CProgramRun m_run{VYJ_PROGRAM_PATH};
};

TEST_P(ProgramSessionBusTest, StartsNoBusAndReachesTheUsersOwn)
{
    const BusCase& c = GetParam();
    const bool launchSeen = !QFile::exists(QString::fromLatin1(SystemDbusLaunch));
    const bool busThere = c.at == BusAt::Named || c.at == BusAt::RuntimeFolder;
    if (!busThere && !launchSeen)
        GTEST_SKIP() << "libdbus would run " << SystemDbusLaunch << " rather than the stand-in";
    CBusStandIn bus;
    if (c.at == BusAt::Named) {
        const QString path = m_tools.filePath(QStringLiteral("session-bus"));
        ASSERT_TRUE(bus.Listen(path));
        m_run.Env().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + path);
    } else if (c.at == BusAt::NamedEmpty) {
        m_run.Env().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString());
    } else if (c.at == BusAt::RuntimeFolder) {
        ASSERT_TRUE(bus.Listen(QDir(m_run.Env().value(QStringLiteral("XDG_RUNTIME_DIR"))).filePath(QStringLiteral("bus"))));
    }

    ASSERT_TRUE(m_run.Start());
    if (busThere) {
        EXPECT_TRUE(bus.WaitForCaller(ProgramStartLimitMs)) << "the program did not reach the user's bus";
    }
    ASSERT_TRUE(m_run.WaitForReport().has_value()) << m_run.Describe();
    m_run.Process().terminate();
    ASSERT_TRUE(m_run.WaitForExit()) << m_run.Describe();
    EXPECT_EQ(m_run.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_run.Process().exitCode(), 0) << m_run.Describe();
    if (launchSeen) {
        EXPECT_FALSE(QFile::exists(LaunchNote())) << "dbus-launch ran: " << LaunchNoteText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Buses, ProgramSessionBusTest,
                         ::testing::Values(BusCase{"NoBus", BusAt::Nowhere}, BusCase{"EmptyAddress", BusAt::NamedEmpty},
                                           BusCase{"BusNamed", BusAt::Named},
                                           BusCase{"BusInTheRuntimeFolder", BusAt::RuntimeFolder}),
                         casenames::CaseName());

} // namespace
