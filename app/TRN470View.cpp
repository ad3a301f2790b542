#include "app/TRN470View.h"

#include "app/DisplayDlg.h"
#include "app/GlobalsWindows.h"
#include "controls/FileDialogST.h"
#include "app/INIT.h"
#include "app/TRN470App.h"
#include "app/UpgradeDlg.h"
#include "app/VersionDlg.h"
#include "controls/MessageBox.h"
#include "model/ImagePackets.h"
#include "model/PendingFlags.h"
#include "model/SpeakerRoles.h"
#include "pages/input/All_Link_Dlg.h"
#include "pages/input/DefSourceDlg.h"
#include "pages/input/ReMap_Dlg.h"
#include "platform/MessageBoxHook.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/GlobalsLink.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/OutputLinks.h"
#include "pages/input/InputNoise.h"
#include "link/KTVCommand.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/VirtualKeys.h"
#include "protocol/ImageLayout.h"
#include "res/MainMenus.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QWindow>
#include <QPainter>
#include <QRegion>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

int LineSetting = 1;
std::string StartFolder;
std::string HelpFileChinese;
std::string HelpFileEnglish;

namespace {

// Where the background picture sits on the form.
const QPoint FormBackOrigin(2, 0);

// The longest line setting read, with its terminating zero: at most nine characters, so the
// number always fits an int.
constexpr int LineSetValueLen = 10;

constexpr char ChineseName[] = "Chinese";
constexpr char EnglishName[] = "English";

// The help files in the start folder.
constexpr char HelpChineseName[] = "CH_Help.chm";
constexpr char HelpEnglishName[] = "EN_Help.chm";

} // namespace

CTRN470View::CTRN470View(CKTV_Data& data, CHidBackend& hid, CSettingsStore& settings)
    : CLinkView(*this, data, hid, settings), m_formBuilder(*this), m_document(data), m_SpeakerRoles(data)
{
    m_OutputDlg.m_pHost = this;
    m_GainDlg.m_pHost = this;
    SetFirmwareHost(this);
}

// The worker may still post to this window, so it ends first; no lock is held here.
CTRN470View::~CTRN470View()
{
    COutRoute_Dlg::SetLinkEditorRunner(nullptr);
    OnDestroy();
    StopIoThread(FALSE);
    DestroyProgressDlg();
    if (MainViewPtr == this)
        MainViewPtr = nullptr;
    if (TransportViewPtr == this)
        TransportViewPtr = nullptr;
}

void CTRN470View::PreSubclassWindow()
{
    // The background picture covers the form, so nothing is erased before painting.
    GetSafeHwnd()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTRN470View::BindDocumentData()
{
    m_pData = &m_document;
    SetIoModel(m_pData);
}

void CTRN470View::OnInitialUpdate()
{
    MainViewPtr = this;
    m_KTVCommand.SetOwner(this);
    m_bmpBackChinese = CSkinStore::Instance().Image(IDB_FORM_BACK_CHINESE);
    m_bmpBackEnglish = CSkinStore::Instance().Image(IDB_FORM_BACK_ENGLISH);
    BindDocumentData();

    StartFolder = m_szStartFolder = QDir::currentPath().toStdString();
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        LinkGroup[i] = i;
    HelpFileChinese = QDir(QString::fromStdString(m_szStartFolder)).filePath(HelpChineseName).toStdString();
    HelpFileEnglish = QDir(QString::fromStdString(m_szStartFolder)).filePath(HelpEnglishName).toStdString();

    m_szLastFolder[SlotFirmware] = DocumentsFolder();
    m_bConnected = 0;
    LoadDspMcuSettings();
    ApplyLanguageSetting();

    m_pData->LoadFromImage(ParamImage, 0);
    m_formBuilder.BuildMainForm();
    // The start applies the language without storing it: a stored name the user never chose stays.
    m_formBuilder.ApplyFormLanguage();
    m_formBuilder.ApplyStripLinkLanguage();
    COutRoute_Dlg::SetLinkEditorRunner([this](COutRoute_Dlg&, int nChannel, int nMode) {
        m_OutputDlg.RunLinkEditor(nChannel, nMode);
    });
    SelectPage(CurrentPage, FALSE);
    SelectInputSource(pc_source_set[0], FALSE);
    SetMainTitle();

    TransportViewPtr = this;

    LoadDspMcuSettings();
    CreateUsbRegistryKey();
    SaveLastFolder(FolderPcFileKey);
    LoadLineSet();

    m_rcForm = GetClientRect();
    m_bDragging = FALSE;
    SetTimer(AutoConnectTimerId, AutoConnectDelayMs);
}

// Nothing stored: the start-up locale decides and is stored. Stored: only exactly "Chinese"
// gives the Chinese form.
void CTRN470View::ApplyLanguageSetting()
{
    if (LanguageName.empty()) {
        LanguageName = UiChinese ? ChineseName : EnglishName;
        SaveDspMcuSettings();
    } else {
        UiChinese = LanguageName == ChineseName ? 1 : 0;
    }
}

namespace {

// The level bytes of pc_source_set: byte 2 + source for the sources 0..5.
constexpr int SourceLevelFirstByte = 2;
constexpr int SourceCodeLast = 5;
// system_data byte 6: the master switch, 0 muted.
constexpr int MasterSwitchByte = 6;
// The mix levels of an output block, sources 1..16.
constexpr int MixSourceCount = 16;

} // namespace

// Under DataLock the engine lets go of the bar before the window goes.
void CTRN470View::DestroyProgressDlg()
{
    if (!m_pProgressDlg)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        if (ProgressBarPtr == m_pProgressDlg->m_progress.ProgressSink())
            ProgressBarPtr = nullptr;
        if (ProgressDlgPtr == m_pProgressDlg.get())
            ProgressDlgPtr = nullptr;
    }
    m_pProgressDlg.reset();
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
        case 0: m_btnPageTab0.SetCheck(0); break;
        case 1:
            m_btnPageTab1.SetCheck(0);
            m_OutputDlg.Show(SW_HIDE);
            break;
        case 2: m_btnPageTab2.SetCheck(0); break;
        default: break;
        }
        CurrentPage = nPage;
    }
    switch (CurrentPage) {
    case 0: m_btnPageTab0.SetCheck(1); break;
    case 1:
        m_btnPageTab1.SetCheck(1);
        m_OutputDlg.Show(SW_SHOW);
        m_OutputDlg.RefreshChannel();
        break;
    case 2: m_btnPageTab2.SetCheck(1); break;
    default: break;
    }
}

