/*
 * Builds the level and delay panel's pictures into a skin store. DefineAll offers each id with a
 * lambda that calls one of the private drawing helpers. Offer skips any id the store already
 * holds, so a picture another window defined first keeps that window's look. Most ids are a base
 * constant plus a look offset plus an index, so each loop derives a whole run from one base.
 * DrawButton maps a Look to face and ink colours and sizes its caption from the button's height.
 */
#include "res/LevelDelayArt.h"

#include "model/SpeakerRoles.h"
#include "platform/ui/CaptionText.h"
#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include <QFont>
#include <QPen>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <functional>
#include <utility>

namespace {

// Sizes at the panel's base units (6 by 12 a dialog unit of 4 by 8).
const QSize SourceButtonSize(63, 18);
const QSize WideSourceButtonSize(95, 18);
const QSize MasterSize(29, 18);
const QSize StripButtonSize(60, 25);
const QSize SourceChannelSize(60, 120);
const QSize OutputChannelSize(60, 147);
// The thumbs run at the sliders' left margins (38 for the sources, 35 for the outputs).
const QSize ThumbSize(20, 12);
// The track sits at the thumb's centre, which is the left margin plus half the 20-pixel thumb
// width: 48 for the sources, 45 for the outputs.
constexpr int SourceTrack = 38 + 10;
constexpr int OutputTrack = 35 + 10;
const QSize LinksSize(30, 12);
const QSize ToggleSize(15, 18);

// The looks of a captioned button.
enum Look { Normal, Hot, On, Flagged, Disabled };

const QColor FlagFace(0xC9, 0x8A, 0x1E);
const QColor OnFace(0x2E, 0x9E, 0x5B);

constexpr const char* SourceEnglish[6] = {"S/PDIF", "Hi.Level", "Phone", "AUX1", "AUX2", "AUX3"};
constexpr const char* SourceChinese[6] = {"数字", "高电平", "蓝牙", "AUX1", "AUX2", "AUX3"};

QFont CaptionFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A button's caption takes the largest of the three sizes whose line fits its height.
int CaptionPixels(int height)
{
    // For example, the 25-pixel strip buttons get 12, the 18-pixel source and master buttons get
    // 11, and the 12-pixel links picture gets 10.
    if (height > 20)
        return 12;
    return height > 12 ? 11 : 10;
}

// Defines an id unless another window's pictures already hold it.
void Offer(CSkinStore& store, UINT id, QSize size, std::function<void(QPainter&, const QRect&)> draw)
{
    if (!store.IsDefined(id))
        store.Define(id, {size, false, [draw](QPainter& dc, const QRect& r, bool) { draw(dc, r); }});
}

} // namespace

