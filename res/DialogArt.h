#pragma once
// The small dialogs' pictures, in the main form's light, calm look: the plain backdrop of the
// question dialogs, and the phase dialog's backgrounds, slider channels, thumbs and polarity
// button faces in both languages.

#include "platform/WinTypes.h"

#include <QRect>
#include <QSize>

class CSkinStore;
class QPainter;
class QString;

class CDialogArt
{
public:
    // The phase dialog's pictures.
    static constexpr UINT IDB_PHASE_BACK_ZH = 1173;
    static constexpr UINT IDB_PHASE_BACK_EN = 1174;
    static constexpr UINT IDB_PHASE_CHANNEL = 1175;
    static constexpr UINT IDB_PHASE_INDICATOR = 1205;
    static constexpr UINT IDB_THUMB_INVERTED_ZH = 1176;
    static constexpr UINT IDB_THUMB_NORMAL_ZH = 1177;
    static constexpr UINT IDB_THUMB_NORMAL_EN = 1178;
    static constexpr UINT IDB_THUMB_INVERTED_EN = 1179;
    // Polarity button: normal, normal hot, inverted; English then Chinese.
    static constexpr UINT IDB_POLARITY_EN = 4370, IDB_POLARITY_HOT_EN = 4371, IDB_POLARITY_INV_EN = 4373;
    static constexpr UINT IDB_POLARITY_ZH = 4380, IDB_POLARITY_HOT_ZH = 4381, IDB_POLARITY_INV_ZH = 4383;

    // Puts the dialogs' pictures into the store.
    static void DefineAll(CSkinStore& store);

    // The question dialogs' backdrop and their text colour (COLORREF).
    static void DrawQuestionBackground(QPainter& dc, const QRect& rect);
    static COLORREF TextRef();

private:
    static void DrawPhaseBackground(QPainter& dc, const QRect& rect, bool chinese);
    static void DrawChannel(QPainter& dc, const QRect& rect, int left, int right, bool scale);
    static void DrawThumb(QPainter& dc, const QRect& rect, bool inverted);
    static void DrawPolarityButton(QPainter& dc, const QRect& rect, const QString& text, int face);
};