// The level of the selected input source; a source without a level byte leaves the strip as it is.
void CTRN470View::RefreshGainStrip()
{
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    const int source = pc_source_set[0];
    if (source <= SourceCodeLast)
        m_GainDlg.SetValue(pc_source_set[SourceLevelFirstByte + source]);
    m_btnMasterSwitch.SetCheck(system_data[MasterSwitchByte] == 0 ? 1 : 0);
}

void CTRN470View::RefreshOutputStrips()
{
    if (!m_OutputDlg.RefreshPage())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        const std::int16_t master = std::int16_t(system_data[0] | (system_data[1] << 8));
        if (master > LevelMax) {
            system_data[0] = BYTE(LevelDefault);
            system_data[1] = 0;
        }
    }
    RefreshGainStrip();
    if (AdvancedDlgPtr)
        AdvancedDlgPtr->RefreshValues();
    for (int channel = 0; channel < OUT_CHANNEL_COUNT; ++channel) {
        m_OutRouteDlg[channel].UpdateRoleText();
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
                m_OutputDlg.FocusFirstBandEdit();
            return TRUE;
        default: break;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CTRN470View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_AUTO_CONNECT: return OnAutoConnect(wParam, lParam);
    case WM_SETTINGCHANGE: return OnSettingChange(wParam, lParam);
    case WM_ITEM_LIST: return OnItemList(wParam, lParam);
    case WM_STRIP_ON: return OnStripOn(wParam, lParam);
    case WM_STRIP_SELECT: return OnSelectChannel(wParam, lParam);
    case WM_STRIP_GAIN: return OnStripGain(wParam, lParam);
    case WM_STRIP_POLARITY: return OnStripPolarity(wParam, lParam);
    case WM_STRIP_DELAY: return OnStripDelay(wParam, lParam);
    case WM_STRIP_ROLE: return OnStripRole(wParam, lParam);
    case WM_SYSTEM_BLOCK_READ: return OnSystemBlockRead(wParam, lParam);
    case WM_SELECT_PAGE_2: return OnSelectPage2(wParam, lParam);
    case WM_DROPLIST_SELECT: return OnDropListSelect(wParam, lParam);
    case WM_GAIN_CHANGED: return OnGainChanged(wParam, lParam);
    case WM_DEVICE_TAG: return CheckDeviceTag(wParam, lParam);
    case WM_NET_REACHABLE: return OnNetReachable(wParam, lParam);
    case WM_STOP_LINK_WATCH: return OnStopLinkWatch(wParam, lParam);
    case WM_DEVICE_DISCONNECTED: return OnDeviceDisconnected(wParam, lParam);
    case WM_DEVICECHANGE: return OnDeviceChange(wParam, lParam);
    case WM_TRANSFER_END: return OnTransferEnd(wParam, lParam);
    case WM_READ_LIVE_DONE: return OnReadLiveDone(wParam, lParam);
    case WM_DEVICE_NEEDS_UPDATE: return OnDeviceNeedsUpdate(wParam, lParam);
    case WM_COMMAND:
        if (OnLinkCommand(LOWORD(wParam)))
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
    if (OnLinkTimer(nIDEvent))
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
    LanguageName = UiChinese ? ChineseName : EnglishName;
    m_formBuilder.ApplyFormLanguage();
    m_formBuilder.ApplyStripLinkLanguage();
    m_formBuilder.ApplyMenuLanguage();
    SaveDspMcuSettings();
}

// ---- Selectors ----

