#include "res/FormArt.h"

#include "model/GlobalsTexts.h"
#include "platform/ui/CaptionText.h"
#include "platform/ui/DialogUnits.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cmath>
#include <functional>

namespace {

using Painter = std::function<void(QPainter& dc, const QRect& rect)>;

// A template-101 rectangle (dialog units) on the form, in pixels.
QRect FormRect(int x, int y, int cx, int cy)
{
    return DialogUnitsToPixels(QRect(x, y, cx, cy), Arial8BaseUnits);
}

// The view copies the background to x 2 of its client area; the background is drawn in the
// view's coordinates, so its frames and labels meet the controls.
constexpr int FormPictureLeft = 2;

// The form's sizes: the background, and the small buttons of template 101 as they convert.
const QSize FormSize(1224, 730);
const QSize SmallButtonSize = FormRect(0, 0, 15, 11).size();
const QSize MixerButtonSize = FormRect(0, 0, 26, 10).size();
const QSize CaptionButtonSize = FormRect(0, 0, 13, 10).size();
const QSize PresetNameSize = FormRect(0, 0, 50, 11).size();
const QSize UnitListSize = FormRect(0, 0, 32, 11).size();

// The menu buttons and the connection button name what they do, so they are wider than their
// places in the template; the gaps between them on the form leave the room.
const QSize MenuButtonSize(54, FormRect(0, 0, 30, 12).height());
const QSize ConnectButtonSize(68, MenuButtonSize.height());

// The input-source selector shows a source's name, so its picture (and the button, which takes
// the picture's size) is wider than its place in the template.
const QSize SourceListSize(72, UnitListSize.height());

// The preset bar, the strips and the gain strip, placed by the view in pixels.
const QSize PresetBarSize(471, 27);
const QSize GainStripSize(86, 172);

// Template 110 of the strips is in Arial 7 points, whose base units are 5 by 10 pixels.
constexpr DialogBaseUnits StripBaseUnits{5, 10};
QRect StripRect(int x, int y, int cx, int cy)
{
    return DialogUnitsToPixels(QRect(x, y, cx, cy), StripBaseUnits);
}

// Sliders: the gain strip's channel carries its scale; the thumb serves both channels.
const QSize GainSliderSize(46, 128);
const QSize StripSliderSize(24, 94);
const QSize ThumbSize(22, 12);
// The master slider's left margin: where its thumb's column starts.
constexpr int GainThumbColumn = 3;

// The lock covers are larger than the page area that shows them; what shows is its client area.
const QSize LockCoverChineseSize(1280, 607);
const QSize LockCoverEnglishSize(1280, 596);
const QSize PageAreaSize = FormRect(1, 166, 812, 247).size();
constexpr int SliderTravelMargin = 6;

QFont PixelFont(int px, int weight)
{
    QFont font;
    font.setFamilies(QStringList{QString::fromLatin1(ArialFamily), QString::fromLatin1(ArialTwinFamily),
                                 QString::fromLatin1(ChineseFamily)});
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QString Tr(bool chinese, const char* zh, const char* en)
{
    return QString::fromUtf8(chinese ? zh : en);
}

// One picture that looks the same in both languages (or belongs to one language by its id).
void Define(CSkinStore& store, UINT id, QSize size, Painter draw)
{
    store.Define(id, {size, false, [draw](QPainter& dc, const QRect& rect, bool) { draw(dc, rect); }});
}

// Icons of the small buttons, drawn into the middle of the face in the face's ink.
void DrawPadlock(QPainter& dc, const QRectF& r, const QColor& ink)
{
    const QPointF c = r.center();
    dc.setPen(QPen(ink, 1.6));
    dc.setBrush(Qt::NoBrush);
    dc.drawArc(QRectF(c.x() - 3.5, c.y() - 7, 7, 8), 0, 180 * 16);
    dc.drawLine(QPointF(c.x() - 3.5, c.y() - 3), QPointF(c.x() - 3.5, c.y() - 1));
    dc.drawLine(QPointF(c.x() + 3.5, c.y() - 3), QPointF(c.x() + 3.5, c.y() - 1));
    dc.setPen(Qt::NoPen);
    dc.setBrush(ink);
    dc.drawRoundedRect(QRectF(c.x() - 5.5, c.y() - 1.5, 11, 8), 1.5, 1.5);
}

void DrawResetArrow(QPainter& dc, const QRectF& r, const QColor& ink)
{
    const QPointF c = r.center();
    dc.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    dc.setBrush(Qt::NoBrush);
    dc.drawArc(QRectF(c.x() - 5, c.y() - 5, 10, 10), 100 * 16, 270 * 16);
    dc.setPen(Qt::NoPen);
    dc.setBrush(ink);
    const QPointF tip(c.x() - 1.0, c.y() - 5);
    dc.drawPolygon(QPolygonF{tip + QPointF(-3.2, -3.2), tip + QPointF(2.2, 0), tip + QPointF(-3.2, 3.2)});
}

void DrawChain(QPainter& dc, const QRectF& r, const QColor& ink)
{
    const QPointF c = r.center();
    dc.setPen(QPen(ink, 1.6));
    dc.setBrush(Qt::NoBrush);
    dc.drawRoundedRect(QRectF(c.x() - 8, c.y() - 3, 9, 6), 3, 3);
    dc.drawRoundedRect(QRectF(c.x() - 1, c.y() - 3, 9, 6), 3, 3);
}

void DrawBars(QPainter& dc, const QRectF& r, const QColor& ink)
{
    const QPointF c = r.center();
    dc.setPen(Qt::NoPen);
    dc.setBrush(ink);
    for (int i = 0; i < 3; ++i)
        dc.drawRect(QRectF(c.x() - 5.5 + 4 * i, c.y() + 4 - 3 * (i + 1), 3, 3 * (i + 1)));
}

void DrawMinimiseGlyph(QPainter& dc, const QRectF& r, const QColor& ink)
{
    const QPointF c = r.center();
    dc.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::FlatCap));
    dc.drawLine(QPointF(c.x() - 4.5, c.y() + 3), QPointF(c.x() + 4.5, c.y() + 3));
}

