#pragma once
// One run of the program, for the tests that start it as a user would, from the build or from an
// installed tree: in home (its working folder too), configuration, state and runtime folders of its own,
// so that nothing outside them is touched; on Qt's
// off-screen platform and no X display unless a test names them; without a session bus, so that
// none is started for it (tests/gui/NoSessionBus.h); looking for the device on
// 127.0.0.1 alone, at a port that refuses unless the test serves a device of its own there, and
// never over USB; and printing its start-up report once the first frame is painted. Its output is
// read line by line, and it is ended when the run ends.

#include "tests/gui/RefusingPort.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

// Generous limits: the program may run under the sanitizers on a busy machine.
constexpr int ProgramStartLimitMs = 60000;
constexpr int ProgramExitLimitMs = 30000;

// Reads a process's output, kept in seen, until a line starting with prefix has come, after a line
// starting with after when one is named; that line, or empty when none came within waitMs.
QByteArray WaitForLine(QProcess& process, QByteArray& seen, const QByteArray& prefix, int waitMs,
                       const QByteArray& after = {});
// Asks a running process to end as the system asks a program to, and kills it when it does not.
void EndProcess(QProcess& process);
// Starts program in process with SIGTERM, SIGINT and SIGHUP at the system's default and unblocked,
// whatever this test program was started with (a shell's background job ignores SIGINT, nohup
// SIGHUP, and a child inherits that), but for those in ignored, which it starts ignored. False
// when it did not start.
bool StartWithEndSignalsAtDefault(QProcess& process, const QString& program, const QStringList& arguments,
                                  const std::vector<int>& ignored = {});
// The port the simulated device's program says it listens on, from its output kept in seen; empty
// when it said nothing of it within waitMs.
QString SimulatorPort(QProcess& sim, QByteArray& seen, int waitMs);

class CProgramRun
{
public:
    explicit CProgramRun(const QString& program);
    ~CProgramRun();
    CProgramRun(const CProgramRun&) = delete;
    CProgramRun& operator=(const CProgramRun&) = delete;

    // What a test may change before the start, and what it may look at.
    QProcessEnvironment& Env() { return m_env; }
    QProcess& Process() { return m_program; }
    const QTemporaryDir& Home() const { return m_home; }
    // The program is to start with signal ignored, as nohup or a shell's background job starts it.
    void IgnoreAtStart(int signal) { m_ignoredAtStart.push_back(signal); }

    // False, starting nothing, when the device address in the environment is not one of the
    // test's own: another address than 127.0.0.1, or the device's default port, where another
    // test's device or anything else on the machine may answer.
    bool Start(const QStringList& arguments = {});
    // A line of the program's output starting with prefix, as WaitForLine gives it; the first
    // such line after one starting with after.
    QByteArray WaitForLine(const QByteArray& prefix, int waitMs = ProgramStartLimitMs);
    QByteArray WaitForLineAfter(const QByteArray& after, const QByteArray& prefix, int waitMs = ProgramStartLimitMs);
    // The start-up report's fields; nothing if the program ended or stayed silent.
    std::optional<QMap<QString, QString>> WaitForReport();
    // Waits for the end; false when it did not end in time.
    bool WaitForExit();

    // Every file under the run's home, relative to it, the settings file among them, and the folder
    // the program keeps its records of cut transfers in.
    QStringList FilesWritten() const;
    QString SettingsFile() const;
    QString RecordFolder() const;

    // What the program wrote to its error output up to now; how it stands with that, for a
    // failure's message; the first line of a sanitizer's report in it, empty when there is none.
    QByteArray ErrorOutput();
    std::string Describe();
    QByteArray SanitizerReport();

private:
    bool LooksForTheTestsOwnDevice() const;

    QString m_strProgram;
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    // Where the program looks for its device unless the test names a port of its own device.
    CRefusingPort m_noDevice;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    std::vector<int> m_ignoredAtStart;
    QProcess m_program;
    QByteArray m_output;
    QByteArray m_errors;
};
