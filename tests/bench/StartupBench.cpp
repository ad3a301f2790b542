// Start-up of the built program to its first painted frame, measured from outside: the time from
// starting the process to its start-up report (VYJ_STARTUP_REPORT), over several runs on Qt's
// off-screen platform, or the platform the environment names, in folders of its own and with USB
// off. A bare Qt window of the main window's size, started and timed the same way in turns with
// the program, gives the floor; the ratio of the medians is the figure. Not a test: it prints
// the figures. Goal: under twice the bare window's.
//   startup_bench [runs]

#include "tests/gui/ProgramRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int DefaultRuns = 15;

// Milliseconds to the first frame, or -1 when the program did not report.
double MeasureOnce(const char* program)
{
    CProgramRun run(QString::fromUtf8(program));
    // The platform the environment names, with its display.
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    if (system.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        for (const QString& name : {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY")})
            if (system.contains(name))
                run.Env().insert(name, system.value(name));
    }
    QElapsedTimer clock;
    clock.start();
    const bool reported = run.Start() && run.WaitForReport().has_value();
    return reported ? clock.nsecsElapsed() / 1e6 : -1.0;
}

double Median(const std::vector<double>& sorted)
{
    return sorted[sorted.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : DefaultRuns;
    const char* const programs[] = {VYJ_PROGRAM_PATH, VYJ_BARE_WINDOW_PATH};
    std::vector<double> times[2];
    for (const char* program : programs)
        MeasureOnce(program); // warms the file cache
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < 2; ++p) {
            const double ms = MeasureOnce(programs[p]);
            if (ms < 0) {
                std::fprintf(stderr, "%s did not report its first frame\n", programs[p]);
                return 1;
            }
            times[p].push_back(ms);
        }
    }
    const char* const names[] = {"the program", "a bare window"};
    for (int p = 0; p < 2; ++p) {
        std::sort(times[p].begin(), times[p].end());
        std::printf("start-up to first painted frame, %s, over %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n",
                    names[p], runs, Median(times[p]), times[p].front(), times[p].back());
    }
    std::printf("ratio of the medians: %.2f (goal under 2)\n", Median(times[0]) / Median(times[1]));
    return 0;
}
