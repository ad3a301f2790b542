// Resident memory of the built program once it is connected: the program against the simulated
// device run as a program of its own on 127.0.0.1, on Qt's off-screen platform (or the platform
// the environment names), read from /proc once the program says it is online, that is once the
// live read is done, and again a second later when the pages have settled. Over several runs it
// prints the median and the largest of each, and the peak. A bare Qt window of the main window's
// size, measured the same way in turns with the program (it says it is ready where the program
// says it is online), gives the floor. Not a test: it prints the figures.
// Goal: under 48 MB, and under twice the bare window's.
//   memory_bench [runs]

#include "tests/gui/ProgramRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int DefaultRuns = 7;
constexpr int ConnectLimitMs = 30000;
constexpr int SettleMs = 1000;

// A field of /proc/<pid>/status in MB ("VmRSS", "VmHWM"); -1 when it cannot be read.
double StatusMegabytes(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

struct Reading
{
    double m_dOnline = -1;
    double m_dSettled = -1;
    double m_dPeak = -1;
};

Reading MeasureOnce(const char* path)
{
    QProcess sim;
    sim.start(QStringLiteral(VYJ_DEVICESIM_PATH), {QStringLiteral("/dev/null")});
    QByteArray simOut;
    const QString port = sim.waitForStarted(ProgramStartLimitMs) ? SimulatorPort(sim, simOut, ProgramStartLimitMs) : QString();
    Reading reading;
    if (port.isEmpty())
        return reading;
    CProgramRun program(QString::fromUtf8(path));
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    if (system.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        for (const QString& name : {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY")})
            if (system.contains(name))
                program.Env().insert(name, system.value(name));
    }
    program.Env().insert(QStringLiteral("VYJ_DEVICE_PORT"), port);
    if (program.Start() && !program.WaitForLine("link-report state=online", ConnectLimitMs).isEmpty()) {
        const qint64 pid = program.Process().processId();
        reading.m_dOnline = StatusMegabytes(pid, "VmRSS");
        QThread::msleep(SettleMs);
        reading.m_dSettled = StatusMegabytes(pid, "VmRSS");
        reading.m_dPeak = StatusMegabytes(pid, "VmHWM");
    }
    EndProcess(program.Process());
    EndProcess(sim);
    return reading;
}

void Print(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.1f MB, max %.1f MB\n", what, values[values.size() / 2], values.back());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : DefaultRuns;
    const char* const programs[] = {VYJ_PROGRAM_PATH, VYJ_BARE_WINDOW_PATH};
    std::vector<double> online[2], settled[2], peak[2];
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < 2; ++p) {
            const Reading r = MeasureOnce(programs[p]);
            if (r.m_dSettled < 0) {
                std::fprintf(stderr, "%s did not come online\n", programs[p]);
                return 1;
            }
            online[p].push_back(r.m_dOnline);
            settled[p].push_back(r.m_dSettled);
            peak[p].push_back(r.m_dPeak);
        }
    }
    const char* const names[] = {"the program", "a bare window"};
    for (int p = 0; p < 2; ++p) {
        std::printf("resident memory of %s over %d runs%s\n", names[p], runs,
                    p == 0 ? " (goal under 48 MB and under twice the bare window's)" : "");
        Print("  when online", online[p]);
        Print("  a second later", settled[p]);
        Print("  peak", peak[p]);
    }
    std::sort(settled[0].begin(), settled[0].end());
    std::sort(settled[1].begin(), settled[1].end());
    std::printf("ratio of the medians a second later: %.2f (goal under 2)\n",
                settled[0][runs / 2] / settled[1][runs / 2]);
    return 0;
}
