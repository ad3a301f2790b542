// The main form's pictures: every one the form names exists at its size in both languages, the
// background is the form's panel where nothing is written on it, and the faces of a button
// differ at a glance.

#include "platform/ui/DialogUnits.h"
#include "res/FormArt.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Pairs a resource id with the exact pixel size its picture must load at; the test compares whole
// QSize values, so a picture off by one pixel in either direction fails.
struct Picture
{
    UINT id;
    QSize size;
};

// The pictures of the form, at the size their template rectangle converts to, or the size the
// view places them at.
const Picture FormPictures[] = {
    {284, {1224, 730}}, {285, {1224, 730}},
    {718, {75, 19}}, {716, {75, 19}},
    {1273, {72, 19}}, {1274, {72, 19}},
    {1232, {23, 19}}, {1233, {23, 19}}, {1236, {23, 19}},
    {1125, {23, 19}}, {1126, {23, 19}}, {1127, {23, 19}}, {1128, {23, 19}},
    {1129, {23, 19}}, {1130, {23, 19}}, {1131, {23, 19}}, {1275, {23, 19}},
    {1011, {39, 18}}, {1010, {39, 18}}, {1013, {39, 18}}, {1014, {39, 18}},
    {1166, {23, 19}}, {1167, {23, 19}}, {1168, {23, 19}}, {1169, {23, 19}}, {1170, {23, 19}}, {1171, {23, 19}},
    {1146, {23, 19}}, {1150, {23, 19}}, {1160, {23, 19}}, {1161, {23, 19}},
    {1157, {23, 19}}, {1158, {23, 19}}, {1162, {23, 19}}, {1163, {23, 19}},
    {1138, {23, 19}}, {1139, {23, 19}}, {1238, {23, 19}}, {1142, {23, 19}}, {1143, {23, 19}}, {1220, {23, 19}},
    {870, {48, 19}}, {872, {48, 19}},
    {4946, {20, 18}}, {4947, {20, 18}}, {4948, {20, 18}}, {4949, {20, 18}},
    {1151, {89, 218}}, {1152, {89, 218}},
    {739, {86, 172}}, {1153, {86, 172}},
    {1148, {48, 19}}, {1147, {48, 19}},
    {1272, {471, 27}},
    {1135, {1280, 607}}, {1136, {1280, 596}},
    {357, {46, 128}}, {281, {24, 94}}, {358, {22, 12}}, {282, {22, 12}}, {280, {22, 12}},
};

// Averages the absolute red, green and blue differences over every pixel of a, giving a value from
// 0 to 255 with alpha ignored. Only a's bounds are walked, so b must be at least as large as a.
// For one pixel (10,20,30) against (13,20,24) the sum is 3+0+6=9, and 9/3 gives 3.0.
double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Dark pixels (text) within a region of a picture.
int InkIn(const QImage& image, const QRect& region)
{
    // Counts pixels whose grey level is below 140. The loops use bottom() and right(), so both
    // edges of the region are included, and the region must lie inside the image.
    int ink = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 140;
    return ink;
}

} // namespace

// Each table entry is loaded once in Chinese (true) and once in English (false). The channel
// select buttons sit at consecutive ids with three faces per channel, id = IDB_CHANNEL_SELECT +
// 3*channel + k. channel % 2 picks the language, so channels alternate between English and
// Chinese; channel index 4 with k = 2 reads id base+14 in English.
TEST(FormArt, EveryPictureOfTheFormHasItsSizeInBothLanguages)
{
    CSkinStore& store = CSkinStore::Instance();
    for (const Picture& p : FormPictures)
        for (const bool chinese : {true, false}) {
            const QImage image = store.Image(p.id, chinese);
            EXPECT_EQ(image.size(), p.size) << "picture " << p.id << (chinese ? " (Chinese)" : " (English)");
        }
    for (int channel = 0; channel < 12; ++channel)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(store.Image(IDB_CHANNEL_SELECT + 3 * channel + k, channel % 2).size(), QSize(56, 13))
                << "select button of channel " << channel + 1;
}

// Pins the dialog-unit conversion to known pixel rectangles, then requires the stored link picture
// to have the size its template rectangle converts to.
TEST(FormArt, SmallButtonsTakeTheirTemplatePlace)
{
    // The form's template rectangles convert with Arial 8's base units.
    struct { QRect dlu; QRect px; } cases[] = {
        {{13, 24, 15, 11}, {20, 42, 23, 19}},       // machine presets, recall
        {{799, 2, 13, 10}, {1199, 4, 20, 18}},      // exit
        {{1, 166, 812, 247}, {2, 291, 1218, 432}},  // page area
        {{149, 4, 26, 10}, {224, 7, 39, 18}},       // input-mix panel button
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogUnitsToPixels(c.dlu, Arial8BaseUnits), c.px);
    EXPECT_EQ(CSkinStore::Instance().Size(IDB_LR_LINK_EN), DialogUnitsToPixels({652, 22, 15, 11}, Arial8BaseUnits).size());
}

