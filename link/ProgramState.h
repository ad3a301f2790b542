#pragma once
// The whole process-wide program state at once. Its groups live beside what they describe:
//   model/DataDefine.h    device arrays (images, system arrays, link groups) and DataLock
//   model/GlobalsLink.h   link state (address, HID paths and handles, online and link flags)
//   model/PendingFlags.h  scan flags (device-wide pending flags, preset-modified, last read preset)
//   model/GlobalsUi.h     user-interface state the core reads, and the window the link posts to
//   model/GlobalsTexts.h  texts and identity (constants, and the paths kept while running)
//   model/DefaultData.h, model/SpeakerRoles.h   tables derived from the defaults and the roles
//   link/KTVCommand.h, link/DeviceLink.h, link/Net_Socket.h
//                         the link's own: connection flags, reports, buffers, progress windows
// and, above the core, the window layer's own groups, which add their resets (AddStateReset).
// Each model group's header carries the table of who writes and reads each variable, under which
// lock; the link's own are these:
//
//   variable            written by                      read by                      guarded by
//   UsbOpen             UI (open, close)                worker                       atomic
//   HidInReport,
//   HidOutReport        worker (UI before it starts)    worker                       one thread at a time
//   NetRecvBuffer       worker (receives)               worker (engine)              worker only
//   ExchangeStartCount  worker                          worker                       atomic
//   HandshakePending    UI, worker                      worker (dispatch)            atomic
//   DeviceNeedsUpdate   worker (dispatch)               UI                           atomic
//   UpdateAborting      UI                              worker (dispatch)            atomic
//   UpdateInProgress    UI                              worker                       atomic
//   JustUpdated         worker (update end)             ping thread (clears it)      atomic
//   DeviceTagBytes      worker (dispatch)               UI                           DataLock
//   ProgressBarPtr,
//   UpdateProgressPtr,
//   m_pCurHexUpTip      UI (its window, set and clear)  worker (dispatch)            DataLock (the rule
//                                                                                    in KTVCommand.h)

// Puts every process-wide variable back as a fresh copy of the program has it before main runs;
// not OutChannelTable, which the model fills and empties over its own life, nor the hooks (message
// box, modal dialog) that tests install and give back themselves. For tests, between cases: no
// worker may be running and no window may exist.
void ResetProgramState();

// A group of the window layer adds the function that puts it back once, as the program starts;
// ResetProgramState runs every function added, after the core's groups. The core does not know
// the window layer: a program without windows adds nothing.
void AddStateReset(void (*reset)());