void DrawCross(QPainter& dc, const QRectF& r, const QColor& ink)
{
    const QPointF c = r.center();
    dc.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
    dc.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    dc.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
}

using Icon = void (*)(QPainter&, const QRectF&, const QColor&);

// A face with an icon, the icon pushed in by a pixel while pressed.
Painter IconFace(CFormArt::Face face, Icon icon)
{
    return [face, icon](QPainter& dc, const QRect& rect) {
        CFormArt::DrawFace(dc, rect, face);
        const bool down = face == CFormArt::Pressed || face == CFormArt::CheckedPressed;
        icon(dc, QRectF(rect).translated(down ? 1 : 0, down ? 1 : 0), CFormArt::InkOf(face));
    };
}

} // namespace

void CFormArt::DefineAll(CSkinStore& store)
{
    DefineBackgrounds(store);
    DefineTextButtons(store);
    DefineIconButtons(store);
    DefineMenuButtons(store);
    DefineSelectors(store);
    DefineStrips(store);
    DefineSliders(store);
    DefineLockCovers(store);
}

void CFormArt::DrawFace(QPainter& dc, const QRectF& rect, Face face)
{
    struct Look { QColor top, bottom, edge; };
    static const Look looks[] = {
        {{250, 251, 253}, {226, 229, 238}, {160, 166, 186}}, // normal
        {{255, 255, 255}, {220, 233, 247}, {62, 141, 208}},  // hot
        {{200, 206, 220}, {219, 223, 233}, {116, 126, 152}}, // pressed
        {{62, 144, 214}, {40, 112, 178}, {30, 88, 143}},     // checked
        {{82, 162, 229}, {52, 131, 198}, {30, 88, 143}},     // checked, hot
        {{34, 96, 154}, {44, 114, 180}, {24, 72, 120}},      // checked, pressed
        {{238, 239, 244}, {232, 234, 240}, {196, 200, 214}}, // disabled
    };
    const Look& look = looks[face];
    QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
    shade.setColorAt(0.0, look.top);
    shade.setColorAt(1.0, look.bottom);
    dc.fillRect(rect, FormPalette::Panel);
    dc.setPen(QPen(look.edge, 1.0));
    dc.setBrush(shade);
    dc.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3.0, 3.0);
}

QColor CFormArt::InkOf(Face face)
{
    switch (face) {
    case Hot: return FormPalette::Accent.darker(125);
    case Checked:
    case CheckedHot:
    case CheckedPressed: return Qt::white;
    case Disabled: return QColor(150, 156, 174);
    default: return FormPalette::Text;
    }
}

