/*
 * Logs each failure, then keeps it under a mutex for any thread to read.
 */
#include "platform/HidBackend.h"

CPlatformError CHidBackend::LastError() const
{
    std::lock_guard lock(m_errorMutex);
    return m_lastError;
}

void CHidBackend::KeepError(const CPlatformError& error)
{
    error.Log();
    std::lock_guard lock(m_errorMutex);
    m_lastError = error;
}
