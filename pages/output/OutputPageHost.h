#pragma once
// What the parts of the output page (the band columns, the crossover panel, the car plan and the
// keyboard walk) ask of the page that holds them: its window, the channel it shows, the graph and
// the delay-unit panel, and the few services of the view behind it. The page implements it; a
// part never reaches past it into the page or the view.

#include "platform/WinTypes.h"

class CDelayDlg;
class CFStatic;
class CKTV_Data;
class CKTV_OutData;
class CWnd;

class COutputPageHost
{
public:
    // The page's window: the parent of every part's controls.
    virtual CWnd& PageWindow() = 0;

    // The channel shown (none before the model comes, or for a current channel out of range) and
    // the model that holds every channel.
    virtual CKTV_OutData* CurrentChannel() = 0;
    virtual CKTV_Data* Data() = 0;

    // The page's own controls the parts redraw or touch.
    virtual CFStatic& Graph() = 0;
    virtual CDelayDlg& DelayPanel() = 0;

    // Reloading the page for the current channel, or making another channel current.
    virtual BOOL RefreshChannel() = 0;
    virtual void SelectChannel(int nChannel) = 0;

    // A field refused a value the model holds; a Yes/No question in the current language.
    virtual void RefusedValue() = 0;
    virtual BOOL AskQuestion(const char* chinese, const char* english) = 0;

    // The view's side: a channel's on state and whole block sent, the block sent while the data
    // are locked, the bands of the current group reset, a strip selected, the gain field focused,
    // the current channel marked edited.
    virtual void SendChannelBlock(int nChannel) = 0;
    virtual void SendChannelBlockLocked(int nChannel) = 0;
    virtual void ResetOutputEqFreqs() = 0;
    virtual void SelectStrip(int nChannel, BOOL bSelected) = 0;
    virtual void FocusGainField() = 0;
    virtual void MarkChannelEdited() = 0;

protected:
    ~COutputPageHost() = default;
};
