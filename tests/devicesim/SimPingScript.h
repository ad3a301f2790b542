#pragma once
// A stand-in for the system's ping tool, for tests: a small script in a private temporary folder
// that logs the arguments of every call and prints a fixed text, optionally after a pause. It
// sends nothing anywhere. Its calls may be held before they answer, each until the test lets them
// go, as a device slow to answer while the program reopens the link to it.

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
    // The calls after the next n (from the calls so far) wait before they answer until Release,
    // which lets every one waiting go and holds none from then on; the program must give the
    // tool a wait that outlasts the hold, or it takes the call for no answer.
    void HoldCallsAfter(int calls);
    void Release();

private:
    std::string m_strFolder;
    std::string m_strScript;
    std::string m_strLog;
    // The threshold of calls past which a call waits, kept while a hold is on, and the file whose
    // lock the test holds meanwhile.
    std::string m_strHeld;
    std::string m_strGate;
    int m_nGateFd = -1;
};
