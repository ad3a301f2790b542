#pragma once
// Every caption the window layer writes, on a control or into a skin picture, goes through
// WriteCaption: the text is drawn into the room its painter gave it. A mark drawn beside captions
// (a menu's arrow) is announced with KeepCaptionsClear. While a watcher is set, the watcher also
// learns what was written where and in which font, and where the marks stand, so that a test can
// measure each caption against its room and its neighbours with the font's own metrics.

#include <QFont>
#include <QRect>
#include <QString>

#include <functional>

class QPaintDevice;
class QPainter;

// One caption as written: the surface it went on (a control or a picture) with that surface's
// rectangle, the room it was given there, its alignment flags, its font and its text. A mark
// has no text: its room is the mark grown by the gap captions keep from it.
struct CaptionPlacement
{
    const QPaintDevice* m_pSurface = nullptr;
    QRect m_surface;
    QRectF m_room;
    int m_nFlags = 0;
    QFont m_font;
    QString m_text;
    bool m_bMark = false;
};

// The gap, in pixels, between a mark and any caption.
constexpr double CaptionMarkGap = 2.0;

using CaptionWatcher = std::function<void(const CaptionPlacement&)>;

// Installs the watcher (none: an empty one) and returns the one it replaces; whether one is set.
CaptionWatcher SetCaptionWatcher(CaptionWatcher watcher);
bool IsCaptionWatched();

// Draws the text into the room with the painter's font and pen, as QPainter::drawText does.
void WriteCaption(QPainter& dc, const QRect& room, int flags, const QString& text);

// Tells the watcher where a mark the painter has drawn stands; draws nothing.
void KeepCaptionsClear(QPainter& dc, const QRectF& mark);
