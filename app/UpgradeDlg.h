#pragma once
// The firmware update dialog: the update file, the link for the update and its progress. The
// user picks a file, presses Update and chooses a USB device or the network when there is a
// choice; the file is checked, the link closed and opened again for the update, and the bar and
// status line follow the worker. A device that cannot be opened at once (still restarting) is
// tried again by the reconnect poller every 500 ms. Leaving a running update asks first.
//
// Threads: the dialog runs on the user-interface thread. The worker and the poller reach its bar
// and status line only through the link's pointers (UpdateProgressPtr, m_pCurHexUpTip), whose
// calls post to the dialog; the poller's results arrive as WM_UPDATE_POLL_RESULT. The poller
// ends with the dialog.

#include "app/UpData_Thread.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/SxGroupBox.h"
#include "controls/TransparentStatic.h"
#include "link/StatusTextSink.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"

#include <memory>
#include <mutex>
#include <string>

class CFirmwareUpdater;

class CUpgradeDlg : public CDialog
{
public:
    static constexpr UINT IDD = 270;
    // The controls of the template.
    enum ControlId : UINT
    {
        IDC_QUIT = 1891,
        IDC_FILE_GROUP = 1889,
        IDC_INTERFACE_GROUP = 1890,
        IDC_INTERFACE_LABEL = 1887,
        IDC_STATUS = 1886,
        IDC_PROGRESS = 1414,
        IDC_FILE_LABEL = 1878,
        IDC_FILE_PATH = 1882,
        IDC_UPDATE = 1881,
        IDC_BROWSE = 1883,
    };
    // The device menu's commands, and the USB entries of a menu of several devices.
    static constexpr UINT ID_USB = 732;
    static constexpr UINT ID_NETWORK = 733;
    static constexpr UINT UsbChoiceFirstId = 6600;
    static constexpr UINT UsbChoiceLastId = 6700;
    // The reconnect poller's period, and the window's size in pixels.
    static constexpr int PollPeriodMs = 500;
    static constexpr int WidthPx = 397;
    static constexpr int HeightPx = 160;

    explicit CUpgradeDlg(CFirmwareUpdater& updater);
    ~CUpgradeDlg() override;

    // The buttons, the device menu's entries and the poller's result.
    void OnUpdateButton();
    void OnBrowse();
    void OnQuit();
    void OnUsbEntry();
    void OnNetworkEntry();
    void OnUsbChoice(UINT id);
    LRESULT OnPollResult(WPARAM wParam, LPARAM lParam);

    // Starting an update over the USB device at path, or over the network.
    BOOL UpdateViaUsb(const std::string& path);
    BOOL UpdateViaNetwork();

    // The poller, for tests: its attempts since it was armed, and whether it is armed.
    const CUpData_Thread& Poller() const { return *m_pPoller; }

    // The controls.
    CButton m_btnQuit;
    CSxGroupBox m_grpFile;
    CSxGroupBox m_grpInterface;
    CTransparentStatic m_stInterface;
    CTransparentStatic m_stStatus;
    CGradientProgressCtrl m_progress;
    CTransparentStatic m_stFile;
    CEdit m_editPath;
    CButton m_btnUpdate;
    CButton m_btnBrowse;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnClose() override;
    void OnCancel() override;
    void OnOK() override;
    void OnPaint() override;

private:
    // The status line as the worker and the poller see it: the latest text, handed to the dialog.
    class CStatusLine : public CStatusTextSink
    {
    public:
        explicit CStatusLine(CUpgradeDlg& dialog) : m_dialog(dialog) {}
        void SetText(const std::string& text) override;
        std::string Take();

    private:
        CUpgradeDlg& m_dialog;
        std::mutex m_mutex;
        std::string m_strText;
    };

    // Pieces: the texts of the language, the file and the link made ready, a direct open or the poller, the device menu, the link's
    // pointers to the bar and the line, and the end of the dialog.
    void ApplyTexts();
    bool PrepareUpdate(int nInterface);
    void AfterOpen(BOOL opened);
    void ShowDeviceMenu(size_t n, BOOL reachable);
    void DetachFromLink();
    void Close();

    CFirmwareUpdater& m_updater;
    CStatusLine m_statusLine{*this};
    std::unique_ptr<CUpData_Thread> m_pPoller;
};
