#pragma once
// Test and benchmark processes never reach a session bus, nor do the programs they start: on X,
// Qt asks for one as it starts, and libdbus, finding none named, would start one from a thread of
// the process through dbus-launch; a child forked there can hang in a sanitizer's allocator, and
// the window with it. What a test shows must not depend on the bus of the desktop it runs on.

#include <QtGlobal>

// The value of DBUS_SESSION_BUS_ADDRESS that names no bus.
inline constexpr char NoSessionBusAddress[] = "disabled:";

// For the process itself, before its application object exists.
inline void KeepOffSessionBus()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", NoSessionBusAddress);
}
