#pragma once
// Program state of the pages: what the output page and its strips keep between the user's steps.
// Everything here belongs to the user-interface thread; ResetProgramState puts it back.
//
//   variable            written by          read by                     guarded by
//   AppMode             nothing (1)         the response graph          UI thread only
//   LinkPickChannel,
//   LinkPickGroup       the output strips   the output strips           UI thread only
//   DelayUnit           level/delay panel   level/delay panel           UI thread only
//   InputPagePtr,
//   LevelDelayDlgPtr    the page itself     the other page              UI thread only

// Main-form variant: nothing changes it, so every reader takes its variant-1 path.
extern int AppMode;

// The link selection under way on the output strips: its channel and group (-1: none).
extern int LinkPickChannel;
extern int LinkPickGroup;

// The level/delay panel's delay unit: 1 milliseconds, 2 centimetres, 3 inches.
extern int DelayUnit;

// The two pages that share the choice of the input source, while their windows exist (else null):
// the input page and the level/delay panel. Each tells the other of a change (see CSourcePeer).
class CSourcePeer;
extern CSourcePeer* InputPagePtr;
extern CSourcePeer* LevelDelayDlgPtr;
