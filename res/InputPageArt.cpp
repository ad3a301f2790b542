/*
 * Fills a skin store with the input equaliser page's pictures. Each picture is a lambda that Offer
 * hands to the store only while its id is still free, so the first definition to reach an id keeps
 * it. Captioned faces are listed as FaceRun entries, and OfferFaces binds each run's text and look
 * into a call of Face. The slider pictures go through DrawChannel and DrawThumb. Each connector
 * button of the selector gets three consecutive ids per language, drawn by DrawConnector. Words
 * come from paired English and Chinese tables that share one source index.
 */
#include "res/InputPageArt.h"

#include "platform/ui/CaptionText.h"
#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QString>

#include <functional>

namespace {

using A = CInputPageArt;

// The looks of a captioned face.
enum Look { Normal, Hot, On, Flagged, Disabled };

const QColor OnFace(0x2E, 0x9E, 0x5B);
const QColor FlagFace(0x6A, 0x6F, 0x78);

const QSize ButtonSize(96, 24);
const QSize InputButtonSize(96, 22);
const QSize ChoiceSize(110, 26);
const QSize ScaleSize(40, 16);
const QSize PictureSize(120, 26);
const QSize ChannelSize(56, 130);
const QSize ThumbSize(30, 12);
const QSize ConnectorSize(96, 120);

// Leaves an id already in the store untouched, so ids defined earlier are not redrawn. The wrapper
// drops the store's boolean argument because these drawings do not use it.
void Offer(CSkinStore& store, UINT id, QSize size, std::function<void(QPainter&, const QRect&)> draw)
{
    if (!store.IsDefined(id))
        store.Define(id, {size, false, [draw](QPainter& dc, const QRect& r, bool) { draw(dc, r); }});
}

void Face(QPainter& dc, const QRect& rect, const QString& text, Look look)
{
    QColor face = SkinPalette::Face;
    QColor ink = SkinPalette::Text;
    switch (look) {
    case Hot: face = SkinPalette::FaceHot; break;
    case On: face = OnFace; ink = Qt::white; break;
    case Flagged: face = FlagFace; ink = SkinPalette::TextDim; break;
    case Disabled: face = SkinPalette::FaceLow; ink = SkinPalette::TextDim; break;
    default: break;
    }
    // A face still equal to the plain one gets the palette's edge. Any other face is framed by its
    // own colour darkened by a factor of 1.4, so On is edged in a deeper green.
    CSkinArt::DrawPanel(dc, rect, face, face == SkinPalette::Face ? SkinPalette::Edge : face.darker(140));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    dc.setFont(font);
    dc.setPen(ink);
    // The caption is inset two pixels on each side and wraps at word breaks, so captions such as
    // "4CH 2CH" can take two lines in a 96-pixel button.
    WriteCaption(dc, rect.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
}

// A captioned button's faces from a run of ids, each with its look, in both languages.
struct FaceRun
{
    UINT m_nId;
    Look m_look;
    const char* m_pText;
    QSize m_size;
};

void OfferFaces(CSkinStore& store, std::initializer_list<FaceRun> runs)
{
    // Each run's text is converted once and captured by value, so the closure keeps its own
    // QString after the initializer list it came from is gone.
    for (const FaceRun& run : runs) {
        const QString text = QString::fromUtf8(run.m_pText);
        const Look look = run.m_look;
        Offer(store, run.m_nId, run.m_size, [text, look](QPainter& dc, const QRect& r) { Face(dc, r, text, look); });
    }
}

// There are seven sources per language. The input buttons take only the first six, while the
// source choices and the current-input pictures take all seven.
constexpr const char* SourceEnglish[7] = {"S/PDIF", "Hi.Level", "Phone", "AUX1", "AUX2", "AUX3", "OFF"};
constexpr const char* SourceChinese[7] = {"数字", "高电平", "蓝牙", "AUX1", "AUX2", "AUX3", "关闭"};
constexpr const char* PictureEnglish[7] = {"S/PDIF", "Hi.Level", "Phone", "AUX1", "AUX2", "AUX3", "LowLevel.Aux4"};
constexpr const char* PictureChinese[7] = {"数字", "高电平", "蓝牙", "AUX1", "AUX2", "AUX3", "低电平.Aux4"};

void DrawChannel(QPainter& dc, const QRect& rect, int left)
{
    dc.fillRect(rect, SkinPalette::FaceLow);
    // The track runs at the thumb's centre: a margin of 15 puts it at 15 + 15 = 30, a margin of 0
    // at 15. It is measured from the painter's origin, not from rect.x().
    const int x = left + ThumbSize.width() / 2;
    dc.fillRect(QRect(x - 2, rect.y() + 6, 5, rect.height() - 12), SkinPalette::FacePressed);
    dc.setPen(SkinPalette::TextDim);
    dc.drawLine(x - 12, rect.center().y(), x + 12, rect.center().y());
}

void DrawThumb(QPainter& dc, const QRect& rect, bool active)
{
    // Magenta goes down first, then the panel inset by one pixel, so a one-pixel magenta ring
    // stays around each 30 by 12 thumb.
    dc.fillRect(rect, Qt::magenta);
    CSkinArt::DrawPanel(dc, rect.adjusted(1, 1, -1, -1), active ? SkinPalette::Accent : SkinPalette::Text, SkinPalette::Edge);
}

// A connector of the device's panel: its name over a row of sockets.
void DrawConnector(QPainter& dc, const QRect& rect, const QString& text, Look look)
{
    const QColor face = look == On ? OnFace : look == Hot ? SkinPalette::FaceHot : SkinPalette::Face;
    CSkinArt::DrawPanel(dc, rect, face, SkinPalette::Edge);
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setPen(QPen(SkinPalette::Edge, 2.0));
    dc.setBrush(SkinPalette::FacePressed);
    // Two sockets of radius 11 sit at a third and two thirds of the width, 38 pixels below the
    // top; in a 96-pixel connector that is x + 32 and x + 64.
    for (int i = 0; i < 2; ++i)
        dc.drawEllipse(QPointF(rect.x() + rect.width() * (i + 1) / 3.0, rect.y() + 38.0), 11.0, 11.0);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    dc.setFont(font);
    dc.setPen(look == On ? QColor(Qt::white) : SkinPalette::Text);
    // The name starts 60 pixels down, below the sockets, with two pixels of side margin and four
    // at the foot. A "\n" in a name puts the socket labels on their own line.
    WriteCaption(dc, QRect(rect.x() + 2, rect.y() + 60, rect.width() - 4, rect.height() - 64), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

// The panel's connectors: their first English and Chinese ids (0: none) and names.
struct Connector
{
    // Each id is the first of three consecutive pictures: Normal, Hot and On. A zero Chinese id
    // means the connector gets an English picture only.
    UINT m_nEnglish;
    UINT m_nChinese;
    const char* m_pEnglish;
    const char* m_pChinese;
};
constexpr Connector Connectors[] = {
    {673, 4448, "S/PDIF\nOPT COAX", "数字\n光纤 同轴"}, {676, 4451, "Hi.Level\nFL FR", "高电平\n前左 前右"},
    {688, 4454, "Phone\nBluetooth", "蓝牙"},            {655, 4430, "AUX1\nCH1 CH2", "AUX1\nCH1 CH2"},
    {658, 4433, "AUX2\nCH3 CH4", "AUX2\nCH3 CH4"},       {661, 4436, "AUX3\nCH5 CH6", "AUX3\nCH5 CH6"},
    {667, 4439, "AUX1\nCH1-CH4", "AUX1\nCH1-CH4"},       {700, 4442, "AUX2\nCH5 CH6", "AUX2\nCH5 CH6"},
    {703, 0, "AUX3\nCH7 CH8", ""},                       {670, 4445, "AUX1\nCH1-CH6", "AUX1\nCH1-CH6"},
    {710, 0, "AUX2\nCH7 CH8", ""},
};

} // namespace

void CInputPageArt::DefineAll(CSkinStore& store)
{
    // The two backgrounds differ only in the caption under the wide panel. Both panels sit at
    // fixed coordinates inside BackSize's 1090 by 645.
    for (const bool chinese : {false, true})
        Offer(store, chinese ? IDB_BACK_ZH : IDB_BACK_EN, BackSize, [chinese](QPainter& dc, const QRect& r) {
            dc.fillRect(r, SkinPalette::FaceLow);
            CSkinArt::DrawPanel(dc, QRect(30, 200, 950, 250), SkinPalette::Face, SkinPalette::Edge);
            CSkinArt::DrawPanel(dc, QRect(990, 8, 92, 450), SkinPalette::Face, SkinPalette::Edge);
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(13);
            font.setBold(true);
            dc.setFont(font);
            dc.setPen(SkinPalette::Text);
            WriteCaption(dc, QRect(30, 454, 400, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(chinese ? "输入均衡" : "Input equaliser"));
        });

    Offer(store, IDB_BAND_CHANNEL, ChannelSize, [](QPainter& dc, const QRect& r) { DrawChannel(dc, r, 15); });
    // Middle, last and plain channels use a margin of 15, while the first-band channels on the
    // next lines use 0, so their tracks sit 15 pixels apart.
    for (UINT id : {IDB_GEQ_CHANNEL, IDB_GEQ_CHANNEL_LAST, IDB_PEQ_CHANNEL, IDB_PEQ_CHANNEL_LAST, IDB_BAND_CHANNEL})
        Offer(store, id, ChannelSize, [](QPainter& dc, const QRect& r) { DrawChannel(dc, r, 15); });
    for (UINT id : {IDB_GEQ_CHANNEL_FIRST, IDB_PEQ_CHANNEL_FIRST})
        Offer(store, id, ChannelSize, [](QPainter& dc, const QRect& r) { DrawChannel(dc, r, 0); });
    Offer(store, IDB_BAND_THUMB, ThumbSize, [](QPainter& dc, const QRect& r) { DrawThumb(dc, r, false); });
    Offer(store, IDB_BAND_THUMB_ACTIVE, ThumbSize, [](QPainter& dc, const QRect& r) { DrawThumb(dc, r, true); });
    Offer(store, IDB_BAND_MARK, ThumbSize, [](QPainter& dc, const QRect& r) { dc.fillRect(r, SkinPalette::Accent); });

    const QSize b = ButtonSize;
    // The ids are not contiguous, so each face names its own id. Within a group, the English row
    // comes first and the Chinese row repeats the same looks.
    OfferFaces(store, {
        // Equaliser mode: PEQ clear, GEQ checked; disabled pair.
        {740, Normal, "PEQ", b}, {741, Hot, "GEQ", b}, {742, On, "GEQ", b}, {743, Hot, "PEQ", b}, {749, Disabled, "PEQ", b}, {751, Disabled, "GEQ", b},
        {744, Normal, "参量", b}, {745, Hot, "图示", b}, {746, On, "图示", b}, {747, Hot, "参量", b}, {753, Disabled, "参量", b}, {755, Disabled, "图示", b},
        // All bands: Bypass clear, Restore checked.
        {8820, Normal, "Bypass", b}, {8821, Hot, "Bypass", b}, {8822, On, "Restore", b}, {8823, Hot, "Restore", b}, {7020, Disabled, "Bypass", b}, {7021, Disabled, "Restore", b},
        {7000, Normal, "直通", b}, {7005, Hot, "直通", b}, {7002, On, "恢复", b}, {7001, Hot, "恢复", b}, {7010, Disabled, "直通", b}, {7011, Disabled, "恢复", b},
        // Reset of all bands.
        {359, Normal, "Rest", b}, {360, Hot, "Rest", b}, {7022, Disabled, "Rest", b}, {7023, Disabled, "Rest", b},
        {7004, Normal, "重置", b}, {7003, Hot, "重置", b}, {7012, Disabled, "重置", b}, {7013, Disabled, "重置", b},
        // AUX layouts and one-way / two-way: normal, hot, on.
        {679, Normal, "2 CH", b}, {680, Hot, "2 CH", b}, {681, On, "2 CH", b},
        {682, Normal, "4CH 2CH", b}, {683, Hot, "4CH 2CH", b}, {684, On, "4CH 2CH", b},
        {685, Normal, "6 CH", b}, {686, Hot, "6 CH", b}, {687, On, "6 CH", b},
        {4420, Normal, "2通道", b}, {4421, Hot, "2通道", b}, {4422, On, "2通道", b},
        {4423, Normal, "4通道 2通道", b}, {4424, Hot, "4通道 2通道", b}, {4425, On, "4通道 2通道", b},
        {4426, Normal, "6通道", b}, {4427, Hot, "6通道", b}, {4428, On, "6通道", b},
        {3150, Normal, "1-Way", b}, {3151, Hot, "1-Way", b}, {3152, On, "1-Way", b},
        {3153, Normal, "2-Way", b}, {3154, Hot, "2-Way", b}, {3155, On, "2-Way", b},
        {3140, Normal, "全频模式", b}, {3141, Hot, "全频模式", b}, {3142, On, "全频模式", b},
        {3143, Normal, "二分频", b}, {3144, Hot, "二分频", b}, {3145, On, "二分频", b},
        // The gain-scale label, and the source choice button before its first choice.
        {797, Disabled, "dB", ScaleSize}, {796, Disabled, "增益", ScaleSize},
        {722, Normal, "---", ChoiceSize}, {723, Hot, "---", ChoiceSize},
    });
    // For k = 3 ("AUX1"), the English looks land on 8103, 8113 and 8123, with the flagged one on
    // 8213. The Chinese looks land on 8133, 8143 and 8153, with the flagged one on 8203.
    for (int k = 0; k < 6; ++k) {
        const UINT u = UINT(k);
        OfferFaces(store, {
            {8100 + u, Normal, SourceEnglish[k], InputButtonSize}, {8110 + u, Hot, SourceEnglish[k], InputButtonSize},
            {8120 + u, On, SourceEnglish[k], InputButtonSize}, {8210 + u, Flagged, SourceEnglish[k], InputButtonSize},
            {8130 + u, Normal, SourceChinese[k], InputButtonSize}, {8140 + u, Hot, SourceChinese[k], InputButtonSize},
            {8150 + u, On, SourceChinese[k], InputButtonSize}, {8200 + u, Flagged, SourceChinese[k], InputButtonSize},
        });
    }
    // Choice faces use 3120 + n and 3130 + n in English and 3100 + n and 3110 + n in Chinese. The
    // current-input pictures take 452..458 and 459..465, so the two seven-id runs just meet; for n
    // = 6 they are 458 and 465.
    for (int n = 0; n < 7; ++n) {
        const UINT u = UINT(n);
        OfferFaces(store, {
            {3120 + u, Normal, SourceEnglish[n], ChoiceSize}, {3130 + u, Hot, SourceEnglish[n], ChoiceSize},
            {3100 + u, Normal, SourceChinese[n], ChoiceSize}, {3110 + u, Hot, SourceChinese[n], ChoiceSize},
            {452 + u, Disabled, PictureEnglish[n], PictureSize}, {459 + u, Disabled, PictureChinese[n], PictureSize},
        });
    }

    Offer(store, IDP_PANEL_BACK, PanelSize, [](QPainter& dc, const QRect& r) {
        // The picture is cleared to transparent first, so whatever DrawPanel leaves unpainted
        // stays see-through.
        dc.fillRect(r, Qt::transparent);
        CSkinArt::DrawPanel(dc, r, SkinPalette::FacePressed, SkinPalette::Edge);
    });
    for (const Connector& c : Connectors) {
        const QString en = QString::fromUtf8(c.m_pEnglish);
        const QString zh = QString::fromUtf8(c.m_pChinese);
        const Look looks[3] = {Normal, Hot, On};
        // i is both the look's index and the id offset: for S/PDIF that gives 673..675 in English
        // and 4448..4450 in Chinese.
        for (UINT i = 0; i < 3; ++i) {
            const Look l = looks[i];
            Offer(store, c.m_nEnglish + i, ConnectorSize, [en, l](QPainter& dc, const QRect& r) { DrawConnector(dc, r, en, l); });
            // Two connectors have a zero Chinese id and are skipped here.
            if (c.m_nChinese)
                Offer(store, c.m_nChinese + i, ConnectorSize, [zh, l](QPainter& dc, const QRect& r) { DrawConnector(dc, r, zh, l); });
        }
    }
}
