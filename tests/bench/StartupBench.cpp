// Start-up of the built program to its first painted frame, measured from outside: the time from
// starting the process to its start-up report (VYJ_STARTUP_REPORT), over several runs on Qt's
// off-screen platform, or the platform the environment names, in folders of its own and with USB
// off. Not a test: it prints the figures.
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
double MeasureOnce()
{
    CProgramRun run(VYJ_PROGRAM_PATH);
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : DefaultRuns;
    MeasureOnce(); // warms the file cache
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = MeasureOnce();
        if (ms < 0) {
            std::fprintf(stderr, "the program did not report its first frame\n");
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("start-up to first painted frame over %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n", runs,
                times[times.size() / 2], times.front(), times.back());
    return 0;
}
