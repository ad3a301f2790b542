#pragma once
// The frame of the main view inside the main window: a bare child window, without caption, border
// or sizing frame, always maximised over the main window's client area, holding the view over its
// own. It takes the view down, shut down first, before itself. The program has this one frame from
// its start to its end: a close that reaches it closes the main window, as the exit button does.

#include "platform/ui/Wnd.h"

#include <memory>

class CTRN470View;

class CChildFrame : public CWnd
{
public:
    // The size the frame is made at, before it is maximised.
    static constexpr int FrameWidth = 1224;
    static constexpr int FrameHeight = 732;

    CChildFrame();
    ~CChildFrame() override;

    // Creates the frame inside the main window, maximised.
    BOOL CreateFrame(CWnd* pMainFrame);
    // The view, which the frame owns from here on: its window is made over the frame's client area.
    BOOL CreateView(std::unique_ptr<CTRN470View> view);
    CTRN470View* GetView() const;

    // Fills the main window's client area, whatever size that is.
    void Maximize();

protected:
    // Where and how the frame is made, and what is left to do once it is.
    void PreCreateWindow(QRect& rect, DWORD& style) const;
    void OnCreate();
    void OnSize(UINT nType, int cx, int cy) override;
    void OnClose() override;

private:
    std::unique_ptr<CTRN470View> m_pView;
};
