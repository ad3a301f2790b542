#pragma once
// An open HID device as the backend hands it out; InvalidHidHandle while none is open.

#include <cstdint>

using HidHandle = std::intptr_t;
inline constexpr HidHandle InvalidHidHandle = -1;
