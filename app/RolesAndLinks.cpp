#include "app/RolesAndLinks.h"

#include "app/MainFormControls.h"
#include "app/ViewCommands.h"
#include "link/DeviceLink.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/ImagePackets.h"
#include "model/OutputLinks.h"
#include "model/SourceMatrix.h"
#include "model/SpeakerRoles.h"
#include "pages/input/All_Link_Dlg.h"
#include "pages/input/ReMap_Dlg.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "protocol/SendData.h"

#include <utility>

CRolesAndLinks::CRolesAndLinks(CWnd& window, CMainFormControls& form, CViewCommands& commands, CDeviceLink& link,
                               CKTV_Data& data)
    : m_window(window), m_form(form), m_commands(commands), m_link(link), m_data(data), m_SpeakerRoles(data)
{
}

void CRolesAndLinks::MarkGroup(int nChannel)
{
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        if (i != nChannel && LinkGroup[i] == LinkGroup[nChannel]) {
            m_form.m_OutRouteDlg[i].SetSelected(TRUE);
            m_form.m_OutRouteDlg[i].SetHighlight(TRUE);
            m_form.m_OutputDlg.RedrawRoleButtons(ChannelSpeakerRole(i), 1);
        }
}

void CRolesAndLinks::UnmarkGroup(int nChannel)
{
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        if (i != nChannel && LinkGroup[i] == LinkGroup[nChannel])
            m_form.m_OutputDlg.RedrawRoleButtons(ChannelSpeakerRole(i), 0);
}

namespace {

bool IsOutputChannel(int nChannel)
{
    return nChannel >= 0 && nChannel < OUT_CHANNEL_COUNT;
}

} // namespace

// A strip's role menu chose a role. A channel or role out of range comes from nowhere the program
// knows and is dropped rather than written past the role table.
LRESULT CRolesAndLinks::OnStripRole(WPARAM wParam, LPARAM lParam)
{
    const int ch = int(wParam);
    const int old = IsOutputChannel(ch) ? ChannelSpeakerRole(ch) : SPEAKER_ROLE_NONE;
    if (!m_SpeakerRoles.ChooseRole(ch, int(lParam), m_link.m_bConnected))
        return 0;
    m_form.m_OutputDlg.HideRoleButton(old);
    m_form.m_OutputDlg.ShowRoleButton(ChannelSpeakerRole(ch), ch == CurOutChannel, ch);
    m_form.m_OutRouteDlg[ch].UpdateRoleText();
    if (ch == CurOutChannel)
        m_form.m_OutputDlg.RefreshCrossover();
    m_form.m_OutputDlg.m_graph.Redraw(-1);
    return 0;
}

// The device's roles arrived: wParam 0 brought outputs 1 to 8, any other value outputs 9 to 12.
// Roles the device holds twice are kept on the first output and the repaired item goes back.
LRESULT CRolesAndLinks::OnSystemBlockRead(WPARAM wParam, LPARAM)
{
    const BOOL second = wParam != 0;
    if (m_SpeakerRoles.TakeDeviceRoles(second))
        WriteRolesBack(second ? SYS_SPEAKER_ROLES_2 : SYS_SPEAKER_ROLES_1);
    const int first = second ? SPEAKER_ROLES_OF_FIRST_ITEM : 0;
    const int last = second ? OUT_CHANNEL_COUNT : SPEAKER_ROLES_OF_FIRST_ITEM;
    for (int ch = first; ch < last; ++ch)
        m_form.m_OutRouteDlg[ch].UpdateRoleText();
    if (LRLinkLit) {
        LRLinkLit = 0;
        UpdateStripEnable();
    }
    {
        // The worker stores the device's items under the lock.
        std::lock_guard lock(DataLock);
        SourceMatrix.TakeDeviceChoice(ModeBytes[CSourceMatrix::ModeByte]);
        CurInputSource = pc_source_set[0];
    }
    m_commands.SelectInputSource(CurInputSource, FALSE);
    WriteRolesBack(SYS_NAME);
    return 0;
}

// Nothing is written to a device while it is read at a connection: what a transfer cut short left
// open there is undone first, once the read knows the unit.
void CRolesAndLinks::WriteRolesBack(int item)
{
    if (OnlineFlag)
        m_commands.SendSystemCommand(item, 0);
    else
        m_writesAfterRead.push_back(item);
}

void CRolesAndLinks::WriteAfterRead()
{
    for (int item : std::exchange(m_writesAfterRead, {}))
        m_commands.SendSystemCommand(item, 0);
}

// After a preset file was loaded: the roles it brought, repaired and sent back when it held one
// twice.
void CRolesAndLinks::ApplySpeakerRoles(BOOL bQuiet)
{
    if (m_SpeakerRoles.TakePresetRoles()) {
        m_commands.SendSystemCommand(SYS_SPEAKER_ROLES_1, 0);
        m_commands.SendSystemCommand(SYS_SPEAKER_ROLES_2, 0);
    }
    if (!bQuiet && LRLinkLit) {
        LRLinkLit = 0;
        UpdateStripEnable();
    }
}

