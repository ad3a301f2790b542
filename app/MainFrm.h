#pragma once
// The program's one top-level window: frameless, of fixed size, showing the main form. Its
// visible part is inset by two pixels on every side (a window mask), so 1224 x 728 of its
// 1228 x 732 pixels show. It holds the main view and takes it down before itself. When the
// screens change it goes back to the top-left corner at its fixed size.

#include "platform/ui/Wnd.h"

#include <memory>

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
    // The main view, which fills the window; the frame owns it from here on.
    void SetView(std::unique_ptr<CTRN470View> view);
    CTRN470View* GetView() const;

    // The screens changed: back to (0, 0) at the fixed size, shown. Answers 1 (handled).
    LRESULT OnDisplayChange();

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void CentreOnDesktop();
    void WatchScreens();
    void WatchScreen(QScreen* screen);

    std::unique_ptr<CTRN470View> m_pView;
};
