// Resident memory of the built program once it is connected: the program against the simulated
// device run as a program of its own on 127.0.0.1, on Qt's off-screen platform (or the platform
// the environment names), read from /proc once the program says it is online, that is once the
// live read is done, and again a second later when the pages have settled. Over several runs it
// prints the median and the largest of each, and the peak. Not a test: it prints the figures.
// Goal: under 64 MB.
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

Reading MeasureOnce()
{
    QProcess sim;
    sim.start(QStringLiteral(VYJ_DEVICESIM_PATH), {QStringLiteral("/dev/null")});
    QByteArray simOut;
    const QByteArray portLine =
        sim.waitForStarted(ProgramStartLimitMs) ? WaitForLine(sim, simOut, "port=", ProgramStartLimitMs) : QByteArray();
    Reading reading;
    if (portLine.isEmpty())
        return reading;
    CProgramRun program(VYJ_PROGRAM_PATH);
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    if (system.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        for (const QString& name : {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY")})
            if (system.contains(name))
                program.Env().insert(name, system.value(name));
    }
    program.Env().insert(QStringLiteral("VYJ_DEVICE_PORT"), QString::fromLatin1(portLine.mid(5).trimmed()));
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
    std::vector<double> online, settled, peak;
    for (int i = 0; i < runs; ++i) {
        const Reading r = MeasureOnce();
        if (r.m_dSettled < 0) {
            std::fprintf(stderr, "the program did not come online\n");
            return 1;
        }
        online.push_back(r.m_dOnline);
        settled.push_back(r.m_dSettled);
        peak.push_back(r.m_dPeak);
    }
    std::printf("resident memory over %d runs (goal under 64 MB)\n", runs);
    Print("  when online", online);
    Print("  a second later", settled);
    Print("  peak", peak);
    return 0;
}
