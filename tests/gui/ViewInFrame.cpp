#include "tests/gui/ViewInFrame.h"

#include "app/MainFrm.h"
#include "app/TRN470View.h"

bool ShowViewInFrame(CMainFrame& frame, std::unique_ptr<CTRN470View> view)
{
    if (!frame.CreateFrame())
        return false;
    CTRN470View& shown = *view;
    frame.SetView(std::move(view));
    shown.Create(&frame, 0, frame.GetClientRect(), WS_CHILD | WS_VISIBLE);
    shown.OnInitialUpdate();
    shown.KillTimer(CTRN470View::AutoConnectTimerId);
    frame.ShowWindow(SW_SHOW);
    return true;
}
