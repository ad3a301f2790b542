#pragma once
// A gate for the worker's pending-change scan, so that a test can run a step of the user-interface
// thread while the scan is held at a known point instead of hoping the threads meet there. Given to
// the model as its scan watcher (CKTV_Data::SetScanWatcher) before the worker starts: while the gate
// is open every scan passes; once it is shut, the next scan waits at its start, before it takes
// DataLock, until the gate opens again.

#include <condition_variable>
#include <functional>
#include <mutex>

class CScanGate
{
public:
    // The model's watcher: passes this gate.
    std::function<void()> Watcher();

    // Shuts the gate and waits until a scan is held there; false when none came within limitMs
    // (the worker is not scanning). A passing test never waits the limit out.
    bool ShutAndHold(int limitMs);
    // Lets the held scan, and every later one, go on.
    void Open();

private:
    void Pass();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bShut = false;
    bool m_bHolding = false;
};
