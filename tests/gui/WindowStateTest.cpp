// The window layer's own program state: ResetProgramState puts it back with the core's, so a
// window test leaves none of it behind for the next one.

#include "app/DisplayDlg.h"
#include "app/GlobalsWindows.h"
#include "link/ProgramState.h"
#include "model/GlobalsUi.h"
#include "pages/GlobalsPages.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowState, ResetProgramStatePutsThePagesAndTheViewsStateBackWithTheCores)
{
    CDisplayDlg progress(nullptr);
    AppMode = 3;
    LinkPickChannel = 3;
    LinkPickGroup = 2;
    GainEditBusy = 1;
    ProgressDlgPtr = &progress;
    CurOutChannel = 5;

    ResetProgramState();

    EXPECT_EQ(AppMode, 1);
    EXPECT_EQ(LinkPickChannel, -1);
    EXPECT_EQ(LinkPickGroup, -1);
    EXPECT_EQ(GainEditBusy, 0);
    EXPECT_EQ(ProgressDlgPtr, nullptr);
    EXPECT_EQ(CurOutChannel, 0);
}

} // namespace
