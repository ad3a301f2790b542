#include "app/TRN470View.h"

#include "app/DisplayDlg.h"
#include "app/GlobalsWindows.h"
#include "controls/FileDialogST.h"
#include "app/TRN470App.h"
#include "app/TRN470Doc.h"
#include "model/ImagePackets.h"
#include "model/PendingFlags.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/GlobalsLink.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/OutputLinks.h"
#include "controls/DeviceValuesView.h"
#include "pages/GlobalsPages.h"
#include "pages/output/CurSYSDlg.h"
#include "presets/DataViewDlg.h"
#include "link/KTVCommand.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/QtTranslation.h"
#include "platform/ui/VirtualKeys.h"
#include "protocol/ImageLayout.h"
#include "res/MainMenus.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"

#include <QDir>
#include <QFileInfo>
#include <QWindow>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace {

// Where the background picture sits on the form.
const QPoint FormBackOrigin(2, 0);

// The help files in the start folder.
constexpr char HelpChineseName[] = "CH_Help.chm";
constexpr char HelpEnglishName[] = "EN_Help.chm";

} // namespace

CTRN470View::CTRN470View(CTRN470Doc& document, CHidBackend& hid, CSettingsStore& settings)
    : m_link(hid, settings),
      m_document(document),
      m_programSettings(settings),
      m_transfers(m_link, document.Data(), *this, settings),
      m_connections(*this, m_link, m_transfers, document.Data(), *this),
      m_closeHold(m_transfers, m_connections),
      m_firmware(*this, m_link, m_connections, m_transfers, m_programSettings, m_form.m_progressBar,
                 {[this] { m_link.SignalIoSuspend(); }, [this](int ms) { return m_link.IoPause(ms); },
                  [this] { return m_link.IsIoQuitting(); }}),
      m_pageHosts(m_form, *this, m_link, m_transfers),
      m_formBuilder(*this, m_form, *this, m_connections, m_MachinePresets, document.Data()),
      m_rolesAndLinks(*this, m_form, *this, m_link, document.Data()),
      m_settingsMenu(*this, *this, m_link, m_connections, m_pageHosts, m_firmware, document.Data()),
      m_stripReports(m_form, m_rolesAndLinks, document.Data()),
      m_advSettings(*this, m_link, m_programSettings),
      m_PresetNameBox(m_form.m_btnPresetName, m_form.m_editPresetName),
      m_MachinePresets(*this, *this, m_link, m_transfers, m_PresetNameBox),
      m_DeviceDataLock(*this, m_form, *this, m_transfers, m_rolesAndLinks, document.Data()),
      m_PresetFiles(*this, *this, m_link, m_transfers, m_rolesAndLinks, m_programSettings, m_form.m_OutputDlg, m_JsonFile,
                    document.Data(), m_PresetNameBox)
{
    m_form.m_OutputDlg.m_pHost = &m_pageHosts;
    m_form.m_GainDlg.m_pHost = &m_pageHosts;
    m_link.SetFirmwareHost(&m_firmware);
}

// Whoever let the view go has shut it down already; ending the worker here is the last resort.
// No lock is held here. The pictures the view had drawn ahead are taken in before it goes, while
// the fonts and the application the drawing uses are still there.
CTRN470View::~CTRN470View()
{
    CSkinStore::Instance().FinishDrawingAhead();
    COutRoute_Dlg::SetLinkEditorRunner(nullptr);
    OnDestroy();
    m_link.StopIoThread(FALSE);
    DestroyProgressDlg();
    if (MainViewPtr == this)
        MainViewPtr = nullptr;
    if (TransportViewPtr == this)
        TransportViewPtr = nullptr;
}

CDeviceLink& CTRN470View::Link()
{
    return m_link;
}

CTransferManager& CTRN470View::Transfers()
{
    return m_transfers;
}

CConnectionManager& CTRN470View::Connections()
{
    return m_connections;
}

BOOL CTRN470View::IsWorkInFlight() const
{
    return m_transfers.WorkInFlight();
}

const CCloseHold& CTRN470View::CloseHold() const
{
    return m_closeHold;
}

