/*
 * Starts Xvfb with one 1600x900 screen at 24 bits and no TCP listening. Start reads the display
 * number the server prints on its standard output and returns it as ":N". Kill ends the server at
 * once, and the destructor ends it through EndProcess.
 */
#include "tests/gui/Xvfb.h"

#include "tests/gui/ProgramRun.h"

#include <QByteArray>
#include <QStandardPaths>

CXvfb::~CXvfb()
{
    EndProcess(m_server);
}

bool CXvfb::IsInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

QString CXvfb::Start()
{
    // -displayfd makes the server pick a free display and write its number once it listens.
    m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1600x900x24"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted(ProgramStartLimitMs))
        return {};
    QByteArray number;
    // The number can arrive in pieces, so reading goes on until a newline comes or a wait times
    // out.
    while (!number.contains('\n') && m_server.waitForReadyRead(ProgramStartLimitMs))
        number += m_server.readAllStandardOutput();
    number = number.trimmed();
    // Output of "7\n" becomes ":7".
    return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
}

bool CXvfb::Kill()
{
    m_server.kill();
    // Returns true only if the killed server has exited within the exit limit.
    return m_server.waitForFinished(ProgramExitLimitMs);
}
