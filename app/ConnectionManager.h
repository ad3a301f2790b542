#pragma once
// The connection management and device identification, a collaborator of the main view: which
// link to the device is open, opening it at start-up (USB first, then the network when the
// watchdog finds the device), the connect button's choice of link, the system's device arrivals
// and removals, a lost link, and closing a link with every piece of state that belongs to it.
// Every newly opened link starts with the handshake and the device tag; a device with the right
// tag is then read completely, and only then is the program online. A link the worker reopened
// because the device may have restarted, and a device told to restore its factory settings, are
// read again the same way before anything else is sent, the state field saying so meanwhile. A
// transfer of the user's that a lost link or such a read drops is told of, never left looking done.
//
// Runs on the user-interface thread. It works the view's device link and transfer manager; what it
// needs from the form goes through CConnectionHost, which the view implements.

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CConnectionHost;
class CDeviceLink;
class CKTV_Data;
class CTransferManager;
class CWnd;
class QSocketNotifier;
struct TextPair;

// The rule that lets a normal user open the device, as the notice names it.
inline constexpr char UdevRuleName[] = "70-vyj-w58t.rules";

class CConnectionManager
{
public:
    // The command ids and timers the link handles.
    static constexpr UINT ConnectButtonId = 1413;
    static constexpr UINT ConnectUsbId = 732;
    static constexpr UINT ConnectNetworkId = 733;
    static constexpr UINT UsbChoiceFirstId = 6600;
    static constexpr UINT UsbChoiceLastId = 6700;
    static constexpr UINT CloseLinkTimerId = 1025;
    static constexpr UINT CloseLinkPauseMs = 500;

    // wnd is the view's own window: messages, timers and the device-change notices go to it.
    CConnectionManager(CWnd& wnd, CDeviceLink& link, CTransferManager& transfers, CKTV_Data& data,
                       CConnectionHost& host);
    ~CConnectionManager();
    CConnectionManager(const CConnectionManager&) = delete;
    CConnectionManager& operator=(const CConnectionManager&) = delete;

    // Opening links.
    LRESULT OnAutoConnect(WPARAM wParam, LPARAM lParam);
    BOOL ConnectUsbPath(const std::string& path);
    BOOL ConnectNetwork();
    void StartUsbLink();

    // Closing links; a transfer the link drops is told of.
    BOOL DisconnectUsb();
    BOOL DisconnectNetwork();
    BOOL DropLinkAfterRemoval();
    void CloseLinkNow();

    // Reading the device again once the factory reset queued before has gone out.
    void ReadAgainAfterReset();
    // Whether transfers a closing or a fresh read dropped wait to be told, behind that step's own
    // notice; another notice waiting with them, told by OnTellUser.
    BOOL IsUnfinishedToTell() const;
    void TellLater(const std::string& text);

    // The connect button, its menu and the connection state shown: connected from a link's
    // opening until it is closed.
    void ShowConnectionMenu();
    void OnConnectUsbCommand();
    void OnConnectNetworkCommand();
    void OnConnectUsbChoice(UINT id);
    void ShowConnectionState(BOOL connected);
    BOOL IsConnectionShown() const;
    // What the form shows of the link now: the state field's text, and whether the connect button
    // wears its connected look, which waits while a lost link's device is read again.
    const TextPair& LinkStateText() const;
    BOOL IsOnlineLookShown() const;

    // Device identification.
    void RequestDeviceInfo(BOOL afterTag);
    LRESULT CheckDeviceTag(WPARAM wParam, LPARAM lParam);

    // Message handlers; the view's message map calls them.
    LRESULT OnDeviceChange(WPARAM event, LPARAM lParam);
    LRESULT OnDeviceDisconnected(WPARAM wParam, LPARAM lParam);
    LRESULT OnNetReachable(WPARAM wParam, LPARAM lParam);
    LRESULT OnStopLinkWatch(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeviceNeedsUpdate(WPARAM wParam, LPARAM lParam);
    LRESULT OnTransferEnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnTransferDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnReadLiveDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnLinkHeld(WPARAM wParam, LPARAM lParam);
    LRESULT OnLinkDropped(WPARAM wParam, LPARAM lParam);
    LRESULT OnTellUser(WPARAM wParam, LPARAM lParam);
    // A command of the link (connect button and menu entries); FALSE when it is not one.
    BOOL OnLinkCommand(UINT id);
    // A timer of the link; FALSE when it is not one.
    BOOL OnLinkTimer(UINT id);

    // Device-change notices from the system's device-node monitor, read on this thread.
    BOOL WatchDeviceChanges();

private:
    // Pieces of the openings and closings.
    void ResetLinkState();
    void ReadDeviceAgain();
    void ShowReadingAgain();
    void TellUnfinished();
    void CloseLinkByType();
    void CloseUsbLink();
    void CloseNetworkLink();
    void NoticeIfPermissionDenied();
    void ReportUpdateFailed();
    void ShowPrompt(const TextPair& text);
    void ShowWarning(const TextPair& text);

    CWnd& m_wnd;
    CDeviceLink& m_link;
    CTransferManager& m_transfers;
    CKTV_Data& m_linkData;
    CConnectionHost& m_host;
    std::unique_ptr<QSocketNotifier> m_pDeviceNotifier;
    // The connect button closes a link after a pause; a second press meanwhile does nothing.
    BOOL m_bLinkClosing = FALSE;
    // The state the form was last told to show, and whether it says the device is read again.
    BOOL m_bConnectionShown = FALSE;
    BOOL m_bReadingAgainShown = FALSE;
    // The identification reads asked for the mode item: the live read that follows takes the
    // device's source choice from it.
    BOOL m_bModeRequested = FALSE;
    // The transfers a closing or a fresh read dropped, told once that step's own notice
    // is shown, and the notices waiting with them.
    std::string m_strUnfinished;
};