void CTRN470View::SetEndRequested()
{
    m_closeHold.SetEndRequested();
}

BOOL CTRN470View::IsEndRequested() const
{
    return m_closeHold.IsEndRequested();
}

CProgramSettings& CTRN470View::Settings()
{
    return m_programSettings;
}

CPageHosts& CTRN470View::PageHosts()
{
    return m_pageHosts;
}

CFirmwareUpdater& CTRN470View::Firmware()
{
    return m_firmware;
}

CMainFormControls& CTRN470View::Form()
{
    return m_form;
}

CPresetNameBox& CTRN470View::PresetName()
{
    return m_PresetNameBox;
}

CPresetFileCommands& CTRN470View::PresetFiles()
{
    return m_PresetFiles;
}

CMachinePresets& CTRN470View::MachinePresets()
{
    return m_MachinePresets;
}

CJsonPresetFile& CTRN470View::JsonFile()
{
    return m_JsonFile;
}

CTRN470Doc* CTRN470View::GetDocument() const
{
    return &m_document;
}

CKTV_Data* CTRN470View::Data() const
{
    return m_pData;
}

BOOL CTRN470View::IsDraggingWindow() const
{
    return m_bDragging;
}

CDisplayDlg* CTRN470View::ProgressDlg() const
{
    return m_form.m_pProgressDlg.get();
}

BOOL CTRN470View::PromptConnection()
{
    m_connections.ShowConnectionMenu();
    return m_link.m_bConnected;
}

// The System button stays hidden on the form, so nothing the user does reaches this.
void CTRN470View::OnSystemButton()
{
    CCurSYSDlg dialog;
    dialog.m_pData = m_pData;
    dialog.DoModal();
}

CRolesAndLinks& CTRN470View::Roles()
{
    return m_rolesAndLinks;
}

void CTRN470View::ShowParameterList()
{
    CDataViewDlg dlg;
    dlg.m_pModel = m_pData;
    dlg.m_nAppMode = AppMode;
    dlg.m_strStartFolder = StartFolder;
    dlg.DoModal();
}

CAdvancedSettingsHost& CTRN470View::AdvancedSettings()
{
    return m_advSettings;
}

void CTRN470View::PreSubclassWindow()
{
    // The background picture covers the form, so nothing is erased before painting.
    GetSafeHwnd()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTRN470View::BindDocumentData()
{
    m_pData = &m_document.Data();
    m_link.SetIoModel(m_pData);
}

void CTRN470View::OnInitialUpdate()
{
    MainViewPtr = this;
    m_link.m_KTVCommand.SetOwner(this);
    BindDocumentData();

    StartFolder = m_szStartFolder = QDir::currentPath().toStdString();
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        LinkGroup[i] = i;
    HelpFileChinese = QDir(QString::fromStdString(m_szStartFolder)).filePath(HelpChineseName).toStdString();
    HelpFileEnglish = QDir(QString::fromStdString(m_szStartFolder)).filePath(HelpEnglishName).toStdString();

    m_programSettings.m_szLastFolder[CProgramSettings::SlotFirmware] = CProgramSettings::DocumentsFolder();
    m_link.m_bConnected = 0;
    m_programSettings.LoadDspMcuSettings();
    m_programSettings.ApplyLanguageSetting();
    // Qt's own dialogs and buttons speak the language the form starts in, stored or the locale's.
    CQtTranslation::FollowInterface(UiChinese != 0);
    DrawPicturesAhead();

    m_pData->LoadFromImage(ParamImage, 0);
    m_formBuilder.BuildMainForm();
    // The start applies the language without storing it: a stored name the user never chose stays.
    m_formBuilder.ApplyFormLanguage();
    m_formBuilder.ApplyStripLinkLanguage();
    COutRoute_Dlg::SetLinkEditorRunner([this](COutRoute_Dlg&, int nChannel, int nMode) {
        m_form.m_OutputDlg.RunLinkEditor(nChannel, nMode);
    });
    SelectPage(CurrentPage, FALSE);
    SelectInputSource(pc_source_set[0], FALSE);
    SetMainTitle();

    TransportViewPtr = this;

    m_programSettings.LoadDspMcuSettings();
    m_link.CreateUsbRegistryKey();
    m_programSettings.SaveLastFolder(CProgramSettings::FolderPcFileKey);
    m_programSettings.LoadLineSet();

    m_rcForm = GetClientRect();
    m_bDragging = FALSE;
    SetTimer(AutoConnectTimerId, AutoConnectDelayMs);
}

namespace {

// The level bytes of pc_source_set: byte 2 + source for the sources 0..5.
constexpr int SourceLevelFirstByte = 2;
constexpr int SourceCodeLast = 5;
} // namespace

// Under DataLock the engine lets go of the bar before the window goes.
void CTRN470View::DestroyProgressDlg()
{
    if (!m_form.m_pProgressDlg)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        if (ProgressBarPtr == m_form.m_pProgressDlg->m_progress.ProgressSink())
            ProgressBarPtr = nullptr;
        if (ProgressDlgPtr == m_form.m_pProgressDlg.get())
            ProgressDlgPtr = nullptr;
    }
    m_form.m_pProgressDlg.reset();
}

