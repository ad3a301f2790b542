#pragma once
// The hosts the main view gives its output page, its gain strip and its device-wide dialogs, a
// collaborator of the view:
// what the page and the strip ask of the program beyond the model (the preset number sent again,
// a channel's block sent or a packet queued, the band frequencies reset, a channel copied onto
// another, a strip selected, a field focused, a channel marked edited for the strips' links, the
// item list held back for the busy second and the device-wide values marked pending, a system item
// sent for the advanced and power-up source dialogs). Each answer
// goes to the view's link, transfers or controls. Runs on the user-interface thread.

#include "pages/input/SystemHost.h"
#include "pages/output/GainHost.h"
#include "pages/output/OutputHost.h"

class CDeviceLink;
class CTransferManager;
class CViewCommands;
struct CMainFormControls;

class CPageHosts : public COutputHost, public CGainHost, public CSystemHost
{
public:
    CPageHosts(CMainFormControls& form, CViewCommands& commands, CDeviceLink& link, CTransferManager& transfers);
    CPageHosts(const CPageHosts&) = delete;
    CPageHosts& operator=(const CPageHosts&) = delete;

    // What the output page and the gain strip ask (RestorePresetNo serves both).
    void RestorePresetNo() override;
    void SendChannelBlock(int nChannel) override;
    void SendChannelBlockLocked(int nChannel) override;
    void QueuePacket(std::unique_ptr<CSendData> packet) override;
    void ResetEqFreqs() override;
    void CopyChannel(int nFrom, int nTo) override;
    void SelectStrip(int nChannel, BOOL bSelected) override;
    void FocusGainField() override;
    void MarkChannelEdited(int nChannel) override;

    // What the gain strip alone asks.
    void HoldItemListRefresh() override;
    void MarkSystemPending() override;
    void FocusHighPassField() override;

    // What the advanced and power-up source dialogs ask.
    void SendSystemCommand(int nItem, int nPreset) override;
    void MarkAdvancedPending(BOOL bSet) override;

private:
    // The strips and the gain field it focuses, the view's own queueing, and the link and the
    // transfers a page's packets and blocks go through.
    CMainFormControls& m_form;
    CViewCommands& m_commands;
    CDeviceLink& m_link;
    CTransferManager& m_transfers;
};
