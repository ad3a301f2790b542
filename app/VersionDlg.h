#pragma once
// The About box: the connected device's tag and the program's version.
// In this version it holds no controls: an empty box with a title bar and a close box, run
// modally, which asks nothing of the device.

#include "platform/ui/Dialog.h"

class CVersionDlg : public CDialog
{
public:
    static constexpr UINT IDD = 269;

    CVersionDlg();
};
