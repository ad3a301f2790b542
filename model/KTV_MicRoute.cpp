/*
 * Builds the route's one microphone input at construction: a CMIC_InData is given its colour,
 * name, index 0 and band layout, then handed to the route with Add, which takes ownership.
 */
#include "model/KTV_MicRoute.h"

#include "model/GlobalsTexts.h"
#include "protocol/ImageLayout.h"

namespace {

// BuildBands takes the index of the last equaliser band, one below the block's band count.
constexpr int LAST_EQ_BAND = MicBlock::BAND_COUNT - 1;
constexpr int CROSSOVER_SLOT = MicBlock::SLOT_CROSSOVER;
constexpr COLORREF MicColor = RGB(255, 128, 51);

} // namespace

CKTV_MicRoute::CKTV_MicRoute()
{
    CreateChannels();
}

CKTV_MicRoute::~CKTV_MicRoute() = default;

void CKTV_MicRoute::CreateChannels()
{
    auto mic = std::make_unique<CMIC_InData>();
    mic->SetColor(MicColor);
    mic->SetGdipColor(MicCurveColor);
    mic->SetName("Mic 1");
    mic->SetChannelIndex(0);
    mic->BuildBands(LAST_EQ_BAND, CROSSOVER_SLOT);
    Add(std::move(mic));
}
