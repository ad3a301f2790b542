#pragma once
// The About box: the connected device's tag and the program's version.
// Its own issue fills it in; until then it only runs modally and closes.

#include "platform/ui/Dialog.h"

class CVersionDlg : public CDialog
{
public:
    static constexpr UINT IDD = 269;

    CVersionDlg();
};
