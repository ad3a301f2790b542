#pragma once
// The main form: the hub of the program. It fills the main window and is the window every part of
// the program posts to. It owns the device link (the command engine, the I/O worker and the
// transports) and its collaborators: the whole-set transfers, the connection management, the
// program's settings (CProgramSettings: the last folders of the file dialogs, the firmware file,
// the interface language and the line setting) and the hosts of its pages. The output page and the
// gain strip reach it only through those hosts (CPageHosts); the link, the transfers and the
// connection management only through the hosts it implements (CTransferHost, CConnectionHost) and
// the firmware updater it holds (CFirmwareUpdater, the link's CFirmwareHost).
//
// The worker is stopped in this class's destructor, never while DataLock is held.

#include "app/AdvancedSettingsHost.h"
#include "app/ConnectionHost.h"
#include "app/ConnectionManager.h"
#include "app/DeviceDataLock.h"
#include "app/FirmwareUpdater.h"
#include "app/Encryption.h"
#include "app/MachinePresets.h"
#include "app/MainFormBuilder.h"
#include "app/PageHosts.h"
#include "app/PresetFileCommands.h"
#include "app/PresetNameBox.h"
#include "app/ProgramSettings.h"
#include "app/RolesAndLinks.h"
#include "app/SettingsMenuCommands.h"
#include "app/StripReports.h"
#include "app/TransferHost.h"
#include "app/TransferManager.h"
#include "controls/BitButton.h"
#include "controls/ComBoxBtn.h"
#include "controls/EnTabCtrl.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/Show_Link.h"
#include "controls/XPButton.h"
#include "link/DeviceLink.h"
#include "pages/input/MixInPutCom.h"
#include "pages/output/GainDlg.h"
#include "pages/output/InPutDlg.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/OutputDlg.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"
#include "presets/JsonPresetFile.h"
#include "presets/LoadSaveDlg.h"

#include <QFont>

#include <array>
#include <memory>
#include <string>

class CDisplayDlg;
class CKTV_Data;

// The current directory at start, and the help files beside it.
extern std::string StartFolder;
extern std::string HelpFileChinese;
extern std::string HelpFileEnglish;