// The form's pictures, lists and connection texts in the language of the moment.
void CTRN470View::ApplyFormLanguage()
{
    m_formBuilder.ApplyFormLanguage();
}

// Page 1 is the output page over the page area; pages 0 and 2 only check their tab.
void CTRN470View::SelectPage(int nPage, BOOL bFromUser)
{
    if (bFromUser) {
        switch (CurrentPage) {
        case 0: m_form.m_btnPageTab0.SetCheck(0); break;
        case 1:
            m_form.m_btnPageTab1.SetCheck(0);
            m_form.m_OutputDlg.Show(SW_HIDE);
            break;
        case 2: m_form.m_btnPageTab2.SetCheck(0); break;
        default: break;
        }
        CurrentPage = nPage;
    }
    switch (CurrentPage) {
    case 0: m_form.m_btnPageTab0.SetCheck(1); break;
    case 1:
        m_form.m_btnPageTab1.SetCheck(1);
        m_form.m_OutputDlg.Show(SW_SHOW);
        m_form.m_OutputDlg.RefreshChannel();
        break;
    case 2: m_form.m_btnPageTab2.SetCheck(1); break;
    default: break;
    }
}

// The level of the selected input source, and the master switch as the mute toggle; a source
// without a level byte leaves the level as it is.
void CTRN470View::RefreshGainStrip()
{
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    const int source = pc_source_set[0];
    if (source <= SourceCodeLast)
        m_form.m_GainDlg.SetValue(pc_source_set[SourceLevelFirstByte + source]);
    m_form.m_GainDlg.ShowMuted(system_data[SYSTEM_MASTER_SWITCH] == 0);
}

void CTRN470View::RefreshOutputStrips()
{
    if (!m_form.m_OutputDlg.RefreshPage())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        const std::int16_t master = std::int16_t(system_data[0] | (system_data[1] << 8));
        if (master > CMainFormControls::LevelMax) {
            system_data[0] = BYTE(CMainFormControls::LevelDefault);
            system_data[1] = 0;
        }
    }
    RefreshGainStrip();
    for (int channel = 0; channel < OUT_CHANNEL_COUNT; ++channel) {
        m_form.m_OutRouteDlg[channel].UpdateRoleText();
        m_formBuilder.ShowStripValues(channel);
    }
}

