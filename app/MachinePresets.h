#pragma once
// The six machine presets the device keeps, as the main view works them from the preset bar:
// recalling one into the live settings, storing the live settings under a checked name, and
// deleting a preset's name; and the same from the list of the six presets (CProgramDlg), which the
// view's machine-preset commands open. Nothing happens while no device is connected.
//
// A store runs in one fixed order under DataLock, so the worker's scan never falls between its
// steps: the preset's name is written, the live settings are queued as that preset with the live
// name, and the name send that the name display asks for is already among them. The stored preset
// is the current one afterwards, whenever the scan runs.

#include "platform/WinTypes.h"
#include "presets/PresetBarHost.h"
#include "presets/PresetListHost.h"

#include <string>

class CDeviceLink;
class CPresetNameBox;
class CTransferManager;
class CViewCommands;
class CWnd;

class CMachinePresets : public CPresetBarHost, public CPresetListHost
{
public:
    CMachinePresets(CWnd& window, CViewCommands& commands, CDeviceLink& link, CTransferManager& transfers, CPresetNameBox& name);

    // The bar's work.
    int IsDeviceConnected() const override;
    std::string LoadOrSaveMachinePreset(int nMode, int n) override;
    int DeleteMachinePreset(const std::string& caption, int n) override;

    // The list's work: the same as the bar's.
    void LoadMachinePreset(int n) override;
    std::string SaveMachinePresetAs(int n, CWnd* pOwner) override;

    // The view's commands 720, 721 and 722: the list opened to load, save as or delete.
    void OnMachinePresetCommand(UINT nCommand);

private:
    // Which notice an empty name gets: the bar's passing one, or the list's own.
    enum class EmptyName
    {
        BarNotice,
        ListMessage
    };

    // The two modes, and the checks of a name before it is stored.
    void RecallMachinePreset(int n);
    std::string StoreMachinePreset(int n, CWnd* pOwner, EmptyName emptyName);
    BOOL IsNameRefused(const std::string& name, int n, EmptyName emptyName) const;
    void StoreName(const std::string& name, int n);

    // The dialogs' owner, the view's queueing, the link and the transfers, and the name display.
    CWnd& m_window;
    CViewCommands& m_commands;
    CDeviceLink& m_link;
    CTransferManager& m_transfers;
    CPresetNameBox& m_name;
};
