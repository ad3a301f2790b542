#pragma once
// The firmware update dialog: the update file, the link and the progress of an update.
// Its own issue fills it in; until then it only runs modally and closes.

#include "platform/ui/Dialog.h"

class CUpgradeDlg : public CDialog
{
public:
    static constexpr UINT IDD = 270;

    CUpgradeDlg();
};