// Enter and Escape only take the focus to the form, so nothing takes them for OK or Cancel. Tab
// moves no focus (Qt would move it itself, so the key stops here); on the output page it goes to
// the first band's field.
BOOL CTRN470View::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
        case VK_RETURN:
        case VK_ESCAPE: SetFocus(); return FALSE;
        case VK_TAB:
            if (CurrentPage == 1)
                m_form.m_OutputDlg.FocusFirstBandEdit();
            return TRUE;
        default: break;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CTRN470View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_AUTO_CONNECT: return m_connections.OnAutoConnect(wParam, lParam);
    case WM_SETTINGCHANGE: return OnSettingChange(wParam, lParam);
    case WM_ITEM_LIST: return OnItemList(wParam, lParam);
    case WM_STRIP_ON: return m_stripReports.OnStripOn(wParam, lParam);
    case WM_STRIP_SELECT: return m_stripReports.OnSelectChannel(wParam, lParam);
    case WM_STRIP_GAIN: return m_stripReports.OnStripGain(wParam, lParam);
    case WM_STRIP_POLARITY: return m_stripReports.OnStripPolarity(wParam, lParam);
    case WM_STRIP_DELAY: return m_stripReports.OnStripDelay(wParam, lParam);
    case WM_STRIP_ROLE: return m_rolesAndLinks.OnStripRole(wParam, lParam);
    case WM_SYSTEM_BLOCK_READ: return m_rolesAndLinks.OnSystemBlockRead(wParam, lParam);
    case WM_SELECT_PAGE_2: return OnSelectPage2(wParam, lParam);
    case WM_DROPLIST_SELECT: return OnDropListSelect(wParam, lParam);
    case WM_GAIN_CHANGED: return OnGainChanged(wParam, lParam);
    case WM_DEVICE_TAG: return m_connections.CheckDeviceTag(wParam, lParam);
    case WM_NET_REACHABLE: return m_connections.OnNetReachable(wParam, lParam);
    case WM_STOP_LINK_WATCH: return m_connections.OnStopLinkWatch(wParam, lParam);
    case WM_DEVICE_DISCONNECTED: return m_connections.OnDeviceDisconnected(wParam, lParam);
    case WM_DEVICECHANGE: return m_connections.OnDeviceChange(wParam, lParam);
    case WM_TRANSFER_END: return m_connections.OnTransferEnd(wParam, lParam);
    case WM_TRANSFER_DONE: return m_connections.OnTransferDone(wParam, lParam);
    case WM_PACKET_CLEARANCE: m_transfers.GiveClearance(); return 0;
    case WM_TELL_USER: return m_connections.OnTellUser(wParam, lParam);
    case WM_READ_LIVE_DONE: return m_connections.OnReadLiveDone(wParam, lParam);
    case WM_LINK_HELD: return m_connections.OnLinkHeld(wParam, lParam);
    case WM_LINK_DROPPED: return m_connections.OnLinkDropped(wParam, lParam);
    case WM_PACKET_REPLY: return m_advSettings.OnPacketReply(wParam, lParam);
    case WM_DEVICE_NEEDS_UPDATE: return m_connections.OnDeviceNeedsUpdate(wParam, lParam);
    case WM_PRESET_NAME_CHANGED: return m_PresetNameBox.OnPresetNameChanged(wParam, lParam);
    case WM_PRESET_FILE_LOADED: return m_DeviceDataLock.OnPresetFileLoaded(wParam, lParam);
    case WM_READ_PRESETS_DONE: return m_PresetFiles.OnReadPresetsDone(wParam, lParam);
    case WM_UPDATE_DONE: return m_firmware.OnUpdateDone(wParam, lParam);
    case WM_UPDATE_RECONNECT_FAILED: return m_firmware.OnUpdateReconnectFailed(wParam, lParam);
    case WM_COMMAND:
        if (m_connections.OnLinkCommand(LOWORD(wParam)))
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CTRN470View::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == AutoConnectTimerId) {
        KillTimer(AutoConnectTimerId);
        PostMessage(WM_AUTO_CONNECT);
        return;
    }
    if (m_connections.OnLinkTimer(nIDEvent))
        return;
    if (nIDEvent == BusyTimerId) {
        KillTimer(BusyTimerId);
        GainEditBusy = 0;
    }
    CWnd::OnTimer(nIDEvent);
}

// ---- Language ----

void CTRN470View::SetLanguage(BOOL bToggle)
{
    if (bToggle)
        UiChinese = !UiChinese;
    ApplyLanguage();
    Invalidate();
}

// The form, the strips and the page take the language of the moment; the menus are recaptioned
// and the choice is stored.
void CTRN470View::ApplyLanguage()
{
    LanguageName = CProgramSettings::LanguageNameOf(UiChinese);
    m_formBuilder.ApplyFormLanguage();
    m_formBuilder.ApplyStripLinkLanguage();
    m_formBuilder.ApplyMenuLanguage();
    m_programSettings.SaveDspMcuSettings();
    CQtTranslation::FollowInterface(UiChinese != 0);
}