void CFormArt::DrawGroup(QPainter& dc, const QRectF& rect, const QColor& fill)
{
    dc.setPen(QPen(FormPalette::Line, 1.0));
    dc.setBrush(fill);
    dc.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
}

// A recess a little larger than the field, open to the top edge, with a light lip below: the
// dark field reads as a display let into the bar rather than a box laid on it.
void CFormArt::DrawStateRecess(QPainter& dc, const QRect& field)
{
    const QRectF recess = QRectF(field).adjusted(-2, -4, 2, 2);
    dc.setPen(Qt::NoPen);
    dc.setBrush(QColor(250, 251, 254));
    dc.drawRoundedRect(recess.translated(0, 1), 3.0, 3.0);
    dc.setBrush(FormPalette::Line.darker(115));
    dc.drawRoundedRect(recess, 3.0, 3.0);
}

void CFormArt::DrawLabel(QPainter& dc, const QRect& rect, const QString& text, int px, int flags,
                         const QColor& color, int weight)
{
    dc.setFont(PixelFont(px, weight));
    dc.setPen(color);
    WriteCaption(dc, rect, flags | Qt::TextSingleLine, text);
}

// Backgrounds ------------------------------------------------------------------------------

void CFormArt::DefineBackgrounds(CSkinStore& store)
{
    Define(store, IDB_FORM_BACK_CHINESE, FormSize, [](QPainter& dc, const QRect& r) { DrawFormBackground(dc, r, true); });
    Define(store, IDB_FORM_BACK_ENGLISH, FormSize, [](QPainter& dc, const QRect& r) { DrawFormBackground(dc, r, false); });
    Define(store, IDB_PRESET_BAR, PresetBarSize, [](QPainter& dc, const QRect& r) {
        dc.fillRect(r, FormPalette::Panel);
        DrawGroup(dc, r, FormPalette::Well);
    });
}

void CFormArt::DrawFormBackground(QPainter& dc, const QRect& rect, bool chinese)
{
    dc.fillRect(rect, FormPalette::Panel);
    dc.translate(-FormPictureLeft, 0);

    // The title bar, where the frameless window is dragged: the program's name on the left, what
    // it is between the connection button and the connection-state field, and the field set into
    // the bar as a small display.
    const QRect bar(FormPictureLeft, 0, rect.width(), 30);
    QLinearGradient shade(bar.topLeft(), bar.bottomLeft());
    shade.setColorAt(0.0, FormPalette::TitleBar.lighter(106));
    shade.setColorAt(1.0, FormPalette::TitleBar);
    dc.fillRect(bar, shade);
    dc.fillRect(QRect(bar.left(), bar.bottom() + 1, bar.width(), 1), FormPalette::Line);
    dc.setPen(Qt::NoPen);
    dc.setBrush(FormPalette::Accent);
    dc.drawRoundedRect(QRectF(9, 9, 12, 12), 2.5, 2.5);
    DrawLabel(dc, QRect(27, 0, 80, 30), QString::fromLatin1(AppTitle), 14, Qt::AlignLeft | Qt::AlignVCenter,
              FormPalette::Text, 700);
    const QRect connect(FormRect(187, 4, 30, 12).topLeft(), ConnectButtonSize);
    const QRect linkState = FormRect(526, 0, 130, 14);
    DrawLabel(dc, QRect(connect.right() + 1, 0, linkState.left() - connect.right() - 1, bar.height()),
              Tr(chinese, "12 路数字音频处理器", "12-Channel Digital Audio Processor"), 13,
              Qt::AlignHCenter | Qt::AlignVCenter, FormPalette::TextDim);
    DrawStateRecess(dc, linkState);

    // The machine presets: the recall and store modes, then the bar of six presets.
    const QRect recall = FormRect(13, 24, 15, 11), store = FormRect(87, 24, 15, 11);
    DrawGroup(dc, QRectF(8, 35, 229, 31), FormPalette::Group);
    const int rowFlags = Qt::AlignLeft | Qt::AlignVCenter;
    DrawLabel(dc, QRect(recall.right() + 5, recall.top(), 80, recall.height()), Tr(chinese, "从设备调用", "Recall preset"),
              12, rowFlags, FormPalette::Text);
    DrawLabel(dc, QRect(store.right() + 5, store.top(), 80, store.height()), Tr(chinese, "存入设备", "Store preset"),
              12, rowFlags, FormPalette::Text);

    // The output map, the left/right link and the input source.
    const QRect mapReset = FormRect(598, 22, 15, 11), lrLink = FormRect(652, 22, 15, 11);
    const QRect source = FormRect(762, 23, 15, 11);
    DrawGroup(dc, QRectF(806, 35, 416, 31), FormPalette::Group);
    const int leftOf = Qt::AlignRight | Qt::AlignVCenter;
    DrawLabel(dc, QRect(810, mapReset.top(), mapReset.left() - 5 - 810, mapReset.height()),
              Tr(chinese, "重置输出映射", "Reset map"), 12, leftOf, FormPalette::Text);
    DrawLabel(dc, QRect(mapReset.right() + 6, lrLink.top(), lrLink.left() - 5 - mapReset.right() - 6, lrLink.height()),
              Tr(chinese, "左右联调", "L/R link"), 12, leftOf, FormPalette::Text);
    DrawLabel(dc, QRect(lrLink.right() + 6, source.top(), source.left() - 6 - lrLink.right() - 6, source.height()),
              Tr(chinese, "输入源", "Input source"), 12, leftOf, FormPalette::Text);

    // The master level with the delay unit under it, and the well of the twelve output strips.
    const QRect unit = FormRect(14, 151, 32, 11);
    DrawGroup(dc, QRectF(6, 68, 94, 222), FormPalette::Group);
    DrawLabel(dc, QRect(unit.left() - 12, unit.top() - 18, unit.width() + 24, 16), Tr(chinese, "延时单位", "Delay unit"),
              11, Qt::AlignHCenter | Qt::AlignVCenter, FormPalette::TextDim);
    DrawGroup(dc, QRectF(99, 68, 1121, 224), FormPalette::Well);

    // The page area, which the output page covers.
    DrawGroup(dc, QRectF(FormRect(1, 166, 812, 247)).adjusted(0, 3, 2, 0), FormPalette::Panel);
}

