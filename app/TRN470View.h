#pragma once
// The main form: the hub of the program. It fills the main window, owns the command engine, the
// device I/O worker, the transports and the link's management (through CLinkView), and is the
// window every part of the program posts to. It keeps the program's few settings in the settings
// store: the last folders of the file dialogs, the firmware file, the interface language and the
// line setting. The output page and the gain strip reach it only through the hosts it gives them
// (COutputHost, CGainHost).
//
// The worker is stopped in this class's destructor, never while DataLock is held.

#include "app/Encryption.h"
#include "app/LinkView.h"
#include "app/MainFormBuilder.h"
#include "controls/BitButton.h"
#include "controls/ComBoxBtn.h"
#include "controls/EnTabCtrl.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/Show_Link.h"
#include "controls/XPButton.h"
#include "link/FirmwareHost.h"
#include "model/SpeakerRoles.h"
#include "pages/input/MixInPutCom.h"
#include "pages/output/GainDlg.h"
#include "pages/output/GainHost.h"
#include "pages/output/InPutDlg.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/OutputDlg.h"
#include "pages/output/OutputHost.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"
#include "presets/JsonPresetFile.h"
#include "presets/LoadSaveDlg.h"

#include <QFont>
#include <QImage>

#include <array>
#include <memory>
#include <string>

class CDisplayDlg;
class CKTV_Data;

// The line setting: an int kept in the settings; nothing else in the program reads it.
extern int LineSetting;
// The current directory at start, and the help files beside it.
extern std::string StartFolder;
extern std::string HelpFileChinese;
extern std::string HelpFileEnglish;

class CTRN470View : public CWnd, public CLinkView, private COutputHost, private CGainHost, private CFirmwareHost
{
public:
    // The start-up timer: once, 300 ms after the form is built, it posts WM_AUTO_CONNECT.
    static constexpr UINT AutoConnectTimerId = 1024;
    static constexpr UINT AutoConnectDelayMs = 300;
    // The busy second after a master-level change, in which the device's item list is ignored.
    static constexpr UINT BusyTimerId = 9999;
    static constexpr UINT BusyDelayMs = 1000;
    // The highest gain code of an output.
    static constexpr int GainCodeMax = 600;

    // The kinds of the last-folder buffers.
    enum FolderKind
    {
        FolderPcFileKey = 0, // only makes sure "PC_File" exists
        FolderPreset = 1,
        FolderAllPresets = 2,
    };
    // The slots of m_szLastFolder.
    enum FolderSlot
    {
        SlotPreset = 0,
        SlotAllPresets = 1,
        SlotMap = 2,
        SlotFirmware = 3,
    };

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

    // The selected channel's link group on the strips and the output page.
    void MarkGroup(int nChannel);
    void UnmarkGroup(int nChannel);

    // Speaker roles, the output map and the left/right link of the strips (buttons 4701, 4702).
    static constexpr UINT StripRoleButtonId = 2847;
    LRESULT OnStripRole(WPARAM wParam, LPARAM lParam);
    LRESULT OnSystemBlockRead(WPARAM wParam, LPARAM lParam);
    void ApplySpeakerRoles(BOOL bQuiet);
    void SendSpeakerRole(int nChannel, int bAll);
    void ApplyRoleMix(int nChannel, int nRole);
    void OnResetOutputMap();
    void OnLRLink();
    void UpdateStripEnable();
    void RefreshLRLinkState();

    // The connection menu run from elsewhere than the connect button; TRUE when connected after it.
    BOOL PromptConnection();

    // The keys the form keeps from its controls.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The progress window goes before the view's window; also for the exit paths.
    void DestroyProgressDlg();

    // Settings (all answer 1 but IsNotFolder).
    int LoadLastFolder(int kind);
    int SaveLastFolder(int kind);
    static BOOL IsNotFolder(const std::string& path);
    int LoadDspMcuSettings();
    int SaveDspMcuSettings();
    int LoadLineSet();
    // The user's documents folder (not created when missing).
    static std::string DocumentsFolder();

    // The model and the folders the file dialogs start in.
    CKTV_Data* m_pData = nullptr;
    std::array<std::string, 4> m_szLastFolder;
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

    // The backgrounds and the other two menus.
    QImage m_bmpBackChinese;
    QImage m_bmpBackEnglish;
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
    // The progress window (ProgressDlgPtr points at it).
    std::unique_ptr<CDisplayDlg> m_pProgressDlg;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT nIDEvent) override;
    void OnPaint() override;

    // The link's view of the form: the progress dialog, the connection button and its state
    // label, the connect menu, and the reload after the device's data were read.
    void ShowTransferProgress(int mode) override;
    void HideTransferProgress() override;
    void ShowLinkState(const char* text, BOOL blink) override;
    UINT TrackConnectionMenu(int x, int y) override;
    void RefreshAfterLiveRead() override;
    BOOL ChooseAllPresetsFile() override;
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The main window's title (the task bar shows it), set again when the work area changes.
    void SetMainTitle();
    LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);

    // What the engine, the strips, the gain strip, the pages and the drop-down lists report.
    LRESULT OnItemList(WPARAM wParam, LPARAM lParam);
    LRESULT OnStripOn(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectChannel(WPARAM wParam, LPARAM lParam);
    LRESULT OnStripGain(WPARAM wParam, LPARAM lParam);
    LRESULT OnStripPolarity(WPARAM wParam, LPARAM lParam);
    LRESULT OnStripDelay(WPARAM wParam, LPARAM lParam);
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
    void OnPresetBarLoad();
    void OnPresetBarSave();

    // The two menu buttons and the settings menu's commands.
    void OnPresetFileMenu();
    void OnSettingsMenu();
    void OnAdvanced();
    void OnSystemButton();
    void OnFirmwareUpdate();
    void OnDefaultSource();
    void OnFactoryReset();
    void OnHelp();
    void OnAbout();

    // What the exit button and the window's going both run, once: the worker and the watchdog end.
    virtual void ShutdownCleanup();

private:
    // What the output page and the gain strip ask of the view.
    void RestorePresetNo() override;
    void SendChannelBlock(int nChannel) override;
    void SendChannelBlockLocked(int nChannel) override;
    void QueuePacket(std::unique_ptr<CSendData> packet) override;
    void ResetEqFreqs() override;
    void CopyChannel(int nFrom, int nTo) override;
    void SelectStrip(int nChannel, BOOL bSelected) override;
    void FocusGainField() override;
    void MarkChannelEdited(int nChannel) override;
    void HoldItemListRefresh() override;
    void MarkSystemPending() override;
    void FocusHighPassField() override;

    // What the worker asks of the view while a firmware update runs.
    BOOL UsbFirmwareExchange() override;
    BOOL NetFirmwareExchange() override;

    // A gain from the strips: the channel takes it and sounds, and its strip shows it.
    void ShowGainOnStrip(int nChannel, int nGain);

    // Pieces of the role and link handlers.
    void EnableRoleButtons(BOOL bEnable);
    void DeselectOtherStrips(BOOL bSelectCurrent);

    // Pieces of the settings routines.
    void ApplyLanguageSetting();
    void ResetPcFileKey();
    std::string* PcFileFolder(int kind);
    BOOL ReadLimited(const char* key, const char* name, int limit, std::string& value);

    // Builds the form's controls, menus, pages and strips above, and dresses them in the language.
    CMainFormBuilder m_formBuilder;
    CKTV_Data& m_document;
    // The role rules over the model.
    CSpeakerRoles m_SpeakerRoles;
};
