#include "tests/devicesim/SimPingScript.h"

#include <sys/stat.h>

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
    std::ofstream script(m_strScript);
    script << "#!/bin/sh\n"
           << "echo \"$*\" >> '" << m_strLog << "'\n";
    if (pauseMs > 0)
    {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%d.%03d", pauseMs / 1000, pauseMs % 1000);
        script << "sleep " << seconds << "\n";
    }
    script << "cat <<'SIMPING_END'\n" << output << "\nSIMPING_END\n";
    script.close();
    chmod(m_strScript.c_str(), 0700);
}

CSimPingScript::~CSimPingScript()
{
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
