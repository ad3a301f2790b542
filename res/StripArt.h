#pragma once
// The output strips' own pictures: the background in both languages, the speaker-role button,
// the polarity button in both languages, the on/mute button, the delay slider and the hidden link
// button with its slot pictures; and where the strip's controls stand on its background.

#include <QRect>
#include <QSize>

class CSkinStore;
class QColor;
class QPainter;
class QRect;
class QString;

// Where a strip's controls sit, in pixels: the rectangles of the strip's template at Arial 7's
// base units (5 by 10 pixels), which place every shown control inside the forced 89 by 218; the
// role button and the delay row are stretched to the strip's width so that the role names and
// the delay stay legible. The sliders take the size of their channel pictures. The spins, the
// link button and the route toggles are never shown and stand outside the strip. The role
// button's arrow takes the right end of its face; its caption keeps to the rest.
struct StripLayout
{
    static inline const QSize Size{89, 218};
    static inline const QRect Select{8, 4, 56, 13};
    static inline const QRect Role{5, 26, 79, 13};
    static constexpr int RoleCaptionLeft = 3;
    static constexpr int RoleArrowZone = 9;
    static inline const QRect GainSlider{56, 53, 24, 94};
    static inline const QRect GainField{9, 58, 43, 13};
    static inline const QRect Polarity{13, 85, 30, 14};
    static inline const QRect Mute{13, 119, 31, 13};
    static inline const QRect DelayField{44, 149, 40, 13};
    static inline const QRect DelaySlider{5, 166, 79, 16};
    static inline const QRect GainSpin{0, 199, 18, 18};
    static inline const QRect DelaySpin{14, 199, 18, 18};
    static inline const QRect Link{98, 204, 26, 13};
    static inline const QSize RouteToggle{14, 11};
};

class CStripArt
{
public:
    static void DefineAll(CSkinStore& store);

private:
    static void DefineBackgrounds(CSkinStore& store);
    static void DefineRoleButton(CSkinStore& store);
    static void DefinePolarity(CSkinStore& store);
    static void DefineMute(CSkinStore& store);
    static void DefineDelaySlider(CSkinStore& store);
    static void DefineLinkButton(CSkinStore& store);

    static void DrawBackground(QPainter& dc, const QRect& rect, bool chinese);
    static void DrawRoleFace(QPainter& dc, const QRect& rect, const QColor& face, const QColor& arrow);
    static void DrawTextFace(QPainter& dc, const QRect& rect, const QString& text, const QColor& face,
                             const QColor& ink, const QColor& edge);
    static void DrawMute(QPainter& dc, const QRect& rect, bool muted, bool hot);
};
