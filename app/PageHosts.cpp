/*
 * Forwards what the output page, the gain strip and the system dialogs ask to the view's commands,
 * the transfers, the link's command queue or the form's controls. It keeps only these references
 * and holds no state of its own, so each call acts at once on the collaborator named.
 */
#include "app/PageHosts.h"

#include "app/GlobalsWindows.h"
#include "app/MainFormControls.h"
#include "app/TransferManager.h"
#include "app/ViewCommands.h"
#include "link/DeviceLink.h"
#include "model/GlobalsUi.h"
#include "model/OutputLinks.h"
#include "platform/ui/Wnd.h"
#include "protocol/SendData.h"

CPageHosts::CPageHosts(CMainFormControls& form, CViewCommands& commands, CDeviceLink& link, CTransferManager& transfers)
    : m_form(form), m_commands(commands), m_link(link), m_transfers(transfers)
{
}

void CPageHosts::RestorePresetNo()
{
    m_commands.SendCurrentPresetNo();
}

void CPageHosts::SendChannelBlock(int nChannel)
{
    m_transfers.SendOutputBlock(nChannel, TRUE);
}

void CPageHosts::SendChannelBlockLocked(int nChannel)
{
    m_transfers.SendOutputBlockLocked(nChannel, 0);
}

void CPageHosts::QueuePacket(std::unique_ptr<CSendData> packet)
{
    // The packet's ownership passes to the link's command queue.
    m_link.m_KTVCommand.AddPacket(std::move(packet));
}

void CPageHosts::ResetEqFreqs()
{
    m_transfers.ResetOutputEqFreqs();
}

void CPageHosts::CopyChannel(int nFrom, int nTo)
{
    m_commands.CopyChannelSettings(nFrom, nTo);
}

void CPageHosts::SelectStrip(int nChannel, BOOL bSelected)
{
    // nChannel must lie in 0 to 11, the size of the strips' array.
    COutRoute_Dlg& strip = m_form.m_OutRouteDlg[std::size_t(nChannel)];
    // Selection and highlight are always set together, so a strip never shows one without the
    // other.
    strip.SetSelected(bSelected);
    strip.SetHighlight(bSelected);
}

void CPageHosts::FocusGainField()
{
    m_form.m_GainDlg.m_editGain.SetFocus();
}

void CPageHosts::MarkChannelEdited(int nChannel)
{
    OutputLinks.SetEdited(nChannel, TRUE);
}

// For a second the device's item list is ignored, so its report of the old level or switch does
// not undo the user's change before it has gone out.
void CPageHosts::HoldItemListRefresh()
{
    GainEditBusy = 1;
    m_commands.StartBusyTimer();
}

void CPageHosts::MarkSystemPending()
{
    // This is the same as MarkAdvancedPending(TRUE).
    m_commands.MarkAdvancedPending(TRUE);
}

void CPageHosts::SendSystemCommand(int nItem, int nPreset)
{
    m_commands.SendSystemCommand(nItem, nPreset);
}

void CPageHosts::MarkAdvancedPending(BOOL bSet)
{
    m_commands.MarkAdvancedPending(bSet);
}

void CPageHosts::FocusHighPassField()
{
    // When the page has no such field, the lookup gives null and nothing is focused.
    if (CWnd* field = m_form.m_OutputDlg.GetDlgItem(COutputDlg::IDC_HPF_FREQ))
        field->SetFocus();
}
