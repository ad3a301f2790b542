#pragma once
// What the I/O worker asks of the program while a firmware update runs: one firmware exchange per
// pass, over the link that is up. The worker calls these on its own thread, never holding
// DataLock; an exchange posts, never sends, to a window, and ends early once the worker is told to
// quit. The host outlives the worker: its owner stops the worker before it goes.

#include "platform/WinTypes.h"

class CFirmwareHost
{
public:
    virtual ~CFirmwareHost() = default;

    // One firmware exchange over USB or over the network; TRUE when a reply is to be read.
    virtual BOOL UsbFirmwareExchange() = 0;
    virtual BOOL NetFirmwareExchange() = 0;
};
