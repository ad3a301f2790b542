#pragma once
// Program state of the pages: what the output page and its strips keep between the user's steps.
// Everything here belongs to the user-interface thread; ResetProgramState puts it back.
//
//   variable            written by          read by                     guarded by
//   AppMode             nothing (1)         the response graph          UI thread only
//   LinkPickChannel,
//   LinkPickGroup       the output strips   the output strips           UI thread only

// Main-form variant: nothing changes it, so every reader takes its variant-1 path.
extern int AppMode;

// The link selection under way on the output strips: its channel and group (-1: none).
extern int LinkPickChannel;
extern int LinkPickGroup;
