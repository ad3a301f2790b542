#include "tests/devicesim/SimPingScript.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

CSimPingScript::CSimPingScript(const std::string& output, int pauseMs)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "simping-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder for the ping stand-in");
    m_strFolder = pattern;
    m_strScript = m_strFolder + "/ping";
    m_strLog = m_strFolder + "/calls";
    m_strHeld = m_strFolder + "/held";
    m_strGate = m_strFolder + "/gate";
    std::ofstream(m_strGate).close();
    std::ofstream script(m_strScript);
    script << "#!/bin/sh\n"
           << "echo \"$*\" >> '" << m_strLog << "'\n";
    if (pauseMs > 0)
    {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%d.%03d", pauseMs / 1000, pauseMs % 1000);
        script << "sleep " << seconds << "\n";
    }
    // A call past the threshold of a hold waits for the lock the test holds on the gate.
    script << "if [ -e '" << m_strHeld << "' ] && [ \"$(wc -l < '" << m_strLog << "')\" -gt \"$(cat '" << m_strHeld
           << "')\" ]; then\n"
           << "    flock -s '" << m_strGate << "' true\n"
           << "fi\n";
    script << "cat <<'SIMPING_END'\n" << output << "\nSIMPING_END\n";
    script.close();
    chmod(m_strScript.c_str(), 0700);
}

CSimPingScript::~CSimPingScript()
{
    Release();
    std::error_code ignored;
    std::filesystem::remove_all(m_strFolder, ignored);
}

CPingTool CSimPingScript::Tool(int waitMs) const
{
    return CPingTool(m_strScript, waitMs);
}

std::vector<std::string> CSimPingScript::Calls() const
{
    std::vector<std::string> calls;
    std::ifstream log(m_strLog);
    for (std::string line; std::getline(log, line);)
        calls.push_back(line);
    return calls;
}

// The lock is taken before the threshold is written, so that no call past it finds the gate open;
// the threshold goes before the lock is given up, so that no call after the release waits.
void CSimPingScript::HoldCallsAfter(int calls)
{
    Release();
    m_nGateFd = ::open(m_strGate.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_nGateFd < 0 || ::flock(m_nGateFd, LOCK_EX) != 0)
        throw std::runtime_error("no lock on the ping stand-in's gate");
    const std::string written = m_strHeld + ".new";
    std::ofstream(written) << Calls().size() + std::size_t(calls) << "\n";
    std::filesystem::rename(written, m_strHeld);
}

void CSimPingScript::Release()
{
    if (m_nGateFd < 0)
        return;
    std::error_code ignored;
    std::filesystem::remove(m_strHeld, ignored);
    ::flock(m_nGateFd, LOCK_UN);
    ::close(m_nGateFd);
    m_nGateFd = -1;
}
