#pragma once
// An edit for names that mix Chinese and Latin letters. A Chinese character takes two bytes in the
// device's code page; when the text so far has an odd byte length a blank goes in first, so that
// no double-byte character straddles the device's even byte boundary. Chinese input can be
// switched off altogether.

#include "platform/ui/Edit.h"

class CChEnEdit : public CEdit
{
public:
    void AllowDoubleByte(BOOL bAllow);

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    // Chinese characters may be typed.
    BOOL m_bDoubleByte = TRUE;
};
