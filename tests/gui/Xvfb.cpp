#include "tests/gui/Xvfb.h"

#include "tests/gui/ProgramRun.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStandardPaths>

CXvfb::~CXvfb()
{
    EndProcess(m_server);
}

bool CXvfb::IsInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

namespace {

// The displays a process may take: a run of its own above the numbers desktops use, and how many
// starts it tries, each on the next display, before it gives up.
constexpr int FirstDisplay = 200;
constexpr int DisplaysPerProcess = 64;
constexpr int ProcessRanges = 900;
constexpr int StartTries = 8;

int NextDisplay()
{
    static int taken = 0;
    const int base = FirstDisplay + int(QCoreApplication::applicationPid() % ProcessRanges) * DisplaysPerProcess;
    return base + taken++ % DisplaysPerProcess;
}

} // namespace

QString CXvfb::Start()
{
    for (int tries = 0; tries < StartTries; ++tries)
        if (const QString display = StartOn(NextDisplay()); !display.isEmpty())
            return display;
    return {};
}

// -displayfd writes the display's number once the server listens; a display another server holds
// ends this one at once, with nothing written.
QString CXvfb::StartOn(int display)
{
    m_server.start(QStringLiteral("Xvfb"), {QStringLiteral(":") + QString::number(display), QStringLiteral("-displayfd"),
                                            QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("1600x900x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp")});
    if (!m_server.waitForStarted(ProgramStartLimitMs))
        return {};
    QByteArray number;
    while (!number.contains('\n') && m_server.waitForReadyRead(ProgramStartLimitMs))
        number += m_server.readAllStandardOutput();
    number = number.trimmed();
    if (number.isEmpty()) {
        EndProcess(m_server);
        return {};
    }
    return QStringLiteral(":") + QString::fromLatin1(number);
}

bool CXvfb::Kill()
{
    m_server.kill();
    return m_server.waitForFinished(ProgramExitLimitMs);
}
