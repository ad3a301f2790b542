/*
 * Runs the program under test in an environment of its own and reads what it prints. The free
 * functions read a QProcess's standard output into a buffer the caller keeps, end a process first
 * by request and then by force, and start a program through env with chosen signal settings.
 * CProgramRun builds the environment in its constructor and keeps standard output in m_output and
 * error output in m_errors across calls, so every later wait or report sees all that was read so
 * far. Changes through Env() must come before Start, which hands m_env to the process.
 */
#include "tests/gui/ProgramRun.h"

#include "model/GlobalsLink.h"
#include "tests/gui/NoSessionBus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

QByteArray WaitForLine(QProcess& process, QByteArray& seen, const QByteArray& prefix, int waitMs, const QByteArray& after)
{
    // A wait for output may end without any (a busy machine, output on the other channel), so only
    // the program's end or the limit ends the search.
    constexpr int WaitSliceMs = 200;
    const QDeadlineTimer limit(waitMs);
    for (;;) {
        seen += process.readAllStandardOutput();
        // Only text up to the last newline is searched, so a half-written line never matches: seen
        // "a\nstartup-rep" gives complete "a\n". The search starts at the front of seen on every
        // pass, so a repeated call with the same prefix returns the same earliest line.
        const QByteArray complete = seen.left(seen.lastIndexOf('\n') + 1);
        bool past = after.isEmpty();
        for (const QByteArray& line : complete.split('\n')) {
            // The test comes before past is updated, so the line starting with after is never the
            // match itself: with after "A" and prefix "A", the line "A x" is skipped.
            if (past && line.startsWith(prefix))
                return line;
            past = past || line.startsWith(after);
        }
        // Checked after the scan, so output read from a process that has just ended is still
        // searched once.
        if (limit.hasExpired() || process.state() == QProcess::NotRunning)
            return {};
        // A slice of at most 200 ms brings the limit and state checks round again even when no
        // output arrives.
        process.waitForReadyRead(int(qMin<qint64>(limit.remainingTime(), WaitSliceMs)));
    }
}

QString SimulatorPort(QProcess& sim, QByteArray& seen, int waitMs)
{
    static const QByteArray listening = "listening on 127.0.0.1:";
    return QString::fromLatin1(WaitForLine(sim, seen, listening, waitMs).mid(listening.size()).trimmed());
}

void EndProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(ProgramExitLimitMs))
        process.kill();
}

bool StartWithEndSignalsAtDefault(QProcess& process, const QString& program, const QStringList& arguments,
                                  const std::vector<int>& ignored)
{
    // The system's env sets them and runs the program in its own place, under the same process:
    // code of the test's own between Qt's clone and exec crashes under the sanitizers with Qt 6.4.
    QStringList atDefault;
    QStringList toIgnore;
    // Each of the three signals goes into exactly one of the two lists.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        (std::find(ignored.begin(), ignored.end(), signal) != ignored.end() ? toIgnore : atDefault)
            << QString::number(signal);
    QStringList envArguments{QStringLiteral("--default-signal=") + atDefault.join(u',')};
    if (!toIgnore.isEmpty())
        envArguments << QStringLiteral("--ignore-signal=") + toIgnore.join(u',');
    // With ignored holding SIGHUP, on Linux this runs: env --default-signal=15,2 --ignore-signal=1
    // program arguments.
    process.start(QStringLiteral("env"), envArguments + QStringList{program} + arguments);
    return process.waitForStarted(ProgramStartLimitMs);
}

CProgramRun::CProgramRun(const QString& program) : m_strProgram(program)
{
    // Home, configuration and state folders all lie in one temporary folder, so FilesWritten sees
    // everything the program writes there.
    m_env.insert(QStringLiteral("HOME"), m_home.path());
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    m_env.insert(QStringLiteral("XDG_STATE_HOME"), m_home.filePath(QStringLiteral("state")));
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_env.insert(QStringLiteral("VYJ_DEVICE_IP"), QStringLiteral("127.0.0.1"));
    // The refusing port, so that the check in Start passes unless a test changes it.
    m_env.insert(QStringLiteral("VYJ_DEVICE_PORT"), QString::number(m_noDevice.Port()));
    m_env.insert(QStringLiteral("VYJ_USB"), QStringLiteral("off"));
    m_env.insert(QStringLiteral("VYJ_STARTUP_REPORT"), QStringLiteral("1"));
    m_env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    m_env.remove(QStringLiteral("DISPLAY"));
    m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(NoSessionBusAddress));
    m_program.setProcessChannelMode(QProcess::SeparateChannels);
    m_program.setWorkingDirectory(m_home.path());
}

