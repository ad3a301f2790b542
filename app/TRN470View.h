#pragma once
// The main form: the hub of the program. It shows the document's model, fills the child frame in
// the main window and is the window every part of the program posts to. It owns the device link
// (the command engine, the I/O worker and the transports), the form's controls
// (CMainFormControls) and its parts: the whole-set transfers, the connection management, the
// program's settings, the hosts of its pages, the firmware update, the roles and links, the preset
// commands and the rest. Each part is handed what it uses: the link, the other parts, the form's
// controls, and for what only the view does the interfaces it implements privately
// (CTransferHost, CConnectionHost, CViewCommands). No part knows the view.
//
// The worker is stopped in this class's destructor, never while DataLock is held.

#include "app/AdvancedSettingsHost.h"
#include "app/CloseHold.h"
#include "app/ConnectionHost.h"
#include "app/ConnectionManager.h"
#include "app/DeviceDataLock.h"
#include "app/FirmwareUpdater.h"
#include "app/MachinePresets.h"
#include "app/MainFormBuilder.h"
#include "app/MainFormControls.h"
#include "app/PageHosts.h"
#include "app/PresetFileCommands.h"
#include "app/PresetNameBox.h"
#include "app/ProgramSettings.h"
#include "app/RolesAndLinks.h"
#include "app/SettingsMenuCommands.h"
#include "app/StripReports.h"
#include "app/TransferHost.h"
#include "app/TransferManager.h"
#include "app/ViewCommands.h"
#include "link/DeviceLink.h"
#include "platform/ui/Wnd.h"
#include "presets/JsonPresetFile.h"


#include <memory>
#include <string>

class CDisplayDlg;
class CKTV_Data;
class CTRN470Doc;