// Buttons ----------------------------------------------------------------------------------

void CFormArt::DefineTextButtons(CSkinStore& store)
{
    // The input-mix panel button: normal and hot faces, in each language.
    struct Caption { UINT id; Face face; bool chinese; };
    const Caption mixer[] = {{IDB_MIXER_ZH, Normal, true}, {IDB_MIXER_HOT_ZH, Hot, true},
                             {IDB_MIXER_EN, Normal, false}, {IDB_MIXER_HOT_EN, Hot, false}};
    for (const Caption& c : mixer)
        Define(store, c.id, MixerButtonSize, [c](QPainter& dc, const QRect& r) {
            DrawFace(dc, r, c.face);
            DrawLabel(dc, r, Tr(c.chinese, "混音", "Mixer"), 12, Qt::AlignCenter, InkOf(c.face), 500);
        });

    // The preset-name label: a field whose left part holds a tag; the name is written from x 50.
    for (const bool checked : {false, true})
        Define(store, checked ? IDB_PRESET_NAME_CHECKED : IDB_PRESET_NAME, PresetNameSize,
               [checked](QPainter& dc, const QRect& r) {
                   dc.fillRect(r, FormPalette::Panel);
                   dc.setPen(QPen(checked ? FormPalette::Accent : FormPalette::Line, 1.0));
                   dc.setBrush(QColor(250, 251, 253));
                   dc.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
                   dc.setPen(Qt::NoPen);
                   dc.setBrush(checked ? FormPalette::AccentSoft : FormPalette::Group);
                   dc.drawRect(QRectF(1, 1, 46, r.height() - 2));
                   DrawLabel(dc, QRect(1, 0, 46, r.height()), QStringLiteral("P"), 11, Qt::AlignCenter,
                             checked ? FormPalette::Accent : FormPalette::TextDim, 700);
               });
}