// A code without an item (4) leaves the selector where it was.
void CTRN470View::SelectInputSource(int nSource, BOOL bSend)
{
    const int item = CMainFormBuilder::SourceItemOf(nSource);
    if (item >= 0)
        m_cbSource.SetCurSel(item);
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
    const int unit = std::max(m_cbDelayUnit.GetCurSel(), 0);
    for (COutRoute_Dlg& strip : m_OutRouteDlg)
        strip.SetDelayUnit(unit);
    m_OutputDlg.SetDelayUnit(unit);
}

LRESULT CTRN470View::OnDropListSelect(WPARAM wParam, LPARAM)
{
    if (int(wParam) == SourceListId) {
        const int code = CMainFormBuilder::SourceCodeOf(m_cbSource.GetCurSel());
        if (code < 0)
            return 0;
        if (code != pc_source_set[0])
            SelectInputSource(code, TRUE);
    } else if (int(wParam) == DelayUnitListId) {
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
    if (!m_bConnected)
        return;
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    m_KTVCommand.AddPacket(MakeSystemPacket(nItem, nPreset));
}

void CTRN470View::SendPresetNameResetCurrent(int nPreset)
{
    if (!m_bConnected)
        return;
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    m_KTVCommand.AddPacket(MakeSystemPacket(SYS_NAME, nPreset));
    cur_password_data[0] = 0;
    m_KTVCommand.AddPacket(MakeSystemPacket(SYS_CUR_PRESET, 0));
}

// Callers hold DataLock and test the connection; the lock is taken again here all the same, which
// costs nothing as it is recursive and keeps the bytes safe from a caller that forgot.
void CTRN470View::MarkAdvancedPending(BOOL bSet)
{
    AdvancedPending = bSet && m_bConnected ? 1 : 0;
}

// Offline nothing is queued: the queue would only hold a stale number for the next connection.
void CTRN470View::SendCurrentPresetNo()
{
    if (!m_bConnected)
        return;
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    m_KTVCommand.AddPacket(MakeSystemPacket(SYS_LOADED_PRESET, 0));
}

// The output page silences a group with packets it queues itself and copies the channel into its
// mates in between, so the block is queued here, inside that silence, rather than left to the
// pending scan, which would send it after the group sounds again.
void CTRN470View::CopyChannelSettings(int nFrom, int nTo)
{
    OutputLinks.CopyChannelSettings(m_document, nFrom, nTo, FALSE);
    CKTV_OutData* to = m_pData->GetOutData(nTo);
    if (m_bConnected && to)
        m_KTVCommand.AddPacket(to->WriteBlock());
}

void CTRN470View::PasteChannelSettings(int nFrom, int nTo)
{
    OutputLinks.PasteChannelSettings(m_document, nFrom, nTo, m_bConnected);
}

// ---- What the output page and the gain strip ask of the view ----

void CTRN470View::RestorePresetNo()
{
    SendCurrentPresetNo();
}

void CTRN470View::SendChannelBlock(int nChannel)
{
    SendOutputMute(nChannel);
    SendOutputBlock(nChannel);
}

void CTRN470View::SendChannelBlockLocked(int nChannel)
{
    SendOutputBlockLocked(nChannel, 0);
}

void CTRN470View::QueuePacket(std::unique_ptr<CSendData> packet)
{
    m_KTVCommand.AddPacket(std::move(packet));
}

void CTRN470View::ResetEqFreqs()
{
    ResetOutputEqFreqs();
}

void CTRN470View::CopyChannel(int nFrom, int nTo)
{
    CopyChannelSettings(nFrom, nTo);
}

void CTRN470View::SelectStrip(int nChannel, BOOL bSelected)
{
    COutRoute_Dlg& strip = m_OutRouteDlg[std::size_t(nChannel)];
    strip.SetSelected(bSelected);
    strip.SetHighlight(bSelected);
}

void CTRN470View::FocusGainField()
{
    m_GainDlg.m_editGain.SetFocus();
}

void CTRN470View::MarkChannelEdited(int nChannel)
{
    OutputLinks.SetEdited(nChannel, TRUE);
}

// For a second the device's item list is ignored, so its report of the old level or switch does
// not undo the user's change before it has gone out.
void CTRN470View::HoldItemListRefresh()
{
    GainEditBusy = 1;
    StartBusyTimer();
}

void CTRN470View::MarkSystemPending()
{
    MarkAdvancedPending(TRUE);
}

void CTRN470View::FocusHighPassField()
{
    if (CWnd* field = m_OutputDlg.GetDlgItem(COutputDlg::IDC_HPF_FREQ))
        field->SetFocus();
}

// ---- Reports of the engine, the strips and the gain strip ----

// While the user moves the level, the device's periodic report would pull it back.
LRESULT CTRN470View::OnItemList(WPARAM, LPARAM)
{
    if (!m_bConnected || GainEditBusy)
        return 0;
    // The worker stores replies into the same arrays; DataLock is recursive, so the refreshes
    // below may take it again.
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    if (pc_source_set[0] != ItemListValues[0]) {
        pc_source_set[0] = BYTE(ItemListValues[0]);
        SelectInputSource(pc_source_set[0], FALSE);
    }
    bool changed = system_data[MasterSwitchByte] != ItemListValues[14];
    for (int b = 2; b <= 7; ++b)
        changed = changed || pc_source_set[b] != ItemListValues[b];
    if (!changed)
        return 0;
    for (int b = 2; b <= 7; ++b)
        pc_source_set[b] = BYTE(ItemListValues[b]);
    system_data[MasterSwitchByte] = BYTE(ItemListValues[14]);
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

LRESULT CTRN470View::OnGainChanged(WPARAM, LPARAM)
{
    HoldItemListRefresh();
    const int value = m_GainDlg.GetValue();
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        const int levelByte = LevelByteOf(pc_source_set[0]);
        const int level = levelByte < 0 ? 0 : pc_source_set[levelByte];
        if (value == level)
            return 0;
        if (levelByte >= 0)
            pc_source_set[levelByte] = BYTE(value);
        if (system_data[MasterSwitchByte] == 0)
            system_data[MasterSwitchByte] = 1;
    }
    m_btnMasterSwitch.SetCheck(0);
    MarkAdvancedPending(TRUE);
    SendSystemCommand(SYS_SOURCE, 0);
    return 0;
}

LRESULT CTRN470View::OnStripOn(WPARAM wParam, LPARAM lParam)
{
    m_OutputDlg.SetChannelOn(int(wParam), int(lParam));
    return 0;
}

LRESULT CTRN470View::OnStripPolarity(WPARAM wParam, LPARAM lParam)
{
    m_OutputDlg.SetChannelPolarity(int(wParam), int(lParam));
    return 0;
}

void CTRN470View::ShowGainOnStrip(int nChannel, int nGain)
{
    COutRoute_Dlg& strip = m_OutRouteDlg[nChannel];
    if (!strip.m_bOn)
        strip.SetMute(1);
    CKTV_OutData* channel = m_pData->GetOutData(nChannel);
    channel->SetGain(std::int16_t(nGain));
    channel->SetChannelOn(1);
    strip.SetGain(nGain);
}

// Linked channels follow by the same difference, each clamped on its own; all end up sounding.
LRESULT CTRN470View::OnStripGain(WPARAM wParam, LPARAM lParam)
{
    const int ch = int(wParam);
    if (ch < 0 || ch >= OUT_CHANNEL_COUNT)
        return 0;
    const int gain = std::clamp(int(lParam), 0, GainCodeMax);
    int difference = 0;
    if (m_pData->GetOutData(ch)->GetGain() != gain) {
        difference = gain - m_OutRouteDlg[ch].m_nLastGain;
        ShowGainOnStrip(ch, gain);
    }
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        if (i != ch && LinkGroup[i] == LinkGroup[ch])
            ShowGainOnStrip(i, std::clamp(m_pData->GetOutData(i)->GetGain() + difference, 0, GainCodeMax));
    return 0;
}

LRESULT CTRN470View::OnStripDelay(WPARAM wParam, LPARAM lParam)
{
    const int ch = int(wParam);
    if (ch < 0 || ch >= OUT_CHANNEL_COUNT)
        return 0;
    CKTV_OutData* channel = m_pData->GetOutData(ch);
    const std::int16_t delay = std::int16_t(lParam);
    if (channel->GetDelay() != delay)
        channel->SetDelay(delay);
    return 0;
}

LRESULT CTRN470View::OnSelectChannel(WPARAM wParam, LPARAM)
{
    const int ch = int(wParam);
    if (ch == CurOutChannel || ch < 0 || ch >= OUT_CHANNEL_COUNT)
        return 0;
    for (COutRoute_Dlg& strip : m_OutRouteDlg) {
        strip.SetSelected(FALSE);
        strip.SetHighlight(FALSE);
    }
    if (CurOutChannel >= 0 && CurOutChannel < OUT_CHANNEL_COUNT)
        UnmarkGroup(CurOutChannel);
    CurOutChannel = ch;
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        if (LinkGroup[i] == LinkGroup[ch]) {
            m_OutRouteDlg[i].SetSelected(TRUE);
            m_OutRouteDlg[i].SetHighlight(TRUE);
        }
    MarkGroup(ch);
    // The reload lights the channel's own button on the car plan.
    m_OutputDlg.RefreshChannel();
    m_OutputDlg.Invalidate();
    return 0;
}

void CTRN470View::MarkGroup(int nChannel)
{
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        if (i != nChannel && LinkGroup[i] == LinkGroup[nChannel]) {
            m_OutRouteDlg[i].SetSelected(TRUE);
            m_OutRouteDlg[i].SetHighlight(TRUE);
            m_OutputDlg.RedrawRoleButtons(ChannelSpeakerRole(i), 1);
        }
}

void CTRN470View::UnmarkGroup(int nChannel)
{
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        if (i != nChannel && LinkGroup[i] == LinkGroup[nChannel])
            m_OutputDlg.RedrawRoleButtons(ChannelSpeakerRole(i), 0);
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
    case ID_ADVANCED: OnAdvanced(); return TRUE;
    case ID_FIRMWARE_UPDATE: OnFirmwareUpdate(); return TRUE;
    case ID_DEFAULT_SOURCE: OnDefaultSource(); return TRUE;
    case ID_FACTORY_RESET: OnFactoryReset(); return TRUE;
    case ID_HELP: OnHelp(); return TRUE;
    case ID_ABOUT: OnAbout(); return TRUE;
    case IDC_LR_LINK: OnLRLink(); return TRUE;
    case IDC_MAP_RESET: OnResetOutputMap(); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
    }
}

