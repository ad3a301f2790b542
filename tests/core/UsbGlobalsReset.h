#pragma once
// Puts the process-wide USB link globals back to their start-up state, as a fresh copy of the
// program would have them; link tests call it around each case.

#include "link/TransportView.h"
#include "model/GlobalsLink.h"
#include "platform/HidHandle.h"

#include <cstring>

inline void ResetUsbLinkGlobals()
{
    CurrentHidPath.clear();
    HidDevicePaths.clear();
    HidReadHandle = InvalidHidHandle;
    HidWriteHandle = InvalidHidHandle;
    UsbOpen = 0;
    InterfaceType = 0;
    std::memset(HidInReport, 0, sizeof HidInReport);
    std::memset(HidOutReport, 0, sizeof HidOutReport);
}
