#include "controls/ChEnEdit.h"

#include "model/TextFields.h"

#include <QLineEdit>

namespace {

// A character above ASCII is a double-byte character in the device's code page.
constexpr UINT LastSingleByte = 0x7F;

} // namespace

void CChEnEdit::AllowDoubleByte(BOOL bAllow)
{
    m_bDoubleByte = bAllow;
}

void CChEnEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar <= LastSingleByte) {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    if (!m_bDoubleByte)
        return;
    auto* line = qobject_cast<QLineEdit*>(GetSafeHwnd());
    if (line && Utf8ToGbk(GetWindowText()).size() % 2 == 1)
        line->insert(QStringLiteral(" "));
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

// The text is written back as it stands when the user leaves the field, keeping its modify flag.
void CChEnEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    if (!m_bDoubleByte)
        return;
    const BOOL modified = GetModify();
    SetWindowText(GetWindowText());
    SetModify(modified);
}
