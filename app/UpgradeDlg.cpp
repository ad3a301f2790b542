#include "app/UpgradeDlg.h"

#include "app/FirmwareUpdater.h"
#include "link/DeviceLink.h"
#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/Menu.h"
#include "platform/ui/VirtualKeys.h"
#include "res/SharedUiResources.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// The template's font, and where the visible controls sit in the 397 by 160 pixel window; the
// interface frame and labels lie below it, hidden.
constexpr int TemplateFontPoints = 9;
constexpr int TemplateWidth = 265;
constexpr int TemplateHeight = 160;
const QRect FileGroupRect(8, 4, 381, 52);
const QRect FilePathRect(18, 22, 262, 24);
const QRect BrowseRect(288, 21, 92, 26);
const QRect StatusRect(8, 62, 381, 20);
const QRect ProgressRect(8, 86, 381, 22);
const QRect UpdateRect(84, 118, 96, 30);
const QRect QuitRect(217, 118, 96, 30);
const QRect InterfaceGroupRect(8, 170, 381, 48);
const QRect InterfaceLabelRect(18, 190, 120, 18);
const QRect FileLabelRect(18, 226, 120, 18);

constexpr COLORREF StatusColor = RGB(255, 0, 0);
constexpr DWORD PromptMs = 2000;
constexpr int WarningChinese = -4;
constexpr int WarningEnglish = -5;
// The device menu pops up 2 pixels below the update button.
constexpr int MenuGapPx = 2;

constexpr TextPair InterfaceText{"通信接口", "Communication interface"};
constexpr TextPair FileGroupText{"Hex文件", "Update File"};
constexpr TextPair FileLabelText{"Hex文件", "Hex File"};
constexpr TextPair BrowseText{"浏览文件", "Browse file"};
constexpr TextPair UpdateText{"更新", "Update"};
constexpr TextPair QuitText{"退出", "Quit"};
constexpr TextPair CaptionText{"设备固件更新", "Device Firmware Update"};
constexpr TextPair NothingToOpenText{"没有连接可以打开", "No connection can be opened"};
constexpr TextPair UpdateFailedLineText{"固件更新失败", "The firmware update failed"};
constexpr TextPair LeaveQuestion{"更新未完成，强行退出会损坏设备，是否退出?",
                                 "Update is not completed, will be forced to exit the damaged equipment, whether to exit?"};

} // namespace

void CUpgradeDlg::CStatusLine::SetText(const std::string& text)
{
    {
        std::lock_guard lock(m_mutex);
        m_strText = text;
    }
    m_dialog.PostMessage(WM_UPDATE_STATUS_TEXT, 0, 0);
}

std::string CUpgradeDlg::CStatusLine::Take()
{
    std::lock_guard lock(m_mutex);
    return m_strText;
}

CUpgradeDlg::CUpgradeDlg(CFirmwareUpdater& updater) : CDialog(IDD), m_updater(updater)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

CUpgradeDlg::~CUpgradeDlg()
{
    m_pPoller.reset();
    DetachFromLink();
}

void CUpgradeDlg::CreateControls()
{
    m_grpFile.Create(this, IDC_FILE_GROUP, FileGroupRect);
    m_editPath.Create(this, IDC_FILE_PATH, FilePathRect);
    m_btnBrowse.Create(this, IDC_BROWSE, BrowseRect);
    m_stStatus.Create(this, IDC_STATUS, StatusRect, WS_CHILD | WS_VISIBLE | SS_CENTER);
    m_progress.Create(this, IDC_PROGRESS, ProgressRect);
    m_btnUpdate.Create(this, IDC_UPDATE, UpdateRect);
    m_btnQuit.Create(this, IDC_QUIT, QuitRect);
    m_grpInterface.Create(this, IDC_INTERFACE_GROUP, InterfaceGroupRect, WS_CHILD);
    m_stInterface.Create(this, IDC_INTERFACE_LABEL, InterfaceLabelRect, WS_CHILD);
    m_stFile.Create(this, IDC_FILE_LABEL, FileLabelRect, WS_CHILD);
    m_btnBrowse.SetWindowText(BrowseText.English);
    m_btnUpdate.SetWindowText(UpdateText.English);
}

