#pragma once
// What the device-wide dialogs (the advanced values, the power-up source) ask of the view that
// opens them: a system item sent, and the advanced item marked for the write loop. The view
// implements it and gives it to the dialog, so the dialog never names the view.

#include "platform/WinTypes.h"

class CSystemHost
{
public:
    // Queues system item nItem of preset nPreset at once; nothing while not connected.
    virtual void SendSystemCommand(int nItem, int nPreset) = 0;
    // Marks the advanced item for the write loop (only while connected).
    virtual void MarkAdvancedPending(BOOL bSet) = 0;

protected:
    ~CSystemHost() = default;
};
