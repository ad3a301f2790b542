#pragma once
// The factory-reset confirmation: OK asks the device to restore its factory settings.
// Its controls are still to come: for now it is an empty box with a title bar and a close box,
// run modally.

#include "platform/ui/Dialog.h"

class CINIT : public CDialog
{
public:
    static constexpr UINT IDD = 1276;

    CINIT();
};
