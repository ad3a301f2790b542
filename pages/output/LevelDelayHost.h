#pragma once
// What the level/delay panel asks of the view that would hold it: the device-wide values marked
// for sending, and a system item queued at once. The panel never names the view.

class CLevelDelayHost
{
public:
    // The advanced item (master level and switch) marked pending while a device is connected.
    virtual void MarkAdvancedPending(int bSet) = 0;
    // A system item (SYS_SOURCE, SYS_ADVANCED) queued while a device is connected.
    virtual void SendSystemItem(int nItem) = 0;

protected:
    ~CLevelDelayHost() = default;
};