// The poller is there from the start, idle until a direct open fails.
BOOL CUpgradeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyTexts();
    m_pPoller = std::make_unique<CUpData_Thread>(this, [this](BOOL quiet) { return m_updater.ConnectForUpdate(quiet); });
    UpdatePollActive = 0;
    m_editPath.SetWindowText(FirmwareFilePath);
    m_progress.ShowPercent(1);
    m_stStatus.SetTextColor(StatusColor);
    m_stStatus.SetText(std::string());
    GetSafeHwnd()->setFixedSize(WidthPx, HeightPx);
    std::lock_guard windows(DataLock);
    UpdateProgressPtr = m_progress.ProgressSink();
    m_pCurHexUpTip = &m_statusLine;
    return TRUE;
}

// The English browse and update texts are the template's own.
void CUpgradeDlg::ApplyTexts()
{
    m_grpInterface.SetText(UiText(InterfaceText));
    m_grpFile.SetText(UiText(FileGroupText));
    m_stFile.SetText(UiText(FileLabelText));
    m_stInterface.SetText(UiText(InterfaceText));
    if (UiChinese)
    {
        m_btnBrowse.SetWindowText(BrowseText.Chinese);
        m_btnUpdate.SetWindowText(UpdateText.Chinese);
    }
    m_btnQuit.SetWindowText(UiText(QuitText));
    SetWindowText(UiText(CaptionText));
}

// ---- The buttons ----

void CUpgradeDlg::OnBrowse()
{
    m_updater.ChooseUpdateFile();
    m_editPath.SetWindowText(FirmwareFilePath);
}

// Nothing happens while an update or a reconnect runs. The file is checked before the link is
// touched: a refused file leaves the program connected as it was.
void CUpgradeDlg::OnUpdateButton()
{
    HandshakePending = 0;
    if (UpdateInProgress || UpdatePollActive)
        return;
    FirmwareFilePath = m_editPath.GetWindowText();
    if (!m_updater.LoadUpdateFile())
        return;
    m_updater.CloseLink();
    UsbChoicePaths.clear();
    m_updater.EnumerateUsb();
    UsbChoicePaths = HidDevicePaths;
    const size_t n = UsbChoicePaths.size();
    const BOOL reachable = m_updater.IsNetworkReachable();
    if (n == 1 && !reachable)
        UpdateViaUsb(UsbChoicePaths.front());
    else if (n == 0 && reachable)
        UpdateViaNetwork();
    else if (n == 0)
        MessageBoxTimeoutShim(nullptr, UiText(NothingToOpenText), "", MB_OK, 0, PromptMs);
    else
        ShowDeviceMenu(n, reachable);
}

void CUpgradeDlg::ShowDeviceMenu(size_t n, BOOL reachable)
{
    CMenu menu;
    menu.CreatePopupMenu();
    if (n == 1)
        menu.AppendMenu(MF_STRING, ID_USB, "USB");
    else
        for (size_t i = 0; i < n && UsbChoiceFirstId + i <= UsbChoiceLastId; ++i)
            menu.AppendMenu(MF_STRING, UsbChoiceFirstId + UINT(i), "USB" + std::to_string(i + 1));
    if (reachable)
        menu.AppendMenu(MF_STRING, ID_NETWORK, DeviceIp);
    const QRect button = m_btnUpdate.GetWindowRect();
    const UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, button.left(), button.bottom() + 1 + MenuGapPx, this);
    if (chosen == ID_USB)
        OnUsbEntry();
    else if (chosen == ID_NETWORK)
        OnNetworkEntry();
    else if (chosen >= UsbChoiceFirstId && chosen <= UsbChoiceLastId)
        OnUsbChoice(chosen);
}

void CUpgradeDlg::OnUsbEntry()
{
    if (!UsbChoicePaths.empty())
        UpdateViaUsb(UsbChoicePaths.front());
}

void CUpgradeDlg::OnNetworkEntry()
{
    UpdateViaNetwork();
}

// Only entries the last menu offered are opened.
void CUpgradeDlg::OnUsbChoice(UINT id)
{
    if (id < UsbChoiceFirstId || id > UsbChoiceLastId)
        return;
    const size_t index = id - UsbChoiceFirstId;
    if (index < UsbChoicePaths.size())
        UpdateViaUsb(UsbChoicePaths[index]);
}

BOOL CUpgradeDlg::UpdateViaUsb(const std::string& path)
{
    if (PrepareUpdate(1))
        AfterOpen(m_updater.ConnectUsbPathForUpdate(path));
    return TRUE;
}