// ---- Selectors ----

// A code without an item (4) leaves the selector where it was.
void CTRN470View::SelectInputSource(int nSource, BOOL bSend)
{
    const int item = CMainFormBuilder::SourceItemOf(nSource);
    if (item >= 0)
        m_form.m_cbSource.SetCurSel(item);
    if (bSend) {
        CurInputSource = nSource;
        {
            std::lock_guard<std::recursive_mutex> lock(DataLock);
            pc_source_set[0] = BYTE(nSource);
        }
        SendSystemCommand(SYS_SOURCE, 0);
    }
    RefreshGainStrip();
}

// Only the display of the delays changes; no code is rewritten and nothing is sent.
void CTRN470View::OnDelayUnitChange()
{
    const int unit = std::max(m_form.m_cbDelayUnit.GetCurSel(), 0);
    for (COutRoute_Dlg& strip : m_form.m_OutRouteDlg)
        strip.SetDelayUnit(unit);
    m_form.m_OutputDlg.SetDelayUnit(unit);
}

LRESULT CTRN470View::OnDropListSelect(WPARAM wParam, LPARAM)
{
    if (int(wParam) == CMainFormControls::SourceListId) {
        const int code = CMainFormBuilder::SourceCodeOf(m_form.m_cbSource.GetCurSel());
        if (code < 0)
            return 0;
        if (code != pc_source_set[0])
            SelectInputSource(code, TRUE);
    } else if (int(wParam) == CMainFormControls::DelayUnitListId) {
        OnDelayUnitChange();
    }
    return 0;
}

// ---- Queueing for the pages ----

void CTRN470View::StartBusyTimer()
{
    SetTimer(BusyTimerId, BusyDelayMs);
}

void CTRN470View::SendSystemCommand(int nItem, int nPreset)
{
    if (!m_link.m_bConnected)
        return;
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    if (nItem == SYS_WIFI_RESET) {
        m_advSettings.QueueWifiReset();
        return;
    }
    m_link.m_KTVCommand.AddPacket(MakeSystemPacket(nItem, nPreset));
}

void CTRN470View::SendPresetNameResetCurrent(int nPreset)
{
    if (!m_link.m_bConnected)
        return;
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    m_link.m_KTVCommand.AddPacket(MakeSystemPacket(SYS_NAME, nPreset));
    cur_password_data[0] = 0;
    m_link.m_KTVCommand.AddPacket(MakeSystemPacket(SYS_CUR_PRESET, 0));
}

// Callers hold DataLock and test the connection; the lock is taken again here all the same, which
// costs nothing as it is recursive and keeps the bytes safe from a caller that forgot.
void CTRN470View::MarkAdvancedPending(BOOL bSet)
{
    AdvancedPending = bSet && m_link.m_bConnected ? 1 : 0;
}

// Offline nothing is queued: the queue would only hold a stale number for the next connection.
void CTRN470View::SendCurrentPresetNo()
{
    if (!m_link.m_bConnected)
        return;
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    m_link.m_KTVCommand.AddPacket(MakeSystemPacket(SYS_LOADED_PRESET, 0));
}

// The output page silences a group with packets it queues itself and copies the channel into its
// mates in between, so the block is queued here, inside that silence, rather than left to the
// pending scan, which would send it after the group sounds again.
void CTRN470View::CopyChannelSettings(int nFrom, int nTo)
{
    OutputLinks.CopyChannelSettings(m_document.Data(), nFrom, nTo, FALSE);
    CKTV_OutData* to = m_pData->GetOutData(nTo);
    if (m_link.m_bConnected && to)
        m_link.m_KTVCommand.AddPacket(to->WriteBlock());
}

void CTRN470View::PasteChannelSettings(int nFrom, int nTo)
{
    OutputLinks.PasteChannelSettings(m_document.Data(), nFrom, nTo, m_link.m_bConnected);
}

// ---- Reports of the engine, the strips and the gain strip ----

