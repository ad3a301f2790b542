#pragma once
// The firmware update dialog: the update file, the link and the progress of an update.
// In this version it holds no controls: an empty box with a title bar and a close box, run
// modally, which asks nothing of the device.

#include "platform/ui/Dialog.h"

class CUpgradeDlg : public CDialog
{
public:
    static constexpr UINT IDD = 270;

    CUpgradeDlg();
};
