#pragma once
// The speaker roles, the output map and the left/right link as the form shows them, a collaborator
// of the main view: it asks the rules (CSpeakerRoles, COutputLinks) and redraws what they changed,
// the role texts of the strips, the car plan of the output page, the link button and the strips
// selected with the current channel's link group. A strip's role (WM_STRIP_ROLE) and the device's
// roles (WM_SYSTEM_BLOCK_READ) come to it from the view's message map, buttons 4701 and 4702 from
// its commands. Runs on the user-interface thread.

#include "model/SpeakerRoles.h"
#include "platform/WinTypes.h"

#include <vector>

class CKTV_Data;
class CDeviceLink;
class CViewCommands;
class CWnd;
struct CMainFormControls;

class CRolesAndLinks
{
public:
    // The role button of a strip, disabled while the left/right link is lit.
    static constexpr UINT StripRoleButtonId = 2847;

    CRolesAndLinks(CWnd& window, CMainFormControls& form, CViewCommands& commands, CDeviceLink& link, CKTV_Data& data);
    CRolesAndLinks(const CRolesAndLinks&) = delete;
    CRolesAndLinks& operator=(const CRolesAndLinks&) = delete;

    // The selected channel's link group on the strips and the output page.
    void MarkGroup(int nChannel);
    void UnmarkGroup(int nChannel);

    // Speaker roles: a strip's choice, the device's and a preset file's roles.
    LRESULT OnStripRole(WPARAM wParam, LPARAM lParam);
    LRESULT OnSystemBlockRead(WPARAM wParam, LPARAM lParam);
    // What the device's roles asked to write back during a connection's read, written once it is done.
    void WriteAfterRead();
    void ApplySpeakerRoles(BOOL bQuiet);
    void SendSpeakerRole(int nChannel, int bAll);
    void ApplyRoleMix(int nChannel, int nRole);

    // The output map and the left/right link of the strips (buttons 4702, 4701).
    void OnResetOutputMap();
    void OnLRLink();
    void UpdateStripEnable();
    void RefreshLRLinkState();

private:
    // Pieces of the role and link handlers.
    void EnableRoleButtons(BOOL bEnable);
    void DeselectOtherStrips(BOOL bSelectCurrent);
    void WriteRolesBack(int item);

    // The form (the dialogs' owner, the strips' selection target), its strips, output page and
    // link button, the view's own queueing and refreshes, the link and the model.
    CWnd& m_window;
    CMainFormControls& m_form;
    CViewCommands& m_commands;
    CDeviceLink& m_link;
    CKTV_Data& m_data;
    // The role rules over the model.
    CSpeakerRoles m_SpeakerRoles;
    // Held while the device is read: the role items repaired, and the live name, to write back.
    std::vector<int> m_writesAfterRead;
};