BOOL CUpgradeDlg::UpdateViaNetwork()
{
    if (PrepareUpdate(2))
        AfterOpen(m_updater.ConnectNetworkForUpdate());
    return TRUE;
}

// The chosen file loaded and the program's own link closed, so that the update has the device to
// itself; false when the file would not load (it has said why).
bool CUpgradeDlg::PrepareUpdate(int nInterface)
{
    UpdateAborting = 0;
    UpdatePollActive = 0;
    FirmwareFilePath = m_editPath.GetWindowText();
    if (!m_updater.LoadUpdateFile())
        return false;
    m_updater.CloseLink();
    InterfaceType = nInterface;
    return true;
}

void CUpgradeDlg::AfterOpen(BOOL opened)
{
    if (opened)
    {
        m_progress.SetRange(0, m_updater.ProgressMax());
        m_progress.SetPos(0);
        return;
    }
    UpdatePollActive = 1;
    m_pPoller->StartPolling(PollPeriodMs);
}

// A reconnect opened the link: the transfer starts here, on this thread.
LRESULT CUpgradeDlg::OnPollResult(WPARAM, LPARAM lParam)
{
    if (lParam)
    {
        m_pPoller->StopPolling();
        m_updater.BeginTransfer();
        m_progress.SetRange(0, m_updater.ProgressMax());
        m_progress.SetPos(0);
    }
    UpdatePollActive = 0;
    if (!lParam)
        m_stStatus.SetText(UiText(UpdateFailedLineText));
    return 0;
}

// Leaving a running update asks first; Yes ends it with the failure notice, unless it ended by
// itself meanwhile. A reconnect that
// opened the link while the dialog was going is closed again: no update runs on it.
void CUpgradeDlg::OnQuit()
{
    if (UpdateInProgress)
    {
        if (AfxMessageBox(UiText(LeaveQuestion), MB_YESNO, UiChinese ? WarningChinese : WarningEnglish) != IDYES)
            return;
        // The update may have ended while the question waited: there is nothing left to abandon.
        if (!UpdateInProgress)
        {
            Close();
            return;
        }
        UpdateAborting = 1;
        m_updater.ReportUpdateAbandoned();
        UpdateAborting = 0;
        Close();
        return;
    }
    const BOOL wasPolling = UpdatePollActive;
    UpdatePollActive = 0;
    m_pPoller->StopPolling();
    if (wasPolling && m_pPoller->LastResult())
        m_updater.CloseLink();
    m_updater.ForgetUpdateLink();
    Close();
}

void CUpgradeDlg::Close()
{
    DetachFromLink();
    CDialog::OnCancel();
}

void CUpgradeDlg::DetachFromLink()
{
    std::lock_guard windows(DataLock);
    if (UpdateProgressPtr == m_progress.ProgressSink())
        UpdateProgressPtr = nullptr;
    if (m_pCurHexUpTip == &m_statusLine)
        m_pCurHexUpTip = nullptr;
}

// ---- Messages ----

BOOL CUpgradeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id)
    {
    case IDC_UPDATE: OnUpdateButton(); return TRUE;
    case IDC_BROWSE: OnBrowse(); return TRUE;
    case IDC_QUIT: OnQuit(); return TRUE;
    case ID_USB: OnUsbEntry(); return TRUE;
    case ID_NETWORK: OnNetworkEntry(); return TRUE;
    default:
        break;
    }
    if (id >= UsbChoiceFirstId && id <= UsbChoiceLastId)
    {
        OnUsbChoice(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CUpgradeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_UPDATE_POLL_RESULT)
        return OnPollResult(wParam, lParam);
    if (message == WM_UPDATE_STATUS_TEXT)
    {
        m_stStatus.SetText(m_statusLine.Take());
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Keys never press a button or close the dialog; Enter and Escape only take the focus to it.
BOOL CUpgradeDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(pMsg);
    if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)
        SetFocus();
    return FALSE;
}

// The close box acts as the quit button, at once, so the window system's close request is answered
// before it returns.
void CUpgradeDlg::OnClose()
{
    OnQuit();
}

void CUpgradeDlg::OnCancel()
{
    OnQuit();
}

void CUpgradeDlg::OnOK()
{
}

void CUpgradeDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.fillRect(GetClientRect(), DlgBkBrush ? *DlgBkBrush : QBrush(ColorFromRef(DlgBkColor)));
}
