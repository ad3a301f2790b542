#pragma once
// Program state, user interface: what the user is looking at and editing, and the windows other
// threads reach. Everything here belongs to the user-interface thread, except as the table says.
//
//   variable            written by      read by                        guarded by
//   AppMode,
//   LinkPickChannel,
//   LinkPickGroup,
//   CurOutChannel,
//   CurInputSource,
//   ChannelLineVisible,
//   CurrentPage,
//   GainEditBusy,
//   LRLinkActive,
//   LRLinkLit,
//   OutputLinks         UI              UI                             UI thread only
//   UiChinese           UI              UI, worker (update texts)      atomic
//   MainViewPtr,
//   CommandEnginePtr,
//   ProgressDlgPtr      UI              UI                             UI thread only
//   TransportViewPtr    UI              UI, worker, ping thread        DataLock (the rule below)
//
// The rule for a window another thread may call (TransportViewPtr here; the engine's owner and the
// progress and update sinks beside the command engine): its window clears the pointer under
// DataLock before it is destroyed, and any other thread uses the pointer only while holding
// DataLock, so a window is never called after its destruction began.

#include <atomic>

class CMsgTarget;
class COutputLinks;
class CTRN470View;
class CKTVCommand;
class CDisplayDlg;

// Main-form variant and the link selection under way on the output strips (-1: none).
extern int AppMode;
extern int LinkPickChannel;
extern int LinkPickGroup;

// Language: 1 Chinese, 0 English. Atomic because the worker picks the update texts by it.
extern std::atomic<int> UiChinese;

// The channel and source being edited and the curves shown.
extern int CurOutChannel;
extern int CurInputSource;
extern int ChannelLineVisible[12];

// The view's page and busy state and its left/right link.
extern int CurrentPage;
extern int GainEditBusy;
extern int LRLinkActive;
extern int LRLinkLit;

// The strips' link slots with their work tables (model/OutputLinks.h).
extern COutputLinks OutputLinks;

// Who receives what: the view, the window the link posts to (see the rule above), the engine, the
// progress dialog.
extern CTRN470View* MainViewPtr;
extern CMsgTarget* TransportViewPtr;
extern CKTVCommand* CommandEnginePtr;
extern CDisplayDlg* ProgressDlgPtr;

// Puts the user-interface state back to its start-up state: English, nothing selected, no windows.
void ResetUiState();
