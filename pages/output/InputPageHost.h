#pragma once
// What the input equaliser page asks of the view that would hold it: system items and a music
// input's whole block queued, and a music input's bands reset to their standard frequencies. The
// page never names the view.

class CInputPageHost
{
public:
    // A system item (SYS_SOURCE, SYS_ADVANCED) queued while a device is connected.
    virtual void SendSystemItem(int nItem) = 0;
    // A music input's whole block queued while a device is connected.
    virtual void SendMusicInputBlock(int nInput) = 0;
    // The input's 31 bands at their standard frequencies, and the block queued.
    virtual void ResetMusicInputEqFreqs(int nInput) = 0;

protected:
    ~CInputPageHost() = default;
};
