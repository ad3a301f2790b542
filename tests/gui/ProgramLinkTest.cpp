// The built program against the simulated device run as a program of its own on 127.0.0.1: with
// no USB device the program finds the device through its network watchdog within a few seconds of
// start-up, says it is connected and then online, and the device's record of the frames it
// received shows the opening dialogue in order.

#include "tests/gui/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int ConnectLimitMs = 60000;

TEST(ProgramLinkTest, ProgramConnectsToTheSimulatedDeviceOverTheNetwork)
{
    QTemporaryDir home;
    const QString record = home.filePath(QStringLiteral("frames.txt"));
    QProcess sim;
    sim.start(QStringLiteral(VYJ_DEVICESIM_PATH), {record});
    ASSERT_TRUE(sim.waitForStarted(ProgramStartLimitMs));
    QByteArray simOut;
    const QString port = SimulatorPort(sim, simOut, ProgramStartLimitMs);
    ASSERT_FALSE(port.isEmpty());

    CProgramRun program(VYJ_PROGRAM_PATH);
    program.Env().insert(QStringLiteral("VYJ_DEVICE_PORT"), port);
    ASSERT_TRUE(program.Start());
    ASSERT_FALSE(program.WaitForLine("startup-report").isEmpty());
    EXPECT_EQ(program.WaitForLine("link-report state=connected", ConnectLimitMs),
              "link-report state=connected interface=2");
    EXPECT_EQ(program.WaitForLine("link-report state=online", ConnectLimitMs), "link-report state=online interface=2");
    EndProcess(program.Process());
    EXPECT_EQ(program.Process().exitCode(), 0);
    EndProcess(sim);

    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The worker polls the device's status whenever its queue runs empty, as it may while the tag
    // is checked; the polls are not part of the dialogue.
    QList<QByteArray> lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.startsWith("a2 0 9 3 "))
            lines << line;
    // command preset type item parameter (the payload length is not compared): handshake, tag, six
    // names, six system items and the mode, then the live set's four music and twelve output blocks.
    QList<QByteArray> expected = {"a2 0 9 204 0", "a2 0 9 4 0"};
    for (int n = 1; n <= 6; ++n)
        expected << QByteArray("a2 ") + QByteArray::number(n) + " 9 0 0";
    for (int item : {0, 52, 2, 5, 6, 7, 8})
        expected << QByteArray("a2 0 9 ") + QByteArray::number(item) + " 0";
    for (int i = 0; i < 4; ++i)
        expected << QByteArray("a2 0 3 ") + QByteArray::number(i) + " 119";
    for (int i = 0; i < 12; ++i)
        expected << QByteArray("a2 0 4 ") + QByteArray::number(i) + " 119";
    ASSERT_GE(lines.size(), expected.size()) << file.fileName().toStdString();
    for (qsizetype k = 0; k < expected.size(); ++k)
        EXPECT_EQ(lines[k].left(lines[k].lastIndexOf(' ')), expected[k]) << k;
}

} // namespace