void CLevelDelayArt::DefineAll(CSkinStore& store)
{
    Offer(store, IDB_BACK_EN, BackSize, [](QPainter& dc, const QRect& r) { DrawBackground(dc, r, false); });
    Offer(store, IDB_BACK_ZH, BackSize, [](QPainter& dc, const QRect& r) { DrawBackground(dc, r, true); });
    Offer(store, IDB_SOURCE_CHANNEL, SourceChannelSize, [](QPainter& dc, const QRect& r) { DrawChannel(dc, r, SourceTrack); });
    Offer(store, IDB_OUTPUT_CHANNEL, OutputChannelSize, [](QPainter& dc, const QRect& r) { DrawChannel(dc, r, OutputTrack); });
    Offer(store, IDB_SOURCE_THUMB, ThumbSize, [](QPainter& dc, const QRect& r) { DrawThumb(dc, r, false); });
    Offer(store, IDB_OUTPUT_THUMB, ThumbSize, [](QPainter& dc, const QRect& r) { DrawThumb(dc, r, false); });

    for (int k = 0; k < 6; ++k) {
        // The sixth source, AUX3, gets the wider 95-pixel button.
        const QSize size = k == 5 ? WideSourceButtonSize : SourceButtonSize;
        const QString en = QString::fromLatin1(SourceEnglish[k]);
        const QString zh = QString::fromUtf8(SourceChinese[k]);
        // Offsets 0, 10, 20 and 30 reach the hover, pressed and flag runs from the base. For k = 2
        // ("Phone") the English ids are 4812, 4822, 4832 and 4842, and the Chinese ids are 4852 to
        // 4882.
        const std::pair<UINT, Look> looks[] = {{0, Normal}, {10, Hot}, {20, On}, {30, Flagged}};
        for (const auto& [offset, look] : looks) {
            const Look l = look;
            Offer(store, IDB_SOURCE_EN + offset + UINT(k), size, [en, l](QPainter& dc, const QRect& r) { DrawButton(dc, r, en, l); });
            Offer(store, IDB_SOURCE_ZH + offset + UINT(k), size, [zh, l](QPainter& dc, const QRect& r) { DrawButton(dc, r, zh, l); });
        }
    }

    // The master switch: muted looks, then sounding looks.
    const Look switchLooks[6] = {Normal, Hot, On, On, On, Hot};
    for (int i = 0; i < 6; ++i) {
        const Look l = switchLooks[i];
        // The first three looks read OFF and the last three ON, on ids 4890..4895 in English and
        // 4900..4905 in Chinese.
        const QString en = i < 3 ? QStringLiteral("OFF") : QStringLiteral("ON");
        const QString zh = QString::fromUtf8(i < 3 ? "关" : "开");
        Offer(store, IDB_MASTER_EN + UINT(i), MasterSize, [en, l](QPainter& dc, const QRect& r) { DrawButton(dc, r, en, l); });
        Offer(store, IDB_MASTER_ZH + UINT(i), MasterSize, [zh, l](QPainter& dc, const QRect& r) { DrawButton(dc, r, zh, l); });
    }

    // On switches: muted (clear) and sounding (checked), and their disabled looks.
    const std::pair<UINT, Look> onLooks[] = {{IDB_ON, Normal}, {IDB_ON_HOT, Hot}, {IDB_ON_PRESSED, On},
                                             {IDB_ON_CHECKED, On}, {IDB_ON_CHECKED_HOT, Hot}, {IDB_ON_CHECKED_PRESSED, Normal},
                                             {IDB_ON_DISABLED, Disabled}, {IDB_ON_DISABLED_CHECKED, Disabled}};
    for (const auto& [id, look] : onLooks) {
        const Look l = look;
        // Only these three ids read "ON"; every other on-switch picture reads "MUTE".
        const bool sounding = id == IDB_ON_CHECKED || id == IDB_ON_CHECKED_HOT || id == IDB_ON_DISABLED_CHECKED;
        const QString text = sounding ? QStringLiteral("ON") : QStringLiteral("MUTE");
        Offer(store, id, StripButtonSize, [text, l](QPainter& dc, const QRect& r) { DrawButton(dc, r, text, l); });
    }
    // Polarity: normal, hot, pressed, inverted, inverted hot, inverted pressed; disabled pair.
    for (int i = 0; i < 8; ++i) {
        // Traced: i = 0 and 2 give Normal "0°", 1 gives Hot "0°", 3 and 5 give Flagged "180°", 4
        // gives Hot "180°", 6 gives Disabled "0°" and 7 gives Disabled "180°". The ids are the
        // base plus 0..7.
        const Look l = i >= 6 ? Disabled : (i % 3 == 1 ? Hot : (i >= 3 ? Flagged : Normal));
        const bool inverted = i >= 3 && i != 6;
        const QString en = inverted ? QStringLiteral("180°") : QStringLiteral("0°");
        const QString zh = QString::fromUtf8(inverted ? "反相" : "正相");
        Offer(store, IDB_POLARITY_EN + UINT(i), StripButtonSize, [en, l](QPainter& dc, const QRect& r) { DrawButton(dc, r, en, l); });
        Offer(store, IDB_POLARITY_ZH + UINT(i), StripButtonSize, [zh, l](QPainter& dc, const QRect& r) { DrawButton(dc, r, zh, l); });
    }

    for (int role = 0; role <= 24; ++role) {
        const TextPair& name = SpeakerRoleName(role);
        // Role 0 shows "---", and English names have "&&" collapsed to "&". All roles use the
        // Disabled look, and the ids 4200..4224 and 4230..4254 do not overlap.
        const QString en = role ? QString::fromUtf8(name.English).replace(QStringLiteral("&&"), QStringLiteral("&")) : QStringLiteral("---");
        const QString zh = role ? QString::fromUtf8(name.Chinese) : QStringLiteral("---");
        Offer(store, IDB_ROLE_EN + UINT(role), StripButtonSize, [en](QPainter& dc, const QRect& r) { DrawButton(dc, r, en, Disabled); });
        Offer(store, IDB_ROLE_ZH + UINT(role), StripButtonSize, [zh](QPainter& dc, const QRect& r) { DrawButton(dc, r, zh, Disabled); });
    }

    Offer(store, IDB_LINKS_PRESENT, LinksSize, [](QPainter& dc, const QRect& r) { DrawButton(dc, r, QStringLiteral("LINK"), Flagged); });
    // Each family takes six ids from its first. i % 3 gives the look and i >= 3 the checked state;
    // look 2 draws as plain because DrawToggle singles out only 1. For 7330, the checked pictures
    // are 7333..7335.
    for (UINT first : CombineFirstIds)
        for (int i = 0; i < 6; ++i)
            Offer(store, first + UINT(i), ToggleSize, [i](QPainter& dc, const QRect& r) { DrawToggle(dc, r, i % 3, i >= 3); });
}