void CTRN470View::OnMinimize()
{
    GetSafeHwnd()->window()->showMinimized();
}

void CTRN470View::OnExit()
{
    ShutdownCleanup();
    m_bShutdownDone = 1;
    GetSafeHwnd()->window()->close();
}

// When the window goes another way than by the exit button.
void CTRN470View::OnDestroy()
{
    if (m_bShutdownDone)
        return;
    ShutdownCleanup();
    m_bShutdownDone = 1;
}

// The worker ends before anything it posts to goes; DataLock is not held while it ends.
void CTRN470View::ShutdownCleanup()
{
    DestroyProgressDlg();
    m_cbSource.ResetContent();
    StopIoThread(FALSE);
    ForgetUsbDevice();
    m_netSocket.StopWatchdog(FALSE);
}

void CTRN470View::OnMixerButton()
{
    m_MixInPutCom.SetParentWnd(this);
    m_MixInPutCom.m_pData = m_pData;
    m_MixInPutCom.DoModal();
}

void CTRN470View::OnPresetBarLoad()
{
    m_LoadSaveDlg.SetMode(1);
    m_btnPresetLoadMode.SetCheck(1);
    m_btnPresetSaveMode.SetCheck(0);
}

void CTRN470View::OnPresetBarSave()
{
    m_LoadSaveDlg.SetMode(0);
    m_btnPresetLoadMode.SetCheck(0);
    m_btnPresetSaveMode.SetCheck(1);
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

namespace {

// The help box's button set (the single Quit button) and the closing time of the factory-reset
// notice, which also gives it the prompt caption of the language.
constexpr UINT HelpBoxType = 6;
constexpr DWORD NoticeCloseMs = 2000;

} // namespace

// The whole-set entries look as always offline; their commands refuse then.
void CTRN470View::OnPresetFileMenu()
{
    m_formBuilder.OpenMenuBelow(m_menuPresetFile, m_btnPresetFileMenu);
}

void CTRN470View::OnSettingsMenu()
{
    m_formBuilder.OpenMenuBelow(m_menuSettings, m_btnSettingsMenu);
}

void CTRN470View::OnAdvanced()
{
    CInputNoise dialog;
    dialog.m_pView = this;
    dialog.m_pModel = m_pData;
    dialog.DoModal();
}

void CTRN470View::OnFirmwareUpdate()
{
    {
        CUpgradeDlg dialog;
        dialog.DoModal();
    }
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    UpdateProgressPtr = nullptr;
    m_pCurHexUpTip = nullptr;
    UpdateInProgress = 0;
}

void CTRN470View::OnDefaultSource()
{
    CDefSourceDlg dialog;
    dialog.DoModal();
}

void CTRN470View::OnFactoryReset()
{
    CINIT dialog;
    if (dialog.DoModal() != IDOK)
        return;
    SendSystemCommand(SYS_FACTORY_RESET, 0);
    if (!m_bConnected)
        MessageBoxTimeoutShim(nullptr, UiChinese ? "没有连接可以打开" : "No connection can be opened", AppTitle, MB_OK, 0,
                              NoticeCloseMs);
}

void CTRN470View::OnAbout()
{
    CVersionDlg dialog;
    dialog.SetParentWnd(this);
    dialog.DoModal();
}

namespace {

// The help file of the language: beside the program first, then in the start folder.
QString FindHelpFile(const std::string& startFolderFile)
{
    const QString name = QFileInfo(QString::fromStdString(startFolderFile)).fileName();
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(beside).isFile())
        return beside;
    const QString start = QString::fromStdString(startFolderFile);
    return QFileInfo(start).isFile() ? start : QString();
}

} // namespace

