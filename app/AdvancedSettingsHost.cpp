#include "app/AdvancedSettingsHost.h"

#include "app/DisplayDlg.h"
#include "app/GlobalsWindows.h"
#include "app/ProgramSettings.h"
#include "app/ViewCommands.h"
#include "link/DeviceLink.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/ImagePackets.h"
#include "model/PendingFlags.h"
#include "pages/input/Adv_Seting.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <mutex>

CAdvancedSettingsHost::CAdvancedSettingsHost(CViewCommands& commands, CDeviceLink& link, CProgramSettings& settings)
    : m_commands(commands), m_link(link), m_settings(settings)
{
    m_link.SetWorkerObserver([this](BOOL bRunning) {
        QMetaObject::invokeMethod(&m_uiThread, [this, bRunning] { OnWorkerRunning(bRunning); }, Qt::AutoConnection);
    });
}

CAdvancedSettingsHost::~CAdvancedSettingsHost()
{
    m_link.SetWorkerObserver(nullptr);
}

void CAdvancedSettingsHost::SendSystemCommand(int nItem, int nPreset)
{
    m_commands.SendSystemCommand(nItem, nPreset);
}

void CAdvancedSettingsHost::MarkAdvancedPending(BOOL bSet)
{
    m_commands.MarkAdvancedPending(bSet);
}

void CAdvancedSettingsHost::MarkSourcePending(BOOL bSet)
{
    SourcePending = bSet && m_link.m_bConnected ? 1 : 0;
}

// The chosen source is queued by the dialog itself; nothing more is due.
void CAdvancedSettingsHost::OnAdvSetingApply()
{
}

int CAdvancedSettingsHost::GetLineSet() const
{
    return LineSetting;
}

void CAdvancedSettingsHost::SaveLineSet(int nSet)
{
    LineSetting = nSet;
    m_settings.SaveLineSet();
}

// Called by the view while connected, under DataLock.
void CAdvancedSettingsHost::QueueWifiReset()
{
    std::unique_ptr<CSendData> packet = MakeSystemPacket(SYS_WIFI_RESET, 0);
    packet->SetNotify(1);
    m_link.m_KTVCommand.AddPacket(std::move(packet));
    TransferActive = 1;
    if (ProgressDlgPtr) {
        ProgressDlgPtr->SetFactoryReset(TRUE);
        ProgressDlgPtr->ShowTransferProgress(1);
    }
}

void CAdvancedSettingsHost::AfterLiveRead()
{
    if (AdvSetingPtr)
        AdvSetingPtr->RefreshFromDevice();
}

// The module answered its reset: it is back at its factory address and port. The progress window
// goes at its next tick. The message's number is also a held skin button's tick, which carries
// the button's id instead of the answered item: only the reset's answer counts.
LRESULT CAdvancedSettingsHost::OnPacketReply(WPARAM wParam, LPARAM)
{
    if (wParam != SYS_WIFI_RESET)
        return 0;
    ResetDeviceAddress();
    TransferActive = 0;
    if (AdvSetingPtr)
        AdvSetingPtr->ShowNetAddress();
    return 0;
}

void CAdvancedSettingsHost::OnWorkerRunning(BOOL bRunning)
{
    if (AdvSetingPtr)
        AdvSetingPtr->EnableApply(bRunning);
}
