#pragma once
// The factory-reset confirmation: OK asks the device to restore its factory settings.
// Its own issue fills it in; until then it only runs modally and closes.

#include "platform/ui/Dialog.h"

class CINIT : public CDialog
{
public:
    static constexpr UINT IDD = 1276;

    CINIT();
};