void CLevelDelayArt::DrawBackground(QPainter& dc, const QRect& rect, bool chinese)
{
    dc.fillRect(rect, SkinPalette::FaceLow);
    dc.setRenderHint(QPainter::Antialiasing, true);
    // The sections: master and sources along the top right, output strips below them, the car.
    const QRect master(318, 2, 110, 216);
    const QRect sources(480, 2, 790, 216);
    const QRect outputs(462, 232, 808, 333);
    const QRect car(18, 232, 410, 333);
    for (const QRect& panel : {master, sources, outputs, car})
        CSkinArt::DrawPanel(dc, panel, SkinPalette::Face, SkinPalette::Edge);
    dc.setFont(CaptionFont(13, true));
    dc.setPen(SkinPalette::Text);
    // The level panels carry their titles at the foot, under their controls; the car at its head.
    const auto title = [&dc](const QRect& panel, const char* text) {
        // QRect::bottom() is y + height - 1, so on the master panel (y 2, height 216) the title
        // band starts at 217 - 18 = 199.
        WriteCaption(dc, QRect(panel.x() + 8, panel.bottom() - 18, panel.width() - 16, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8(text));
    };
    title(master, chinese ? "主音量" : "Master");
    title(sources, chinese ? "音源电平" : "Source level");
    title(outputs, chinese ? "输出电平" : "Output level");
    WriteCaption(dc, QRect(car.x() + 8, car.y() + 4, car.width() - 16, 18), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromUtf8(chinese ? "延时" : "Delay"));
    // The car from above: body, windscreen and rear window, wheels.
    const QRectF body(car.x() + 90.0, car.y() + 30.0, car.width() - 180.0, car.height() - 40.0);
    // The body is inset 90 pixels at the sides, 30 at the top and 10 at the foot. With the car
    // panel at x 18, y 232, it spans 108..338 across and 262..555 down.
    QPainterPath outline;
    outline.addRoundedRect(body, 60.0, 40.0);
    dc.setPen(QPen(SkinPalette::Edge, 2.0));
    dc.setBrush(SkinPalette::FacePressed);
    dc.drawPath(outline);
    dc.setBrush(SkinPalette::FaceHot);
    dc.drawRoundedRect(QRectF(body.x() + 30, body.y() + 50, body.width() - 60, 34), 10, 10);
    dc.drawRoundedRect(QRectF(body.x() + 30, body.bottom() - 70, body.width() - 60, 28), 10, 10);
    dc.setBrush(SkinPalette::Edge);
    // The wheels, 14 by 44, sit at body.x() - 10 and body.right() - 4, that is at x 98 and 334, so
    // they stick out past the body's sides.
    for (double y : {body.y() + 40.0, body.bottom() - 90.0})
        for (double x : {body.x() - 10.0, body.right() - 4.0})
            dc.drawRoundedRect(QRectF(x, y, 14, 44), 4, 4);
}

void CLevelDelayArt::DrawButton(QPainter& dc, const QRect& rect, const QString& text, int look)
{
    QColor face = SkinPalette::Face;
    QColor ink = SkinPalette::Text;
    // look arrives as an int and is compared with the Look values; any other value keeps the
    // Normal colours.
    switch (look) {
    case Hot: face = SkinPalette::FaceHot; break;
    case On: face = OnFace; ink = Qt::white; break;
    case Flagged: face = FlagFace; ink = Qt::white; break;
    case Disabled: face = SkinPalette::FaceLow; ink = SkinPalette::TextDim; break;
    default: break;
    }
    CSkinArt::DrawPanel(dc, rect, face, face == SkinPalette::Face ? SkinPalette::Edge : face.darker(140));
    dc.setFont(CaptionFont(CaptionPixels(rect.height()), true));
    dc.setPen(ink);
    // No wrap flag and no inset, unlike the input page's faces, so the caption stays on one line
    // across the whole rect.
    WriteCaption(dc, rect, Qt::AlignCenter, text);
}

// The track under the thumbs with a scale of ten steps on its left.
void CLevelDelayArt::DrawChannel(QPainter& dc, const QRect& rect, int track)
{
    dc.fillRect(rect, SkinPalette::Face);
    // The track is placed at the absolute x given, not relative to rect.x().
    dc.fillRect(QRect(track - 2, rect.y() + 6, 5, rect.height() - 12), SkinPalette::FacePressed);
    dc.setPen(SkinPalette::TextDim);
    for (int i = 0; i <= 10; ++i) {
        // Eleven ticks are spread over the height less 7 pixels at each end. For the 120-pixel
        // source channel, y = 7 + i * 106 / 10 in integer steps, running from 7 to 113.
        const int y = rect.y() + 7 + i * (rect.height() - 14) / 10;
        // The ticks end left of the track: every fifth tick (i = 0, 5, 10) is 10 pixels long and
        // the rest are 6.
        dc.drawLine(track - 24, y, track - (i % 5 == 0 ? 14 : 18), y);
    }
}

void CLevelDelayArt::DrawThumb(QPainter& dc, const QRect& rect, bool active)
{
    // The thumb stands on the transparent key colour of its corner pixel.
    dc.fillRect(rect, Qt::magenta);
    CSkinArt::DrawPanel(dc, rect.adjusted(1, 1, -1, -1), active ? SkinPalette::Accent : SkinPalette::Text,
                        SkinPalette::Edge);
    // A one-pixel grip line crosses the thumb's middle, four pixels in from each side.
    dc.fillRect(QRect(rect.x() + 4, rect.center().y(), rect.width() - 8, 1), SkinPalette::FacePressed);
}

void CLevelDelayArt::DrawToggle(QPainter& dc, const QRect& rect, int look, bool checked)
{
    // Checked wins over the look, so all three checked pictures share the accent face.
    const QColor face = checked ? SkinPalette::Accent : (look == 1 ? SkinPalette::FaceHot : SkinPalette::Face);
    CSkinArt::DrawPanel(dc, rect, face, SkinPalette::Edge);
    // Two links of a chain: the family's delays step together.
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setPen(QPen(checked ? QColor(Qt::white) : SkinPalette::TextDim, 1.6));
    dc.setBrush(Qt::NoBrush);
    const QPointF c = QRectF(rect).center();
    // Each link is 7 by 8. The upper link ends at c.y + 1 and the lower one starts at c.y - 1, so
    // they overlap by two pixels.
    dc.drawRoundedRect(QRectF(c.x() - 3.5, c.y() - 7, 7, 8), 3, 3);
    dc.drawRoundedRect(QRectF(c.x() - 3.5, c.y() - 1, 7, 8), 3, 3);
}
