/*
 * Walks the visible top-level windows and has each one that is a device-values view show the
 * device's values again.
 */
#include "controls/DeviceValuesView.h"

#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QWidget>

void CDeviceValuesView::RefreshOpen()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            if (auto* view = dynamic_cast<CDeviceValuesView*>(CWnd::FromWidget(window)))
                view->ShowDeviceValues();
}
