#pragma once
// An edit for names that mix Chinese and Latin letters. A Chinese character takes two bytes in the
// device's code page; when the text so far has an odd byte length a blank goes in first, so that
// no double-byte character straddles the device's even byte boundary. Chinese input can be
// switched off altogether, and the text can be held to a number of those bytes.

#include "platform/ui/Edit.h"

class CChEnEdit : public CEdit
{
public:
    void AllowDoubleByte(BOOL bAllow);
    // At most nBytes bytes in the device's code page may be typed (0: no limit); a text set by the
    // program is shown as it is.
    void SetByteLimit(int nBytes);

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    // Chinese characters may be typed.
    BOOL m_bDoubleByte = TRUE;
    int m_nByteLimit = 0;
};
