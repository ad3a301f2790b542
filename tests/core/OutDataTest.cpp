/*
 * Tests the model of one output channel, CKTV_OutData, against the parameter image it shares with
 * the rest of the model. The channel's block there is 296 bytes, read as 37 slots of 8 bytes:
 * slots 0 to 30 hold the equaliser bands, 31 the main group, 32 the crossover, 33 and 34 the mix
 * levels, 35 the limiter and 36 the name. Setters store values and raise pending flags only while
 * OnlineFlag is set; writers fill a slot and build a packet only when asked. Further tests cover
 * speaker roles, the octave-by-octave crossover stepping, the load and write-back round trip and
 * the drawn curve.
 */
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "model/ValueTables.h"

#include "ModelTestSupport.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr int CHANNEL = 4;
// The crossover filters sit right after the 31 equaliser bands, 0 to 30, so the band list has 33
// entries.
constexpr int HPF = 31;
constexpr int LPF = 32;
// The curve tests expect the points to sit 40 to the right of and 10 below the plain mapping of
// this 600 by 240 plot.
constexpr GraphRect Plot{0, 0, 600, 240};

// An output channel set up as the output route sets up channel 5.
class OutDataTest : public CModelTest
{
protected:
    void SetUp() override
    {
        CModelTest::SetUp();
        // SetChannelIndex picks the block that the writers fill; index 4 is accepted because it
        // has a block, as 11 does while 12 does not.
        m_Out.BuildBands(30, 32, 10, 20, 20000);
        m_Out.SetChannelIndex(CHANNEL);
    }

    BYTE* Block() const { return OutBlockOf(CHANNEL); }
    // Copies the 8 bytes of one slot out of the image; for example, slot 35 starts at byte 280 of
    // the block.
    Bytes SlotBytes(int slot) const { return BytesAt(Block() + 8 * slot, 8); }

    CKTV_OutData m_Out;
};

// --- Main group ------------------------------------------------------------------------------

struct MainSetterCase
{
    const char* name;
    std::function<void(CKTV_OutData&)> set;
    std::function<int(const CKTV_OutData&)> get;
    int expected;
};

// Each value differs from the one a fresh channel holds, so the getter proves the store.
const MainSetterCase MainSetters[] = {
    {"gain", [](CKTV_OutData& o) { o.SetGain(345); }, [](const CKTV_OutData& o) { return o.GetGain(); }, 345},
    {"delay", [](CKTV_OutData& o) { o.SetDelay(960); }, [](const CKTV_OutData& o) { return o.GetDelay(); }, 960},
    {"on", [](CKTV_OutData& o) { o.SetChannelOn(0); }, [](const CKTV_OutData& o) { return o.GetChannelOn(); }, 0},
    {"polarity", [](CKTV_OutData& o) { o.SetPolarity(1); }, [](const CKTV_OutData& o) { return o.GetPolarity(); }, 1},
    {"eq mode", [](CKTV_OutData& o) { o.SetEqMode(1); }, [](const CKTV_OutData& o) { return o.GetEqMode(); }, 1},
};

TEST_F(OutDataTest, MainSettersStoreAndMarkTheGroupOnlyWhileOnline)
{
    for (const MainSetterCase& c : MainSetters) {
        SCOPED_TRACE(c.name);
        // Offline the value is stored, but no flag may rise.
        OnlineFlag = 0;
        m_Out.SetMainPending(0);
        c.set(m_Out);
        EXPECT_EQ(c.get(m_Out), c.expected);
        EXPECT_EQ(m_Out.IsMainPending(), 0);

        // Online every call marks, even with the value the channel already has.
        OnlineFlag = 1;
        c.set(m_Out);
        EXPECT_EQ(m_Out.IsMainPending(), 1);
        m_Out.SetMainPending(0);
        // A second call with the same value marks the group again, unlike the mix levels and the
        // limiter, which mark only on a change.
        c.set(m_Out);
        EXPECT_EQ(m_Out.IsMainPending(), 1);
        // A main setter must leave the other groups' flags alone.
        EXPECT_EQ(m_Out.IsMixAPending() + m_Out.IsMixBPending() + m_Out.IsLimiterPending(), 0);
    }
}

