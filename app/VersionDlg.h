#pragma once
// The About box: the connected device's tag and the program's version.
// Its controls are still to come: for now it is an empty box with a title bar and a close box,
// run modally.

#include "platform/ui/Dialog.h"

class CVersionDlg : public CDialog
{
public:
    static constexpr UINT IDD = 269;

    CVersionDlg();
};
