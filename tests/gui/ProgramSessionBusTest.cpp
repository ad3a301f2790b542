// The built program on a real X server (Xvfb), where Qt asks for the session bus as it starts, in
// an environment without a bus (no address, or an empty one, which libdbus takes as none) and with
// the two buses a user session may have: one named by its address, and one in the user's runtime
// folder. Without a bus the program starts none: libdbus would fork dbus-launch for one, which a
// stand-in records, first on the path and, where the system's dbus-launch is installed, in its
// place for the program alone. With a bus it still reaches the user's: a socket of the test's
// stands for it and hangs up at once, and the program carries on without it.

#include "tests/core/CaseNames.h"
#include "tests/gui/FileInPlace.h"
#include "tests/gui/ProgramRun.h"
#include "tests/gui/Xvfb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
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

// The stand-in over the system's dbus-launch, for one process alone: the process starts in a mount
// namespace of its own, private, where the stand-in is bound over the system's, so nothing outside
// it sees the change. Root makes the namespace directly; another user makes it within a user
// namespace of its own, in which it keeps its user and group numbers.
class CLaunchCover
{
public:
    explicit CLaunchCover(const QString& standIn)
        : m_standIn(QFile::encodeName(standIn)), m_uidMap(IdMap(::getuid())), m_gidMap(IdMap(::getgid()))
    {
    }

    // For the process between fork and exec: a refusal ends it with the error number as its status.
    std::function<void()> Modifier() const
    {
        return [cover = *this] {
            if (const int error = cover.Enter())
                ::_exit(error);
        };
    }
    // Why no process can start here with the stand-in in place, empty when one can: a process that
    // does nothing else finds out.
    QString Refusal() const
    {
        QProcess probe;
        probe.setChildProcessModifier(Modifier());
        probe.start(QStringLiteral("true"));
        if (!probe.waitForFinished(ProgramExitLimitMs))
            return QStringLiteral("a process started so did not end");
        if (probe.exitStatus() != QProcess::NormalExit)
            return QStringLiteral("a process started so was killed");
        return probe.exitCode() == 0 ? QString() : QString::fromLocal8Bit(std::strerror(probe.exitCode()));
    }

private:
    static QByteArray IdMap(unsigned id) { return QByteArray::number(id) + ' ' + QByteArray::number(id) + " 1"; }

    // System calls only, as in a child forked from threads: 0, or the error number of the refusal.
    int Enter() const
    {
        if (::unshare(CLONE_NEWNS) != 0 && (errno != EPERM || !EnterAsUser()))
            return errno;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(m_standIn.constData(), SystemDbusLaunch, nullptr, MS_BIND, nullptr) != 0)
            return errno;
        return 0;
    }
    bool EnterAsUser() const
    {
        return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && Write("/proc/self/setgroups", "deny") &&
               Write("/proc/self/uid_map", m_uidMap) && Write("/proc/self/gid_map", m_gidMap);
    }
    static bool Write(const char* path, const QByteArray& text)
    {
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, text.constData(), std::size_t(text.size())) == text.size();
        ::close(fd);
        return written;
    }

    QByteArray m_standIn;
    QByteArray m_uidMap;
    QByteArray m_gidMap;
};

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
        m_fd = BoundSocket(path);
        m_path = QFile::encodeName(path);
        return m_fd >= 0 && ::listen(m_fd, 4) == 0;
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
        if (QFile::exists(QString::fromLatin1(SystemDbusLaunch))) {
            const CLaunchCover cover(standIn.fileName());
            m_coverRefusal = cover.Refusal();
            if (m_coverRefusal.isEmpty())
                m_run.Process().setChildProcessModifier(cover.Modifier());
        }
    }

    // Whether the stand-in is the dbus-launch libdbus would run.
    bool LaunchWatched() const { return m_coverRefusal.isEmpty(); }

    QString LaunchNote() const { return m_tools.filePath(QStringLiteral("launched")); }
    QString LaunchNoteText() const
    {
        QFile note(LaunchNote());
        return note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.readAll()) : QString();
    }

    QTemporaryDir m_tools;
    // Why the stand-in cannot cover the system's dbus-launch for the program, empty when it does or
    // there is none.
    QString m_coverRefusal;
    CXvfb m_xvfb;
    CProgramRun m_run{VYJ_PROGRAM_PATH};
};

TEST_P(ProgramSessionBusTest, StartsNoBusAndReachesTheUsersOwn)
{
    const BusCase& c = GetParam();
    const bool busThere = c.at == BusAt::Named || c.at == BusAt::RuntimeFolder;
    if (!busThere && !LaunchWatched())
        GTEST_SKIP() << "libdbus would run " << SystemDbusLaunch
                     << ", and the program cannot start in a mount namespace with the stand-in there: "
                     << m_coverRefusal.toStdString();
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
    if (LaunchWatched()) {
        EXPECT_FALSE(QFile::exists(LaunchNote())) << "dbus-launch ran: " << LaunchNoteText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Buses, ProgramSessionBusTest,
                         ::testing::Values(BusCase{"NoBus", BusAt::Nowhere}, BusCase{"EmptyAddress", BusAt::NamedEmpty},
                                           BusCase{"BusNamed", BusAt::Named},
                                           BusCase{"BusInTheRuntimeFolder", BusAt::RuntimeFolder}),
                         casenames::CaseName());

} // namespace