void CFormArt::DefineIconButtons(CSkinStore& store)
{
    struct Button { UINT id; Face face; Icon icon; QSize size; };
    const Button buttons[] = {
        {IDB_LOCK_ZH, Normal, DrawPadlock, SmallButtonSize},
        {IDB_LOCK_HOT_ZH, Hot, DrawPadlock, SmallButtonSize},
        {IDB_LOCK_CHECKED_ZH, Checked, DrawPadlock, SmallButtonSize},
        {IDB_LOCK_CHECKED_HOT_ZH, CheckedHot, DrawPadlock, SmallButtonSize},
        {IDB_LOCK_EN, Normal, DrawPadlock, SmallButtonSize},
        {IDB_LOCK_HOT_EN, Hot, DrawPadlock, SmallButtonSize},
        {IDB_LOCK_CHECKED_EN, Checked, DrawPadlock, SmallButtonSize},
        {IDB_LOCK_CHECKED_HOT_EN, CheckedHot, DrawPadlock, SmallButtonSize},
        {IDB_MAP_RESET_ZH, Normal, DrawResetArrow, SmallButtonSize},
        {IDB_MAP_RESET_HOT_ZH, Hot, DrawResetArrow, SmallButtonSize},
        {IDB_MAP_RESET_PRESSED_ZH, Pressed, DrawResetArrow, SmallButtonSize},
        {IDB_MAP_RESET_EN, Normal, DrawResetArrow, SmallButtonSize},
        {IDB_MAP_RESET_HOT_EN, Hot, DrawResetArrow, SmallButtonSize},
        {IDB_MAP_RESET_PRESSED_EN, Pressed, DrawResetArrow, SmallButtonSize},
        {IDB_SPARE_ZH, Normal, DrawBars, SmallButtonSize},
        {IDB_SPARE_HOT_ZH, Hot, DrawBars, SmallButtonSize},
        {IDB_SPARE_PRESSED_ZH, Checked, DrawBars, SmallButtonSize},
        {IDB_SPARE_CHECKED_HOT_ZH, CheckedHot, DrawBars, SmallButtonSize},
        {IDB_SPARE_EN, Normal, DrawBars, SmallButtonSize},
        {IDB_SPARE_HOT_EN, Hot, DrawBars, SmallButtonSize},
        {IDB_SPARE_PRESSED_EN, Checked, DrawBars, SmallButtonSize},
        {IDB_SPARE_CHECKED_HOT_EN, CheckedHot, DrawBars, SmallButtonSize},
        {IDB_LR_LINK_ZH, Normal, DrawChain, SmallButtonSize},
        {IDB_LR_LINK_HOT_ZH, Hot, DrawChain, SmallButtonSize},
        {IDB_LR_LINK_CHECKED_ZH, Checked, DrawChain, SmallButtonSize},
        {IDB_LR_LINK_EN, Normal, DrawChain, SmallButtonSize},
        {IDB_LR_LINK_HOT_EN, Hot, DrawChain, SmallButtonSize},
        {IDB_LR_LINK_CHECKED_EN, Checked, DrawChain, SmallButtonSize},
        {IDB_MINIMISE, Normal, DrawMinimiseGlyph, CaptionButtonSize},
        {IDB_MINIMISE_HOT, Hot, DrawMinimiseGlyph, CaptionButtonSize},
        {IDB_EXIT, Normal, DrawCross, CaptionButtonSize},
    };
    for (const Button& b : buttons)
        Define(store, b.id, b.size, IconFace(b.face, b.icon));

    // Exit under the pointer turns red, so it is never taken for minimise.
    Define(store, IDB_EXIT_HOT, CaptionButtonSize, [](QPainter& dc, const QRect& r) {
        dc.fillRect(r, FormPalette::Panel);
        dc.setPen(QPen(QColor(170, 40, 40), 1.0));
        dc.setBrush(QColor(214, 64, 60));
        dc.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        DrawCross(dc, r, Qt::white);
    });

    // The preset bar's modes: a radio mark, ringed in the accent when hot, filled when chosen.
    const std::pair<UINT, Face> modes[] = {{IDB_PRESET_MODE, Normal}, {IDB_PRESET_MODE_HOT, Hot},
                                           {IDB_PRESET_MODE_CHECKED, Checked}};
    for (const auto& [id, modeFace] : modes)
        Define(store, id, SmallButtonSize, [face = modeFace](QPainter& dc, const QRect& r) {
            dc.fillRect(r, FormPalette::Group);
            const QPointF c = QRectF(r).center();
            const bool lit = face != Normal;
            dc.setPen(QPen(lit ? FormPalette::Accent : QColor(142, 149, 171), 1.4));
            dc.setBrush(face == Hot ? FormPalette::AccentSoft : QColor(252, 252, 254));
            dc.drawEllipse(c, 6.5, 6.5);
            if (face == Checked) {
                dc.setPen(Qt::NoPen);
                dc.setBrush(FormPalette::Accent);
                dc.drawEllipse(c, 3.5, 3.5);
            }
        });
}

