#pragma once
// Pictures of the input-mix panel and its strips, and the advanced values dialog's backgrounds,
// with the geometry both the pictures and the windows are laid out by: the panel's title band and
// strip places, and each strip row's level field and mute toggle.

#include "platform/WinTypes.h"

#include <QRect>
#include <QString>

class CSkinStore;
class QColor;
class QPainter;

class CInputArt
{
public:
    // The panel's skin (Chinese, English), the strip's skin, and the mute toggle: off, off under
    // the pointer, on.
    static constexpr UINT IDB_MIX_PANEL_ZH = 993, IDB_MIX_PANEL_EN = 994;
    static constexpr UINT IDB_MIX_STRIP = 995;
    static constexpr UINT IDB_MIX_OFF = 1307, IDB_MIX_OFF_HOT = 1306, IDB_MIX_ON = 1308;
    // The advanced values dialog's background (Chinese, English).
    static constexpr UINT IDB_ADVANCED_ZH = 1190, IDB_ADVANCED_EN = 1191;

    // The panel: its size, the height of its title band, strip i's place (0..11).
    static constexpr int PanelWidth = 1130, PanelHeight = 700;
    static constexpr int TitleBandHeight = 30;
    static QRect PanelStripRect(int nStrip);

    // A strip: sixteen source rows; row k's level field and mute toggle in strip pixels, and the
    // source's name in either language.
    static constexpr int SourceCount = 16;
    static constexpr int StripWidth = 83, StripHeight = 613;
    static QRect StripFieldRect(int nRow);
    static QRect StripToggleRect(int nRow);
    static QString SourceName(int nRow, bool bChinese);

    // The advanced values dialog's level field, in the dialog's pixels, framed by its background.
    static QRect AdvancedFieldRect();

    // Puts the pictures into the store.
    static void DefineAll(CSkinStore& store);

private:
    static void DrawPanel(QPainter& dc, const QRect& rect, bool chinese);
    static void DrawStrip(QPainter& dc, const QRect& rect);
    static void DrawPower(QPainter& dc, const QRect& rect, const QColor& ring, bool on);
    static void DrawAdvanced(QPainter& dc, const QRect& rect, bool chinese);
};
