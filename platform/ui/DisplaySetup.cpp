/*
 * Sets Qt's scaling variables and rounding policy so that one logical pixel is one device pixel
 * and fonts are laid out at ProgramDpi.
 */
#include "platform/ui/DisplaySetup.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

void PrepareDisplayFor96Dpi()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_FONT_DPI", QByteArray::number(ProgramDpi));
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}
