/*
 * Sets up the main view in fresh frames and shows it without its start-up connect.
 */
#include "tests/gui/ViewInFrame.h"

#include "app/MainFrm.h"
#include "app/TRN470View.h"

bool ShowViewInFrame(CMainFrame& frame, std::unique_ptr<CTRN470View> view)
{
    if (!frame.CreateFrame())
        return false;
    // Kept before the move empties view.
    CTRN470View& shown = *view;
    if (!frame.CreateChildFrame(std::move(view)))
        return false;
    shown.OnInitialUpdate();
    shown.KillTimer(CTRN470View::AutoConnectTimerId);
    frame.ShowWindow(SW_SHOW);
    return true;
}
