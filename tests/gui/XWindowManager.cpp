/*
 * Runs openbox on a given display for the lifetime of the object. Before starting it, Start points
 * HOME and the XDG config, cache, data and state folders into a temporary directory. It then waits
 * for the marker line that the start-up command prints. The destructor ends the process through
 * EndProcess.
 */
#include "tests/gui/XWindowManager.h"

#include "tests/gui/ProgramRun.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

// Openbox runs its start-up command once it manages the screen; the command's output is its own.
constexpr char Managing[] = "managing";

} // namespace

CXWindowManager::~CXWindowManager()
{
    EndProcess(m_manager);
}

bool CXWindowManager::IsInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

bool CXWindowManager::Start(const QString& display)
{
    // Without its temporary home the manager does not start, so it never writes to the real home.
    if (!m_home.isValid())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_home.filePath(QStringLiteral(".local/state")));
    m_manager.setProcessEnvironment(env);
    m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                                QStringLiteral("echo ") + QLatin1String(Managing)});
    if (!m_manager.waitForStarted(ProgramStartLimitMs))
        return false;
    // Start reports true only once the marker line has been read within the start limit.
    return !WaitForLine(m_manager, m_output, Managing, ProgramStartLimitMs).isEmpty();
}
