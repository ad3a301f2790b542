#pragma once
// A stand-in for the system's ping tool, for tests: a small script in a private temporary folder
// that logs the arguments of every call and prints a fixed text, optionally after a pause. It
// sends nothing anywhere.

#include "platform/PingTool.h"

#include <string>
#include <vector>

class CSimPingScript
{
public:
    CSimPingScript(const std::string& output, int pauseMs = 0);
    ~CSimPingScript();
    CSimPingScript(const CSimPingScript&) = delete;
    CSimPingScript& operator=(const CSimPingScript&) = delete;

    const std::string& Path() const { return m_strScript; }
    // A ping tool that runs this script.
    CPingTool Tool(int waitMs = CPingTool::DefaultWaitMs) const;
    // The argument lines of the calls so far.
    std::vector<std::string> Calls() const;

private:
    std::string m_strFolder;
    std::string m_strScript;
    std::string m_strLog;
};
