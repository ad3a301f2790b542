#pragma once
// The power-up input source dialog: the source the device selects when it starts.
// Its own issue fills it in; until then it only runs modally and closes.

#include "platform/ui/Dialog.h"

class CDefSourceDlg : public CDialog
{
public:
    static constexpr UINT IDD = 1327;

    CDefSourceDlg();
};
