/*
 * Puts the caret or selection into a cell's line edit by the key that opened it, and types that
 * key's character when told it is one.
 */
#include "controls/InPlaceCaret.h"

#include "platform/ui/VirtualKeys.h"

#include <QLineEdit>
#include <QString>

BOOL CInPlaceCaret::Place(QLineEdit* line, UINT firstChar, BOOL typed)
{
    switch (firstChar) {
    case VK_LBUTTON:
    case VK_RETURN:
        line->end(false);
        return FALSE;
    case VK_BACK:
        line->end(false);
        // Moving to the end first clears any selection, so backspace removes only the last
        // character.
        line->backspace();
        return FALSE;
    default:
        line->selectAll();
        if (!typed)
            return FALSE;
        line->insert(QString(QChar(char32_t(firstChar))));
        return TRUE;
    }
}
