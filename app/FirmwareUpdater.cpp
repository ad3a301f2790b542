#include "app/FirmwareUpdater.h"

#include "app/ConnectionManager.h"
#include "app/ProgramSettings.h"
#include "app/TransferManager.h"
#include "controls/FileDialogST.h"
#include "controls/GradientProgressCtrl.h"
#include "link/DeviceLink.h"
#include "link/KTVCommand.h"
#include "link/ProgramState.h"
#include "link/StatusTextSink.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "platform/ui/Wnd.h"
#include "protocol/FirmwareFrames.h"

#include <QFileInfo>

#include <mutex>

std::atomic<int> UpdatePollActive{0};

namespace {

void ResetUpdateState()
{
    UpdatePollActive = 0;
}

[[maybe_unused]] const bool ResetAdded = (AddStateReset(ResetUpdateState), true);


constexpr int InterfaceUsb = 1;
constexpr int InterfaceNet = 2;

// Notices that close themselves: a prompt after 2000 ms, a warning after 2001 ms; the file error
// waits for the user, with the prompt caption of the language.
constexpr DWORD PromptMs = 2000;
constexpr DWORD WarningMs = 2001;
constexpr int PromptChinese = -2;
constexpr int PromptEnglish = -3;

// The open-file dialog's options: hide read-only, prompt before overwriting, path and file must exist.
constexpr DWORD UpdateFileDialogFlags = 0x1806;

constexpr TextPair FileErrorText{"更新文件错误!", "Update file error!"};
constexpr TextPair UpdateFailedText{"固件更新失败!", "The firmware update failed!"};
constexpr TextPair UpdateFailedLineText{"固件更新失败", "The firmware update failed"};
constexpr TextPair UpdateDoneText{"更新完成", "Update successfully"};

// Why a file was refused, after its name under the file error.
std::string RefusalReason(const CFirmwareFile& file, CFirmwareFile::Result result)
{
    switch (result)
    {
    case CFirmwareFile::Result::CannotOpen:
        return std::string(UiChinese ? "无法读取该文件: " : "The file cannot be read: ") +
               UiText(FileFaultText(file.FileFault())) + (UiChinese ? "。" : ".");
    case CFirmwareFile::Result::TooLarge:
        return UiChinese ? "文件太大, 不是更新文件。" : "The file is too large for an update file.";
    case CFirmwareFile::Result::NoSection:
        return UiChinese ? "文件中没有 WDSP 或 WMCU 段。" : "The file has no WDSP or WMCU section.";
    case CFirmwareFile::Result::DspCutShort:
        return UiChinese ? "WDSP 段不完整: 文件被截短了。" : "The WDSP section is cut short: the file is incomplete.";
    case CFirmwareFile::Result::NoDspInLarge:
        return UiChinese ? "大文件必须以 WDSP 段开头。" : "A file this large must start with a WDSP section.";
    case CFirmwareFile::Result::BadMcuSection:
        return UiChinese ? "DSP 段之后的内容不是 WMCU 段。" : "What follows the DSP section is no WMCU section.";
    case CFirmwareFile::Result::McuTooShort:
        return UiChinese ? "MCU 段太短。" : "The MCU section is too short.";
    case CFirmwareFile::Result::Loaded:
        break;
    }
    return "";
}

// The file's name and why it was refused; only why when no file was named.
std::string RefusalLine(const CFirmwareFile& file, CFirmwareFile::Result result)
{
    const std::string name = NoticeFileName(FirmwareFilePath);
    const std::string reason = RefusalReason(file, result);
    return name.empty() ? reason : name + ": " + reason;
}

} // namespace

CFirmwareUpdater::CFirmwareUpdater(CWnd& window, CDeviceLink& link, CConnectionManager& connections,
                                   CTransferManager& transfers, CProgramSettings& settings,
                                   CGradientProgressCtrl& progressBar, FirmwareWorkerHooks hooks)
    : m_window(window), m_link(link), m_connections(connections), m_transfers(transfers), m_settings(settings),
      m_progressBar(progressBar), m_hooks(std::move(hooks))
{
}

