#pragma once
// Waiting for a fact another thread brings about, instead of sleeping and hoping it came true.

#include <chrono>
#include <functional>
#include <future>
#include <thread>

// The limit of a wait for a fact that must come. A passing test never waits it out, so it is
// generous: a crowded machine running a sanitizer may take seconds over what is quick alone.
constexpr int FactLimitMs = 60000;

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

// Runs a call on a thread of its own; false when it had not returned after limitMs. For a call
// that should end early: give the wait it would otherwise sit out a length well beyond limitMs, so
// that returning at all shows the early end, however slow the machine. A call that does sit it out
// is still waited for, and fails the test then instead of holding it for good.
inline bool Returns(const std::function<void()>& call, int limitMs)
{
    std::future<void> done = std::async(std::launch::async, call);
    return done.wait_for(std::chrono::milliseconds(limitMs)) == std::future_status::ready;
}
