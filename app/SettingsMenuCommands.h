#pragma once
// The commands of the form's settings menu, a collaborator of the main view: the advanced
// settings, the firmware update, the power-up source, the factory reset, the help file and the
// About box. The language entry stays with the view, which recaptions the whole form. Runs on the
// user-interface thread; each dialog is modal over the view.

class CConnectionManager;
class CDeviceLink;
class CFirmwareUpdater;
class CKTV_Data;
class CPageHosts;
class CViewCommands;
class CWnd;

class CSettingsMenuCommands
{
public:
    CSettingsMenuCommands(CWnd& window, CViewCommands& commands, CDeviceLink& link, CConnectionManager& connections,
                          CPageHosts& pageHosts, CFirmwareUpdater& firmware, CKTV_Data& data);
    CSettingsMenuCommands(const CSettingsMenuCommands&) = delete;
    CSettingsMenuCommands& operator=(const CSettingsMenuCommands&) = delete;

    void OnAdvanced();
    // The update's windows let go of under DataLock once the dialog is closed.
    void OnFirmwareUpdate();
    void OnDefaultSource();
    // Nothing is sent offline; a notice says so. Online, the device is read again once the reset
    // has gone out, as at a connection.
    void OnFactoryReset();
    // The help file of the language opened by the desktop, or a box saying there is none.
    void OnHelp();
    void OnAbout();

private:
    // The dialogs' owner, the view's queueing, the link and its connection management (which reads
    // the device again after its reset), the hosts the device-wide dialogs get, the firmware update
    // and the model.
    CWnd& m_window;
    CViewCommands& m_commands;
    CDeviceLink& m_link;
    CConnectionManager& m_connections;
    CPageHosts& m_pageHosts;
    CFirmwareUpdater& m_firmware;
    CKTV_Data& m_data;
};