class CTRN470View : public CWnd,
                    private CTransferHost,
                    private CConnectionHost
{
    // The device link, first of the members so that it goes last: its worker and its device
    // monitor outlive every window of the form and all that reads them.
    CDeviceLink m_link;
    // What the output page and the gain strip ask of the view, answered from the view's parts;
    // before the pages, which point at it.
    CPageHosts m_pageHosts;
    // The firmware update: its file, its link and the worker's firmware exchanges.
    CFirmwareUpdater m_firmware;

public:
    // The start-up timer: once, 300 ms after the form is built, it posts WM_AUTO_CONNECT.
    static constexpr UINT AutoConnectTimerId = 1024;
    static constexpr UINT AutoConnectDelayMs = 300;
    // The busy second after a master-level change, in which the device's item list is ignored.
    static constexpr UINT BusyTimerId = 9999;
    static constexpr UINT BusyDelayMs = 1000;

    // The controls of the form.
    enum ControlId : UINT
    {
        IDC_DELAY_UNIT = 4001,
        IDC_CONNECT = 1413,
        IDC_PAGE_AREA = 1368,
        IDC_PRESET_FILE_MENU = 8801,
        IDC_SETTINGS_MENU = 8802,
        IDC_SYSTEM = 8803,
        IDC_REPORT = 8804,
        IDC_PROGRESS = 1414,
        IDC_PRESET_NAME_EDIT = 1002,
        IDC_NUMBER_1 = 2066,
        IDC_PAGE_TAB_1 = 2561,
        IDC_PAGE_TAB_0 = 2562,
        IDC_PAGE_TAB_2 = 2563,
        IDC_PRESET_NAME = 2770,
        IDC_MINIMISE = 2772,
        IDC_EXIT = 2773,
        IDC_LINK_STATE = 2776,
        IDC_MASTER_SWITCH = 2819,
        IDC_SPARE_2820 = 2820,
        IDC_LOCK = 1415,
        IDC_MIXER = 2823,
        IDC_MAP_RESET = 4702,
        IDC_SPARE_4700 = 4700,
        IDC_LR_LINK = 4701,
        IDC_PRESET_LOAD_MODE = 4703,
        IDC_PRESET_SAVE_MODE = 4704,
        IDC_SOURCE = 4705,
        IDC_SOURCE_2 = 4706,
    };
    // The drop-down lists' notification ids.
    static constexpr int SourceListId = 2820;
    static constexpr int SourceList2Id = 1310;
    static constexpr int DelayUnitListId = 1102;
    // The main form in dialog units, and where its pieces sit in pixels.
    static constexpr int FormWidthDlu = 817;
    static constexpr int FormHeightDlu = 416;
    static constexpr int StripLeft = 103;
    static constexpr int StripPitch = 93;
    static constexpr int StripTop = 71;
    static constexpr int StripWidth = 89;
    static constexpr int StripHeight = 218;
    // The gain strip's level range; a master level above it is taken back to the default.
    static constexpr int LevelMax = 66;
    static constexpr int LevelDefault = 60;

    CTRN470View(CKTV_Data& data, CHidBackend& hid, CSettingsStore& settings);
    ~CTRN470View() override;
    // Ends the link's worker and the watchdog, once. Whoever lets the view go calls it first: a
    // worker still posting to the view would call it while its destruction changes its type.
    void Shutdown();

    // The device link and the view's collaborators over it: the whole-set transfers and the
    // connection management.
    CDeviceLink& Link();
    CTransferManager& Transfers();
    CConnectionManager& Connections();

    // Start-up, once the window exists and before the main window shows.
    void OnInitialUpdate();
    void BindDocumentData();
    // The language of the form's pictures, lists and connection texts, applied without switching.
    void ApplyFormLanguage();

    // Pages and the strips.
    void SelectPage(int nPage, BOOL bFromUser);
    void RefreshGainStrip();
    void RefreshOutputStrips();

    // The interface language: toggled (or only applied) over the whole form, and stored.
    void SetLanguage(BOOL bToggle);
    void ApplyLanguage();

    // The input-source and delay-unit selectors.
    void SelectInputSource(int nSource, BOOL bSend);
    void OnDelayUnitChange();

    // The busy second, and queueing through the send queue (behind the hosts of the pages).
    void StartBusyTimer();
    void SendSystemCommand(int nItem, int nPreset);
    void SendPresetNameResetCurrent(int nPreset);
    void MarkAdvancedPending(BOOL bSet);
    void SendCurrentPresetNo();
    void CopyChannelSettings(int nFrom, int nTo);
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

    // The program's settings: the last folders, the firmware file, the language, the line setting.
    CProgramSettings& Settings();

    // The model and the folder the program started in.
    CKTV_Data* m_pData = nullptr;
    std::string m_szStartFolder;

    // The connection's button, state label and menu, for the connection code.
    CXPButton m_btnConnect;
    CShowLink m_ShowLink;
    CMenu m_menuConnect;

    // The form's controls, in the order the form creates them.
    CComBoxBtn m_cbDelayUnit;
    CEnTabCtrl m_tabPageArea;
    CXPButton m_btnPresetFileMenu;
    CXPButton m_btnSystem;
    CXPButton m_btnReport;
    CGradientProgressCtrl m_progressBar;
    CEdit m_editPresetName;
    CXPButton m_btnSettingsMenu;
    std::array<CXPButton, 4> m_btnNumbers;
    CBitButton m_btnPageTab1;
    CBitButton m_btnPageTab0;
    CBitButton m_btnPageTab2;
    CBitButton m_btnPresetName;
    CBitButton m_btnMinimise;
    CBitButton m_btnExit;
    CBitButton m_btnMasterSwitch;
    CButton m_btnSpare2820;
    CBitButton m_btnLock;
    CBitButton m_btnMixer;
    CBitButton m_btnMapReset;
    CBitButton m_btnSpare4700;
    CBitButton m_btnLRLink;
    CBitButton m_btnPresetLoadMode;
    CBitButton m_btnPresetSaveMode;
    CComBoxBtn m_cbSource;
    CComBoxBtn m_cbSource2;

    // The other two menus.
    CMenu m_menuPresetFile;
    CMenu m_menuSettings;

    // The pages, strips and panels the form holds.
    COutputDlg m_OutputDlg;
    CEncryption m_EncryptionDlg;
    CMixInPutCom m_MixInPutCom;
    // The input equaliser page: held, never given a window (nothing on the form opens it).
    CInPutDlg m_InPutDlg;
    CGainDlg m_GainDlg;
    std::array<COutRoute_Dlg, 12> m_OutRouteDlg;
    QRect m_rcStripArea;
    QFont m_fontLabel;
    QFont m_fontLabelBold;
    CJsonPresetFile m_JsonFile;
    // The form's rectangle and the mouse drag that moves the window.
    QRect m_rcForm;
    QPoint m_ptDrag;
    BOOL m_bDragging = FALSE;
    // The master switch held while whole blocks are written, and whether the exit ran the
    int m_bShutdownDone = 0;
    CLoadSaveDlg m_LoadSaveDlg;
    // The machine presets behind the bar, the preset's name on the form and the device-data lock.
    CMachinePresets m_MachinePresets{*this};
    CPresetNameBox m_PresetNameBox{m_btnPresetName, m_editPresetName};
    CDeviceDataLock m_DeviceDataLock{*this};
    // The preset menu's file commands.
    CPresetFileCommands m_PresetFiles{*this, m_PresetNameBox};
    // The progress window (ProgressDlgPtr points at it).
    std::unique_ptr<CDisplayDlg> m_pProgressDlg;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT nIDEvent) override;
    void OnPaint() override;

    // What the transfers and the connection management ask of the form: the progress dialog, the
    // connection button and its state label, the connect menu, and the reload after the device's
    // data were read.
    void ShowTransferProgress(int mode) override;
    void HideTransferProgress() override;
    void ShowLinkState(const char* text, BOOL blink) override;
    UINT TrackConnectionMenu(int x, int y) override;
    void CheckLockState() override;
    void RefreshAfterLiveRead() override;
    void ClearPresetDisplay() override;
    BOOL ChooseAllPresetsFile() override;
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
    // The whole-set transfers and the connection management over the link.
    CTransferManager m_transfers;
    CConnectionManager m_connections;
    // Builds the form's controls, menus, pages and strips above, and dresses them in the language.
    CMainFormBuilder m_formBuilder;
    CKTV_Data& m_document;
    CProgramSettings m_programSettings;
    // The roles and links as the form shows them, over the role rules.
    CRolesAndLinks m_rolesAndLinks;
    // The settings menu's commands.
    CSettingsMenuCommands m_settingsMenu;
    // What the output strips report: on, polarity, gain, delay, a channel selected.
    CStripReports m_stripReports;
    // What the advanced settings dialog asks of the view, and what the view tells it.
    CAdvancedSettingsHost m_advSettings;
};
