#pragma once
// Anything that receives the program's numbered messages: a window, or a stand-in in a test.
// Core code (the I/O worker, the engine, the watchdog) holds its targets through this interface
// and never sees a widget.

#include "platform/WinTypes.h"

class CMsgTarget
{
public:
    virtual ~CMsgTarget() = default;

    // Queue a message for the target's own thread; safe from any thread.
    virtual BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
    // Handle a message now, on the caller's thread (the UI thread for windows).
    virtual LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
};
