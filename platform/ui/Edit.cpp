/*
 * Keeps an edit control's text, modified flag, length limit and selection in the QLineEdit that is
 * its widget; the text calls do nothing or answer empty or FALSE while there is none. The
 * read-only and password states are kept in the style bits, which SetReadOnly changes and
 * ApplyStyle copies to the line edit. Only typing calls OnUpdate, because textEdited is not
 * emitted for setText.
 */
#include "platform/ui/Edit.h"

#include <QLineEdit>

#include <climits>

void CEdit::SetWindowText(const std::string& text)
{
    if (QLineEdit* line = Line()) {
        line->setText(QString::fromStdString(text));
        // Text set by the program does not count as a change made by the user.
        line->setModified(false);
    }
}

std::string CEdit::GetWindowText() const
{
    const QLineEdit* line = Line();
    return line ? line->text().toStdString() : std::string();
}

BOOL CEdit::GetModify() const
{
    const QLineEdit* line = Line();
    return line && line->isModified();
}

void CEdit::SetModify(BOOL bModified)
{
    if (QLineEdit* line = Line())
        line->setModified(bModified);
}

void CEdit::SetLimitText(UINT nMax)
{
    if (QLineEdit* line = Line())
        line->setMaxLength(nMax == 0 || nMax > INT_MAX ? INT_MAX : int(nMax));
}

void CEdit::SetSel(int nStartChar, int nEndChar)
{
    QLineEdit* line = Line();
    if (!line)
        return;
    const int length = int(line->text().size());
    if (nStartChar < 0) {
        line->deselect();
        return;
    }
    // A negative end, or one past the text, means the end of the text: SetSel(2, -1) on "abcdef"
    // selects "cdef".
    const int end = (nEndChar < 0 || nEndChar > length) ? length : nEndChar;
    const int start = std::min(nStartChar, length);
    line->setSelection(start, end - start);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    const QLineEdit* line = Line();
    nStartChar = nEndChar = 0;
    if (!line)
        return;
    if (line->hasSelectedText()) {
        nStartChar = line->selectionStart();
        nEndChar = line->selectionEnd();
    } else {
        nStartChar = nEndChar = line->cursorPosition();
    }
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    ModifyStyle(bReadOnly ? 0 : ES_READONLY, bReadOnly ? ES_READONLY : 0);
    // The style bits are changed even without a widget; the answer only tells whether one exists.
    return Line() != nullptr;
}

BOOL CEdit::IsReadOnly() const
{
    return (GetStyle() & ES_READONLY) != 0;
}

QWidget* CEdit::CreateWidget(QWidget* parent)
{
    auto* line = new QLineEdit(parent);
    QObject::connect(line, &QLineEdit::textEdited, line, [this] { OnUpdate(); });
    return line;
}

void CEdit::ApplyStyle()
{
    if (QLineEdit* line = Line()) {
        line->setReadOnly(IsReadOnly());
        line->setEchoMode((GetStyle() & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    }
}

void CEdit::OnUpdate()
{
}

QLineEdit* CEdit::Line() const
{
    return qobject_cast<QLineEdit*>(GetSafeHwnd());
}
