#pragma once
// A progress bar as the device link sees it: the transfer-progress dialog's bar and the firmware
// update's bar. The link moves them from the I/O worker, so a window that implements this hands
// each change over to its own thread and answers the getters from values it keeps itself; no call
// may wait for the user-interface thread.

class CProgressSink
{
public:
    virtual ~CProgressSink() = default;

    // The bar's position and the upper end of its range.
    virtual int GetPos() const = 0;
    virtual void SetPos(int pos) = 0;
    virtual int GetRangeUpper() const = 0;
    // A whole-set transfer sets the range when it has queued its packets.
    virtual void SetRange(int lower, int upper) = 0;
};
