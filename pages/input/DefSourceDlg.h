#pragma once
// The power-up input source dialog: the source the device selects when it starts.
// Its controls are still to come: for now it is an empty box with a title bar and a close box,
// run modally.

#include "platform/ui/Dialog.h"

class CDefSourceDlg : public CDialog
{
public:
    static constexpr UINT IDD = 1327;

    CDefSourceDlg();
};