TEST(FormArt, BackgroundIsThePanelColourWhereNothingIsWritten)
{
    const QColor panel = QColor::fromRgb(0xE3, 0xE4, 0xEE);
    // DlgBkColor keeps red in its lowest byte and blue in bits 16 to 23. ASSERT stops the test on
    // a mismatch, because every later pixel comparison would then be against the wrong colour.
    ASSERT_EQ(panel, QColor::fromRgb(DlgBkColor & 0xFF, (DlgBkColor >> 8) & 0xFF, (DlgBkColor >> 16) & 0xFF));
    for (const UINT id : {IDB_FORM_BACK_CHINESE, IDB_FORM_BACK_ENGLISH}) {
        const QImage back = CSkinStore::Instance().Image(id);
        // The five points are places the test expects to hold bare panel. Any text or frame drawn
        // there changes the pixel and fails the check.
        for (const QPoint p : {QPoint(600, 500), QPoint(760, 50), QPoint(1222, 700), QPoint(3, 200), QPoint(300, 33)})
            EXPECT_EQ(QColor(back.pixel(p)), panel) << id << " at " << p.x() << "," << p.y();
        EXPECT_EQ(qAlpha(back.pixel(0, 0)), 255) << "the form copies the picture without blending";
    }
}

TEST(FormArt, BackgroundsCarryTheirLabelsInTheirLanguage)
{
    const QImage zh = CSkinStore::Instance().Image(IDB_FORM_BACK_CHINESE);
    const QImage en = CSkinStore::Instance().Image(IDB_FORM_BACK_ENGLISH);
    // Each label rectangle must hold more than 20 dark pixels in both pictures. The recall label
    // must differ on average by more than 2.0 between languages, while the title must be
    // identical, since a mean of exactly 0.0 means every RGB value matches.
    const QRect title(20, 5, 90, 20), recall(47, 42, 80, 19), source(1010, 40, 130, 19);
    for (const QRect& label : {title, recall, source}) {
        EXPECT_GT(InkIn(zh, label), 20);
        EXPECT_GT(InkIn(en, label), 20);
    }
    EXPECT_GT(MeanDifference(zh.copy(recall), en.copy(recall)), 2.0) << "the labels differ by language";
    EXPECT_EQ(MeanDifference(zh.copy(title), en.copy(title)), 0.0) << "the program's name is the same in both";
}

TEST(FormArt, FacesOfAButtonDifferAtAGlance)
{
    const std::vector<std::vector<UINT>> sets = {
        {IDB_LOCK_EN, IDB_LOCK_HOT_EN, IDB_LOCK_CHECKED_EN, IDB_LOCK_CHECKED_HOT_EN},
        {IDB_MAP_RESET_ZH, IDB_MAP_RESET_HOT_ZH, IDB_MAP_RESET_PRESSED_ZH},
        {IDB_LR_LINK_EN, IDB_LR_LINK_HOT_EN, IDB_LR_LINK_CHECKED_EN},
        {IDB_PRESET_MODE, IDB_PRESET_MODE_HOT, IDB_PRESET_MODE_CHECKED},
        {IDB_MIXER_ZH, IDB_MIXER_HOT_ZH},
        {IDB_EXIT, IDB_EXIT_HOT},
        {IDB_CHANNEL_SELECT, IDB_CHANNEL_SELECT + 1, IDB_CHANNEL_SELECT + 2},
        {IDB_SOURCE_LIST, IDB_SOURCE_LIST_ACTIVE},
        {IDB_SLIDER_THUMB, IDB_STRIP_THUMB_ACTIVE},
    };
    CSkinStore& store = CSkinStore::Instance();
    // Every unordered pair within a set is compared, so a set of n faces gives n(n-1)/2 checks;
    // the four lock faces give 6.
    for (const auto& set : sets)
        for (size_t a = 0; a < set.size(); ++a)
            for (size_t b = a + 1; b < set.size(); ++b)
                EXPECT_GT(MeanDifference(store.Image(set[a]), store.Image(set[b])), 4.0)
                    << set[a] << " and " << set[b] << " look alike";
}

TEST(FormArt, ButtonsWithTextSayItInTheirLanguage)
{
    CSkinStore& store = CSkinStore::Instance();
    EXPECT_GT(MeanDifference(store.Image(IDB_MIXER_ZH), store.Image(IDB_MIXER_EN)), 2.0);
    EXPECT_GT(MeanDifference(store.Image(IDB_STRIP_BACK_CHINESE), store.Image(IDB_STRIP_BACK_ENGLISH)), 0.2);
    // Base+1 is the second face of channel 1, and base+3*11+1 = base+34 is the same face of
    // channel 12.
    EXPECT_GT(MeanDifference(store.Image(IDB_CHANNEL_SELECT + 1), store.Image(IDB_CHANNEL_SELECT + 3 * 11 + 1)), 1.0)
        << "channel 1 and channel 12 are numbered";
}

// The page area converts to 1218×432, so shown spans 0..1217 by 0..431 and its center is
// (608,215). The grey reference is pixel (1217,431), and the box is sampled at (468,155), which
// must be more than 20 grey levels brighter. The text region starts at (508,221) and is 200×50
// pixels.
TEST(FormArt, LockBoxSitsInThePartOfTheCoverThePageAreaShows)
{
    // The cover is wider and taller than the page area; its box must be seen whole there.
    const QRect shown(QPoint(0, 0), DialogUnitsToPixels({1, 166, 812, 247}, Arial8BaseUnits).size());
    for (const UINT id : {IDB_LOCK_COVER_CHINESE, IDB_LOCK_COVER_ENGLISH}) {
        const QImage cover = CSkinStore::Instance().Image(id);
        const QRgb grey = cover.pixel(shown.right(), shown.bottom());
        const QRgb box = cover.pixel(shown.center().x() - 140, shown.center().y() - 60);
        EXPECT_GT(qGray(box), qGray(grey) + 20) << id;
        EXPECT_GT(InkIn(cover, QRect(shown.center().x() - 100, shown.center().y() + 6, 200, 50)), 50)
            << id << ": the box says what it is";
    }
}