// The file goes to the desktop's opener as one argument, never through a shell.
void CTRN470View::OnHelp()
{
    const QString file = FindHelpFile(UiChinese ? HelpFileChinese : HelpFileEnglish);
    if (!file.isEmpty() && QProcess::startDetached(QStringLiteral("xdg-open"), {file}))
        return;
    CMessageDlg box(UiChinese ? "没有发现帮助文件!" : "Not find help file!", HelpBoxType, UiChinese ? "帮助" : "Help", 0);
    box.DoModal();
}

// The picture of the language is the whole background. The thin edges it leaves uncovered lie
// outside the main window's visible region; they get the dialog colour for display platforms
// that ignore regions.
void CTRN470View::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    const QImage& back = UiChinese ? m_bmpBackChinese : m_bmpBackEnglish;
    QRegion edges(GetClientRect());
    edges -= QRect(FormBackOrigin, back.size());
    for (const QRect& edge : edges)
        dc.fillRect(edge, ColorFromRef(DlgBkColor));
    CSkinStore::Instance().Draw(dc, FormBackOrigin, back);
}

// No firmware update can be started yet; a worker that meets one idles instead of spinning.
BOOL CTRN470View::UsbFirmwareExchange()
{
    IoPause(m_ioLimits.m_nLinkDownPauseMs);
    return FALSE;
}

