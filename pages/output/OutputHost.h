#pragma once
// What the output page asks of the view that holds it: the view's senders, the strips and the
// gain strip around the page. The view implements it and gives it to the page, so the page never
// names the view.

#include "platform/WinTypes.h"

#include <memory>

class CSendData;

class COutputHost
{
public:
    // A field refused a value the model holds: the device is sent the preset number again.
    virtual void RestorePresetNo() = 0;

    // Queueing: a channel's on state and whole block, the block while the data are locked, a
    // packet the page built, and the reset of the current group's band frequencies.
    virtual void SendChannelBlock(int nChannel) = 0;
    virtual void SendChannelBlockLocked(int nChannel) = 0;
    virtual void QueuePacket(std::unique_ptr<CSendData> packet) = 0;
    virtual void ResetEqFreqs() = 0;

    // One channel's settings copied onto another, in the model and to the device.
    virtual void CopyChannel(int nFrom, int nTo) = 0;

    // The form around the page: a strip selected, the gain field focused, a channel marked edited
    // for the strips' links.
    virtual void SelectStrip(int nChannel, BOOL bSelected) = 0;
    virtual void FocusGainField() = 0;
    virtual void MarkChannelEdited(int nChannel) = 0;

protected:
    ~COutputHost() = default;
};
