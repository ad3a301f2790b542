// Start-up of the built program to its first painted frame, measured from outside: the time from
// starting the process to its start-up report (VYJ_STARTUP_REPORT), over several runs on Qt's
// off-screen platform, or the platform the environment names. Not a test: it prints the figures.
//   startup_bench [runs]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int DefaultRuns = 15;
constexpr int LimitMs = 60000;

// Milliseconds to the first frame, or -1 when the program did not report.
double MeasureOnce()
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("VYJ_DEVICE_IP"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("VYJ_STARTUP_REPORT"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(VYJ_PROGRAM_PATH), {});
    QByteArray out;
    while (!out.contains('\n') && program.waitForReadyRead(LimitMs))
        out += program.readAllStandardOutput();
    const double ms = out.contains('\n') ? clock.nsecsElapsed() / 1e6 : -1.0;
    program.terminate();
    if (!program.waitForFinished(LimitMs))
        program.kill();
    return ms;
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
