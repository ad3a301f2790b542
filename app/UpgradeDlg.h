#pragma once
// The firmware update dialog: the update file, the link and the progress of an update.
// Its controls are still to come: for now it is an empty box with a title bar and a close box,
// run modally.

#include "platform/ui/Dialog.h"

class CUpgradeDlg : public CDialog
{
public:
    static constexpr UINT IDD = 270;

    CUpgradeDlg();
};
