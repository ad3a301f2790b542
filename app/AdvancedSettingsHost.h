#pragma once
// What the advanced settings dialog asks of the main view, and what the view tells the dialog
// while one is open (AdvSetingPtr): the values read from the device, the worker starting and
// stopping (Load Default only works with a running link), and the Wi-Fi module's answer to its
// factory reset. A collaborator of the main view; runs on the user-interface thread, except that
// the link may report its worker from another thread, which is carried over to this one.

#include "pages/input/AdvSetingHost.h"
#include "platform/ui/MsgParams.h"

#include <QObject>

class CDeviceLink;
class CProgramSettings;
class CViewCommands;

class CAdvancedSettingsHost : public CAdvSetingHost
{
public:
    CAdvancedSettingsHost(CViewCommands& commands, CDeviceLink& link, CProgramSettings& settings);
    ~CAdvancedSettingsHost();
    CAdvancedSettingsHost(const CAdvancedSettingsHost&) = delete;
    CAdvancedSettingsHost& operator=(const CAdvancedSettingsHost&) = delete;

    // What the dialog asks.
    void SendSystemCommand(int nItem, int nPreset) override;
    void MarkAdvancedPending(BOOL bSet) override;
    void MarkSourcePending(BOOL bSet) override;
    void OnAdvSetingApply() override;
    int GetLineSet() const override;
    void SaveLineSet(int nSet) override;

    // The Wi-Fi module's factory reset: queued with a reply notice, the progress shown over the
    // dialog while it runs.
    void QueueWifiReset();

    // What the view passes on: the live data read, and the reply notice (WM_PACKET_REPLY).
    void AfterLiveRead();
    LRESULT OnPacketReply(WPARAM wParam, LPARAM lParam);

private:
    void OnWorkerRunning(BOOL bRunning);

    // The view's queueing, the link the Wi-Fi reset and the worker's reports come through, and the
    // settings that keep the line setting.
    CViewCommands& m_commands;
    CDeviceLink& m_link;
    CProgramSettings& m_settings;
    // The worker's reports reach the user-interface thread through this object's queue.
    QObject m_uiThread;
};