class CTRN470View : public CWnd,
                    private CTransferHost,
                    private CConnectionHost,
                    private CViewCommands
{
    // The device link, first of the members so that it goes last: its worker and its device
    // monitor outlive every window of the form and all that reads them.
    CDeviceLink m_link;
    // The form's controls, menus, pages and strips; before the parts, which are handed them.
    CMainFormControls m_form;

public:
    // The start-up timer: once, 300 ms after the form is built, it posts WM_AUTO_CONNECT.
    static constexpr UINT AutoConnectTimerId = 1024;
    static constexpr UINT AutoConnectDelayMs = 300;
    // The busy second after a master-level change, in which the device's item list is ignored.
    static constexpr UINT BusyTimerId = 9999;
    static constexpr UINT BusyDelayMs = 1000;
    // The controls' ids, as the form's commands name them.
    using enum CMainFormControls::ControlId;

    CTRN470View(CTRN470Doc& document, CHidBackend& hid, CSettingsStore& settings);
    ~CTRN470View() override;
    // Ends the link's worker and the watchdog, once. Whoever lets the view go calls it first: a
    // worker still posting to the view would call it while its destruction changes its type.
    void Shutdown();
    BOOL IsShutDown() const;

    // The device link and the view's collaborators over it: the whole-set transfers and the
    // connection management.
    CDeviceLink& Link();
    CTransferManager& Transfers();
    CConnectionManager& Connections();
    // Whether the device still has to answer work that must not be cut off: a whole-set transfer,
    // or the closing of what a dropped one left open.
    BOOL IsWorkInFlight() const;
    // What holds a close of the main window back.
    const CCloseHold& CloseHold() const;
    // The system asked the program to end: from now on work that did not finish is written on
    // standard error instead of shown in a box nobody may be there to answer.
    void SetEndRequested();
    BOOL IsEndRequested() const override;

    // Start-up, once the window exists and before the main window shows.
    void OnInitialUpdate();
    void BindDocumentData();
    // The language of the form's pictures, lists and connection texts, applied without switching.
    void ApplyFormLanguage();

    // Pages and the strips.
    void SelectPage(int nPage, BOOL bFromUser);
    void RefreshGainStrip() override;
    void RefreshOutputStrips() override;

    // The interface language: toggled (or only applied) over the whole form, and stored.
    void SetLanguage(BOOL bToggle);
    void ApplyLanguage();

    // The input-source and delay-unit selectors.
    void SelectInputSource(int nSource, BOOL bSend) override;
    void OnDelayUnitChange();

    // The busy second, and queueing through the send queue (behind the hosts of the pages).
    void StartBusyTimer() override;
    void SendSystemCommand(int nItem, int nPreset) override;
    void SendPresetNameResetCurrent(int nPreset) override;
    void MarkAdvancedPending(BOOL bSet) override;
    void SendCurrentPresetNo() override;
    void CopyChannelSettings(int nFrom, int nTo) override;
    void PasteChannelSettings(int nFrom, int nTo);

    // The speaker roles, the output map and the left/right link as the form shows them.
    CRolesAndLinks& Roles();
    // The parameter list dialog, run modally; nothing on the form opens it.
    void ShowParameterList();
    // The advanced settings dialog's host.
    CAdvancedSettingsHost& AdvancedSettings();

    // The hosts the view gives its pages and its device-wide dialogs.
    CPageHosts& PageHosts();

    // The firmware update behind the update dialog.
    CFirmwareUpdater& Firmware();

    // The connection menu run from elsewhere than the connect button; TRUE when connected after it.
    BOOL PromptConnection();

    // The keys the form keeps from its controls.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The progress window goes before the view's window; also for the exit paths.
    void DestroyProgressDlg();
    CDisplayDlg* ProgressDlg() const;

    // The program's settings: the last folders, the firmware file, the language, the line setting.
    CProgramSettings& Settings();

    // The form's controls, pages and strips; the preset's name on the form, the preset menu's file
    // commands, the machine presets and the preset file the file commands read and write.
    CMainFormControls& Form();
    CPresetNameBox& PresetName();
    CPresetFileCommands& PresetFiles();
    CMachinePresets& MachinePresets();
    CJsonPresetFile& JsonFile();

    // The document the view shows, and its model once bound.
    CTRN470Doc* GetDocument() const;
    CKTV_Data* Data() const;
    // Whether the view moves the window itself, following the mouse.
    BOOL IsDraggingWindow() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT nIDEvent) override;
    void OnPaint() override;
    // Starts drawing the first frame's largest pictures while the form is built.
    void DrawPicturesAhead();

    // What the transfers and the connection management ask of the form: the progress dialog, the
    // connection button and its state label, the connect menu, the reload after the device's data
    // were read, and whether the system asked the program to end.
    void ShowTransferProgress(int mode) override;
    void HideTransferProgress() override;
    void ShowLinkState(const char* text, BOOL blink) override;
    UINT TrackConnectionMenu(int x, int y) override;
    void CheckLockState() override;
    void WriteAfterRead() override;
    void RefreshAfterLiveRead() override;
    void ClearPresetDisplay() override;
    BOOL ChooseAllPresetsFile() override;
    void TellUser(const std::string& text) override;
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The main window's title (the task bar shows it), set again when the work area changes.
    void SetMainTitle();
    LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);

    // What the engine, the gain strip, the pages and the drop-down lists report.
    LRESULT OnItemList(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectPage2(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropListSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnGainChanged(WPARAM wParam, LPARAM lParam);

    // The mouse on the form's background drags the window.
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;

    // The form's window buttons and panels.
    void OnMinimize();
    void OnExit();
    void OnDestroy();
    void OnMixerButton();
    void OnSystemButton();
    void OnPresetBarLoad();
    void OnPresetBarSave();

    // The two menu buttons.
    void OnPresetFileMenu();
    void OnSettingsMenu();

    // What the exit button and the window's going both run, once: the worker and the watchdog end.
    virtual void ShutdownCleanup();

private:
    // The document, its model bound at start-up, and the folder the program started in.
    CTRN470Doc& m_document;
    CKTV_Data* m_pData = nullptr;
    std::string m_szStartFolder;
    CProgramSettings m_programSettings;
    // The preset file the preset menu reads and writes.
    CJsonPresetFile m_JsonFile;
    // The form's rectangle and the mouse drag that moves the window.
    QRect m_rcForm;
    QPoint m_ptDrag;
    BOOL m_bDragging = FALSE;
    // Whether the exit already ended the worker and the watchdog.
    int m_bShutdownDone = 0;

    // The whole-set transfers and the connection management over the link, and what of theirs
    // holds a close back.
    CTransferManager m_transfers;
    CConnectionManager m_connections;
    CCloseHold m_closeHold;
    // The firmware update: its file, its link and the worker's firmware exchanges.
    CFirmwareUpdater m_firmware;
    // What the output page and the gain strip ask of the view, answered from the view's parts.
    CPageHosts m_pageHosts;
    // Builds the form's controls, menus, pages and strips, and dresses them in the language.
    CMainFormBuilder m_formBuilder;
    // The roles and links as the form shows them, over the role rules.
    CRolesAndLinks m_rolesAndLinks;
    // The settings menu's commands.
    CSettingsMenuCommands m_settingsMenu;
    // What the output strips report: on, polarity, gain, delay, a channel selected.
    CStripReports m_stripReports;
    // What the advanced settings dialog asks of the view, and what the view tells it.
    CAdvancedSettingsHost m_advSettings;
    // The machine presets behind the bar, the preset's name on the form and the device-data lock.
    CPresetNameBox m_PresetNameBox;
    CMachinePresets m_MachinePresets;
    CDeviceDataLock m_DeviceDataLock;
    // The preset menu's file commands.
    CPresetFileCommands m_PresetFiles;
};
