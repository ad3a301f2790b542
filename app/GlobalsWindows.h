#pragma once
// Program state of the main view: its busy second and the windows it makes that others reach by
// name. Everything here belongs to the user-interface thread; ResetProgramState puts it back.
//
//   variable            written by                      read by                  guarded by
//   GainEditBusy        the view (level and switch      the view (item list)     UI thread only
//                       changes, timer 9999)
//   MainViewPtr         the view (start, destruction)   the tests                UI thread only
//   ProgressDlgPtr      the view (form built, exit)     the view                 UI thread only
//   ProgramDlgPtr       the machine presets (while the  the progress window      UI thread only
//                       preset list runs)
//   LockCommandIssued   the lock button                 the password dialog      UI thread only
//   EnteredPassword     the unlock                      the unlock               UI thread only
//   StartFolder,        the view (start)                the settings menu, the   UI thread only
//   HelpFile...                                         parameter list

#include <string>

class CDisplayDlg;
class CProgramDlg;
class CTRN470View;

// 1 from a master level or switch change until timer 9999 fires: the device's item list is
// ignored meanwhile, so it does not undo the change before it has gone out.
extern int GainEditBusy;

// The main view, and its transfer-progress window.
extern CTRN470View* MainViewPtr;
extern CDisplayDlg* ProgressDlgPtr;
// The machine-preset list while it runs, else null: a transfer disables it instead of the form.
extern CProgramDlg* ProgramDlgPtr;

// Set once the user pressed the lock button: only then may the password dialog ask for a reset.
extern int LockCommandIssued;
// The password typed at the last unlock.
extern std::string EnteredPassword;

// The current directory at start, and the help files beside it.
extern std::string StartFolder;
extern std::string HelpFileChinese;
extern std::string HelpFileEnglish;
