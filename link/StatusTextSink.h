#pragma once
// A status line the device link writes to from the I/O worker (the firmware update's step text).
// A window that implements this hands the text over to its own thread; the call never waits for
// the user-interface thread.

#include <string>

class CStatusTextSink
{
public:
    virtual ~CStatusTextSink() = default;

    // The new text, UTF-8.
    virtual void SetText(const std::string& text) = 0;
};
