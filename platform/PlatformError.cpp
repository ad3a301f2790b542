#include "platform/PlatformError.h"

#include "platform/LogHook.h"

#include <cerrno>
#include <cstring>
#include <utility>

CPlatformError CPlatformError::FromErrno(std::string what, int error)
{
    CPlatformError kept;
    kept.m_strWhat = std::move(what);
    kept.m_nErrno = error;
    kept.m_bSet = true;
    return kept;
}

CPlatformError CPlatformError::FromText(std::string what, std::string text)
{
    CPlatformError kept;
    kept.m_strWhat = std::move(what);
    kept.m_strText = std::move(text);
    kept.m_bSet = true;
    return kept;
}

bool CPlatformError::IsSet() const
{
    return m_bSet;
}

int CPlatformError::Errno() const
{
    return m_nErrno;
}

// A node the user may not open shows as EACCES, or EPERM under some security modules.
bool CPlatformError::IsPermissionDenied() const
{
    return m_nErrno == EACCES || m_nErrno == EPERM;
}

bool CPlatformError::IsTimeout() const
{
    return m_nErrno == ETIMEDOUT || m_nErrno == EAGAIN;
}

// The system's text is looked up only when asked for, so keeping a time-out on every receive
// slice costs nothing.
std::string CPlatformError::Describe() const
{
    if (!m_bSet)
        return {};
    std::string reason = m_strText;
    if (m_nErrno != 0)
    {
        char buffer[128];
        const char* text = strerror_r(m_nErrno, buffer, sizeof buffer);
        reason = reason.empty() ? text : reason + " (" + text + ")";
    }
    return m_strWhat + ": " + (reason.empty() ? "unknown reason" : reason);
}

const CPlatformError& CPlatformError::Log() const
{
    LogLine(Describe());
    return *this;
}
