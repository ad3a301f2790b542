#pragma once
// The firmware update as the main view runs it: the update file chosen and loaded, the link closed
// and opened again for the update, the worker's firmware exchanges (the view sets this object as
// the worker's firmware host), the reconnect attempts of the update dialog's poller, and the end
// of the update with its notices. A member of the main view; the update dialog works through it.
//
// Threads: everything on the user-interface thread but the exchanges (the I/O worker) and
// ConnectForUpdate (the update dialog's poller), which opens the link and leaves starting the
// worker to the user-interface thread (BeginTransfer); its notices come back to the view as
// WM_UPDATE_RECONNECT_FAILED, its status texts go through the dialog's status line.

#include "link/FirmwareHost.h"
#include "link/FirmwareLink.h"
#include "link/FirmwareTransfer.h"
#include "protocol/FirmwareFile.h"

#include <atomic>
#include <functional>
#include <string>

class CConnectionManager;
class CDeviceLink;
class CGradientProgressCtrl;
class CProgramSettings;
class CTransferManager;
class CWnd;

// 1 while the update dialog's poller tries to reconnect: an arriving device is not connected then.
extern std::atomic<int> UpdatePollActive;

// What the worker lends the transfer loops: its suspend, its pause (FALSE when cut short by quit)
// and its quit.
struct FirmwareWorkerHooks
{
    std::function<void()> m_suspend;
    std::function<BOOL(int ms)> m_pause;
    std::function<BOOL()> m_quitting;
};

class CFirmwareUpdater : public CFirmwareHost, private CFirmwareLink
{
public:
    CFirmwareUpdater(CWnd& window, CDeviceLink& link, CConnectionManager& connections, CTransferManager& transfers,
                     CProgramSettings& settings, CGradientProgressCtrl& progressBar, FirmwareWorkerHooks hooks);

    // The update file: chosen in the open-file dialog (FirmwareFilePath), and loaded with a notice
    // when it is refused. The progress bar's upper end of the loaded file.
    BOOL ChooseUpdateFile();
    BOOL LoadUpdateFile();
    int ProgressMax() const { return m_file.ProgressMax(); }

    // The devices and the network as the dialog offers them: a fresh listing (HidDevicePaths), and
    // whether the watchdog found the device on the network.
    BOOL EnumerateUsb();
    BOOL IsNetworkReachable() const;

    // The link for the update: closed quietly, closed because the user left a running update,
    // opened on a USB path or the network with the worker started in firmware mode.
    BOOL CloseLink();
    void ReportUpdateAbandoned();
    BOOL ConnectUsbPathForUpdate(const std::string& path);
    BOOL ConnectNetworkForUpdate();

    // The poller's attempt on the interface in use (quiet on all but the last), and the worker's
    // start once an attempt opened the link.
    BOOL ConnectForUpdate(BOOL quiet);
    void BeginTransfer();
    // No link left open for the update: the interface chosen for it is given up, so that the
    // program connects again as it does at any time.
    void ForgetUpdateLink();

    // The end of the update (WM_UPDATE_DONE, lParam the last step) and the last reconnect failed
    // (WM_UPDATE_RECONNECT_FAILED, wParam the interface).
    LRESULT OnUpdateDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateReconnectFailed(WPARAM wParam, LPARAM lParam);

    // The update's waits; tests shorten them.
    void SetLimits(const FirmwareLimits& limits);

    // The worker's firmware host.
    BOOL UsbFirmwareExchange() override;
    BOOL NetFirmwareExchange() override;

private:
    // The link of the transfer loops.
    HidWait WriteReport(const BYTE* report, int waitMs) override;
    HidWait ReadReport(BYTE* report, int waitMs) override;
    BOOL ForgetUsbDevice() override;
    BOOL ReopenUsbDevice() override;
    CNet_Socket& Net() override;
    CKTVCommand& Engine() override;
    void SuspendWorker() override;
    BOOL Pause(int ms) override;
    BOOL IsQuitting() override;

    // Closing by the interface in use, and the dialog's status line.
    void CloseLinkByType();
    static void ShowStatus(const char* chinese, const char* english);

    // The form (the dialogs' owner, the notices' target), the link and what works over it, the
    // settings that remember the file's folder and the form's progress bar.
    CWnd& m_window;
    CDeviceLink& m_link;
    CConnectionManager& m_connections;
    CTransferManager& m_transfers;
    CProgramSettings& m_settings;
    CGradientProgressCtrl& m_progressBar;
    FirmwareWorkerHooks m_hooks;
    CFirmwareFile m_file;
    CFirmwareTransfer m_transfer{*this};
};
