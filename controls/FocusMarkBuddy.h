#pragma once
// A control that shows one focus look together with a partner: a numeric field and its bitmap
// slider each tell the other when they gain or lose the keyboard focus.

#include "platform/WinTypes.h"

class CFocusMarkBuddy
{
public:
    // Shows or removes the focus look; repaints only when it changes.
    virtual void SetFocusMark(BOOL bOn) = 0;

protected:
    ~CFocusMarkBuddy() = default;
};
