#pragma once
// Asked again and again by a long platform call (a ping, a connect): true ends the call early, as
// a failure. An empty check never ends one.

#include <functional>

using CancelCheck = std::function<bool()>;

// The interval at which a long call asks its check.
constexpr int CancelPollMs = 10;