BOOL CTRN470View::NetFirmwareExchange()
{
    IoPause(m_ioLimits.m_nLinkDownPauseMs);
    return FALSE;
}

// ---- Settings ----

std::string CTRN470View::DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

BOOL CTRN470View::IsNotFolder(const std::string& path)
{
    return path.empty() || !QFileInfo(QString::fromStdString(path)).isDir();
}

// A text that does not fit the buffer with its terminating zero counts as missing.
BOOL CTRN470View::ReadLimited(const char* key, const char* name, int limit, std::string& value)
{
    std::string text;
    if (!m_settings.ReadValue(key, name, text) || text.size() + 1 > size_t(limit))
        return FALSE;
    value = text;
    return TRUE;
}

// Creating "PC_File" fills every folder buffer with the documents folder and stores all four.
void CTRN470View::ResetPcFileKey()
{
    m_settings.CreateKey(RegKeyPcFile);
    m_szLastFolder.fill(DocumentsFolder());
    m_settings.WriteValue(RegKeyPcFile, RegValueFilePath, m_szLastFolder[SlotPreset]);
    m_settings.WriteValue(RegKeyPcFile, RegValueAllFilePath, m_szLastFolder[SlotAllPresets]);
    m_settings.WriteValue(RegKeyPcFile, RegValueMapPath, m_szLastFolder[SlotMap]);
    m_settings.WriteValue(RegKeyPcFile, RegValueHex, m_szLastFolder[SlotFirmware]);
}

namespace {

const char* PcFileValueOf(int kind)
{
    return kind == CTRN470View::FolderAllPresets ? RegValueAllFilePath : RegValueFilePath;
}

int PcFileSlotOf(int kind)
{
    return kind == CTRN470View::FolderAllPresets ? CTRN470View::SlotAllPresets : CTRN470View::SlotPreset;
}

} // namespace

// The buffer of a kind of file folder, once "PC_File" exists; a missing key is made anew with its
// defaults, and then, like an unknown kind, there is nothing more to do.
std::string* CTRN470View::PcFileFolder(int kind)
{
    if (!m_settings.OpenKey(RegKeyPcFile)) {
        ResetPcFileKey();
        return nullptr;
    }
    if (kind != FolderPreset && kind != FolderAllPresets)
        return nullptr;
    return &m_szLastFolder[PcFileSlotOf(kind)];
}

int CTRN470View::LoadLastFolder(int kind)
{
    std::string* slot = PcFileFolder(kind);
    if (!slot)
        return 1;
    std::string& folder = *slot;
    std::string text;
    if (ReadLimited(RegKeyPcFile, PcFileValueOf(kind), RegPcFileValueLen, text) && !IsNotFolder(text)) {
        folder = text;
        return 1;
    }
    folder = DocumentsFolder();
    m_settings.WriteValue(RegKeyPcFile, PcFileValueOf(kind), folder);
    return 1;
}

int CTRN470View::SaveLastFolder(int kind)
{
    std::string* slot = PcFileFolder(kind);
    if (!slot)
        return 1;
    std::string& folder = *slot;
    if (!m_settings.WriteValue(RegKeyPcFile, PcFileValueOf(kind), folder)) {
        folder = DocumentsFolder();
        m_settings.WriteValue(RegKeyPcFile, PcFileValueOf(kind), folder);
    }
    return 1;
}

int CTRN470View::LoadDspMcuSettings()
{
    if (!m_settings.OpenKey(RegKeyDspMcu)) {
        m_settings.CreateKey(RegKeyDspMcu);
        m_settings.WriteValue(RegKeyDspMcu, RegValueName, FirmwareFilePath);
        m_settings.WriteValue(RegKeyDspMcu, RegValuePath, m_szLastFolder[SlotFirmware]);
        m_settings.WriteValue(RegKeyDspMcu, RegValueLanguage, LanguageName);
        return 1;
    }
    std::string text;
    FirmwareFilePath = ReadLimited(RegKeyDspMcu, RegValueName, RegDspMcuNameLen, text) ? text : std::string();
    if (ReadLimited(RegKeyDspMcu, RegValuePath, RegDspMcuPathLen, text) && !IsNotFolder(text))
        m_szLastFolder[SlotFirmware] = text;
    else
        m_szLastFolder[SlotFirmware] = DocumentsFolder();
    LanguageName = ReadLimited(RegKeyDspMcu, RegValueLanguage, RegDspMcuLanguageLen, text) ? text : std::string();
    return 1;
}