void CFormArt::DefineMenuButtons(CSkinStore& store)
{
    struct Caption { UINT id; Face face; bool chinese; const char* zh; const char* en; };
    const Caption menus[] = {
        {IDB_PRESET_FILE_MENU_ZH, Normal, true, "文件", "File"},
        {IDB_PRESET_FILE_MENU_HOT_ZH, Hot, true, "文件", "File"},
        {IDB_PRESET_FILE_MENU_EN, Normal, false, "文件", "File"},
        {IDB_PRESET_FILE_MENU_HOT_EN, Hot, false, "文件", "File"},
        {IDB_SETTINGS_MENU_ZH, Normal, true, "设置", "Settings"},
        {IDB_SETTINGS_MENU_HOT_ZH, Hot, true, "设置", "Settings"},
        {IDB_SETTINGS_MENU_EN, Normal, false, "设置", "Settings"},
        {IDB_SETTINGS_MENU_HOT_EN, Hot, false, "设置", "Settings"},
    };
    // The caption and a small arrow: the button opens a menu. The arrow has a zone of its own at
    // the right end, and the caption keeps to the rest of the face.
    constexpr int MenuCaptionLeft = 2, MenuArrowZone = 12;
    for (const Caption& c : menus)
        Define(store, c.id, MenuButtonSize, [c](QPainter& dc, const QRect& r) {
            DrawFace(dc, r, c.face);
            const QRect text = r.adjusted(MenuCaptionLeft, 0, -MenuArrowZone, 0);
            DrawLabel(dc, text, Tr(c.chinese, c.zh, c.en), 11, Qt::AlignCenter, InkOf(c.face), 500);
            const QPointF tip(r.left() + r.width() - MenuArrowZone / 2.0, r.center().y() + 2.0);
            dc.setPen(Qt::NoPen);
            dc.setBrush(InkOf(c.face));
            dc.drawPolygon(QPolygonF{tip + QPointF(-3, -3), tip + QPointF(3, -3), tip});
            KeepCaptionsClear(dc, QRectF(tip + QPointF(-3, -3), QSizeF(6, 3)));
        });

    // The connection button: a lamp, grey while no device is connected and green once one is.
    struct Link { UINT id; Face face; bool chinese; bool online; };
    const Link links[] = {
        {IDB_CONNECT_OFF_ZH, Normal, true, false}, {IDB_CONNECT_OFF_HOT_ZH, Hot, true, false},
        {IDB_CONNECT_OFF_EN, Normal, false, false}, {IDB_CONNECT_OFF_HOT_EN, Hot, false, false},
        {IDB_CONNECT_ON_ZH, Normal, true, true},    {IDB_CONNECT_ON_HOT_ZH, Hot, true, true},
        {IDB_CONNECT_ON_EN, Normal, false, true},   {IDB_CONNECT_ON_HOT_EN, Hot, false, true},
    };
    for (const Link& l : links)
        Define(store, l.id, ConnectButtonSize, [l](QPainter& dc, const QRect& r) {
            DrawFace(dc, r, l.face);
            const QPointF lamp(r.left() + 9.5, r.center().y() + 0.5);
            dc.setPen(QPen(l.online ? QColor(30, 120, 50) : QColor(150, 156, 174), 1.0));
            dc.setBrush(l.online ? QColor(64, 186, 92) : QColor(206, 209, 219));
            dc.drawEllipse(lamp, 4.0, 4.0);
            const QString text = l.online ? Tr(l.chinese, "已连接", "Online") : Tr(l.chinese, "连接", "Connect");
            DrawLabel(dc, r.adjusted(16, 0, -2, 0), text, 11, Qt::AlignCenter, InkOf(l.face), 500);
        });
}

// Selectors --------------------------------------------------------------------------------

void CFormArt::DefineSelectors(CSkinStore& store)
{
    const std::tuple<UINT, QSize, bool> lists[] = {
        {IDB_SOURCE_LIST, SourceListSize, false}, {IDB_SOURCE_LIST_ACTIVE, SourceListSize, true},
        {IDB_UNIT_LIST, UnitListSize, false},     {IDB_UNIT_LIST_ACTIVE, UnitListSize, true},
        {IDB_GAIN_LIST, UnitListSize, false},     {IDB_GAIN_LIST_ACTIVE, UnitListSize, true},
    };
    for (const auto& [id, size, active] : lists)
        Define(store, id, size, [active = active](QPainter& dc, const QRect& r) { DrawDropList(dc, r, active); });
}