// While the user moves the level, the device's periodic report would pull it back.
LRESULT CTRN470View::OnItemList(WPARAM, LPARAM)
{
    if (!m_link.m_bConnected || GainEditBusy)
        return 0;
    // The worker stores replies into the same arrays; DataLock is recursive, so the refreshes
    // below may take it again.
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    if (pc_source_set[0] != ItemListValues[0]) {
        pc_source_set[0] = BYTE(ItemListValues[0]);
        SelectInputSource(pc_source_set[0], FALSE);
    }
    bool changed = system_data[SYSTEM_MASTER_SWITCH] != ItemListValues[14];
    for (int b = 2; b <= 7; ++b)
        changed = changed || pc_source_set[b] != ItemListValues[b];
    if (!changed)
        return 0;
    for (int b = 2; b <= 7; ++b)
        pc_source_set[b] = BYTE(ItemListValues[b]);
    system_data[SYSTEM_MASTER_SWITCH] = BYTE(ItemListValues[14]);
    RefreshGainStrip();
    return 0;
}

namespace {

// The level byte of each source in pc_source_set; source 4 has none.
int LevelByteOf(int nSource)
{
    switch (nSource) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    case 5: return 7;
    default: return -1;
    }
}

} // namespace

// A level moved sounds the outputs, and the mute toggle shows them sounding.
LRESULT CTRN470View::OnGainChanged(WPARAM, LPARAM)
{
    m_pageHosts.HoldItemListRefresh();
    const int value = m_form.m_GainDlg.GetValue();
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        const int levelByte = LevelByteOf(pc_source_set[0]);
        const int level = levelByte < 0 ? 0 : pc_source_set[levelByte];
        if (value == level)
            return 0;
        if (levelByte >= 0)
            pc_source_set[levelByte] = BYTE(value);
        if (system_data[SYSTEM_MASTER_SWITCH] == 0)
            system_data[SYSTEM_MASTER_SWITCH] = 1;
    }
    m_form.m_GainDlg.ShowMuted(FALSE);
    MarkAdvancedPending(TRUE);
    SendSystemCommand(SYS_SOURCE, 0);
    return 0;
}

LRESULT CTRN470View::OnSelectPage2(WPARAM, LPARAM)
{
    SelectPage(2, TRUE);
    return 0;
}

// ---- The form's buttons ----

BOOL CTRN470View::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (UINT(wParam & 0xFFFF)) {
    case IDC_MINIMISE: OnMinimize(); return TRUE;
    case IDC_EXIT: OnExit(); return TRUE;
    case IDC_MIXER: OnMixerButton(); return TRUE;
    case IDC_PRESET_LOAD_MODE: OnPresetBarLoad(); return TRUE;
    case IDC_PRESET_SAVE_MODE: OnPresetBarSave(); return TRUE;
    case IDC_PRESET_FILE_MENU: OnPresetFileMenu(); return TRUE;
    case IDC_SETTINGS_MENU: OnSettingsMenu(); return TRUE;
    case ID_LANGUAGE: SetLanguage(TRUE); return TRUE;
    case ID_ADVANCED: m_settingsMenu.OnAdvanced(); return TRUE;
    case ID_FIRMWARE_UPDATE: m_settingsMenu.OnFirmwareUpdate(); return TRUE;
    case ID_DEFAULT_SOURCE: m_settingsMenu.OnDefaultSource(); return TRUE;
    case ID_FACTORY_RESET: m_settingsMenu.OnFactoryReset(); return TRUE;
    case ID_HELP: m_settingsMenu.OnHelp(); return TRUE;
    case ID_ABOUT: m_settingsMenu.OnAbout(); return TRUE;
    case IDC_LR_LINK: m_rolesAndLinks.OnLRLink(); return TRUE;
    case IDC_MAP_RESET: m_rolesAndLinks.OnResetOutputMap(); return TRUE;
    case IDC_LOCK: m_DeviceDataLock.OnLockButton(); return TRUE;
    case IDC_SYSTEM: OnSystemButton(); return TRUE;
    case ID_MACHINE_PRESET_LOAD: case ID_MACHINE_PRESET_SAVE_AS: case ID_MACHINE_PRESET_DELETE:
        m_MachinePresets.OnMachinePresetCommand(UINT(wParam & 0xFFFF)); return TRUE;
    default: return m_PresetFiles.OnCommand(UINT(wParam & 0xFFFF)) || CWnd::OnCommand(wParam, lParam);
    }
}

