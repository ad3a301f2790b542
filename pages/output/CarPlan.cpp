#include "pages/output/CarPlan.h"

#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/SpeakerRoles.h"
#include "pages/output/CFStatic.h"
#include "pages/output/DelayDlg.h"
#include "pages/output/OutputDlg.h"
#include "pages/output/OutputPageHost.h"

#include <QWidget>

namespace {

// The car plan (panel 702, 4, 200 by 196 of the page) seen from above with the front at the top:
// each side's speakers in an outer and an inner column, the centre speakers across the front, the
// subwoofers across the back. A button takes its picture's size: 34 by 24, woofers 24 by 34,
// subwoofers 30 by 30. Role r's button is 4600 + the id offset; the pictures are idle, hot and
// pressed (the pressed one also stands for the three checked looks).
struct RoleSpot { int m_nIdOffset; QPoint m_at; UINT m_images[3]; };
const RoleSpot RoleSpots[CCarPlan::RoleCount] = {
    {5, {708, 8}, {7100, 7101, 7102}},    // 1 front left tweeter
    {4, {708, 34}, {7103, 7104, 7105}},   // 2 front left midrange
    {3, {713, 60}, {7106, 7107, 7108}},   // 3 front left woofer
    {6, {744, 34}, {7103, 7104, 7105}},   // 4 front left midrange and tweeter
    {7, {744, 86}, {7103, 7104, 7105}},   // 5 front left midrange and woofer
    {8, {744, 60}, {7103, 7104, 7105}},   // 6 front left full range
    {11, {862, 8}, {7110, 7111, 7112}},   // 7 front right tweeter
    {10, {862, 34}, {7113, 7114, 7115}},  // 8 front right midrange
    {9, {867, 60}, {7116, 7117, 7118}},   // 9 front right woofer
    {12, {826, 34}, {7113, 7114, 7115}},  // 10 front right midrange and tweeter
    {13, {826, 86}, {7113, 7114, 7115}},  // 11 front right midrange and woofer
    {14, {826, 60}, {7113, 7114, 7115}},  // 12 front right full range
    {16, {708, 100}, {7100, 7101, 7102}}, // 13 rear left tweeter
    {15, {713, 162}, {7106, 7107, 7108}}, // 14 rear left woofer
    {19, {713, 126}, {7106, 7107, 7108}}, // 15 rear left full range
    {18, {862, 100}, {7110, 7111, 7112}}, // 16 rear right tweeter
    {17, {867, 162}, {7116, 7117, 7118}}, // 17 rear right woofer
    {20, {867, 126}, {7116, 7117, 7118}}, // 18 rear right full range
    {1, {822, 8}, {7120, 7121, 7122}},    // 19 centre tweeter
    {0, {748, 8}, {7123, 7124, 7125}},    // 20 centre woofer
    {2, {785, 8}, {7123, 7124, 7125}},    // 21 centre full range
    {21, {753, 164}, {585, 586, 587}},    // 22 left subwoofer
    {22, {821, 164}, {588, 589, 590}},    // 23 right subwoofer
    {23, {787, 164}, {582, 583, 584}},    // 24 subwoofer
};

} // namespace

CCarPlan::CCarPlan(COutputPageHost& host) : m_host(host)
{
}

UINT CCarPlan::RoleButtonId(int nRole)
{
    if (nRole < 1 || nRole > RoleCount)
        return 0;
    return COutputDlg::IDC_ROLE_FIRST + UINT(RoleSpots[nRole - 1].m_nIdOffset);
}

CBtnPng* CCarPlan::RoleButton(int nRole)
{
    const UINT id = RoleButtonId(nRole);
    return id ? &m_btnRoles[std::size_t(id - COutputDlg::IDC_ROLE_FIRST)] : nullptr;
}

// Created visible, as the page first comes; the first RefreshPage keeps only the held roles.
void CCarPlan::CreateRoleButtons(CWnd& page)
{
    for (int role = 1; role <= RoleCount; ++role) {
        const RoleSpot& spot = RoleSpots[role - 1];
        RoleButton(role)->Create(&page, RoleButtonId(role), QRect(spot.m_at, QSize(1, 1)), WS_CHILD | WS_VISIBLE);
    }
}

// Each button takes its pictures' size; checked, it shows its pressed picture.
void CCarPlan::InitRoleButtons()
{
    for (int role = 1; role <= RoleCount; ++role) {
        const UINT* images = RoleSpots[role - 1].m_images;
        CBtnPng* button = RoleButton(role);
        button->SetImages(images[0], images[1], images[2]);
        button->SetCheckedImages(images[2], images[2], images[2]);
    }
}

void CCarPlan::ShowRoleButton(int nRole, BOOL bSelected, int nChannel)
{
    CBtnPng* button = RoleButton(nRole);
    if (!button || !button->GetSafeHwnd())
        return;
    button->SetCheck(bSelected ? 1 : 0);
    button->SetUserValue(nChannel);
    button->SetPartners(nullptr, nullptr);
    button->ShowWindow(SW_SHOW);
    UpdateRoleTips();
}

