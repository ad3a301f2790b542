#pragma once
// The gain strip's own pictures: the mute toggle's speaker, sounding (at rest and under the
// pointer) and crossed out when muted.

class CSkinStore;
class QColor;
class QPainter;
class QRect;

class CGainArt
{
public:
    static void DefineAll(CSkinStore& store);

private:
    static void DrawSpeaker(QPainter& dc, const QRect& rect, const QColor& ink, bool muted);
};
