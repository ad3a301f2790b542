#pragma once
// What the firmware transfer loops need of the link and of the I/O worker they run on: the open
// USB device's reports and its reopening after the device restarted into its loader, the TCP link,
// the command engine with the send queue, and the worker's suspend, pause and quit. The owner of
// the link implements it; tests put the simulated device behind it.

#include "platform/HidBackend.h"
#include "platform/WinTypes.h"

class CKTVCommand;
class CNet_Socket;

class CFirmwareLink
{
public:
    virtual ~CFirmwareLink() = default;

    // The open USB device: one report each way under a limit, and the device forgotten in the
    // "USB" key and opened again.
    virtual HidWait WriteReport(const BYTE* report, int waitMs) = 0;
    virtual HidWait ReadReport(BYTE* report, int waitMs) = 0;
    virtual BOOL ForgetUsbDevice() = 0;
    virtual BOOL ReopenUsbDevice() = 0;

    // The TCP link and the command engine.
    virtual CNet_Socket& Net() = 0;
    virtual CKTVCommand& Engine() = 0;

    // The worker: suspended on its next pass; a pause that answers FALSE when it was cut short by
    // quit; whether quit was signalled.
    virtual void SuspendWorker() = 0;
    virtual BOOL Pause(int ms) = 0;
    virtual BOOL IsQuitting() = 0;
};
