#include "app/PageHosts.h"

#include "app/GlobalsWindows.h"
#include "app/TRN470View.h"
#include "model/GlobalsUi.h"
#include "model/OutputLinks.h"
#include "protocol/SendData.h"

CPageHosts::CPageHosts(CTRN470View& view) : m_view(view)
{
}

void CPageHosts::RestorePresetNo()
{
    m_view.SendCurrentPresetNo();
}

void CPageHosts::SendChannelBlock(int nChannel)
{
    m_view.Transfers().SendOutputMute(nChannel);
    m_view.Transfers().SendOutputBlock(nChannel);
}

void CPageHosts::SendChannelBlockLocked(int nChannel)
{
    m_view.Transfers().SendOutputBlockLocked(nChannel, 0);
}

void CPageHosts::QueuePacket(std::unique_ptr<CSendData> packet)
{
    m_view.Link().m_KTVCommand.AddPacket(std::move(packet));
}

void CPageHosts::ResetEqFreqs()
{
    m_view.Transfers().ResetOutputEqFreqs();
}

void CPageHosts::CopyChannel(int nFrom, int nTo)
{
    m_view.CopyChannelSettings(nFrom, nTo);
}

void CPageHosts::SelectStrip(int nChannel, BOOL bSelected)
{
    COutRoute_Dlg& strip = m_view.m_OutRouteDlg[std::size_t(nChannel)];
    strip.SetSelected(bSelected);
    strip.SetHighlight(bSelected);
}

void CPageHosts::FocusGainField()
{
    m_view.m_GainDlg.m_editGain.SetFocus();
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
    m_view.StartBusyTimer();
}

void CPageHosts::MarkSystemPending()
{
    m_view.MarkAdvancedPending(TRUE);
}

void CPageHosts::SendSystemCommand(int nItem, int nPreset)
{
    m_view.SendSystemCommand(nItem, nPreset);
}

void CPageHosts::MarkAdvancedPending(BOOL bSet)
{
    m_view.MarkAdvancedPending(bSet);
}

void CPageHosts::FocusHighPassField()
{
    if (CWnd* field = m_view.m_OutputDlg.GetDlgItem(COutputDlg::IDC_HPF_FREQ))
        field->SetFocus();
}
