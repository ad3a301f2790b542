/*
 * Characters are filtered in OnChar, before the base edit inserts anything.
 */
#include "controls/PassWordEdit.h"

namespace {

constexpr UINT Backspace = 8;

bool Accepted(UINT c)
{
    // Backspace passes too, so typed text stays erasable.
    return c == Backspace || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

void CPassWordEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (Accepted(nChar))
        CEdit::OnChar(nChar, nRepCnt, nFlags);
}
