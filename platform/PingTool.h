#pragma once
// Asks the system's ping tool whether an IPv4 address answers: "ping -n -c 1 -W 1 <address>",
// started from an argument vector (never through a shell), its output read from a pipe. The
// address answered when the output holds "ttl=" in any case. A tool that has not ended within its
// wait, or whose caller gave up, is killed at once and counts as no answer. Each probe has its own
// output buffer, so probes may run on several threads at once; so each hands back its own reason
// for a failure to run the tool.

#include "platform/CancelCheck.h"
#include "platform/PlatformError.h"
#include "platform/WinTypes.h"

#include <string>

class CPingTool
{
public:
    static constexpr int DefaultWaitMs = 3000;
    static constexpr int OutputLimit = 1023;

    // The tool to run (found on PATH unless it holds a '/') and how long it may take.
    explicit CPingTool(std::string program = "ping", int waitMs = DefaultWaitMs);

    // Only dotted IPv4 addresses are handed to the tool; anything else is no answer. A check
    // that answers true ends the probe early; why the tool did not run to its end goes to why.
    BOOL Ping(const std::string& address, const CancelCheck& cancelled = {}, CPlatformError* why = nullptr) const;

    // The tool's verdict read from its output.
    static BOOL IsAnswer(const std::string& output);

private:
    // Runs the tool and collects at most OutputLimit bytes of its output; FALSE with the reason
    // when it could not be started, did not end in time or was given up.
    BOOL Run(const std::string& address, const CancelCheck& cancelled, std::string& output,
             CPlatformError& why) const;

    std::string m_strProgram;
    int m_nWaitMs;
};