TEST_F(OutDataTest, GainCodeZeroIsTheGainMinimumAndGoesOutAsZero)
{
    m_Out.SetGain(0);
    EXPECT_EQ(m_Out.IsGainMin(), 1);
    EXPECT_EQ(m_Out.GetGain(), 0);
    m_Out.WriteMainParams(0);
    // Byte 250 is bytes 2 and 3 of slot 31, where the gain is kept as a little-endian 16-bit
    // value.
    EXPECT_EQ(Get16(Block() + 250), 0);

    m_Out.SetGain(1);
    EXPECT_EQ(m_Out.IsGainMin(), 0);
    EXPECT_EQ(m_Out.GetGain(), 1);
    m_Out.WriteMainParams(0);
    EXPECT_EQ(Get16(Block() + 250), 1);
}

TEST_F(OutDataTest, GraphicModePinsTheEqualiserBandsButNotTheCrossover)
{
    m_Out.SetEqMode(1);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(m_Out.GetBand(i)->IsFixedFreq(), 1) << i;
    EXPECT_EQ(m_Out.GetHPF()->IsFixedFreq(), 0);
    EXPECT_EQ(m_Out.GetLPF()->IsFixedFreq(), 0);
    m_Out.SetEqMode(0);
    EXPECT_EQ(m_Out.GetBand(7)->IsFixedFreq(), 0);
}

TEST_F(OutDataTest, AnIndexWithoutABlockIsRefused)
{
    // Neither 12 nor 255 names a block, so the index stays at CHANNEL.
    for (int index : {12, 255}) {
        m_Out.SetChannelIndex(BYTE(index));
        EXPECT_EQ(m_Out.GetChannelIndex(), CHANNEL) << index;
    }
    m_Out.SetChannelIndex(11);
    EXPECT_EQ(m_Out.GetChannelIndex(), 11);
}

// --- Mix levels ------------------------------------------------------------------------------

