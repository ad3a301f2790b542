#include "tests/devicesim/SimHidLink.h"

#include "tests/devicesim/SimDevice.h"
#include "tests/doubles/HidFakeDevice.h"

#include <algorithm>

CSimHidLink::CSimHidLink(CSimDevice& device, CHidFakeDevice& hid) : m_device(device), m_hid(hid)
{
    m_hid.SetReportHandler([this](const BYTE* data) { OnReport(data); });
}

CSimHidLink::~CSimHidLink()
{
    m_hid.SetReportHandler(nullptr);
}

void CSimHidLink::OnReport(const unsigned char* data)
{
    SimBytes reply;
    for (const SimBytes& piece : m_device.Receive(data, HidReportDataBytes))
        reply.insert(reply.end(), piece.begin(), piece.end());
    for (std::size_t at = 0; at < reply.size(); at += HidReportDataBytes)
        m_hid.PushInput(reply.data() + at, int(std::min<std::size_t>(HidReportDataBytes, reply.size() - at)));
}