void CFormArt::DrawDropList(QPainter& dc, const QRect& rect, bool active)
{
    // A field whose text the selector writes on the left, an arrow zone on the right.
    dc.fillRect(rect, FormPalette::Panel);
    const QRectF field = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    dc.setPen(QPen(active ? FormPalette::Accent : QColor(160, 166, 186), 1.0));
    dc.setBrush(QColor(252, 252, 254));
    dc.drawRoundedRect(field, 3, 3);
    const QRectF zone(rect.left() + rect.width() - 1 - DropArrowZone, rect.top() + 1, DropArrowZone, rect.height() - 2);
    dc.setPen(Qt::NoPen);
    dc.setBrush(active ? FormPalette::AccentSoft : FormPalette::Group);
    dc.drawRoundedRect(zone.adjusted(0, 0, -1, 0), 2, 2);
    dc.setPen(QPen(active ? FormPalette::Accent : FormPalette::Line, 1.0));
    dc.drawLine(QPointF(zone.left() + 0.5, zone.top() + 2), QPointF(zone.left() + 0.5, zone.bottom() - 2));
    const QPointF c = zone.center() + QPointF(0, 1);
    dc.setPen(Qt::NoPen);
    dc.setBrush(active ? FormPalette::Accent : FormPalette::TextDim);
    dc.drawPolygon(QPolygonF{c + QPointF(-3.5, -2), c + QPointF(3.5, -2), c + QPointF(0, 2)});
    KeepCaptionsClear(dc, zone);
}

// Strips -----------------------------------------------------------------------------------

void CFormArt::DefineStrips(CSkinStore& store)
{
    Define(store, IDB_GAIN_BACK_CHINESE, GainStripSize, [](QPainter& dc, const QRect& r) { DrawGainBackground(dc, r, true); });
    Define(store, IDB_GAIN_BACK_ENGLISH, GainStripSize, [](QPainter& dc, const QRect& r) { DrawGainBackground(dc, r, false); });

    // Channel i's select button: hot, normal, then pressed (also the checked face), "CH1".."CH12".
    const QSize selectSize = StripRect(6, 3, 45, 10).size();
    for (int channel = 0; channel < 12; ++channel) {
        const QString caption = QStringLiteral("CH%1").arg(channel + 1);
        const Face faces[] = {Hot, Normal, Checked};
        for (int k = 0; k < 3; ++k)
            Define(store, IDB_CHANNEL_SELECT + 3 * channel + k, selectSize, [caption, face = faces[k]](QPainter& dc, const QRect& r) {
                DrawFace(dc, r, face);
                DrawLabel(dc, r, caption, 11, Qt::AlignCenter, InkOf(face), 700);
            });
    }
}

void CFormArt::DrawGainBackground(QPainter& dc, const QRect& rect, bool chinese)
{
    dc.fillRect(rect, FormPalette::Group);
    DrawGroup(dc, rect, QColor(244, 245, 249));
    dc.setPen(Qt::NoPen);
    dc.setBrush(FormPalette::TitleBar.lighter(104));
    dc.drawRoundedRect(QRectF(1, 1, rect.width() - 2, 20), 3, 3);
    dc.fillRect(QRect(1, 21, rect.width() - 2, 1), FormPalette::Line);
    DrawLabel(dc, QRect(0, 1, rect.width(), 20), Tr(chinese, "主音量", "MASTER"), 12, Qt::AlignCenter, FormPalette::Text, 700);
}

// Sliders ----------------------------------------------------------------------------------

void CFormArt::DefineSliders(CSkinStore& store)
{
    Define(store, IDB_GAIN_SLIDER, GainSliderSize, [](QPainter& dc, const QRect& r) { DrawSliderChannel(dc, r, true); });
    Define(store, IDB_STRIP_SLIDER, StripSliderSize, [](QPainter& dc, const QRect& r) { DrawSliderChannel(dc, r, false); });
    Define(store, IDB_SLIDER_THUMB, ThumbSize, [](QPainter& dc, const QRect& r) { DrawThumb(dc, r, false); });
    Define(store, IDB_GAIN_THUMB_ACTIVE, ThumbSize, [](QPainter& dc, const QRect& r) { DrawThumb(dc, r, true); });
    Define(store, IDB_STRIP_THUMB_ACTIVE, ThumbSize, [](QPainter& dc, const QRect& r) { DrawThumb(dc, r, true); });
}

