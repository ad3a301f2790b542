#pragma once
// Why a call of the platform layer failed, kept by the object that made the call so that a later
// notice can name it: what was tried, and the system's error number or a library's own text.

#include <string>

class CPlatformError
{
public:
    // No failure yet.
    CPlatformError() = default;
    // From the system's error number, or from a library that gives only a text.
    static CPlatformError FromErrno(std::string what, int error);
    static CPlatformError FromText(std::string what, std::string text);

    // What the notices and the log look at.
    bool IsSet() const;
    int Errno() const;
    bool IsPermissionDenied() const;
    bool IsTimeout() const;
    // "what: reason", or empty when nothing failed.
    std::string Describe() const;

    // Hands the description to the log hook; answers itself, so a failure can be kept and logged
    // in one statement.
    const CPlatformError& Log() const;

private:
    std::string m_strWhat;
    std::string m_strText;
    int m_nErrno = 0;
    bool m_bSet = false;
};