void CFirmwareUpdater::SetLimits(const FirmwareLimits& limits)
{
    m_transfer.SetLimits(limits);
}

// ---- The update file ----

// The extension is compared as it stands: "bin" only. The folder is remembered for the next choice.
BOOL CFirmwareUpdater::ChooseUpdateFile()
{
    char name[CFileDialogST::MaxPath] = {};
    CFileDialogST dialog(TRUE, FirmwareFileExt.Ext, name, UpdateFileDialogFlags, FirmwareFileExt.Filter, &m_window);
    dialog.SetInitialFolder(m_settings.m_szLastFolder[CProgramSettings::SlotFirmware]);
    if (dialog.ShowDialog() != IDOK)
        return FALSE;
    FirmwareFilePath = dialog.GetFullPath();
    const QFileInfo chosen(QString::fromStdString(FirmwareFilePath));
    if (chosen.suffix() != QLatin1String(FirmwareFileExt.Ext))
        return FALSE;
    m_settings.m_szLastFolder[CProgramSettings::SlotFirmware] = chosen.absolutePath().toStdString();
    m_settings.SaveDspMcuSettings();
    return TRUE;
}

// Nothing reaches the device from a refused file; the notice names it and says why. A file that
// cannot be read is forgotten; one that holds no usable section stays chosen, so the user sees
// which one it was.
BOOL CFirmwareUpdater::LoadUpdateFile()
{
    const CFirmwareFile::Result result = m_file.Load(FirmwareFilePath);
    if (result != CFirmwareFile::Result::Loaded)
    {
        AfxMessageBox(std::string(UiText(FileErrorText)) + "\n" + RefusalLine(m_file, result), MB_OK,
                      UiChinese ? PromptChinese : PromptEnglish);
        if (result == CFirmwareFile::Result::CannotOpen)
            FirmwareFilePath.clear();
        return FALSE;
    }
    JustUpdated = 0;
    m_progressBar.SetRange(0, m_file.FrameEstimate());
    return TRUE;
}

// ---- The link for the update ----

BOOL CFirmwareUpdater::EnumerateUsb()
{
    return m_link.EnumHidDevices();
}

BOOL CFirmwareUpdater::IsNetworkReachable() const
{
    return m_link.m_netSocket.m_bReachable;
}

void CFirmwareUpdater::CloseLinkByType()
{
    if (InterfaceType == InterfaceUsb)
        m_connections.DisconnectUsb();
    else if (InterfaceType == InterfaceNet)
        m_connections.DisconnectNetwork();
}

BOOL CFirmwareUpdater::CloseLink()
{
    if (m_link.m_bConnected)
    {
        m_link.StopIoThread(TRUE);
        CloseLinkByType();
    }
    return FALSE;
}

void CFirmwareUpdater::ReportUpdateAbandoned()
{
    CloseLink();
    UpdateInProgress = 0;
    m_transfer.End();
    MessageBoxTimeoutShim(nullptr, UiText(UpdateFailedText), "", MB_OK, 0, WarningMs);
}

BOOL CFirmwareUpdater::ConnectUsbPathForUpdate(const std::string& path)
{
    if (!m_link.IsUsbPathFree(path))
        return FALSE;
    CurrentHidPath = path;
    if (!m_link.OpenUsbDevice())
        return FALSE;
    BeginTransfer();
    return TRUE;
}

BOOL CFirmwareUpdater::ConnectNetworkForUpdate()
{
    if (!m_link.m_netSocket.m_bReachable || !m_link.m_netSocket.NetConnect())
        return FALSE;
    BeginTransfer();
    return TRUE;
}

// The frames start from the loaded file's first one; the worker starts in firmware mode.
void CFirmwareUpdater::BeginTransfer()
{
    m_link.m_KTVCommand.ClearQueue();
    m_transfer.Begin(m_file);
    UpdateInProgress = 1;
    if (InterfaceType == InterfaceNet)
        LinkUp = 1;
    m_link.StartTransfer(TRUE);
}

