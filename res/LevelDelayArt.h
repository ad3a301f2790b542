#pragma once
// The level and delay panel's pictures: its backgrounds (a car seen from above under the delay
// fields), the level sliders' channels and thumbs, the source, master, on and polarity buttons,
// the speaker-role pictures and the combine toggles. Pictures the panel shares with other windows
// (unit buttons, speaker keys, the gain slider) keep the look those windows gave them.

#include "platform/WinTypes.h"

#include <QSize>

class CSkinStore;
class QPainter;
class QRect;
class QString;

class CLevelDelayArt
{
public:
    // Backgrounds, English and Chinese, the size of the panel.
    static constexpr UINT IDB_BACK_EN = 523, IDB_BACK_ZH = 7030;
    static constexpr QSize BackSize{1283, 573};
    // Slider channels and thumbs of the source columns and of the output strips.
    static constexpr UINT IDB_SOURCE_CHANNEL = 388, IDB_SOURCE_THUMB = 387;
    static constexpr UINT IDB_OUTPUT_CHANNEL = 539, IDB_OUTPUT_THUMB = 538;
    // Source buttons 0..5: normal, hover, pressed (checked), and the checked look while the input
    // flag is set, each + k; English then Chinese.
    static constexpr UINT IDB_SOURCE_EN = 4810, IDB_SOURCE_HOT_EN = 4820, IDB_SOURCE_ON_EN = 4830, IDB_SOURCE_FLAG_EN = 4840;
    static constexpr UINT IDB_SOURCE_ZH = 4850, IDB_SOURCE_HOT_ZH = 4860, IDB_SOURCE_ON_ZH = 4870, IDB_SOURCE_FLAG_ZH = 4880;
    // The master switch's six looks, English then Chinese.
    static constexpr UINT IDB_MASTER_EN = 4890, IDB_MASTER_ZH = 4900;
    // An output's on switch: normal, hover, pressed, checked normal, hover, pressed, disabled.
    static constexpr UINT IDB_ON = 529, IDB_ON_HOT = 530, IDB_ON_PRESSED = 531;
    static constexpr UINT IDB_ON_CHECKED = 526, IDB_ON_CHECKED_HOT = 527, IDB_ON_CHECKED_PRESSED = 528;
    static constexpr UINT IDB_ON_DISABLED = 4376, IDB_ON_DISABLED_CHECKED = 4377;
    // Polarity: six looks from the first id, disabled pair; English then Chinese.
    static constexpr UINT IDB_POLARITY_EN = 4370, IDB_POLARITY_DISABLED_EN = 4378;
    static constexpr UINT IDB_POLARITY_ZH = 4380, IDB_POLARITY_DISABLED_ZH = 4388;
    // Speaker-role pictures: + role 0..24, English then Chinese.
    static constexpr UINT IDB_ROLE_EN = 4200, IDB_ROLE_ZH = 4230;
    // The links-present picture.
    static constexpr UINT IDB_LINKS_PRESENT = 2771;
    // Combine toggles: the first id of each family's six images.
    static constexpr UINT CombineFirstIds[12] = {7330, 7340, 7350, 7360, 7370, 7380, 7390, 7400, 7410, 7420, 7430, 7440};

    // Puts the pictures the store does not hold yet into it.
    static void DefineAll(CSkinStore& store);

private:
    static void DrawBackground(QPainter& dc, const QRect& rect, bool chinese);
    static void DrawButton(QPainter& dc, const QRect& rect, const QString& text, int look);
    static void DrawChannel(QPainter& dc, const QRect& rect, int track);
    static void DrawThumb(QPainter& dc, const QRect& rect, bool active);
    static void DrawToggle(QPainter& dc, const QRect& rect, int look, bool checked);
};