void CRolesAndLinks::SendSpeakerRole(int nChannel, int bAll)
{
    m_SpeakerRoles.SendSpeakerRole(nChannel, bAll, m_link.m_bConnected);
}

void CRolesAndLinks::ApplyRoleMix(int nChannel, int nRole)
{
    m_SpeakerRoles.ApplyRoleMix(nChannel, nRole);
}

// Command 4702: the chooser empties the map or restores the default one; either way every output
// ends unlinked and output 1 takes the program's name, which drops a lock carried by the data.
void CRolesAndLinks::OnResetOutputMap()
{
    CReMap_Dlg dlg(&m_window);
    dlg.DoModal();
    if (dlg.m_nChoice == CReMap_Dlg::ChoiceEmpty)
        OutputLinks.EmptyOutputMap(m_data);
    else if (dlg.m_nChoice == CReMap_Dlg::ChoiceDefault)
        OutputLinks.RestoreOutputMap(m_data);
    else
        return;
    m_form.m_OutputDlg.RefreshRoleButtons();
    for (COutRoute_Dlg& strip : m_form.m_OutRouteDlg)
        strip.UpdateRoleText();
    m_form.m_OutputDlg.RefreshCrossover();
    if (LRLinkLit) {
        LRLinkLit = 0;
        UpdateStripEnable();
    }
    m_form.m_OutputDlg.m_graph.Redraw(-1);
    if (m_form.m_btnLRLink.GetCheck())
        m_form.m_btnLRLink.SetCheck(0);
    DeselectOtherStrips(TRUE);
}

// Command 4701: on, the left/right pairs are linked after the user chose which side is copied
// onto the other; off, every output is alone again.
void CRolesAndLinks::OnLRLink()
{
    if (LRLinkActive) {
        m_form.m_btnLRLink.SetCheck(0);
        LRLinkActive = 0;
        LRLinkLit = 0;
        UpdateStripEnable();
        RefreshLRLinkState();
        DeselectOtherStrips(FALSE);
        return;
    }
    if (!FindLRPairs()) {
        AfxMessageBox(UiChinese ? "没有左右通道可以联调!" : "No link L&R output !", MB_OK, UiChinese ? -2 : -3);
        return;
    }
    CAll_Link_Dlg dlg(&m_window);
    if (dlg.DoModal() != IDOK)
        return;
    if (!LRLinkLit) {
        LRLinkLit = 1;
        m_form.m_btnLRLink.SetCheck(1);
        UpdateStripEnable();
    }
    if (FindOrderedLRPairs()) {
        if (OutputLinks.LinkLRPairs(m_data, dlg.m_nDirection, m_link.m_bConnected))
            m_commands.RefreshOutputStrips();
        else
            m_form.m_OutputDlg.ReadPairOnState(dlg.m_nDirection);
    }
    LRLinkActive = 1;
    m_form.m_btnLRLink.SetCheck(1);
    if (IsOutputChannel(CurOutChannel))
        MarkGroup(CurOutChannel);
}

// While the link is lit the roles may not change; the selection moves off a channel without a
// role, for the link's pairs are found by role.
void CRolesAndLinks::UpdateStripEnable()
{
    if (!LRLinkLit) {
        EnableRoleButtons(TRUE);
        RefreshLRLinkState();
        return;
    }
    EnableRoleButtons(FALSE);
    if (IsOutputChannel(CurOutChannel) && ChannelSpeakerRole(CurOutChannel) != SPEAKER_ROLE_NONE)
        return;
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        if (ChannelSpeakerRole(ch) != SPEAKER_ROLE_NONE) {
            m_window.PostMessage(WM_STRIP_SELECT, WPARAM(ch));
            return;
        }
}

void CRolesAndLinks::RefreshLRLinkState()
{
    if (IsOutputChannel(CurOutChannel))
        UnmarkGroup(CurOutChannel);
    OutputLinks.UnlinkAll(m_data);
    EnableRoleButtons(TRUE);
    m_form.m_btnLRLink.SetCheck(0);
    m_form.m_OutputDlg.m_graph.Redraw(-1);
    DeselectOtherStrips(FALSE);
}

void CRolesAndLinks::EnableRoleButtons(BOOL bEnable)
{
    for (COutRoute_Dlg& strip : m_form.m_OutRouteDlg)
        if (CWnd* button = strip.GetDlgItem(StripRoleButtonId))
            button->EnableWindow(bEnable);
}

// Every strip but the current channel's shows unselected; with bSelectCurrent the current one
// shows selected.
void CRolesAndLinks::DeselectOtherStrips(BOOL bSelectCurrent)
{
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        if (ch == CurOutChannel) {
            if (bSelectCurrent) {
                m_form.m_OutRouteDlg[ch].SetSelected(TRUE);
                m_form.m_OutRouteDlg[ch].SetHighlight(TRUE);
            }
            continue;
        }
        m_form.m_OutRouteDlg[ch].SetSelected(FALSE);
        m_form.m_OutRouteDlg[ch].SetHighlight(FALSE);
    }
}
