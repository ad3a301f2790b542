#pragma once
// The output page's car plan: one speaker-position button per speaker role 1..24, shown only for
// the roles some channel holds. The button of the current channel lights, and a click makes the
// button's channel current and selects the strips of its link group.

#include "controls/BtnPng.h"

#include <array>

class COutputPageHost;
class CWnd;

class CCarPlan
{
public:
    static constexpr int RoleCount = 24;

    explicit CCarPlan(COutputPageHost& host);

    // Set-up on the page and the buttons' tips in the current language.
    void CreateRoleButtons(CWnd& page);
    void InitRoleButtons();
    void UpdateRoleTips();

    // A role's button and its control id; none for a role outside 1..24.
    CBtnPng* RoleButton(int nRole);
    static UINT RoleButtonId(int nRole);

    // Showing, hiding and checking a role's button.
    void HideRoleButton(int nRole);
    void ShowRoleButton(int nRole, BOOL bSelected, int nChannel);
    void RedrawRoleButtons(int nRole, int nState);

    // The plan kept in step with the channels' roles and the current channel.
    void RefreshRoleButtons();
    void LightCurrentRoleButton();
    void CheckRoleView();

    // The page's dispatch: TRUE when the control is one of the buttons.
    BOOL OnCommand(int nID);

    // The speaker-position buttons 4600..4623, by id.
    std::array<CBtnPng, RoleCount> m_btnRoles;

private:
    // A click on a button, and the group marks it moves.
    void OnRoleButton(UINT nID);
    void UncheckGroupRoleButtons(int nChannel);
    void SelectGroupStrips(int nChannel, BOOL bSelected);

    COutputPageHost& m_host;
};
