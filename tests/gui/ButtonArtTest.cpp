/*
 * Checks the skin store's button pictures: each has its expected size, and where a second state is
 * named, its picture differs from it.
 */
#include "res/ResourceIds.h"
#include "res/SkinStore.h"
#include "tests/core/CaseNames.h"

#include <gtest/gtest.h>
#include <QImage>

#include <string>

namespace {

using casenames::PrintTo;

struct ArtCase
{
    const char* name;
    UINT id;
    QSize size;
    UINT other;  // a state that must look different (0: none)
};

const ArtCase ArtCases[] = {
    {"PresetButton", IDB_PRESET_BUTTON, {32, 25}, IDB_PRESET_BUTTON_HOT},
    {"OutputKey", IDP_OUTPUT_KEY, {24, 34}, IDP_OUTPUT_KEY_HOT},
    {"OutputKeyPressed", IDP_OUTPUT_KEY_PRESSED, {24, 34}, IDP_OUTPUT_KEY_HOT},
};

class ButtonArt : public ::testing::TestWithParam<ArtCase>
{
};

TEST_P(ButtonArt, EachPictureHasItsSizeAndItsStatesDiffer)
{
    const ArtCase& c = GetParam();
    const QImage image = CSkinStore::Instance().Image(c.id);
    EXPECT_EQ(image.size(), c.size);
    // An other of 0 skips the comparison.
    if (c.other) {
        EXPECT_NE(image, CSkinStore::Instance().Image(c.other));
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ButtonArt, ::testing::ValuesIn(ArtCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
