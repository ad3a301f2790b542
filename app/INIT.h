#pragma once
// The factory-reset confirmation: OK asks the device to restore its factory settings.
// In this version it holds no controls: an empty box with a title bar and a close box, run
// modally, which asks nothing of the device.

#include "platform/ui/Dialog.h"

class CINIT : public CDialog
{
public:
    static constexpr UINT IDD = 1276;

    CINIT();
};
