#pragma once
// The input equaliser page's pictures: its backgrounds, the band sliders' channels and thumbs,
// the captioned buttons (equaliser mode, bypass and reset of all bands, AUX layout, one-way and
// two-way, the inputs, the source choice), the gain-scale label, the picture of the current
// input, and the input selector panel with its connector buttons. Both languages where a picture
// carries words.

#include "platform/WinTypes.h"

#include <QSize>

class CSkinStore;

class CInputPageArt
{
public:
    // Backgrounds (English, Chinese), the page's size.
    static constexpr UINT IDB_BACK_EN = 383, IDB_BACK_ZH = 389;
    static constexpr QSize BackSize{1090, 645};
    // Band sliders: the plain channel, the graphic-mode channels (first, middle, last band), the
    // parametric-mode ones, the thumb, its active look and the focus mark.
    static constexpr UINT IDB_BAND_CHANNEL = 610;
    static constexpr UINT IDB_GEQ_CHANNEL = 620, IDB_GEQ_CHANNEL_FIRST = 621, IDB_GEQ_CHANNEL_LAST = 622;
    static constexpr UINT IDB_PEQ_CHANNEL = 623, IDB_PEQ_CHANNEL_FIRST = 624, IDB_PEQ_CHANNEL_LAST = 625;
    static constexpr UINT IDB_BAND_THUMB = 626, IDB_BAND_THUMB_ACTIVE = 627, IDB_BAND_MARK = 628;
    // The input selector panel's background.
    static constexpr UINT IDP_PANEL_BACK = 654;
    static constexpr QSize PanelSize{860, 175};

    // Puts the pictures the store does not hold yet into it.
    static void DefineAll(CSkinStore& store);
};
