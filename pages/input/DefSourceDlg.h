#pragma once
// The power-up input source dialog: the source the device selects when it starts.
// In this version it holds no controls: an empty box with a title bar and a close box, run
// modally, which asks nothing of the device.

#include "platform/ui/Dialog.h"

class CDefSourceDlg : public CDialog
{
public:
    static constexpr UINT IDD = 1327;

    CDefSourceDlg();
};
