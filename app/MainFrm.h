#pragma once
// The program's one top-level window: frameless, of fixed size, showing the main form. Its
// visible part is inset by two pixels on every side (a window mask), so 1224 x 728 of its
// 1228 x 732 pixels show. It holds the child frame with the main view, kept maximised over its
// client area, and takes them down before itself. When the screens change it goes back to the
// top-left corner at its fixed size.
// A close, the user's or the system's, is never lost. One that meets what holds a close back (see
// CCloseHold: work the device has still to answer, a box of the program up or about to show) is
// remembered: the window stays up and paints, and closes once nothing holds it. The link's own
// limits bound the wait for work; nothing waits on the window's thread meanwhile. Work the link gave
// up or dropped is told of before the program ends: after a close of the user's, in the box the user
// answers first; after the system's, on standard error, nothing waiting for an answer. The window
// manager's close is taken before Qt would drop it for a window a box blocks (CCloseRequestFilter).

#include "platform/ui/Wnd.h"

#include <functional>
#include <memory>

class CChildFrame;
class CCloseRequestFilter;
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
    // runs; from the request on, nothing the program tells waits for an answer (the view keeps the
    // request). Requests repeated while the close is held change nothing.
    void CloseThen(std::function<void()> closed);

    // How often a remembered close looks again.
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
    // A close held back is remembered until nothing holds it.
    BOOL IsCloseHeld() const;
    void RememberClose();
    void ForgetClose();

    std::unique_ptr<CChildFrame> m_pChildFrame;
    // The window manager's closes, taken before Qt; a close remembered, and what runs once the
    // window has closed.
    std::unique_ptr<CCloseRequestFilter> m_pCloseRequests;
    BOOL m_bCloseRemembered = FALSE;
    std::function<void()> m_closed;
};
