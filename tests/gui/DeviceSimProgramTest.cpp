// The simulated device's own program as the tests and a person start it: the usage, asked for or
// brought on by arguments it cannot take, with no record file made, and the line that says where it
// listens, where it is then reached. Nothing is connected to but 127.0.0.1.

#include "tests/gui/ProgramRun.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <ostream>

namespace {

// Each case names the arguments, the exit code, and whether the usage goes to standard output or
// to standard error.
struct UsageCase
{
    const char* name;
    QStringList arguments;
    int exitCode;
    bool onStandardOutput;

    // gtest prints a case by its name only.
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class DeviceSimUsage : public ::testing::TestWithParam<UsageCase>
{};

TEST_P(DeviceSimUsage, PrintsTheUsageAndMakesNoFile)
{
    const UsageCase& c = GetParam();
    // Using an empty temporary folder as the working directory means a relative record file, if
    // one were made, would appear in the listing below.
    const QTemporaryDir folder;
    QProcess sim;
    sim.setWorkingDirectory(folder.path());
    StartWithEndSignalsAtDefault(sim, QStringLiteral(VYJ_DEVICESIM_PATH), c.arguments);
    QByteArray out;
    // If a listening line appears, the program has started serving instead of printing its usage.
    const bool served = !WaitForLine(sim, out, "listening on ", ProgramStartLimitMs).isEmpty();
    // The process is ended before the assertion, so a failure does not leave it running.
    EndProcess(sim);
    ASSERT_FALSE(served);

    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), c.exitCode);
    // Appends whatever standard output came after the part WaitForLine already read.
    out += sim.readAllStandardOutput();
    const QByteArray errors = sim.readAllStandardError();
    EXPECT_TRUE((c.onStandardOutput ? out : errors).startsWith("usage: ")) << out.data() << errors.data();
    // The other stream must stay empty.
    EXPECT_EQ(c.onStandardOutput ? errors : out, QByteArray());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, DeviceSimUsage,
    ::testing::Values(UsageCase{"Help", {"--help"}, 0, true},
                      UsageCase{"HelpAfterTheRecordFile", {"frames.txt", "--locked", "--help"}, 0, true},
                      UsageCase{"UnknownOption", {"--port"}, 2, false},
                      UsageCase{"UnknownOptionAfterTheRecordFile", {"frames.txt", "--lose-every", "3", "-x"}, 2, false},
                      UsageCase{"NumberMissing", {"frames.txt", "--seed"}, 2, false},
                      UsageCase{"NoRecordFile", {}, 2, false}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// True when a connect to 127.0.0.1:port is taken.
bool Connects(int port)
{
    // SOCK_CLOEXEC keeps the socket from leaking into processes started later. If socket fails, fd
    // is negative and the result is false.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    const bool connected = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return connected;
}

TEST(DeviceSimProgram, SaysInOneLineWhereItListensAndIsReachedThere)
{
    const QTemporaryDir folder;
    // The record file is kept inside the temporary folder, so the test leaves nothing behind.
    const QString record = folder.filePath(QStringLiteral("frames.txt"));
    QProcess sim;
    ASSERT_TRUE(StartWithEndSignalsAtDefault(sim, QStringLiteral(VYJ_DEVICESIM_PATH),
                                             {record, QStringLiteral("--factory-data")}));
    QByteArray out;
    const QByteArray line = WaitForLine(sim, out, "listening on ", ProgramStartLimitMs);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:([0-9]+)$")).match(QString::fromLatin1(line));
    ASSERT_TRUE(match.hasMatch()) << line.data();
    // The line comes back without its newline, so this equality also rules out any output before
    // or after it.
    EXPECT_EQ(out, line + '\n') << "nothing else is said";
    const int port = match.captured(1).toInt();
    // The harness's own reading of the port must agree with the parsed number.
    EXPECT_EQ(QString::number(port), SimulatorPort(sim, out, 0));
    EXPECT_TRUE(Connects(port));

    EndProcess(sim);
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
    // A clean end leaves the record file in place.
    EXPECT_TRUE(QFile::exists(record));
}

} // namespace