void CCarPlan::HideRoleButton(int nRole)
{
    CBtnPng* button = RoleButton(nRole);
    if (button && button->GetSafeHwnd())
        button->ShowWindow(SW_HIDE);
}

void CCarPlan::RedrawRoleButtons(int nRole, int nState)
{
    CBtnPng* button = RoleButton(nRole);
    if (button && button->GetSafeHwnd())
        button->SetCheck(nState ? 1 : 0);
}

// Only the roles some channel holds stay on the plan; of two channels with one role the higher
// one owns the button.
void CCarPlan::RefreshRoleButtons()
{
    if (!m_host.PageWindow().GetSafeHwnd())
        return;
    for (CBtnPng& button : m_btnRoles) {
        button.SetCheck(0);
        button.ShowWindow(SW_HIDE);
    }
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        ShowRoleButton(ChannelSpeakerRole(ch), ch == CurOutChannel, ch);
}

// Every road that makes a channel current reloads the page, and so comes here: the button that
// stands for the current channel lights and the buttons of channels outside its link group go
// dark. The buttons of the other group members stay as the road left them, for a strip marks the
// whole group and a click on the plan only the channel clicked.
void CCarPlan::LightCurrentRoleButton()
{
    for (CBtnPng& button : m_btnRoles) {
        const int ch = button.GetUserValue();
        if (ch == CurOutChannel)
            button.SetCheck(1);
        else if (!AreChannelsLinked(CurOutChannel, ch))
            button.SetCheck(0);
    }
}

// Each shown button names its role and the channel it stands for, in the current language.
void CCarPlan::UpdateRoleTips()
{
    for (int role = 1; role <= RoleCount; ++role) {
        CBtnPng* button = RoleButton(role);
        QWidget* widget = button->GetSafeHwnd();
        if (!widget)
            continue;
        const TextPair& name = SpeakerRoleName(role);
        widget->setToolTip(QStringLiteral("CH%1 %2").arg(button->GetUserValue() + 1).arg(
            QString::fromUtf8(UiChinese ? name.Chinese : name.English)));
    }
}

BOOL CCarPlan::OnCommand(int nID)
{
    if (nID < int(COutputDlg::IDC_ROLE_FIRST) || nID >= int(COutputDlg::IDC_ROLE_FIRST) + RoleCount)
        return FALSE;
    OnRoleButton(UINT(nID));
    return TRUE;
}

// A click makes the button's channel current and selects the strips of its link group. The
// subwoofer button, checked, is left alone whatever channel it stands for.
void CCarPlan::OnRoleButton(UINT nID)
{
    if (nID < COutputDlg::IDC_ROLE_FIRST || nID >= COutputDlg::IDC_ROLE_FIRST + RoleCount)
        return;
    CBtnPng& button = m_btnRoles[std::size_t(nID - COutputDlg::IDC_ROLE_FIRST)];
    const int ch = button.GetUserValue();
    if (button.GetCheck() && (ch == CurOutChannel || nID == RoleButtonId(24)))
        return;
    if (ch < 0 || ch >= OUT_CHANNEL_COUNT)
        return;
    SelectGroupStrips(-1, FALSE);
    if (CurOutChannel >= 0 && CurOutChannel < OUT_CHANNEL_COUNT) {
        RedrawRoleButtons(ChannelSpeakerRole(CurOutChannel), FALSE);
        UncheckGroupRoleButtons(CurOutChannel);
    }
    CurOutChannel = ch;
    m_host.RefreshChannel();
    SelectGroupStrips(ch, TRUE);
}

void CCarPlan::UncheckGroupRoleButtons(int nChannel)
{
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
        if (!AreChannelsLinked(nChannel, j))
            continue;
        m_host.Graph().Redraw(-1);
        RedrawRoleButtons(ChannelSpeakerRole(j), FALSE);
    }
}

// The view's strips of nChannel's link group (itself included), or all twelve for -1.
void CCarPlan::SelectGroupStrips(int nChannel, BOOL bSelected)
{
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
        if (nChannel >= 0 && j != nChannel && !AreChannelsLinked(nChannel, j))
            continue;
        m_host.SelectStrip(j, bSelected);
    }
}

// After a preset load: with the L&R link on, the link goes off when no channel has a role left,
// and a current channel without a role gives way to the lowest channel with one.
void CCarPlan::CheckRoleView()
{
    if (!LRLinkLit)
        return;
    if (!AnyChannelHasRole()) {
        LRLinkLit = 0;
        CDelayDlg& panel = m_host.DelayPanel();
        if (panel.m_btnSpare.GetSafeHwnd())
            panel.m_btnSpare.SetCheck(0);
        return;
    }
    if (CurOutChannel >= 0 && CurOutChannel < OUT_CHANNEL_COUNT && ChannelSpeakerRole(CurOutChannel) != 0)
        return;
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        if (ChannelSpeakerRole(ch) != 0) {
            m_host.SelectChannel(ch);
            return;
        }
    }
}
