/*
 * Routes each beep to the installed handler, or to Qt's application beep when none is set.
 */
#include "platform/ui/BeepHook.h"

#include <QApplication>

#include <utility>

namespace {

BeepHandler Handler;

} // namespace

BeepHandler SetBeepHandler(BeepHandler handler)
{
    return std::exchange(Handler, std::move(handler));
}

void SimpleBeep()
{
    if (Handler)
        Handler();
    else
        QApplication::beep();
}