int CTRN470View::SaveDspMcuSettings()
{
    if (!m_settings.OpenKey(RegKeyDspMcu))
        return 1;
    m_settings.WriteValue(RegKeyDspMcu, RegValueName, FirmwareFilePath);
    m_settings.WriteValue(RegKeyDspMcu, RegValuePath, m_szLastFolder[SlotFirmware]);
    m_settings.WriteValue(RegKeyDspMcu, RegValueLanguage, LanguageName);
    return 1;
}

// A text that does not start with a number gives 0, as a missing or over-long one does.
int CTRN470View::LoadLineSet()
{
    if (!m_settings.OpenKey(RegKeyLineSet)) {
        m_settings.CreateKey(RegKeyLineSet);
        m_settings.WriteValue(RegKeyLineSet, RegValueLineSet, std::to_string(LineSetting));
        return 1;
    }
    std::string text;
    LineSetting = ReadLimited(RegKeyLineSet, RegValueLineSet, LineSetValueLen, text) ? std::atoi(text.c_str()) : 0;
    return 1;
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
// then).
void CTRN470View::ShowLinkState(const char* text, BOOL blink)
{
    m_ShowLink.SetText(text);
    if (blink)
        m_ShowLink.StartBlink();
    else
        m_ShowLink.StopBlink();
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
            menu.AppendMenu(MF_STRING, UsbChoiceFirstId + UINT(i), "USB" + std::to_string(i + 1));
        if (m_netSocket.m_bReachable)
            menu.AppendMenu(MF_STRING, ID_CONNECT_NETWORK, DeviceIp);
    }
    return menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, this);
}

void CTRN470View::RefreshAfterLiveRead()
{
    RefreshOutputStrips();
    RefreshLRLinkState();
}

