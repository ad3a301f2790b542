#pragma once
// Program state, user interface: what the user is looking at and editing, as far as the core
// reads it or the defaults set it, and the window the link posts to. Everything here belongs to
// the user-interface thread, except as the table says. The window layer keeps the rest of its
// state itself.
//
//   variable            written by      read by                        guarded by
//   CurOutChannel,
//   CurInputSource,
//   AuxChannelMode,
//   ChannelLineVisible,
//   CurrentPage,
//   LRLinkActive,
//   LRLinkLit,
//   OutputLinks         UI              UI                             UI thread only
//   UiChinese           UI              UI, worker (update texts)      atomic
//   TransportViewPtr    UI              UI, worker, ping thread        DataLock (the rule below)
//
// The rule for a window another thread may call (TransportViewPtr here; the engine's owner and the
// progress and update sinks beside the command engine): its window clears the pointer under
// DataLock before it is destroyed, and any other thread uses the pointer only while holding
// DataLock, so a window is never called after its destruction began.

#include <atomic>

class CMsgTarget;
class COutputLinks;

// Language: 1 Chinese, 0 English. Atomic because the worker picks the update texts by it.
extern std::atomic<int> UiChinese;

// The channel and source being edited and the curves shown; the layout of the analogue AUX
// inputs (0: three 2-channel inputs, 1: AUX1 with 4 channels and AUX2 with 2, 2: AUX1 with 6).
extern int CurOutChannel;
extern int CurInputSource;
extern int AuxChannelMode;
extern int ChannelLineVisible[12];

// The view's page and its left/right link.
extern int CurrentPage;
extern int LRLinkActive;
extern int LRLinkLit;

// The strips' link slots with their work tables (model/OutputLinks.h).
extern COutputLinks OutputLinks;

// The window the link posts to (see the rule above).
extern CMsgTarget* TransportViewPtr;

// Puts the user-interface state back to its start-up state: English, nothing selected, no window,
// the source choice off and the channel-slot record empty.
void ResetUiState();
