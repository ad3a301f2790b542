#pragma once
// The program's one top-level window: frameless, of fixed size, showing the main form. Its
// visible part is inset by two pixels on every side (a window mask), so 1224 x 728 of its
// 1228 x 732 pixels show. It holds the child frame with the main view, kept maximised over its
// client area, and takes them down before itself. When the screens change it goes back to the
// top-left corner at its fixed size.
// A close, the user's or the system's, waits while a whole-set transfer is still going out to the
// device, so that a store is not left half written with its write open: the window stays up and
// paints, and closes once the device has answered the transfer's last packet or the link has gone.
// The link's own limits bound that wait; nothing waits on the window's thread meanwhile. Work the
// link gave up or dropped is told of before the program ends: after a close of the user's, in the
// box the user answers first; after the system's, on standard error, nothing waiting for an answer.

#include "platform/ui/Wnd.h"

#include <functional>
#include <memory>

class CChildFrame;
class CTRN470View;
class QScreen;

class CMainFrame : public CWnd
{
public:
    // The fixed window size and the inset of the visible region.
    static constexpr int FrameWidth = 1228;
    static constexpr int FrameHeight = 732;
    static constexpr int RegionInset = 2;

    CMainFrame();
    ~CMainFrame() override;

    // Creates the window at (0, 0), centres it on the desktop and watches the screens.
    BOOL CreateFrame();
    // The child frame made over the client area, holding the main view; the frame owns both from
    // here on. FALSE when the child frame or the view's window could not be made.
    BOOL CreateChildFrame(std::unique_ptr<CTRN470View> view);
    CChildFrame* GetChildFrame() const;
    CTRN470View* GetView() const;

    // The screens changed: back to (0, 0) at the fixed size, shown. Answers 1 (handled).
    LRESULT OnDisplayChange();

    // For the system's end request: the window closes as the user would close it, then closed
    // runs; from the request on, nothing the program tells waits for an answer. Requests repeated
    // while the close waits change nothing.
    void CloseThen(std::function<void()> closed);

    // How often a waiting close looks again.
    static constexpr UINT CloseTimerId = 1;
    static constexpr UINT CloseCheckMs = 50;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnClose() override;
    void OnTimer(UINT nIDEvent) override;

private:
    void CentreOnDesktop();
    void WatchScreens();
    void WatchScreen(QScreen* screen);
    // What a close waits for: work the device has not answered; then, for a close of the user's,
    // the answer to a box still up, which may name the work that did not finish.
    BOOL WorkInFlight() const;
    BOOL AnswerAwaited() const;
    void WaitForWork();
    void StopWaiting();

    std::unique_ptr<CChildFrame> m_pChildFrame;
    // A close waiting for work to end, whether the system asked for it, and what runs once the
    // window has closed.
    BOOL m_bCloseWaitsForWork = FALSE;
    BOOL m_bEndRequested = FALSE;
    std::function<void()> m_closed;
};
