#pragma once
// The commands of the form's settings menu, a collaborator of the main view: the advanced
// settings, the firmware update, the power-up source, the factory reset, the help file and the
// About box. The language entry stays with the view, which recaptions the whole form. Runs on the
// user-interface thread; each dialog is modal over the view.

class CTRN470View;

class CSettingsMenuCommands
{
public:
    explicit CSettingsMenuCommands(CTRN470View& view);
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
    CTRN470View& m_view;
};
