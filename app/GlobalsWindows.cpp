/*
 * Defines the main view's shared state at its start values, and registers a reset that puts back
 * all of it except the start folder and the help-file names.
 */
#include "app/GlobalsWindows.h"

#include "link/ProgramState.h"

int GainEditBusy = 0;
CTRN470View* MainViewPtr = nullptr;
CDisplayDlg* ProgressDlgPtr = nullptr;
CProgramDlg* ProgramDlgPtr = nullptr;
int LockCommandIssued = 0;
std::string EnteredPassword;
std::string StartFolder;
std::string HelpFileChinese;
std::string HelpFileEnglish;

namespace {

void ResetViewState()
{
    GainEditBusy = 0;
    MainViewPtr = nullptr;
    ProgressDlgPtr = nullptr;
    ProgramDlgPtr = nullptr;
    LockCommandIssued = 0;
    EnteredPassword.clear();
}

// The comma expression runs AddStateReset during static initialization; the constant exists only
// to force that call.
[[maybe_unused]] const bool ResetAdded = (AddStateReset(ResetViewState), true);

} // namespace
