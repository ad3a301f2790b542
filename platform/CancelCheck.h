#pragma once
// Asked again and again by a long platform call (a ping, a connect): true ends the call early, as
// a failure. An empty check never ends one.

#include <chrono>
#include <functional>

using CancelCheck = std::function<bool()>;

// The interval at which a long call asks its check.
constexpr int CancelPollMs = 10;

// Milliseconds until a deadline, 0 once it has passed.
int MsLeft(std::chrono::steady_clock::time_point deadline);

// Waits until fd is ready for events: 0 once it is, ETIMEDOUT when the deadline passes, ECANCELED
// when the check ends the wait, else the error of the poll. The check is asked between short polls.
int PollCancellable(int fd, short events, std::chrono::steady_clock::time_point deadline,
                    const CancelCheck& cancelled);
