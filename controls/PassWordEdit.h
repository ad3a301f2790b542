#pragma once
// An edit for passwords: only ASCII letters, digits and backspace get through.

#include "platform/ui/Edit.h"

class CPassWordEdit : public CEdit
{
protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
};
