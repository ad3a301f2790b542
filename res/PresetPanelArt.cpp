/*
 * Offers the preset panel's and password prompt's pictures to the skin store, adding each id only
 * if the store does not hold it yet. Anything defined before DefineAll runs therefore keeps its
 * own picture, and a second call adds nothing. Background draws an inset panel with a centred
 * title, and Key draws a button face in one of three looks. Both convert their caption to a
 * QString at once and capture it by value in the drawing lambda.
 */
#include "res/PresetPanelArt.h"

#include "platform/ui/CaptionText.h"
#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include <QFont>
#include <QPainter>
#include <QString>

#include <functional>

namespace {

// On draws the green OnFace with white text; Normal and Hot use the plain and hot skin faces with
// normal text.
enum Look { Normal, Hot, On };

const QColor OnFace(0x2E, 0x9E, 0x5B);
const QSize KeySize(65, 30);
const QSize ConnectSize(35, 30);
const QSize MinimiseSize(14, 20);
const QSize CloseSize(19, 22);
const QSize OkSize(135, 20);

void Offer(CSkinStore& store, UINT id, QSize size, std::function<void(QPainter&, const QRect&)> draw)
{
    // The store's entry takes three arguments, so the two-argument draw is wrapped and the bool
    // dropped.
    if (!store.IsDefined(id))
        store.Define(id, {size, false, [draw](QPainter& dc, const QRect& r, bool) { draw(dc, r); }});
}

void Key(CSkinStore& store, UINT id, QSize size, const char* text, Look look)
{
    // Converting here matters: callers pass zh.c_str() and en.c_str() from loop locals that are
    // destroyed before the store draws.
    const QString caption = QString::fromUtf8(text);
    Offer(store, id, size, [caption, look](QPainter& dc, const QRect& r) {
        const QColor face = look == On ? OnFace : look == Hot ? SkinPalette::FaceHot : SkinPalette::Face;
        CSkinArt::DrawPanel(dc, r, face, SkinPalette::Edge);
        QFont font(QStringLiteral("Arial"));
        // Type size follows the picture's height: the 30-pixel keys get 13 pixels, while the 20-
        // and 22-pixel window and OK buttons get 11.
        font.setPixelSize(r.height() > 24 ? 13 : 11);
        font.setBold(true);
        dc.setFont(font);
        dc.setPen(look == On ? QColor(Qt::white) : SkinPalette::Text);
        WriteCaption(dc, r, Qt::AlignCenter, caption);
    });
}

void Background(CSkinStore& store, UINT id, QSize size, const char* title)
{
    const QString caption = QString::fromUtf8(title);
    Offer(store, id, size, [caption](QPainter& dc, const QRect& r) {
        dc.fillRect(r, SkinPalette::FaceLow);
        CSkinArt::DrawPanel(dc, r.adjusted(4, 4, -4, -4), SkinPalette::Face, SkinPalette::Edge);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(15);
        font.setBold(true);
        dc.setFont(font);
        dc.setPen(SkinPalette::Text);
        // The title band is 24 pixels high at y 60 from the painter's top, not from r's top.
        WriteCaption(dc, QRect(0, 60, r.width(), 24), Qt::AlignCenter, caption);
    });
}

} // namespace

void CPresetPanelArt::DefineAll(CSkinStore& store)
{
    Background(store, IDB_PRESETS_ZH, PanelSize, "预设");
    Background(store, IDB_PRESETS_EN, PanelSize, "Presets");
    Background(store, IDB_START, PanelSize, "VYJ-W58T");
    Background(store, IDB_PROMPT, PromptSize, "");

    // Connect: idle and hot, then connected and connected hot; Chinese then English.
    Key(store, 884, ConnectSize, "连", Normal);
    Key(store, 885, ConnectSize, "连", Hot);
    // Connected and connected hot share the On look, so 886 and 887 are identical, as are 892 and
    // 893.
    Key(store, 886, ConnectSize, "连", On);
    Key(store, 887, ConnectSize, "连", On);
    Key(store, 890, ConnectSize, "USB", Normal);
    Key(store, 891, ConnectSize, "USB", Hot);
    Key(store, 892, ConnectSize, "USB", On);
    Key(store, 893, ConnectSize, "USB", On);
    Key(store, 934, MinimiseSize, "_", Normal);
    Key(store, 935, MinimiseSize, "_", Hot);
    Key(store, 936, CloseSize, "x", Normal);
    Key(store, 937, CloseSize, "x", Hot);
    Key(store, 944, MinimiseSize, "x", Normal);

    // Recall keys: idle, then one picture for every other state (lit).
    const char* numbers[6] = {"1", "2", "3", "4", "5", "6"};
    // Each recall key k gets an idle id 896 + k and a lit id 906 + k, and only keys 0..3 also get
    // English ids 916 + k and 920 + k. For k = 0 that is 896 and 906 captioned 预设1, plus 916 and
    // 920 captioned P1; for k = 4 it is 900 and 910 captioned 5, with no English pair.
    for (UINT k = 0; k < 6; ++k) {
        const std::string zh = std::string("预设") + numbers[k];
        const std::string en = std::string("P") + numbers[k];
        Key(store, 896 + k, KeySize, k < 4 ? zh.c_str() : numbers[k], Normal);
        Key(store, 906 + k, KeySize, k < 4 ? zh.c_str() : numbers[k], On);
        if (k < 4) {
            Key(store, 916 + k, KeySize, en.c_str(), Normal);
            Key(store, 920 + k, KeySize, en.c_str(), On);
        }
    }
    Key(store, 924, KeySize, "解锁", Normal);
    Key(store, 925, KeySize, "解锁", Hot);
    Key(store, 926, KeySize, "解锁", On);
    Key(store, 927, KeySize, "Unlock", Normal);
    Key(store, 928, KeySize, "Unlock", Hot);
    Key(store, 929, KeySize, "Unlock", On);
    Key(store, 930, KeySize, "预设", Normal);
    Key(store, 931, KeySize, "预设", Hot);
    Key(store, 932, KeySize, "Presets", Normal);
    Key(store, 933, KeySize, "Presets", Hot);
    Key(store, 888, KeySize, "返回", Normal);
    Key(store, 889, KeySize, "返回", Hot);
    Key(store, 894, KeySize, "Back", Normal);
    Key(store, 895, KeySize, "Back", Hot);
    // Language: English shown (clear), Chinese shown (checked).
    Key(store, 878, KeySize, "EN", Normal);
    Key(store, 879, KeySize, "EN", Hot);
    Key(store, 880, KeySize, "EN", On);
    Key(store, 881, KeySize, "中文", Normal);
    Key(store, 882, KeySize, "中文", Hot);
    Key(store, 883, KeySize, "中文", On);
    Key(store, 940, OkSize, "确定", Normal);
    Key(store, 941, OkSize, "确定", Hot);
    Key(store, 942, OkSize, "OK", Normal);
    Key(store, 943, OkSize, "OK", Hot);
}
