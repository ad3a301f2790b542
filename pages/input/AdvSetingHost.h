#pragma once
// What the advanced settings dialog asks of the main view: queueing a system item, marking the
// device-wide items for the write loop, and keeping the auxiliary-display setting.

#include "platform/WinTypes.h"

class CAdvSetingHost
{
public:
    // Queues a system item of a preset (nothing while no device is connected).
    virtual void SendSystemCommand(int nItem, int nPreset) = 0;
    // Marks system_data or pc_source_set for the write loop (only while connected).
    virtual void MarkAdvancedPending(BOOL bSet) = 0;
    virtual void MarkSourcePending(BOOL bSet) = 0;
    // The input source was chosen.
    virtual void OnAdvSetingApply() = 0;
    // The auxiliary-display setting; storing it redraws what shows it.
    virtual int GetLineSet() const = 0;
    virtual void SaveLineSet(int nSet) = 0;

protected:
    ~CAdvSetingHost() = default;
};
