#pragma once
// The system's simple beep. The window layer beeps through here, so that a test can install a
// handler that counts the beeps in place of sounding them. User-interface thread only.

#include <functional>

// Called once for each beep asked for.
using BeepHandler = std::function<void()>;

// Installs the handler (an empty one means the system's beep) and returns the one it replaces.
BeepHandler SetBeepHandler(BeepHandler handler);

// Sounds the standard simple beep through the handler installed.
void SimpleBeep();
