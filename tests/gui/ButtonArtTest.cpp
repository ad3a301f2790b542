#include "controls/BitmapSlider.h"
#include "controls/SkinMask.h"
#include "res/ResourceIds.h"
#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include "ControlHarness.h"

#include <string>

namespace {

struct ArtCase
{
    const char* name;
    UINT id;
    QSize size;
    UINT other;  // a state that must look different (0: none)
};

const ArtCase ArtCases[] = {
    {"PresetButton", IDB_PRESET_BUTTON, {44, 28}, IDB_PRESET_BUTTON_HOT},
    {"PresetNameField", IDB_PRESET_NAME_FIELD, {260, 26}, IDB_PRESET_NAME_FIELD_CHECKED},
    {"DelayUnitDrop", IDB_DELAY_UNIT_DROP, {80, 22}, IDB_DELAY_UNIT_DROP_HOT},
    {"OutputKey", IDP_OUTPUT_KEY, {24, 34}, IDP_OUTPUT_KEY_HOT},
    {"OutputKeyPressed", IDP_OUTPUT_KEY_PRESSED, {24, 34}, IDP_OUTPUT_KEY_HOT},
    {"GainChannel", IDB_GAIN_CHANNEL, {64, 200}, 0},
    {"GainThumb", IDB_GAIN_THUMB, {24, 14}, IDB_THUMB_ACTIVE},
};

class ButtonArt : public ::testing::TestWithParam<ArtCase>
{
};

TEST_P(ButtonArt, EachPictureHasItsSizeAndItsStatesDiffer)
{
    const ArtCase& c = GetParam();
    const QImage image = CSkinStore::Instance().Image(c.id);
    EXPECT_EQ(image.size(), c.size);
    if (c.other) {
        EXPECT_NE(image, CSkinStore::Instance().Image(c.other));
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ButtonArt, ::testing::ValuesIn(ArtCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonArtText, TheGainScaleCarriesTheOffWordOfEachLanguage)
{
    EXPECT_NE(CSkinStore::Instance().Image(IDB_GAIN_CHANNEL, true), CSkinStore::Instance().Image(IDB_GAIN_CHANNEL, false));
}

class GainSliderArt : public ControlTest
{
};

// The owner's layout: margins 33, 10, 1, 7, range 0..66, a thumb keyed by its corner pixel.
TEST_F(GainSliderArt, TheThumbSitsOnTheScaleMarkOfItsValueAndItsKeyShowsTheChannel)
{
    CBitmapSlider slider;
    ASSERT_TRUE(slider.Create(&m_top, 2570, QRect(10, 10, 10, 10), WS_CHILD | WS_VISIBLE));
    slider.SetRange(0, 66);
    slider.SetMargins(33, 10, 1, 7);
    ASSERT_TRUE(slider.SetChannelBitmaps(IDB_GAIN_CHANNEL, IDB_GAIN_CHANNEL, FALSE, CSkinMask::KeyFromPixel, 0, 0));
    ASSERT_TRUE(slider.SetThumbBitmaps(IDB_GAIN_THUMB, IDB_THUMB_ACTIVE, TRUE, CSkinMask::KeyFromPixel, 0, 0));
    const QImage channel = CSkinStore::Instance().Image(IDB_GAIN_CHANNEL);
    for (int value : {66, 60, 40, 20, 0}) {
        slider.SetValue(value);
        const int row = slider.PosToPixel(slider.GetPos());
        const QImage shot = Shot(slider);
        // The scale's tick for the value lies on the thumb's centre row.
        EXPECT_NE(channel.pixelColor(30, row), SkinPalette::FaceLow) << value;
        // The thumb's corner is see-through: the channel shows there, not the key colour.
        const QPoint corner(33, row - 7);
        EXPECT_EQ(shot.pixelColor(corner), channel.pixelColor(corner)) << value;
        EXPECT_NE(shot.pixelColor(45, row), channel.pixelColor(45, row)) << value;
    }
}

} // namespace
