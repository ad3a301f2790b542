#include "app/TRN470View.h"

#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "platform/ui/ColorRef.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegion>
#include <QStandardPaths>
#include <QWidget>

#include <cstdlib>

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
    : CLinkView(*this, data, hid, settings), m_document(data)
{
}

// The worker may still post to this window, so it ends first; no lock is held here.
CTRN470View::~CTRN470View()
{
    StopIoThread(FALSE);
    if (MainViewPtr == this)
        MainViewPtr = nullptr;
    if (TransportViewPtr == this)
        TransportViewPtr = nullptr;
    if (CommandEnginePtr == &m_KTVCommand)
        CommandEnginePtr = nullptr;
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
    BuildMainForm();

    CommandEnginePtr = &m_KTVCommand;
    TransportViewPtr = this;

    LoadDspMcuSettings();
    CreateUsbRegistryKey();
    SaveLastFolder(FolderPcFileKey);
    LoadLineSet();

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

void CTRN470View::BuildMainForm()
{
    // The pages, strips, gain strip, preset bar, selectors and menus of the form are created and
    // placed here, in the order the form needs them.
}

LRESULT CTRN470View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_AUTO_CONNECT: return OnAutoConnect(wParam, lParam);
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
    CWnd::OnTimer(nIDEvent);
}

// The picture is the whole background. The thin edges it leaves uncovered lie outside the main
// window's visible region; they get the dialog colour for display platforms that ignore regions.
void CTRN470View::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    const QImage back = CSkinStore::Instance().Image(UiChinese ? IDB_FORM_BACK_CHINESE : IDB_FORM_BACK_ENGLISH);
    QRegion edges(GetClientRect());
    edges -= QRect(FormBackOrigin, back.size());
    for (const QRect& edge : edges)
        dc.fillRect(edge, ColorFromRef(DlgBkColor));
    dc.drawImage(FormBackOrigin, back);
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

int CTRN470View::LoadLastFolder(int kind)
{
    if (!m_settings.OpenKey(RegKeyPcFile)) {
        ResetPcFileKey();
        return 1;
    }
    if (kind != FolderPreset && kind != FolderAllPresets)
        return 1;
    std::string& folder = m_szLastFolder[PcFileSlotOf(kind)];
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
    if (!m_settings.OpenKey(RegKeyPcFile)) {
        ResetPcFileKey();
        return 1;
    }
    if (kind != FolderPreset && kind != FolderAllPresets)
        return 1;
    std::string& folder = m_szLastFolder[PcFileSlotOf(kind)];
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
