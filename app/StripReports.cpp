/*
 * Handles the output strips' messages, where wParam carries the channel and lParam the value. On
 * and polarity go straight to the output page without a range check. Gain and delay are checked
 * against the channel count and then stored in the model. A gain change also moves the rest of the
 * channel's link group. Selecting a channel moves the highlight and the group marks from the old
 * group to the new one.
 */
#include "app/StripReports.h"

#include "app/MainFormControls.h"
#include "app/RolesAndLinks.h"
#include "model/DataDefine.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "protocol/ImageLayout.h"

#include <algorithm>
#include <cstdint>

CStripReports::CStripReports(CMainFormControls& form, CRolesAndLinks& roles, CKTV_Data& data)
    : m_form(form), m_roles(roles), m_data(data)
{
}

LRESULT CStripReports::OnStripOn(WPARAM wParam, LPARAM lParam)
{
    m_form.m_OutputDlg.SetChannelOn(int(wParam), int(lParam));
    return 0;
}

LRESULT CStripReports::OnStripPolarity(WPARAM wParam, LPARAM lParam)
{
    m_form.m_OutputDlg.SetChannelPolarity(int(wParam), int(lParam));
    return 0;
}

void CStripReports::ShowGainOnStrip(int nChannel, int nGain)
{
    COutRoute_Dlg& strip = m_form.m_OutRouteDlg[nChannel];
    if (!strip.m_bOn)
        strip.SetMute(1);
    CKTV_OutData* channel = m_data.GetOutData(nChannel);
    channel->SetGain(std::int16_t(nGain));
    // The model channel is switched on whatever the strip's state was.
    channel->SetChannelOn(1);
    strip.SetGain(nGain);
}

// Linked channels follow by the same difference, each clamped on its own; all end up sounding.
LRESULT CStripReports::OnStripGain(WPARAM wParam, LPARAM lParam)
{
    const int ch = int(wParam);
    if (ch < 0 || ch >= OUT_CHANNEL_COUNT)
        return 0;
    // For example, lParam 700 becomes 600 and -5 becomes 0.
    const int gain = std::clamp(int(lParam), 0, GainCodeMax);
    int difference = 0;
    // The difference is taken from the strip's m_nLastGain, not from the model. When the model
    // already holds the gain, the difference stays 0 and the mates are shown again with their own
    // gains. For example, a last gain of 300 moved to 320 gives +20, and a mate at 590 then ends
    // at 600.
    if (m_data.GetOutData(ch)->GetGain() != gain) {
        difference = gain - m_form.m_OutRouteDlg[ch].m_nLastGain;
        ShowGainOnStrip(ch, gain);
    }
    // The link group includes ch itself, which is why i != ch skips it.
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        if (i != ch && LinkGroup[i] == LinkGroup[ch])
            ShowGainOnStrip(i, std::clamp(m_data.GetOutData(i)->GetGain() + difference, 0, GainCodeMax));
    return 0;
}

LRESULT CStripReports::OnStripDelay(WPARAM wParam, LPARAM lParam)
{
    const int ch = int(wParam);
    if (ch < 0 || ch >= OUT_CHANNEL_COUNT)
        return 0;
    CKTV_OutData* channel = m_data.GetOutData(ch);
    const std::int16_t delay = std::int16_t(lParam);
    if (channel->GetDelay() != delay)
        channel->SetDelay(delay);
    return 0;
}

LRESULT CStripReports::OnSelectChannel(WPARAM wParam, LPARAM)
{
    const int ch = int(wParam);
    // Choosing the channel that is already selected changes nothing.
    if (ch == CurOutChannel || ch < 0 || ch >= OUT_CHANNEL_COUNT)
        return 0;
    for (COutRoute_Dlg& strip : m_form.m_OutRouteDlg) {
        strip.SetSelected(FALSE);
        strip.SetHighlight(FALSE);
    }
    // CurOutChannel can be out of range when no channel is selected, so the old group is unmarked
    // only when it is valid.
    if (CurOutChannel >= 0 && CurOutChannel < OUT_CHANNEL_COUNT)
        m_roles.UnmarkGroup(CurOutChannel);
    CurOutChannel = ch;
    // Every channel sharing ch's link group is selected and highlighted, ch included.
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        if (LinkGroup[i] == LinkGroup[ch]) {
            m_form.m_OutRouteDlg[i].SetSelected(TRUE);
            m_form.m_OutRouteDlg[i].SetHighlight(TRUE);
        }
    m_roles.MarkGroup(ch);
    // The reload lights the channel's own button on the car plan.
    m_form.m_OutputDlg.RefreshChannel();
    m_form.m_OutputDlg.Invalidate();
    return 0;
}