void CFirmwareUpdater::ForgetUpdateLink()
{
    if (m_link.m_bConnected)
        return;
    InterfaceType = 0;
    LinkUp = 0;
}

// On the poller's thread. A failed quiet attempt only says so in the status line; the last one
// ends the update, and its notices wait for the view's own thread.
BOOL CFirmwareUpdater::ConnectForUpdate(BOOL quiet)
{
    const int type = InterfaceType;
    BOOL opened = FALSE;
    if (type == InterfaceUsb)
        opened = m_link.ConnectUsb();
    else if (type == InterfaceNet)
        opened = m_link.m_netSocket.m_bReachable && m_link.m_netSocket.NetConnect([] { return !UpdatePollActive; });
    else
        return FALSE;
    if (opened)
        return TRUE;
    if (quiet)
    {
        if (type == InterfaceUsb)
        {
            ShowStatus("连接Usb", "Connected Usb");
            m_link.ForgetUsbDevice();
        }
        else
            ShowStatus("连接网络", "Connected NetWork");
        return FALSE;
    }
    UpdateInProgress = 0;
    m_link.m_KTVCommand.ClearQueue();
    ShowStatus(UpdateFailedLineText.Chinese, UpdateFailedLineText.English);
    m_window.PostMessage(WM_UPDATE_RECONNECT_FAILED, WPARAM(type), 0);
    return FALSE;
}

void CFirmwareUpdater::ShowStatus(const char* chinese, const char* english)
{
    std::lock_guard windows(DataLock);
    if (CStatusTextSink* tip = m_pCurHexUpTip.load())
        tip->SetText(UiChinese ? chinese : english);
}

// ---- The end of the update ----

LRESULT CFirmwareUpdater::OnUpdateDone(WPARAM, LPARAM lParam)
{
    if (lParam != STEP_HEX_END)
        return 0;
    m_link.StopIoThread(TRUE);
    UpdateInProgress = 0;
    m_transfer.End();
    CloseLinkByType();
    MessageBoxTimeoutShim(nullptr, UiText(UpdateDoneText), "", MB_OK, 0, PromptMs);
    return 0;
}

// The last attempt over USB warns with the dialog's text, over the network with the status line's.
LRESULT CFirmwareUpdater::OnUpdateReconnectFailed(WPARAM wParam, LPARAM)
{
    const int type = static_cast<int>(wParam);
    m_transfer.End();
    ForgetUpdateLink();
    m_transfers.ShowConnectFailed(type);
    MessageBoxTimeoutShim(nullptr, UiText(type == InterfaceUsb ? UpdateFailedText : UpdateFailedLineText), "", MB_OK,
                          0, WarningMs);
    return 0;
}

// ---- The worker's side ----

BOOL CFirmwareUpdater::UsbFirmwareExchange()
{
    return m_transfer.UsbFirmwareExchange();
}

BOOL CFirmwareUpdater::NetFirmwareExchange()
{
    return m_transfer.NetFirmwareExchange();
}

HidWait CFirmwareUpdater::WriteReport(const BYTE* report, int waitMs)
{
    return m_link.UsbWriteReport(report, waitMs);
}

HidWait CFirmwareUpdater::ReadReport(BYTE* report, int waitMs)
{
    return m_link.UsbReadReport(report, waitMs);
}

BOOL CFirmwareUpdater::ForgetUsbDevice()
{
    return m_link.ForgetUsbDevice();
}

BOOL CFirmwareUpdater::ReopenUsbDevice()
{
    return m_link.ReopenUsbDevice();
}

CNet_Socket& CFirmwareUpdater::Net()
{
    return m_link.m_netSocket;
}

CKTVCommand& CFirmwareUpdater::Engine()
{
    return m_link.m_KTVCommand;
}

void CFirmwareUpdater::SuspendWorker()
{
    m_hooks.m_suspend();
}

BOOL CFirmwareUpdater::Pause(int ms)
{
    return m_hooks.m_pause(ms);
}

BOOL CFirmwareUpdater::IsQuitting()
{
    return m_hooks.m_quitting();
}
