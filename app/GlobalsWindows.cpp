#include "app/GlobalsWindows.h"

#include "link/ProgramState.h"

int GainEditBusy = 0;
CTRN470View* MainViewPtr = nullptr;
CDisplayDlg* ProgressDlgPtr = nullptr;

namespace {

void ResetViewState()
{
    GainEditBusy = 0;
    MainViewPtr = nullptr;
    ProgressDlgPtr = nullptr;
}

[[maybe_unused]] const bool ResetAdded = (AddStateReset(ResetViewState), true);

} // namespace
