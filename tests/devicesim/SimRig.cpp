#include "tests/devicesim/SimRig.h"

#include "link/DeviceLink.h"
#include "link/Net_Socket.h"
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "protocol/FrameFormat.h"
#include "tests/doubles/HidFakeDevice.h"

#include <algorithm>
#include <mutex>

namespace {

// The watchdog's pauses for a whole view: between its steps, and after a firmware update.
constexpr int QuickWatchPauseMs = 50;

} // namespace

CSimRig::CSimRig() : m_hid(std::make_shared<CHidFakeDevice>(HidPath)), m_hidLink(m_device, *m_hid)
{
    ResetProgramState();
    InitDefaultData();
    DeviceIp = "127.0.0.1";
}

CSimRig::~CSimRig()
{
    ResetProgramState();
}

void CSimRig::PlugUsb()
{
    m_backend.Plug(m_hid);
}

void CSimRig::ReplugUsb()
{
    m_pReplugged = std::make_shared<CHidFakeDevice>(HidPath);
    m_pReplugLink = std::make_unique<CSimHidLink>(m_device, *m_pReplugged);
    m_backend.Plug(m_pReplugged);
}

bool CSimRig::Serve()
{
    if (!m_server.Start())
        return false;
    DevicePort = m_server.Port();
    return true;
}

void CSimRig::LendPing(CNet_Socket& net, bool answers) const
{
    net.SetPingTool(answers ? m_ping.Tool() : m_silentPing.Tool());
}

void CSimRig::TakePosts(CDeviceLink& link)
{
    link.m_KTVCommand.SetOwner(&m_target);
    TransportViewPtr = &m_target;
}

void CSimRig::Attach(CDeviceLink& link, bool pingAnswers)
{
    LendPing(link.m_netSocket, pingAnswers);
    link.m_netSocket.SetWatchPauses(QuickWatchPauseMs, QuickWatchPauseMs);
    link.SetIoLimits(QuickLimits());
}

DeviceIoLimits CSimRig::QuickLimits()
{
    DeviceIoLimits limits;
    limits.m_nUsbReadWaitMs = 400;
    limits.m_nUsbReplyLimitMs = 400;
    limits.m_nNetRecvTimeoutMs = 300;
    limits.m_nNetReplyLimitMs = 600;
    limits.m_nNetReconnectPauseMs = 50;
    return limits;
}

void CSimRig::HoldProgramsSet(CKTV_Data& model)
{
    std::lock_guard lock(DataLock);
    model.WriteToImage();
    m_device.SetImage(0, SimBytes(ParamImage, ParamImage + CSimDevice::ImageBytes));
    m_device.SetItem(SYS_SPEAKER_ROLES_1, SimBytes(system_spk_type, system_spk_type + 8));
    m_device.SetItem(SYS_SPEAKER_ROLES_2, SimBytes(system_spk_type + 8, system_spk_type + 16));
}

std::vector<CSimFrame> CSimRig::DialogueFrames() const
{
    std::vector<CSimFrame> frames = m_device.Frames();
    std::erase_if(frames, [](const CSimFrame& f) {
        return f.m_byType == CSimDevice::TypeSystem && f.m_byItem == CSimDevice::ItemList;
    });
    return frames;
}

std::size_t CSimRig::CountFrames(const std::function<bool(const CSimFrame&)>& which) const
{
    const std::vector<CSimFrame> frames = m_device.Frames();
    return std::count_if(frames.begin(), frames.end(), which);
}

std::size_t CSimRig::BlockReads() const
{
    return CountFrames([](const CSimFrame& f) {
        return f.m_byCmd == SIM_READ && (f.m_byType == CSimDevice::TypeMusic || f.m_byType == CSimDevice::TypeOutput);
    });
}

std::size_t CSimRig::Writes() const
{
    return CountFrames([](const CSimFrame& f) { return f.m_byCmd == SIM_WRITE; });
}
