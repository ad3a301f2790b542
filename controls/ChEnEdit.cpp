#include "controls/ChEnEdit.h"

#include "model/TextFields.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// A character above ASCII is a double-byte character in the device's code page.
constexpr UINT LastSingleByte = 0x7F;
constexpr int DoubleByte = 2;

// Refuses any typed or pasted text longer than the limit in the device's code page.
class CByteLimit : public QValidator
{
public:
    CByteLimit(int nBytes, QObject* parent) : QValidator(parent), m_nBytes(nBytes) {}
    State validate(QString& input, int&) const override
    {
        return int(Utf8ToGbk(input.toStdString()).size()) <= m_nBytes ? Acceptable : Invalid;
    }

private:
    int m_nBytes;
};

} // namespace

void CChEnEdit::AllowDoubleByte(BOOL bAllow)
{
    m_bDoubleByte = bAllow;
}

void CChEnEdit::SetByteLimit(int nBytes)
{
    m_nByteLimit = nBytes;
    if (auto* line = qobject_cast<QLineEdit*>(GetSafeHwnd()))
        line->setValidator(nBytes > 0 ? new CByteLimit(nBytes, line) : nullptr);
}

// A double-byte character that would not fit with its padding blank is not typed at all, so no
// lone blank is left behind.
void CChEnEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar <= LastSingleByte) {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    if (!m_bDoubleByte)
        return;
    auto* line = qobject_cast<QLineEdit*>(GetSafeHwnd());
    const int used = int(Utf8ToGbk(GetWindowText()).size());
    const int pad = used % 2;
    if (m_nByteLimit > 0 && used + pad + DoubleByte > m_nByteLimit)
        return;
    if (line && pad)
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
