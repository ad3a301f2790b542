#pragma once
// What the connection management asks of the form: the connection-state button (text and
// blinking), the connect menu popped up at a point (the chosen command id, or 0), the lock state of
// the live blocks just read, what the read asked to write back (held until the read is done and
// anything left open on the unit undone), the strips and pages reloaded from the model once the
// device's data were read, the preset's name and progress cleared as a link closes, and whether the system has
// asked the program to end, so that nothing it tells waits for an answer. The main view implements
// it privately and hands it to its connection manager.

#include "platform/WinTypes.h"

class CConnectionHost
{
public:
    virtual ~CConnectionHost() = default;

    virtual void ShowLinkState(const char* text, BOOL blink) = 0;
    virtual UINT TrackConnectionMenu(int x, int y) = 0;
    virtual void CheckLockState() = 0;
    virtual void WriteAfterRead() = 0;
    virtual void RefreshAfterLiveRead() = 0;
    virtual void ClearPresetDisplay() = 0;
    virtual BOOL IsEndRequested() const = 0;
};
