/*
 * Builds the route's music inputs at construction, one CMusic_InData for each index from 0 below
 * MUSIC_CHANNEL_COUNT. Each is named, coloured, indexed and given its bands before Add takes
 * ownership.
 */
#include "model/KTV_MusicRoute.h"

#include "model/GlobalsTexts.h"
#include "protocol/ImageLayout.h"

#include <string>

namespace {

constexpr int LAST_EQ_BAND = 30;
constexpr int CROSSOVER_SLOT = MusicBlock::SLOT_CROSSOVER;
constexpr int LOW_PASS_HZ = 20000;
constexpr int FIRST_INPUT_GAIN = 450;

constexpr COLORREF MusicColors[MUSIC_CHANNEL_COUNT] = {
    RGB(0, 255, 255), RGB(223, 18, 123), RGB(2, 123, 192), RGB(255, 255, 0)};

} // namespace

CKTV_MusicRoute::CKTV_MusicRoute()
{
    CreateChannels();
}

CKTV_MusicRoute::~CKTV_MusicRoute() = default;

void CKTV_MusicRoute::CreateChannels()
{
    for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) {
        auto input = std::make_unique<CMusic_InData>();
        // Names count from 1, so index 0 becomes "Music 1".
        input->SetName("Music " + std::to_string(i + 1));
        input->SetColor(MusicColors[i]);
        input->SetGdipColor(InputCurveColor[i]);
        input->SetIndex(i);
        input->BuildBands(LAST_EQ_BAND, CROSSOVER_SLOT, LOW_PASS_HZ);
        // Only input 0 gets a gain code here; the others keep the gain CMusic_InData starts with.
        if (i == 0)
            input->SetGain(FIRST_INPUT_GAIN);
        Add(std::move(input));
    }
}
