#pragma once
// A PNG picture of the program's skin, loaded by resource id in the current language.

#include "controls/PngBitmap.h"

#include "platform/WinTypes.h"

class CPngResource : public CPngBitmap
{
public:
    // TRUE when a usable picture was loaded; otherwise the object is empty. Without a language,
    // in the current one.
    BOOL Load(UINT nID);
    BOOL Load(UINT nID, bool bChinese);
};
