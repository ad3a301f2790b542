#pragma once
// A page that shares the choice of the input source with another (the input page and the
// level/delay panel). Before one changes the source it posts WM_INPUT_SOURCE_CHANGED to the
// other's window with the input flag (system_data byte 4) and the source as they were; the other
// compares them with the globals and redraws what differs. After the change it asks the other to
// show the new source's button.

#include "platform/ui/Wnd.h"

class CSourcePeer
{
public:
    // The window the message goes to.
    virtual CWnd* PeerWindow() = 0;
    // Shows the source's button for the input layout (AuxChannelMode).
    virtual void UpdateSourceButton(int nSource, int nMode) = 0;

protected:
    ~CSourcePeer() = default;
};
