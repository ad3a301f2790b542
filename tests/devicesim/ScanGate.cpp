/*
 * Holds the model's scan at its start: Pass blocks while the gate is shut and marks itself as
 * holding, ShutAndHold waits for that mark, and Open clears the shut and wakes the held scan.
 */
#include "tests/devicesim/ScanGate.h"

#include <chrono>

std::function<void()> CScanGate::Watcher()
{
    return [this] { Pass(); };
}

void CScanGate::Pass()
{
    std::unique_lock lock(m_mutex);
    if (m_bShut) {
        m_bHolding = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_bShut; });
        m_bHolding = false;
    }
}

bool CScanGate::ShutAndHold(int limitMs)
{
    std::unique_lock lock(m_mutex);
    m_bShut = true;
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_bHolding; });
}

void CScanGate::Open()
{
    std::lock_guard lock(m_mutex);
    m_bShut = false;
    m_changed.notify_all();
}