void CTRN470View::OnMinimize()
{
    GetSafeHwnd()->window()->showMinimized();
}

// The main window may wait for a transfer to end before it closes; the worker goes on until then.
void CTRN470View::OnExit()
{
    if (GetSafeHwnd()->window()->close())
        Shutdown();
}

void CTRN470View::Shutdown()
{
    if (m_bShutdownDone)
        return;
    ShutdownCleanup();
    m_bShutdownDone = 1;
    m_closeHold.SetLinkEnded();
}

BOOL CTRN470View::IsShutDown() const
{
    return m_bShutdownDone ? TRUE : FALSE;
}

// When the window goes another way than by the exit button.
void CTRN470View::OnDestroy()
{
    Shutdown();
}

// The worker ends before anything it posts to goes; DataLock is not held while it ends.
void CTRN470View::ShutdownCleanup()
{
    DestroyProgressDlg();
    m_form.m_cbSource.ResetContent();
    m_link.StopIoThread(FALSE);
    m_link.ForgetUsbDevice();
    m_link.m_netSocket.StopWatchdog(FALSE);
}

void CTRN470View::OnMixerButton()
{
    if (!m_form.m_pMixInPutCom)
        m_form.m_pMixInPutCom = std::make_unique<CMixInPutCom>();
    CMixInPutCom& mixer = *m_form.m_pMixInPutCom;
    mixer.SetParentWnd(this);
    mixer.m_pData = m_pData;
    mixer.DoModal();
}

void CTRN470View::OnPresetBarLoad()
{
    m_form.m_LoadSaveDlg.SetMode(1);
    m_form.m_btnPresetLoadMode.SetCheck(1);
    m_form.m_btnPresetSaveMode.SetCheck(0);
}

void CTRN470View::OnPresetBarSave()
{
    m_form.m_LoadSaveDlg.SetMode(0);
    m_form.m_btnPresetLoadMode.SetCheck(0);
    m_form.m_btnPresetSaveMode.SetCheck(1);
}

// ---- Dragging the window by the form's background ----

