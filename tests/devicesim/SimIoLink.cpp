/*
 * Implements the test link's own firmware host. Each exchange counts its call, can ask the worker
 * to suspend and run the test's hook, then pauses and reports failure.
 */
#include "tests/devicesim/SimIoLink.h"

CSimIoLink::CSimIoLink(CHidBackend& hid, CSettingsStore& settings) : CDeviceLink(hid, settings)
{
    SetFirmwareHost(this);
}

CSimIoLink::~CSimIoLink()
{
    // The worker is stopped here, while the counters and hook it may call still exist.
    StopIoThread(FALSE);
}

BOOL CSimIoLink::UsbFirmwareExchange()
{
    return FirmwareExchange(m_nUsbFirmware);
}

BOOL CSimIoLink::NetFirmwareExchange()
{
    return FirmwareExchange(m_nNetFirmware);
}

BOOL CSimIoLink::FirmwareExchange(std::atomic<int>& calls)
{
    ++calls;
    if (m_bSuspendOnFirmware)
    {
        SignalIoSuspend();
        if (m_afterSuspendAsked)
            m_afterSuspendAsked();
    }
    IoPause(m_ioLimits.m_nExchangePauseMs);
    return FALSE;
}