void CFormArt::DrawSliderChannel(QPainter& dc, const QRect& rect, bool scale)
{
    // A groove down the middle of the thumb's column with ticks; the gain strip's carries its
    // scale (6, 0, -20, -40 dB and OFF over the values 66, 60, 40, 20 and 0) on the right, since
    // its slider keeps the thumb near its left edge.
    dc.fillRect(rect, QColor(244, 245, 249));
    const int column = scale ? GainThumbColumn : 0;
    const double cx = column + ThumbSize.width() / 2.0;
    const double top = SliderTravelMargin, bottom = rect.height() - SliderTravelMargin;
    dc.setPen(QPen(FormPalette::Line, 1.0));
    dc.setBrush(QColor(200, 205, 219));
    dc.drawRoundedRect(QRectF(cx - 2, top - 2, 4, bottom - top + 4), 2, 2);
    auto yOf = [&](double fraction) { return top + (bottom - top) * fraction; };
    dc.setPen(QPen(FormPalette::TextDim, 1.0));
    for (int tick = 0; tick <= 10; ++tick) {
        const double y = std::floor(yOf(tick / 10.0)) + 0.5;
        const double len = tick % 5 == 0 ? 5 : 3;
        dc.drawLine(QPointF(cx - 4 - len, y), QPointF(cx - 4, y));
        dc.drawLine(QPointF(cx + 4, y), QPointF(cx + 4 + len, y));
    }
    if (!scale)
        return;
    const std::pair<int, const char*> marks[] = {{66, "6"}, {60, "0"}, {40, "-20"}, {20, "-40"}, {0, "OFF"}};
    for (const auto& [value, text] : marks) {
        // Rounded, not cut: the 6 and 0 dB labels stand only a line apart.
        const int y = int(std::lround(yOf((66 - value) / 66.0)));
        const int left = column + ThumbSize.width() + 1;
        DrawLabel(dc, QRect(left, y - 6, rect.width() - left, 12), QString::fromLatin1(text), 9,
                  Qt::AlignLeft | Qt::AlignVCenter, FormPalette::TextDim);
    }
}

void CFormArt::DrawThumb(QPainter& dc, const QRect& rect, bool active)
{
    DrawFace(dc, rect, active ? Checked : Normal);
    const double y = rect.height() / 2.0;
    dc.setPen(QPen(active ? QColor(255, 255, 255) : FormPalette::Accent, 1.4));
    dc.drawLine(QPointF(4, y), QPointF(rect.width() - 4, y));
}

// Lock cover ------------------------------------------------------------------------------

void CFormArt::DefineLockCovers(CSkinStore& store)
{
    Define(store, IDB_LOCK_COVER_CHINESE, LockCoverChineseSize, [](QPainter& dc, const QRect& r) { DrawLockCover(dc, r, true); });
    Define(store, IDB_LOCK_COVER_ENGLISH, LockCoverEnglishSize, [](QPainter& dc, const QRect& r) { DrawLockCover(dc, r, false); });
}

void CFormArt::DrawLockCover(QPainter& dc, const QRect& rect, bool chinese)
{
    // The output page greyed out: the graph and the rows of band controls as quiet shapes, and a
    // box with a padlock in the middle of the part the page area shows.
    dc.fillRect(rect, QColor(208, 210, 220));
    const QRect page(QPoint(0, 0), PageAreaSize);
    dc.setPen(Qt::NoPen);
    dc.setBrush(QColor(198, 201, 212));
    dc.drawRoundedRect(QRectF(12, 12, page.width() - 24, page.height() * 0.55), 4, 4);
    for (int row = 0; row < 3; ++row)
        for (int band = 0; band < 31; ++band)
            dc.drawRoundedRect(QRectF(14 + band * ((page.width() - 28) / 31.0), page.height() * 0.62 + row * 44, 30, 30), 3, 3);

    const QRectF box(page.center().x() - 150, page.center().y() - 70, 300, 140);
    dc.setPen(QPen(FormPalette::Line, 1.0));
    dc.setBrush(QColor(246, 247, 250));
    dc.drawRoundedRect(box, 8, 8);
    dc.save();
    dc.translate(box.center().x(), box.top() + 38);
    dc.scale(2.6, 2.6);
    DrawPadlock(dc, QRectF(-10, -10, 20, 20), FormPalette::Accent);
    dc.restore();
    DrawLabel(dc, box.toRect().adjusted(0, 76, 0, -16), Tr(chinese, "数据已加密", "Data encrypted"), 20, Qt::AlignCenter,
              FormPalette::Text, 700);
}
