#pragma once
// Waiting for a fact another thread brings about, instead of sleeping and hoping it came true.

#include <chrono>
#include <functional>
#include <thread>

// Polls the fact every millisecond; false when limitMs ran out first. Give a generous limit: a
// passing test never waits for it, and a slow machine (or a sanitizer) should not fail the test.
inline bool WaitFor(const std::function<bool()>& fact, int limitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!fact()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
