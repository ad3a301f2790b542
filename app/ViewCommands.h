#pragma once
// What the main view's parts ask of the view itself: the system items and preset numbers it
// queues for the device, the advanced values it marks pending, a channel copied onto another inside
// the output page's silence, the busy second, the input source chosen, and the strips, the gain
// strip and the output page shown again from the model. The view implements it privately and
// hands it to the parts that need it.

#include "platform/WinTypes.h"

class CViewCommands
{
public:
    virtual ~CViewCommands() = default;

    // Queued for the device while it is connected.
    virtual void SendSystemCommand(int nItem, int nPreset) = 0;
    virtual void SendPresetNameResetCurrent(int nPreset) = 0;
    virtual void SendCurrentPresetNo() = 0;
    virtual void MarkAdvancedPending(BOOL bSet) = 0;
    virtual void CopyChannelSettings(int nFrom, int nTo) = 0;
    // The second in which the device's item list is ignored.
    virtual void StartBusyTimer() = 0;
    // The input source on the selector and the gain strip, sent when bSend.
    virtual void SelectInputSource(int nSource, BOOL bSend) = 0;
    // The strips, the gain strip and the output page from the model.
    virtual void RefreshOutputStrips() = 0;
    virtual void RefreshGainStrip() = 0;
};
