#pragma once
// The built program run as a user would run it, for the tests that start it: an X server of the
// test's own (Xvfb on a display it picks itself), and one run of the program in home and
// configuration folders of its own, so nothing outside them is touched, with its output read
// line by line and its error output searched for sanitizer reports.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>
#include <string>

namespace programharness {

// Generous limits: the program may run under the sanitizers on a busy machine.
constexpr int StartLimitMs = 60000;
constexpr int ExitLimitMs = 30000;
// The longest single wait for output while a line is awaited.
constexpr int WaitSliceMs = 500;

// An X server of our own on a free display, for as long as the object lives.
class CXvfb
{
public:
    static bool IsInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    // The display name (":N"), or empty when the server did not come up.
    QString Start()
    {
        // -displayfd makes the server pick a free display and write its number once it listens.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1600x900x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        if (!m_server.waitForStarted(StartLimitMs))
            return {};
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(StartLimitMs))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
    }

    // The display goes away at once, as it does when the session ends under a program.
    bool Kill()
    {
        m_server.kill();
        return m_server.waitForFinished(ExitLimitMs);
    }

    ~CXvfb()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(ExitLimitMs))
            m_server.kill();
    }

private:
    QProcess m_server;
};

// One run of the program in folders of its own.
class CProgramRun
{
public:
    CProgramRun()
    {
        m_env.insert(QStringLiteral("HOME"), m_home.path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_env.insert(QStringLiteral("VYJ_DEVICE_IP"), QStringLiteral("127.0.0.1"));
        m_env.insert(QStringLiteral("VYJ_STARTUP_REPORT"), QStringLiteral("1"));
        m_env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        m_env.remove(QStringLiteral("DISPLAY"));
        m_program.setProcessChannelMode(QProcess::SeparateChannels);
    }

    ~CProgramRun()
    {
        if (m_program.state() == QProcess::NotRunning)
            return;
        m_program.kill();
        m_program.waitForFinished(ExitLimitMs);
    }

    QProcessEnvironment& Env() { return m_env; }
    QProcess& Process() { return m_program; }
    const QTemporaryDir& Home() const { return m_home; }

    // The settings file the program keeps in the run's configuration folder.
    QString SettingsFile() const { return m_home.filePath(QStringLiteral("config/VYJ-W58T/VYJ-W58T.ini")); }

    bool Start(const QStringList& arguments = {})
    {
        m_program.setProcessEnvironment(m_env);
        m_program.start(QStringLiteral(VYJ_PROGRAM_PATH), arguments);
        return m_program.waitForStarted(StartLimitMs);
    }

    // The first line of output that starts with prefix; empty when the program ended or stayed
    // silent first. A wait for output may end without any (a busy machine, output on the other
    // channel), so only the program's end or the limit ends the search.
    QByteArray WaitForLine(const QByteArray& prefix)
    {
        const QDeadlineTimer limit(StartLimitMs);
        for (;;) {
            m_out += m_program.readAllStandardOutput();
            for (const QByteArray& line : m_out.left(qMax<qsizetype>(0, m_out.lastIndexOf('\n'))).split('\n'))
                if (line.startsWith(prefix))
                    return line;
            if (limit.hasExpired() || m_program.state() == QProcess::NotRunning)
                return {};
            m_program.waitForReadyRead(int(qMin<qint64>(limit.remainingTime(), WaitSliceMs)));
        }
    }

    // The start-up report's fields once the first frame is painted; nothing if the program ended
    // or stayed silent.
    std::optional<QMap<QString, QString>> WaitForReport()
    {
        const QByteArray line = WaitForLine("startup-report ");
        if (line.isEmpty())
            return std::nullopt;
        QMap<QString, QString> fields;
        for (const QByteArray& word : line.split(' ')) {
            const qsizetype eq = word.indexOf('=');
            if (eq > 0)
                fields.insert(QString::fromUtf8(word.left(eq)), QString::fromUtf8(word.mid(eq + 1)));
        }
        return fields;
    }

    // Waits for the end; false when it did not end in time.
    bool WaitForExit() { return m_program.waitForFinished(ExitLimitMs); }

    // Everything the program wrote to its error output up to now.
    QByteArray ErrorOutput()
    {
        m_err += m_program.readAllStandardError();
        return m_err;
    }

    // How the program stands, and its error output, for a failure's message.
    std::string Describe()
    {
        QByteArray state = m_program.state() == QProcess::NotRunning ? "ended" : "running";
        if (m_program.state() == QProcess::NotRunning)
            state += (m_program.exitStatus() == QProcess::CrashExit ? " by signal " : " with status ") +
                     QByteArray::number(m_program.exitCode());
        return (state + "; output:\n" + m_out + "error output:\n" + ErrorOutput()).toStdString();
    }

    // The first line of a sanitizer's report in the error output; empty when there is none.
    QByteArray SanitizerReport()
    {
        for (const QByteArray& line : ErrorOutput().split('\n'))
            if (line.contains("ERROR: AddressSanitizer") || line.contains("ERROR: LeakSanitizer") ||
                line.contains("runtime error:"))
                return line;
        return {};
    }

    // Every file under the run's home, relative to it.
    QStringList FilesWritten() const
    {
        QStringList files;
        QDirIterator it(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(m_home.path()).relativeFilePath(it.next());
        return files;
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    QProcess m_program;
    QByteArray m_out;
    QByteArray m_err;
};

} // namespace programharness