TEST_F(OutDataTest, MixLevelsMarkTheirSlotOnlyWhenTheLevelChanges)
{
    using Setter = void (CKTV_OutData::*)(BYTE);
    using Getter = BYTE (CKTV_OutData::*)() const;
    // The tables are indexed by source minus one, so entry 0 belongs to source 1.
    const Setter setters[16] = {
        &CKTV_OutData::SetMixLevel1,  &CKTV_OutData::SetMixLevel2,  &CKTV_OutData::SetMixLevel3,
        &CKTV_OutData::SetMixLevel4,  &CKTV_OutData::SetMixLevel5,  &CKTV_OutData::SetMixLevel6,
        &CKTV_OutData::SetMixLevel7,  &CKTV_OutData::SetMixLevel8,  &CKTV_OutData::SetMixLevel9,
        &CKTV_OutData::SetMixLevel10, &CKTV_OutData::SetMixLevel11, &CKTV_OutData::SetMixLevel12,
        &CKTV_OutData::SetMixLevel13, &CKTV_OutData::SetMixLevel14, &CKTV_OutData::SetMixLevel15,
        &CKTV_OutData::SetMixLevel16};
    const Getter getters[16] = {
        &CKTV_OutData::GetMixLevel1,  &CKTV_OutData::GetMixLevel2,  &CKTV_OutData::GetMixLevel3,
        &CKTV_OutData::GetMixLevel4,  &CKTV_OutData::GetMixLevel5,  &CKTV_OutData::GetMixLevel6,
        &CKTV_OutData::GetMixLevel7,  &CKTV_OutData::GetMixLevel8,  &CKTV_OutData::GetMixLevel9,
        &CKTV_OutData::GetMixLevel10, &CKTV_OutData::GetMixLevel11, &CKTV_OutData::GetMixLevel12,
        &CKTV_OutData::GetMixLevel13, &CKTV_OutData::GetMixLevel14, &CKTV_OutData::GetMixLevel15,
        &CKTV_OutData::GetMixLevel16};
    OnlineFlag = 1;
    for (int source = 1; source <= 16; ++source) {
        SCOPED_TRACE(source);
        m_Out.SetMixAPending(0);
        m_Out.SetMixBPending(0);
        (m_Out.*setters[source - 1])(100); // the level every source starts with
        EXPECT_EQ(m_Out.IsMixAPending() + m_Out.IsMixBPending(), 0);

        (m_Out.*setters[source - 1])(BYTE(source));
        EXPECT_EQ((m_Out.*getters[source - 1])(), source);
        EXPECT_EQ(m_Out.GetMixLevel(source), source);
        // Sources 1 to 8 belong to group A in slot 33 and sources 9 to 16 to group B in slot 34.
        EXPECT_EQ(m_Out.IsMixAPending(), source <= 8 ? 1 : 0);
        EXPECT_EQ(m_Out.IsMixBPending(), source <= 8 ? 0 : 1);
    }
    EXPECT_EQ(m_Out.IsMainPending(), 0);

    m_Out.WriteMixLevelsA(0);
    m_Out.WriteMixLevelsB(0);
    // Byte 264 is the start of slot 33; the 16 bytes run through slot 34, with source s at byte
    // 263 + s.
    EXPECT_EQ(BytesAt(Block() + 264, 16), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST_F(OutDataTest, LimitAttackMarksTheLimiterOnlyWhenItChanges)
{
    OnlineFlag = 1;
    // Setting the value the limiter already holds is no change, so no flag rises.
    m_Out.SetLimitAttack(m_Out.GetLimitAttack());
    EXPECT_EQ(m_Out.IsLimiterPending(), 0);

    m_Out.SetLimitAttack(65);
    EXPECT_EQ(m_Out.GetLimitAttack(), 65);
    EXPECT_EQ(m_Out.IsLimiterPending(), 1);
    EXPECT_EQ(m_Out.IsMainPending(), 0);

    OnlineFlag = 0;
    m_Out.SetLimiterPending(0);
    m_Out.SetLimitAttack(70);
    EXPECT_EQ(m_Out.GetLimitAttack(), 70);
    EXPECT_EQ(m_Out.IsLimiterPending(), 0);
    m_Out.WriteToImage();
    // Bytes 2 and 3 of slot 35 hold the attack, little-endian; the offline store still reaches the
    // image.
    EXPECT_EQ(SlotBytes(35)[2] | (SlotBytes(35)[3] << 8), 70);
}

TEST_F(OutDataTest, MixSourcesOutsideOneToSixteenAreIgnored)
{
    OnlineFlag = 1;
    // Sources 0 and 17 lie outside 1 to 16: they read back as 0, change no level and raise no
    // flag.
    m_Out.SetMixLevel(0, 7);
    m_Out.SetMixLevel(17, 7);
    EXPECT_EQ(m_Out.GetMixLevel(0), 0);
    EXPECT_EQ(m_Out.GetMixLevel(17), 0);
    EXPECT_EQ(m_Out.IsMixAPending() + m_Out.IsMixBPending(), 0);
    for (int source = 1; source <= 16; ++source)
        EXPECT_EQ(m_Out.GetMixLevel(source), 100);
}

// --- Speaker role ----------------------------------------------------------------------------

struct RoleCase
{
    int role;
    int hpf, lpf, align, dragMode;
};

// Each row gives a role code and the high-pass and low-pass frequencies, the alignment and the
// high-pass drag mode it loads. Roles 1 and 19 alone give drag mode 11, and roles 22 and 24 alone
// give alignment 2.
const RoleCase RoleCases[] = {
    {0, 20, 20000, 1, 12},  {1, 3400, 20000, 1, 11}, {19, 3400, 20000, 1, 11}, {8, 600, 1900, 1, 12},
    {17, 70, 320, 1, 12},   {10, 600, 20000, 1, 12}, {5, 70, 1900, 1, 12},     {21, 70, 20000, 1, 12},
    {15, 70, 20000, 1, 12}, {22, 30, 50, 2, 12},     {24, 30, 50, 2, 12},
};

TEST_F(OutDataTest, ApplySpeakerRoleLoadsTheRolesCrossoverAndMarksItButNotTheMainGroup)
{
    OnlineFlag = 1;
    for (const RoleCase& c : RoleCases) {
        SCOPED_TRACE(c.role);
        // Clears every flag first so that the checks see only what ApplySpeakerRole raised.
        m_Out.SetAllPending(0);
        m_Out.ApplySpeakerRole(BYTE(c.role));
        EXPECT_EQ(m_Out.GetSpeakerRole(), c.role);
        const CFilter* hpf = m_Out.GetHPF();
        const CFilter* lpf = m_Out.GetLPF();
        EXPECT_EQ(hpf->GetFreq(), c.hpf);
        EXPECT_EQ(lpf->GetFreq(), c.lpf);
        EXPECT_EQ(hpf->GetAlign(), c.align);
        EXPECT_EQ(lpf->GetAlign(), c.align);
        EXPECT_EQ(hpf->GetSlope(), 1);
        EXPECT_EQ(lpf->GetSlope(), 1);
        EXPECT_EQ(hpf->GetDragMode(), c.dragMode);
        EXPECT_EQ(hpf->IsPending(), 1);
        EXPECT_EQ(lpf->IsPending(), 1);
        EXPECT_EQ(m_Out.IsMainPending(), 0);
    }
}

TEST_F(OutDataTest, ApplySpeakerRoleOfflineMarksNothing)
{
    // OnlineFlag is still 0 from the fixture, so the role's crossover (30 Hz) loads but neither
    // filter is marked.
    m_Out.ApplySpeakerRole(22);
    EXPECT_EQ(m_Out.GetHPF()->GetFreq(), 30);
    EXPECT_EQ(m_Out.GetHPF()->IsPending(), 0);
    EXPECT_EQ(m_Out.GetLPF()->IsPending(), 0);
}

TEST_F(OutDataTest, SetSpeakerRoleChangesOnlyTheRoleAndTheHighPassDragMode)
{
    m_Out.ApplySpeakerRole(22);
    OnlineFlag = 1;
    m_Out.SetAllPending(0);
    // Role 7 keeps the 30 Hz and 50 Hz crossover loaded for role 22, yet the drag mode turns to
    // 11; going back to 22 gives 12 again.
    m_Out.SetSpeakerRole(7);
    EXPECT_EQ(m_Out.GetSpeakerRole(), 7);
    EXPECT_EQ(m_Out.GetHPF()->GetDragMode(), 11);
    EXPECT_EQ(m_Out.GetHPF()->GetFreq(), 30);
    EXPECT_EQ(m_Out.GetLPF()->GetFreq(), 50);
    EXPECT_FALSE(m_Out.TakeCrossoverPending());
    EXPECT_EQ(m_Out.IsMainPending(), 0);
    m_Out.SetSpeakerRole(22);
    EXPECT_EQ(m_Out.GetHPF()->GetDragMode(), 12);
}

TEST_F(OutDataTest, RoleCodesWithoutARoleKeepTheCrossover)
{
    m_Out.ApplySpeakerRole(1);
    // Code 25 has no row of its own: the 3400 Hz crossover of role 1 stays, but the drag mode
    // still changes from 11 to 12.
    m_Out.ApplySpeakerRole(25);
    EXPECT_EQ(m_Out.GetSpeakerRole(), 25);
    EXPECT_EQ(m_Out.GetHPF()->GetFreq(), 3400);
    EXPECT_EQ(m_Out.GetHPF()->GetDragMode(), 12);
}

// --- Slots, packets and the image ------------------------------------------------------------

TEST_F(OutDataTest, EachWriterFillsItsSlotAndBuildsItsPacketOnlyWhenAsked)
{
    m_Out.SetGain(512);
    m_Out.SetDelay(300);
    m_Out.SetPolarity(1);
    m_Out.SetEqMode(1);
    m_Out.SetSpeakerRole(9);
    m_Out.SetChannelOn(1);
    m_Out.SetMixLevelsA(Bytes{1, 2, 3, 4, 5, 6, 7, 8}.data());
    m_Out.SetMixLevelsB(Bytes{9, 10, 11, 12, 13, 14, 15, 16}.data());
    m_Out.SetLimiter({-5, 300, 1200});
    // The crossover encodes as the high-pass frequency in bytes 0 and 1 and the low-pass frequency
    // in bytes 4 and 5, both little-endian; for example, 9000 becomes 0x28, 0x23. Bytes 2, 3, 6
    // and 7 carry the other four fields as single bytes.
    m_Out.SetCrossover({120, 0, 3, 9000, 2, 7});
    // In these tests a band's gain step sits 10 per dB above 200: 230 is +3 dB, 260 is +6 dB and
    // 150 is -5 dB.
    m_Out.GetBand(6)->SetGainStep(230);

    struct Case
    {
        int slot;
        std::function<std::unique_ptr<CSendData>(CKTV_OutData&, int)> write;
        Bytes expected;
    };
    const Case cases[] = {
        {31, [](CKTV_OutData& o, int p) { return o.WriteMainParams(p); }, {1, 1, 0x00, 0x02, 0x2C, 0x01, 1, 9}},
        {32, [](CKTV_OutData& o, int p) { return o.WriteCrossover(p); }, {120, 0, 0, 3, 0x28, 0x23, 2, 7}},
        {33, [](CKTV_OutData& o, int p) { return o.WriteMixLevelsA(p); }, {1, 2, 3, 4, 5, 6, 7, 8}},
        {34, [](CKTV_OutData& o, int p) { return o.WriteMixLevelsB(p); }, {9, 10, 11, 12, 13, 14, 15, 16}},
        {35, [](CKTV_OutData& o, int p) { return o.WriteLimiter(p); }, {0xFB, 0xFF, 0x2C, 0x01, 0xB0, 0x04, 0xEE, 0xEE}},
    };
    // The memset below covers only 6 bytes, so for slot 35 this pair, at bytes 6 and 7, proves
    // that the limiter writer leaves them.
    Put16(Block() + 286, 0xEEEE); // bytes the limiter does not own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        std::memset(Block() + 8 * c.slot, 0xEE, 6);
        // With 0 the writer fills the slot but returns no packet; with 1 it returns the slot's
        // write frame.
        EXPECT_EQ(c.write(m_Out, 0), nullptr);
        EXPECT_EQ(SlotBytes(c.slot), c.expected);
        std::memset(Block() + 8 * c.slot, 0xEE, 6);
        EXPECT_EQ(FrameOf(c.write(m_Out, 1)), SlotWrite(4, CHANNEL, c.slot, 0, c.expected));
    }

    // Band 6 (80 Hz) with +3 dB: gain code 630, bandwidth step 52, slope 2, peaking.
    const Bytes band = {80, 0, 0x76, 0x02, 52, 0, 2, 0};
    // The band writer fills slot 6 and returns its frame; gain code 630 is 30 above the flat code
    // 600, matching +3 dB.
    EXPECT_EQ(FrameOf(m_Out.WriteBand(6, 6)), SlotWrite(4, CHANNEL, 6, 0, band));
    EXPECT_EQ(SlotBytes(6), band);
}

TEST_F(OutDataTest, NamePacketSendsSlot36AsTheImageHoldsIt)
{
    m_Out.SetName("Door L");
    const Bytes locked = {' ', '!', 'a', 'b', 'c', '1', '2', '3'};
    std::memcpy(Block() + 288, locked.data(), 8);
    // The packet carries the bytes already in slot 36, not the name just set, and it leaves the
    // slot as it was.
    EXPECT_EQ(FrameOf(m_Out.MakeNamePacket()), SlotWrite(4, CHANNEL, 36, 0, locked));
    EXPECT_EQ(SlotBytes(36), locked);
}

TEST_F(OutDataTest, WriteToImageRewritesSlotsUpTo35AndLeavesSlot36AndTheNeighbours)
{
    // The 0x5A neighbours on both sides catch any write beyond the 296 bytes of this block.
    std::memset(OutBlockOf(CHANNEL - 1), 0x5A, 296);
    std::memset(Block(), 0xA5, 296);
    std::memset(OutBlockOf(CHANNEL + 1), 0x5A, 296);
    m_Out.WriteToImage();

    for (int slot = 0; slot < 35; ++slot)
        EXPECT_NE(SlotBytes(slot), Bytes(8, 0xA5)) << slot;
    // Bytes 286 to 295 are the limiter's last two bytes plus slot 36, which the image write
    // leaves.
    EXPECT_EQ(BytesAt(Block() + 286, 10), Bytes(10, 0xA5)); // limiter spare and slot 36
    EXPECT_EQ(BytesAt(OutBlockOf(CHANNEL - 1), 296), Bytes(296, 0x5A));
    EXPECT_EQ(BytesAt(OutBlockOf(CHANNEL + 1), 296), Bytes(296, 0x5A));
    // Band 0 at 20 Hz, flat: gain code 600.
    EXPECT_EQ(SlotBytes(0), (Bytes{20, 0, 0x58, 0x02, 52, 0, 2, 0}));
}

// A block of varied values the way the device sends it.
Bytes VariedOutBlock()
{
    // The band slots get varied frequencies, gains and bandwidths, and bytes 6 and 7 cycle through
    // 0, 1, 2 by band.
    Bytes b(296, 0);
    for (int k = 0; k < 31; ++k) {
        Put16(&b[8 * k], 25 + 613 * k);
        Put16(&b[8 * k + 2], 400 + (37 * k) % 401);
        Put16(&b[8 * k + 4], (29 * k) % 296);
        b[8 * k + 6] = BYTE(k % 3);
        b[8 * k + 7] = BYTE(k % 3);
    }
    // The main slot has gain 0, delay 0x03C0 (960) and role 17 in its last byte.
    const Bytes main = {0, 1, 0x00, 0x00, 0xC0, 0x03, 1, 17};
    std::copy(main.begin(), main.end(), b.begin() + 248);
    const Bytes xo = {0x2C, 0x01, 0, 5, 0xB8, 0x0B, 1, 8};
    std::copy(xo.begin(), xo.end(), b.begin() + 256);
    for (int s = 0; s < 16; ++s)
        b[264 + s] = BYTE(7 * s);
    // The limiter slot holds 385, attack 77 and release 901, followed by two spare bytes that the
    // writer leaves.
    Put16(&b[280], 385);
    Put16(&b[282], 77);
    Put16(&b[284], 901);
    b[286] = 0x11;
    b[287] = 0x22;
    // Seven characters and the terminator fill the 8 bytes of slot 36.
    const char text[] = "Sub R !";
    std::memcpy(&b[288], text, 8);
    return b;
}

TEST_F(OutDataTest, LoadingABlockAndWritingItBackChangesNoByteAndMarksNothing)
{
    const Bytes block = VariedOutBlock();
    OnlineFlag = 1;
    // Loading happens while online and still must raise no group or band flag.
    m_Out.LoadFromBlock(block.data());
    EXPECT_EQ(m_Out.IsMainPending() + m_Out.IsMixAPending() + m_Out.IsMixBPending() + m_Out.IsLimiterPending(), 0);
    for (int i = 0; i < m_Out.GetBandCount(); ++i)
        EXPECT_EQ(m_Out.GetBand(i)->IsPending(), 0) << i;
    EXPECT_EQ(m_Out.IsGainMin(), 1); // slot 31 carries gain 0
    EXPECT_EQ(m_Out.GetDelay(), 960);
    EXPECT_EQ(m_Out.GetSpeakerRole(), 17);
    EXPECT_EQ(m_Out.GetLimitAttack(), 77);
    EXPECT_EQ(m_Out.GetLimitRelease(), 901);
    EXPECT_EQ(m_Out.GetMixLevel(16), 105);
    EXPECT_EQ(m_Out.GetName(), "Sub R !");
    EXPECT_EQ(m_Out.GetBand(3)->IsFixedFreq(), 1);

    // The image first gets the original block back, so that bytes the writer leaves also match;
    // the round trip must then change no byte.
    std::memcpy(Block(), block.data(), 296);
    m_Out.WriteToImage();
    EXPECT_EQ(BytesAt(Block(), 296), block);
}

// --- Pending flags and the crossover ---------------------------------------------------------

TEST_F(OutDataTest, TakeCrossoverPendingStepsEachPendingBandOneOctave)
{
    // Still offline here, so setting the crossover leaves nothing pending.
    m_Out.SetCrossover({70, 1, 1, 20000, 1, 1});
    EXPECT_FALSE(m_Out.TakeCrossoverPending());

    OnlineFlag = 1;
    m_Out.GetHPF()->SetFreq(1000, 1);
    EXPECT_EQ(m_Out.GetHPF()->GetDeviceFreq(), 70);
    // Each take doubles the device frequency, 70 to 140 to 280 to 560, and the next double (1120)
    // would pass 1000, so it stops at 1000.
    const int expected[] = {140, 280, 560, 1000};
    for (int hz : expected) {
        EXPECT_TRUE(m_Out.TakeCrossoverPending());
        EXPECT_EQ(m_Out.GetCrossover().m_nHpfFreq, hz);
    }
    EXPECT_FALSE(m_Out.TakeCrossoverPending());
    EXPECT_EQ(m_Out.GetLPF()->GetDeviceFreq(), 20000);
}

TEST_F(OutDataTest, CommitCrossoverSendsTheSetFrequenciesAtOnceAndClearsBothBands)
{
    m_Out.SetCrossover({70, 1, 1, 20000, 1, 1});
    OnlineFlag = 1;
    m_Out.ApplySpeakerRole(22); // 30 Hz / 50 Hz: both far from the device frequencies
    EXPECT_EQ(m_Out.GetLPF()->GetDeviceFreq(), 20000);
    // The commit sends the set frequencies, not a step, with role 22's alignment 2 and slope 1 in
    // bytes 2, 3, 6 and 7.
    EXPECT_EQ(FrameOf(m_Out.CommitCrossover()), SlotWrite(4, CHANNEL, 32, 0, {30, 0, 2, 1, 50, 0, 2, 1}));
    EXPECT_EQ(m_Out.GetHPF()->IsPending(), 0);
    EXPECT_EQ(m_Out.GetLPF()->IsPending(), 0);
    EXPECT_EQ(SlotBytes(32), (Bytes{30, 0, 2, 1, 50, 0, 2, 1}));
}

TEST_F(OutDataTest, SetAllPendingClearsEveryGroupButTheNameAndStepsBandsOnTheirWay)
{
    OnlineFlag = 1;
    m_Out.SetName("X");
    m_Out.SetGain(5);
    m_Out.SetMixLevel(2, 3);
    m_Out.SetMixLevel(10, 3);
    m_Out.SetLimiterPending(1);
    // Band 17 is the 1000 Hz band, as the curve test below also relies on.
    m_Out.GetBand(17)->SetFreq(8000, 1); // 1000 Hz to 8000 Hz: three octaves
    m_Out.GetBand(20)->SetGainStep(250);

    // Clears the groups and any band with only a gain change; a band on its way to a new frequency
    // moves one octave (1000 Hz to 2000 Hz) and stays pending.
    m_Out.SetAllPending(0);
    EXPECT_EQ(m_Out.IsNamePending(), 1);
    EXPECT_EQ(m_Out.IsMainPending() + m_Out.IsMixAPending() + m_Out.IsMixBPending() + m_Out.IsLimiterPending(), 0);
    EXPECT_EQ(m_Out.GetBand(20)->IsPending(), 0);
    EXPECT_EQ(m_Out.GetBand(17)->IsPending(), 1);
    EXPECT_EQ(m_Out.GetBand(17)->GetDeviceFreq(), 2000);
}

// --- Bands -----------------------------------------------------------------------------------

TEST_F(OutDataTest, TheCrossoverBandsCloseTheBandList)
{
    EXPECT_EQ(m_Out.GetBandCount(), 33);
    EXPECT_EQ(m_Out.GetHPFIndex(), HPF);
    EXPECT_EQ(m_Out.GetLPFIndex(), LPF);
    EXPECT_EQ(m_Out.GetHPF(), m_Out.GetBand(HPF));
    EXPECT_EQ(m_Out.GetLPF(), m_Out.GetBand(LPF));
    EXPECT_EQ(m_Out.GetHPF()->GetType(), FILTER_HPF);
    EXPECT_EQ(m_Out.GetLPF()->GetType(), FILTER_LPF);
    // Asking for a band past the low-pass gives no band.
    EXPECT_EQ(m_Out.GetBand(LPF + 1), nullptr);
}

TEST_F(OutDataTest, AllBypassCoversEveryBandAndEndsAsItWas)
{
    m_Out.GetBand(3)->SetGainStep(260);
    // Returns 0 with one band's gain changed, 1 after all bands are bypassed, and 0 again once the
    // bypass is lifted, with band 3 no longer bypassed.
    EXPECT_EQ(m_Out.UpdateAllBypass(), 0);
    m_Out.SetAllBypass(1);
    EXPECT_EQ(m_Out.UpdateAllBypass(), 1);
    m_Out.SetAllBypass(0);
    EXPECT_EQ(m_Out.UpdateAllBypass(), 0);
    EXPECT_EQ(m_Out.GetBand(3)->IsBypassed(), 0);
}

TEST_F(OutDataTest, CopyEqFromTakesBandsAndModeButMarksNothing)
{
    CKTV_OutData source;
    // The source is built with a different third argument from the fixture's.
    source.BuildBands(30, 32, 9, 20, 20000);
    source.GetBand(12)->SetGainStep(150);
    source.SetCrossover({90, 2, 3, 4000, 2, 3});
    source.SetEqMode(1);

    m_Out.SetGain(0);
    m_Out.Layout(Plot);
    OnlineFlag = 1;
    // Even while online, the copy takes the bands, the crossover frequencies and the EQ mode, yet
    // keeps this channel's own gain minimum and raises no flag.
    m_Out.CopyEqFrom(source);
    EXPECT_DOUBLE_EQ(m_Out.GetBand(12)->GetGain(), -5.0);
    EXPECT_EQ(m_Out.GetHPF()->GetFreq(), 90);
    EXPECT_EQ(m_Out.GetLPF()->GetFreq(), 4000);
    EXPECT_EQ(m_Out.GetEqMode(), 1);
    EXPECT_EQ(m_Out.GetBand(0)->IsFixedFreq(), 1);
    EXPECT_EQ(m_Out.IsGainMin(), 1);
    EXPECT_EQ(m_Out.IsMainPending(), 0);
    EXPECT_FALSE(m_Out.TakeCrossoverPending());
    // The curve follows the copied bands: the low-pass pulls 16 kHz down.
    EXPECT_GT(m_Out.GetCurve().GetPointsF()[230].y, GainToYf(0.0, 240) + 10 + 1);
}

// --- Curve -----------------------------------------------------------------------------------

int PointAt(double hz)
{
    // Looks for an exact match in the frequency table and returns -1 when there is none; the
    // caller asserts that the point was found.
    for (int i = 0; i < GRAPH_POINTS; ++i) {
        if (FreqTable241[i] == hz)
            return i;
    }
    return -1;
}

TEST_F(OutDataTest, AFlatChannelLiesOnTheZeroRowWhateverItsGain)
{
    m_Out.Layout(Plot);
    const double zeroRow = GainToYf(0.0, 240) + 10;
    for (const GraphPointF& p : m_Out.GetCurve().GetPointsF())
        EXPECT_DOUBLE_EQ(p.y, zeroRow);
    // The channel gain does not shape the curve; it shows only in the gain row.
    m_Out.SetGain(100);
    m_Out.UpdateCurve();
    for (const GraphPointF& p : m_Out.GetCurve().GetPointsF())
        EXPECT_DOUBLE_EQ(p.y, zeroRow);
    EXPECT_EQ(m_Out.GetCurve().GetGainRow(), GainToY(0.0, 240) + 10);
}

TEST_F(OutDataTest, APeakRaisesTheFloatPointsWhileTheIntegerPointsStayAtMidHeight)
{
    m_Out.Layout(Plot);
    m_Out.GetBand(17)->SetGainStep(260); // 1000 Hz, +6 dB
    m_Out.UpdateCurve();
    const auto& points = m_Out.GetCurve().GetPointsF();
    const int centre = PointAt(1000.0);
    ASSERT_GE(centre, 0);
    EXPECT_NEAR(points[centre].y, GainToYf(6.0, 240) + 10, 1e-6);
    // A smaller y lies higher, so six points below the centre the curve is still raised.
    EXPECT_LT(points[centre - 6].y, GainToYf(0.0, 240) + 10);
    EXPECT_NEAR(points[0].y, GainToYf(0.0, 240) + 10, 0.01); // far from the peak: almost flat
    for (int i = 0; i < GRAPH_POINTS; ++i) {
        // The integer points keep y 120, half of the 240 plot height, while the float points carry
        // the response.
        EXPECT_EQ(m_Out.GetCurve().GetPoints()[i].y, 120);
        EXPECT_EQ(m_Out.GetCurve().GetPoints()[i].x, FreqToX(FreqTable241[i], 600) + 40);
        EXPECT_DOUBLE_EQ(points[i].x, FreqToXf(FreqTable241[i], 600) + 40);
    }
}

} // namespace
