/*
 * Implements the test view's own firmware host. Each exchange counts its call, can ask the worker
 * to suspend and run the test's hook, then pauses and reports failure.
 */
#include "tests/devicesim/SimIoView.h"

CSimIoView::CSimIoView(CHidBackend& hid, CSettingsStore& settings) : CDeviceIoView(hid, settings)
{
    SetFirmwareHost(this);
}

CSimIoView::~CSimIoView()
{
    // The worker is stopped here, while the counters and hook it may call still exist.
    StopIoThread(FALSE);
}

BOOL CSimIoView::UsbFirmwareExchange()
{
    return FirmwareExchange(m_nUsbFirmware);
}

BOOL CSimIoView::NetFirmwareExchange()
{
    return FirmwareExchange(m_nNetFirmware);
}

BOOL CSimIoView::FirmwareExchange(std::atomic<int>& calls)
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