// A save dialog for the all-presets file, starting in the folder used last; the choice is kept in
// AllPresetsFilePath and its folder remembered.
BOOL CTRN470View::ChooseAllPresetsFile()
{
    char name[CFileDialogST::MaxPath] = {};
    const std::string start = m_szLastFolder[SlotAllPresets].empty() ? std::string()
                                                                     : m_szLastFolder[SlotAllPresets] + "/";
    start.copy(name, sizeof name - 1);
    CFileDialogST dialog(FALSE, AllPresetsFileExt.Ext, name, OFN_OVERWRITEPROMPT, AllPresetsFileExt.Filter, this);
    if (dialog.ShowDialog() != IDOK)
        return FALSE;
    AllPresetsFilePath = dialog.GetFullPath();
    m_szLastFolder[SlotAllPresets] = QFileInfo(QString::fromStdString(AllPresetsFilePath)).absolutePath().toStdString();
    SaveLastFolder(FolderAllPresets);
    return TRUE;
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

// ---- Speaker roles, the output map and the left/right link ----

namespace {

bool IsOutputChannel(int nChannel)
{
    return nChannel >= 0 && nChannel < OUT_CHANNEL_COUNT;
}

} // namespace

// A strip's role menu chose a role. A channel or role out of range comes from nowhere the program
// knows and is dropped rather than written past the role table.
LRESULT CTRN470View::OnStripRole(WPARAM wParam, LPARAM lParam)
{
    const int ch = int(wParam);
    const int old = IsOutputChannel(ch) ? ChannelSpeakerRole(ch) : SPEAKER_ROLE_NONE;
    if (!m_SpeakerRoles.ChooseRole(ch, int(lParam), m_bConnected))
        return 0;
    m_OutputDlg.HideRoleButton(old);
    m_OutputDlg.ShowRoleButton(ChannelSpeakerRole(ch), ch == CurOutChannel, ch);
    m_OutRouteDlg[ch].UpdateRoleText();
    if (ch == CurOutChannel)
        m_OutputDlg.RefreshCrossover();
    m_OutputDlg.m_graph.Redraw(-1);
    return 0;
}

// The device's roles arrived: wParam 0 brought outputs 1 to 8, any other value outputs 9 to 12.
// Roles the device holds twice are kept on the first output and the repaired item goes back.
LRESULT CTRN470View::OnSystemBlockRead(WPARAM wParam, LPARAM)
{
    const BOOL second = wParam != 0;
    if (m_SpeakerRoles.TakeDeviceRoles(second))
        SendSystemCommand(second ? SYS_SPEAKER_ROLES_2 : SYS_SPEAKER_ROLES_1, 0);
    const int first = second ? SPEAKER_ROLES_OF_FIRST_ITEM : 0;
    const int last = second ? OUT_CHANNEL_COUNT : SPEAKER_ROLES_OF_FIRST_ITEM;
    for (int ch = first; ch < last; ++ch)
        m_OutRouteDlg[ch].UpdateRoleText();
    if (LRLinkLit) {
        LRLinkLit = 0;
        UpdateStripEnable();
    }
    CurInputSource = pc_source_set[0];
    SelectInputSource(CurInputSource, FALSE);
    m_KTVCommand.AddPacket(MakeSystemPacket(SYS_NAME, 0));
    return 0;
}

// After a preset file was loaded: the roles it brought, repaired and sent back when it held one
// twice.
void CTRN470View::ApplySpeakerRoles(BOOL bQuiet)
{
    if (m_SpeakerRoles.TakePresetRoles()) {
        SendSystemCommand(SYS_SPEAKER_ROLES_1, 0);
        SendSystemCommand(SYS_SPEAKER_ROLES_2, 0);
    }
    if (!bQuiet && LRLinkLit) {
        LRLinkLit = 0;
        UpdateStripEnable();
    }
}

void CTRN470View::SendSpeakerRole(int nChannel, int bAll)
{
    m_SpeakerRoles.SendSpeakerRole(nChannel, bAll, m_bConnected);
}

void CTRN470View::ApplyRoleMix(int nChannel, int nRole)
{
    m_SpeakerRoles.ApplyRoleMix(nChannel, nRole);
}

// Command 4702: the chooser empties the map or restores the default one; either way every output
// ends unlinked and output 1 takes the program's name, which drops a lock carried by the data.
void CTRN470View::OnResetOutputMap()
{
    CReMap_Dlg dlg(this);
    dlg.DoModal();
    if (dlg.m_nChoice == CReMap_Dlg::ChoiceEmpty)
        OutputLinks.EmptyOutputMap(m_document);
    else if (dlg.m_nChoice == CReMap_Dlg::ChoiceDefault)
        OutputLinks.RestoreOutputMap(m_document);
    else
        return;
    m_OutputDlg.RefreshRoleButtons();
    for (COutRoute_Dlg& strip : m_OutRouteDlg)
        strip.UpdateRoleText();
    m_OutputDlg.RefreshCrossover();
    if (LRLinkLit) {
        LRLinkLit = 0;
        UpdateStripEnable();
    }
    m_OutputDlg.m_graph.Redraw(-1);
    if (m_btnLRLink.GetCheck())
        m_btnLRLink.SetCheck(0);
    DeselectOtherStrips(TRUE);
}

// Command 4701: on, the left/right pairs are linked after the user chose which side is copied
// onto the other; off, every output is alone again.
void CTRN470View::OnLRLink()
{
    if (LRLinkActive) {
        m_btnLRLink.SetCheck(0);
        LRLinkActive = 0;
        LRLinkLit = 0;
        UpdateStripEnable();
        RefreshLRLinkState();
        DeselectOtherStrips(FALSE);
        return;
    }
    if (!FindLRPairs()) {
        AfxMessageBox(UiChinese ? "没有左右通道可以联调!" : "No link L&R output !", MB_OK, UiChinese ? -2 : -3);
        return;
    }
    CAll_Link_Dlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    if (!LRLinkLit) {
        LRLinkLit = 1;
        m_btnLRLink.SetCheck(1);
        UpdateStripEnable();
    }
    if (FindOrderedLRPairs()) {
        if (OutputLinks.LinkLRPairs(m_document, dlg.m_nDirection, m_bConnected))
            RefreshOutputStrips();
        else
            m_OutputDlg.ReadPairOnState(dlg.m_nDirection);
    }
    LRLinkActive = 1;
    m_btnLRLink.SetCheck(1);
    if (IsOutputChannel(CurOutChannel))
        MarkGroup(CurOutChannel);
}

// While the link is lit the roles may not change; the selection moves off a channel without a
// role, for the link's pairs are found by role.
void CTRN470View::UpdateStripEnable()
{
    if (!LRLinkLit) {
        EnableRoleButtons(TRUE);
        RefreshLRLinkState();
        return;
    }
    EnableRoleButtons(FALSE);
    if (IsOutputChannel(CurOutChannel) && ChannelSpeakerRole(CurOutChannel) != SPEAKER_ROLE_NONE)
        return;
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        if (ChannelSpeakerRole(ch) != SPEAKER_ROLE_NONE) {
            PostMessage(WM_STRIP_SELECT, WPARAM(ch));
            return;
        }
}

void CTRN470View::RefreshLRLinkState()
{
    if (IsOutputChannel(CurOutChannel))
        UnmarkGroup(CurOutChannel);
    OutputLinks.UnlinkAll(m_document);
    EnableRoleButtons(TRUE);
    m_btnLRLink.SetCheck(0);
    m_OutputDlg.m_graph.Redraw(-1);
    DeselectOtherStrips(FALSE);
}

void CTRN470View::EnableRoleButtons(BOOL bEnable)
{
    for (COutRoute_Dlg& strip : m_OutRouteDlg)
        if (CWnd* button = strip.GetDlgItem(StripRoleButtonId))
            button->EnableWindow(bEnable);
}

// Every strip but the current channel's shows unselected; with bSelectCurrent the current one
// shows selected.
void CTRN470View::DeselectOtherStrips(BOOL bSelectCurrent)
{
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        if (ch == CurOutChannel) {
            if (bSelectCurrent) {
                m_OutRouteDlg[ch].SetSelected(TRUE);
                m_OutRouteDlg[ch].SetHighlight(TRUE);
            }
            continue;
        }
        m_OutRouteDlg[ch].SetSelected(FALSE);
        m_OutRouteDlg[ch].SetHighlight(FALSE);
    }
}
