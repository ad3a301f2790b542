/*
 * Builds the route's output channels at construction, one CKTV_OutData for each index below
 * OUT_CHANNEL_COUNT. Each takes its colour, optional name, high-pass drag mode and bands from the
 * look table, then the default crossover of its speaker role, and finally its index, before Add
 * takes ownership.
 */
#include "model/KTV_OutRoute.h"

#include "model/GlobalsTexts.h"
#include "model/SpeakerRoles.h"
#include "protocol/ImageLayout.h"

namespace {

constexpr int LAST_EQ_BAND = 30;
constexpr int CROSSOVER_SLOT = OutChannelBlock::SLOT_CROSSOVER;
constexpr int HIGH_PASS_HZ = 20;
constexpr int LOW_PASS_HZ = 20000;

// What sets one output channel apart at creation.
struct OutChannelLook
{
    COLORREF m_crColor;
    const char* m_szName; // channels 7..12 have none
    // Passed to BuildBands. ApplySpeakerRole then sets the drag mode again from the role once both
    // crossover bands exist.
    int m_nHpfDragMode;
};

constexpr OutChannelLook OutChannelLooks[OUT_CHANNEL_COUNT] = {
    {RGB(255, 0, 0), "FL", 11},     {RGB(0, 192, 0), "FR", 10},       {RGB(128, 128, 192), "SL", 9},
    {RGB(255, 64, 255), "SR", 11},  {RGB(0, 192, 192), "Center", 10}, {RGB(192, 168, 0), "ULF", 9},
    {RGB(125, 128, 0), nullptr, 9}, {RGB(0, 0, 255), nullptr, 9},     {RGB(125, 128, 0), nullptr, 9},
    {RGB(0, 0, 255), nullptr, 9},   {RGB(0, 40, 200), nullptr, 9},    {RGB(40, 0, 150), nullptr, 9},
};

} // namespace

CKTV_OutRoute::CKTV_OutRoute()
{
    CreateChannels();
}

CKTV_OutRoute::~CKTV_OutRoute() = default;

// The speaker roles come from the role table, so the model is built after the defaults.
void CKTV_OutRoute::CreateChannels()
{
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
        const OutChannelLook& look = OutChannelLooks[i];
        auto channel = std::make_unique<CKTV_OutData>();
        channel->SetColor(look.m_crColor);
        channel->SetGdipColor(ChannelCurveColor[i]);
        // Unnamed channels keep the empty default name.
        if (look.m_szName != nullptr)
            channel->SetName(look.m_szName);
        // Bands must exist before ApplySpeakerRole, which leaves the crossover alone when either
        // crossover band is missing.
        channel->BuildBands(LAST_EQ_BAND, CROSSOVER_SLOT, look.m_nHpfDragMode, HIGH_PASS_HZ, LOW_PASS_HZ);
        channel->ApplySpeakerRole(static_cast<BYTE>(ChannelSpeakerRole(i)));
        // The index is set last; none of the calls before it use the image block.
        channel->SetChannelIndex(static_cast<BYTE>(i));
        Add(std::move(channel));
    }
}