CProgramRun::~CProgramRun()
{
    EndProcess(m_program);
}

bool CProgramRun::Start(const QStringList& arguments)
{
    // Checked before the environment is handed over, so a refused start leaves the process
    // untouched.
    if (!LooksForTheTestsOwnDevice()) {
        std::fprintf(stderr, "not started: the program would look for its device at %s:%s\n",
                     qPrintable(m_env.value(QStringLiteral("VYJ_DEVICE_IP"))),
                     qPrintable(m_env.value(QStringLiteral("VYJ_DEVICE_PORT"))));
        return false;
    }
    m_program.setProcessEnvironment(m_env);
    return StartWithEndSignalsAtDefault(m_program, m_strProgram, arguments, m_ignoredAtStart);
}

// The port as the program reads it: plain decimal digits naming 1..65535; with anything else it
// keeps its default port.
bool CProgramRun::LooksForTheTestsOwnDevice() const
{
    const QString port = m_env.value(QStringLiteral("VYJ_DEVICE_PORT"));
    const bool digits =
        !port.isEmpty() && std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // "8080" gives 8080; "+80" or "" is not all digits and gives 0; "70000" is out of range; each
    // of these fails the test below.
    const int number = digits ? port.toInt() : 0;
    return m_env.value(QStringLiteral("VYJ_DEVICE_IP")) == QStringLiteral("127.0.0.1") && number >= 1 &&
           number <= 65535 && number != DefaultDevicePort;
}

QByteArray CProgramRun::WaitForLine(const QByteArray& prefix, int waitMs)
{
    return ::WaitForLine(m_program, m_output, prefix, waitMs);
}

QByteArray CProgramRun::WaitForLineAfter(const QByteArray& after, const QByteArray& prefix, int waitMs)
{
    return ::WaitForLine(m_program, m_output, prefix, waitMs, after);
}

std::optional<QMap<QString, QString>> CProgramRun::WaitForReport()
{
    // Uses the default limit of ProgramStartLimitMs.
    const QByteArray line = WaitForLine("startup-report");
    if (line.isEmpty())
        return std::nullopt;
    QMap<QString, QString> fields;
    for (const QByteArray& word : line.split(' ')) {
        const qsizetype eq = word.indexOf('=');
        // Words without '=' or starting with it are skipped, so "startup-report" adds nothing and
        // "device-pixels=1228x732" adds device-pixels.
        if (eq > 0)
            fields.insert(QString::fromUtf8(word.left(eq)), QString::fromUtf8(word.mid(eq + 1)));
    }
    return fields;
}

bool CProgramRun::WaitForExit()
{
    return m_program.waitForFinished(ProgramExitLimitMs);
}

QStringList CProgramRun::FilesWritten() const
{
    QStringList files;
    // Hidden files and files in subfolders count; folders themselves are not listed.
    QDirIterator it(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(m_home.path()).relativeFilePath(it.next());
    return files;
}

QString CProgramRun::SettingsFile() const
{
    return m_home.filePath(QStringLiteral("config/VYJ-W58T/VYJ-W58T.ini"));
}

QString CProgramRun::RecordFolder() const
{
    return m_home.filePath(QStringLiteral("state/VYJ-W58T"));
}

QByteArray CProgramRun::ErrorOutput()
{
    // Reading drains Qt's buffer, so the text is kept and added to on every call.
    m_errors += m_program.readAllStandardError();
    return m_errors;
}

std::string CProgramRun::Describe()
{
    QByteArray state = "running";
    if (m_program.state() == QProcess::NotRunning && m_program.exitStatus() == QProcess::CrashExit)
        state = "killed by signal " + QByteArray::number(m_program.exitCode()) + " (" +
                QByteArray(strsignal(m_program.exitCode())) + ")";
    else if (m_program.state() == QProcess::NotRunning)
        state = "exited with status " + QByteArray::number(m_program.exitCode());
    // ErrorOutput is called here so that error output not yet read is included.
    return (state + "; output:\n" + m_output + "error output:\n" + ErrorOutput()).toStdString();
}

QByteArray CProgramRun::SanitizerReport()
{
    // The first line carrying any of the four markers is returned.
    for (const QByteArray& line : ErrorOutput().split('\n'))
        if (line.contains("ERROR: AddressSanitizer") || line.contains("ERROR: LeakSanitizer") ||
            line.contains("WARNING: ThreadSanitizer") || line.contains("runtime error:"))
            return line;
    return {};
}