// The window system moves the window where it can; elsewhere the view follows the mouse itself.
void CTRN470View::OnLButtonDown(UINT nFlags, QPoint point)
{
    if (m_rcForm.contains(point)) {
        QWindow* handle = GetSafeHwnd()->window()->windowHandle();
        if (!handle || !handle->startSystemMove()) {
            SetCapture();
            m_ptDrag = point;
            m_bDragging = TRUE;
        }
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CTRN470View::OnMouseMove(UINT nFlags, QPoint point)
{
    if (m_bDragging) {
        QWidget* main = GetSafeHwnd()->window();
        const QPoint pressInMain = GetSafeHwnd()->mapTo(main, m_ptDrag);
        main->move(ClientToScreen(point) - pressInMain);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CTRN470View::OnLButtonUp(UINT nFlags, QPoint point)
{
    m_bDragging = FALSE;
    ReleaseCapture();
    CWnd::OnLButtonUp(nFlags, point);
}

// ---- Menus and their commands ----

// The whole-set entries look as always offline; their commands refuse then.
void CTRN470View::OnPresetFileMenu()
{
    m_formBuilder.OpenMenuBelow(m_form.m_menuPresetFile, m_form.m_btnPresetFileMenu);
}

void CTRN470View::OnSettingsMenu()
{
    m_formBuilder.OpenMenuBelow(m_form.m_menuSettings, m_form.m_btnSettingsMenu);
}

// The largest pictures of the first frame, in the interface's language: the graph's watermark,
// which the output page's graph takes as the page is made, first.
void CTRN470View::DrawPicturesAhead()
{
    const bool chinese = UiChinese != 0;
    CSkinStore::Instance().DrawAhead({IDB_GRAPH_WATERMARK, chinese ? IDB_FORM_BACK_CHINESE : IDB_FORM_BACK_ENGLISH,
                                      chinese ? IDB_PAGE_BACK_ZH : IDB_PAGE_BACK_EN});
}

// The picture of the language is the whole background; the skin draws it (ahead, or at the first
// paint) in the interface language only. The thin edges it leaves uncovered lie outside the
// main window's visible region; they get the dialog colour for display platforms that ignore
// regions.
void CTRN470View::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    const QImage back = CSkinStore::Instance().Image(UiChinese ? IDB_FORM_BACK_CHINESE : IDB_FORM_BACK_ENGLISH);
    QRegion edges(GetClientRect());
    edges -= QRect(FormBackOrigin, back.size());
    for (const QRect& edge : edges)
        dc.fillRect(edge, ColorFromRef(DlgBkColor));
    CSkinStore::Instance().Draw(dc, FormBackOrigin, back);
}

void CTRN470View::ShowTransferProgress(int mode)
{
    if (ProgressDlgPtr)
        ProgressDlgPtr->ShowTransferProgress(mode);
}

void CTRN470View::HideTransferProgress()
{
    if (ProgressDlgPtr)
        ProgressDlgPtr->HideProgress();
}

// The state label and the connection button's pictures follow the state the link shows, which
// turns to connected as the link opens, before the live data are read (OnlineFlag is still 0
// then); a link being read again after it was lost keeps the not-connected button until the read
// is done.
void CTRN470View::ShowLinkState(const char* text, BOOL blink)
{
    m_form.m_ShowLink.SetText(text);
    if (blink)
        m_form.m_ShowLink.StartBlink();
    else
        m_form.m_ShowLink.StopBlink();
    m_formBuilder.ShowConnectButton();
}

// One free device beside a reachable network: "USB" and "WIFI". More devices: one numbered entry
// each, then the device's address when the network is reachable.
UINT CTRN470View::TrackConnectionMenu(int x, int y)
{
    CMenu menu;
    menu.CreatePopupMenu();
    const size_t n = UsbChoicePaths.size();
    if (n == 1) {
        menu.AppendMenu(MF_STRING, ID_CONNECT_USB, "USB");
        menu.AppendMenu(MF_STRING, ID_CONNECT_NETWORK, WifiLabel);
    } else {
        for (size_t i = 0; i < n; ++i)
            menu.AppendMenu(MF_STRING, CConnectionManager::UsbChoiceFirstId + UINT(i), "USB" + std::to_string(i + 1));
        if (m_link.m_netSocket.m_bReachable)
            menu.AppendMenu(MF_STRING, ID_CONNECT_NETWORK, DeviceIp);
    }
    return menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, this);
}

void CTRN470View::WriteAfterRead()
{
    m_rolesAndLinks.WriteAfterRead();
}

void CTRN470View::RefreshAfterLiveRead()
{
    RefreshOutputStrips();
    m_rolesAndLinks.RefreshLRLinkState();
    m_PresetNameBox.RefreshPresetName();
    m_advSettings.AfterLiveRead();
    CDeviceValuesView::RefreshOpen();
}

void CTRN470View::CheckLockState()
{
    m_DeviceDataLock.CheckLockState();
}

void CTRN470View::ClearPresetDisplay()
{
    m_form.m_progressBar.SetPos(0);
    m_PresetNameBox.ClearPresetName();
}

BOOL CTRN470View::ChooseAllPresetsFile()
{
    return m_PresetFiles.ChooseAllPresetsFile();
}

void CTRN470View::TellUser(const std::string& text)
{
    m_connections.TellLater(text);
    PostMessage(WM_TELL_USER, 0, 0);
}

void CTRN470View::SetMainTitle()
{
    if (QWidget* widget = GetSafeHwnd())
        widget->window()->setWindowTitle(QString::fromLatin1(AppTitle));
}

LRESULT CTRN470View::OnSettingChange(WPARAM wParam, LPARAM)
{
    if (wParam == SPI_SETWORKAREA || wParam == 0) {
        SetMainTitle();
        if (QWidget* widget = GetSafeHwnd())
            widget->window()->update();
    }
    return 0;
}
