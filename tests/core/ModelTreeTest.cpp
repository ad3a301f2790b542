/*
 * Tests CKTV_Data as one tree. Whole parameter images loaded and written back must come out byte
 * for byte. The built channels must carry their default names, colours, speaker roles and highpass
 * frequencies. Link groups and limiter changes must reach linked outputs only, and pending flags
 * must be cleared all at once. Curves laid out over a 600 by 240 plot must stay finite. Each test
 * starts from CModelTest's fresh state with a model built in SetUp. The image tests work on the
 * global ParamImage, which FillVariedImage overwrites before anything is loaded.
 */
#include "model/Filter.h"
#include "model/KTV_Data.h"

#include "ModelTestSupport.h"

#include <cmath>
#include <string>

namespace {

// The area the curve tests lay out into: graph width is checked against its 600, and the lowered
// output curve is compared against its height of 240.
constexpr GraphRect Plot{0, 0, 600, 240};

// The model is built after CModelTest::SetUp has reset the program state and default data, and it
// is not loaded. Tests that need values from the image call LoadFromImage themselves.
class ModelTreeTest : public CModelTest
{
protected:
    void SetUp() override
    {
        CModelTest::SetUp();
        m_pModel = std::make_unique<CKTV_Data>();
    }

    std::unique_ptr<CKTV_Data> m_pModel;
};

// A copy of the whole global image, so later writes to ParamImage leave the snapshot as it was.
Bytes Image()
{
    return BytesAt(ParamImage, PARAM_IMAGE_SIZE);
}

// A whole image of varied, valid values as the device could hold it after this program wrote it.
void FillVariedImage()
{
    // Base fill: byte i becomes (13i + 5) mod 256, so byte 0 is 5, byte 1 is 18 and byte 20 is 9
    // (265 mod 256). The block writers below overwrite the parts the model reads.
    for (int i = 0; i < PARAM_IMAGE_SIZE; ++i)
        ParamImage[i] = BYTE((i * 13 + 5) & 0xFF);
    // The model never writes the first 32 bytes (see WritingTheImageClearsWhatTheModelOwnsOnly),
    // so this text survives a round trip untouched.
    std::memcpy(ParamImage, "Stage Set 3\0\0\0\0\0", 16);

    BYTE* effect = EffectBlockOf();
    // Three effect records of 8 bytes, each holding three little-endian words and two zero bytes.
    // Record 2, for example, gets 2123, 584 and 102.
    for (int k = 0; k < 3; ++k) {
        Put16(effect + 8 * k, 125 + 999 * k);
        Put16(effect + 8 * k + 2, 430 + 77 * k);
        Put16(effect + 8 * k + 4, 100 + k);
        effect[8 * k + 6] = 0;
        effect[8 * k + 7] = 0;
    }
    // Effect bytes 24 to 119 keep the base fill; the model does not write them.
    const BYTE effectXo[8] = {0x28, 0x00, 2, 1, 0x20, 0x4E, 2, 2};
    std::memcpy(effect + 120, effectXo, 8);
    std::memcpy(effect + 144, "Plate\0\0\0", 8);

    BYTE* mic = MicBlockOf();
    // Nine mic records. Byte 7 is 1 for the first record, 2 for the last and 0 between them; byte
    // 6 alternates 0 and 1.
    for (int k = 0; k < 9; ++k) {
        Put16(mic + 8 * k, 63 + 2203 * k);
        Put16(mic + 8 * k + 2, 600 + 11 * k);
        Put16(mic + 8 * k + 4, 3 * k);
        mic[8 * k + 6] = BYTE(k & 1);
        mic[8 * k + 7] = BYTE(k == 0 ? 1 : k == 8 ? 2 : 0);
    }
    const BYTE micXo[8] = {0x64, 0x00, 0, 3, 0x88, 0x13, 1, 1};
    std::memcpy(mic + 80, micXo, 8);

    // Each music block is 288 bytes with 31 band records. The % 401 keeps the second word in 400
    // to 800, and the % 296 keeps the third word below 296.
    for (int i = 0; i < 4; ++i) {
        BYTE* music = MusicBlockOf(i);
        for (int k = 0; k < 31; ++k) {
            Put16(music + 8 * k, 20 + 661 * k + i);
            Put16(music + 8 * k + 2, 400 + (17 * k + 40 * i) % 401);
            Put16(music + 8 * k + 4, (13 * k + i) % 296);
            music[8 * k + 6] = BYTE(k % 2);
            music[8 * k + 7] = BYTE((k + i) % 3);
        }
        const BYTE musicXo[8] = {BYTE(30 + i), 0x00, 2, 1, 0x50, 0x46, 2, 2};
        std::memcpy(music + 256, musicXo, 8);
        const std::string name = "Music " + std::to_string(i + 1);
        // Zeroing first removes the base fill, so "Music n" sits NUL-padded in the 8-byte name
        // field, exactly as the inputs write it. That is what makes the varied round trip exact.
        std::memset(music + 280, 0, 8);
        std::memcpy(music + 280, name.data(), name.size());
    }

    // Each of the twelve output blocks is 296 bytes. Offset 250 is read back as the gain, and
    // bytes 286 to 295 keep the base fill.
    for (int ch = 0; ch < 12; ++ch) {
        BYTE* out = OutBlockOf(ch);
        for (int k = 0; k < 31; ++k) {
            Put16(out + 8 * k, 20 + 643 * k + ch);
            Put16(out + 8 * k + 2, 400 + (23 * k + 31 * ch) % 401);
            Put16(out + 8 * k + 4, (7 * k + 11 * ch) % 296);
            out[8 * k + 6] = BYTE((k + ch) % 2);
            out[8 * k + 7] = BYTE((k + ch) % 3);
        }
        out[248] = BYTE(ch & 1);
        out[249] = BYTE((ch >> 1) & 1);
        Put16(out + 250, 50 * ch);
        Put16(out + 252, 80 * ch);
        out[254] = BYTE(ch % 2);
        out[255] = BYTE(2 * ch);
        const BYTE outXo[8] = {BYTE(20 + 10 * ch), 0x00, BYTE(ch % 3), BYTE(ch % 9), 0x10, 0x27, 1, 7};
        std::memcpy(out + 256, outXo, 8);
        Put16(out + 280, 300 + ch);
        Put16(out + 282, 10 * ch);
        Put16(out + 284, 5 * ch);
    }
}

// --- Whole image round trips -----------------------------------------------------------------

TEST_F(ModelTreeTest, TheStartUpImageComesBackUnchangedButForTheMusicNames)
{
    // This snapshot is taken before loading, while the music name fields still hold the start-up
    // image's bytes.
    const Bytes before = Image();
    m_pModel->LoadFromImage(ParamImage, 0);
    m_pModel->WriteToImage();
    Bytes after = Image();

    // The inputs write their names, which the start-up image leaves empty.
    for (int i = 0; i < 4; ++i) {
        // The name field of music input i. Each field is checked for the NUL-padded text and then
        // restored from before, so the whole-image comparison fails only on some other byte.
        const int name = IMAGE_MUSIC_BLOCKS + 288 * i + 280;
        const std::string text = "Music " + std::to_string(i + 1);
        Bytes expected(8, 0);
        std::copy(text.begin(), text.end(), expected.begin());
        EXPECT_EQ(Bytes(after.begin() + name, after.begin() + name + 8), expected);
        std::copy(before.begin() + name, before.begin() + name + 8, after.begin() + name);
    }
    EXPECT_EQ(after, before);

    // Once the names are there, a round trip changes nothing at all.
    const Bytes written = Image();
    // A separate model loads the image that now holds the names. Its write must reproduce that
    // image exactly.
    CKTV_Data second;
    second.LoadFromImage(ParamImage, 0);
    second.WriteToImage();
    EXPECT_EQ(Image(), written);
    EXPECT_EQ(m_nMessageBoxes, 0);
}

TEST_F(ModelTreeTest, AnImageOfVariedValuesComesBackByteForByte)
{
    // The varied image already holds the names the inputs write, so no byte may differ.
    FillVariedImage();
    const Bytes before = Image();
    m_pModel->LoadFromImage(ParamImage, 0);
    m_pModel->WriteToImage();
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(m_nMessageBoxes, 0);
}

TEST_F(ModelTreeTest, WritingTheImageClearsWhatTheModelOwnsOnly)
{
    FillVariedImage();
    m_pModel->LoadFromImage(ParamImage, 0);
    const Bytes loaded = Image();
    // Zeroing after the load means every non-zero byte after WriteToImage was written by the model
    // itself.
    std::memset(ParamImage, 0, PARAM_IMAGE_SIZE);
    m_pModel->WriteToImage();
    const Bytes written = Image();
    // Every owned value is back; the reserved bytes, the names that are only read and slot 36
    // stay as the caller left them.
    EXPECT_EQ(BytesAt(ParamImage, 32), Bytes(32, 0));
    // The 280 bytes from offset 1448 must be rewritten exactly as they were loaded.
    EXPECT_EQ(Bytes(written.begin() + 1448, written.begin() + 1448 + 280),
              Bytes(loaded.begin() + 1448, loaded.begin() + 1448 + 280));
    // Output 0's bytes 286 to 295, mic bytes 104 to 111 and effect bytes 24 to 119 are not
    // written, so they stay zero.
    EXPECT_EQ(BytesAt(OutBlockOf(0) + 286, 10), Bytes(10, 0));
    EXPECT_EQ(BytesAt(MicBlockOf() + 104, 8), Bytes(8, 0));
    EXPECT_EQ(BytesAt(EffectBlockOf() + 24, 96), Bytes(96, 0));
}

// --- The tree --------------------------------------------------------------------------------

TEST_F(ModelTreeTest, TheTreeHoldsEveryChannelOnce)
{
    EXPECT_NE(m_pModel->GetEffect(), nullptr);
    EXPECT_NE(m_pModel->GetMicIn(0), nullptr);
    // Only mic index 0 exists. Out-of-range indices, including -1 for outputs, give nullptr.
    EXPECT_EQ(m_pModel->GetMicIn(1), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_pModel->GetMusicIn(i)->GetIndex(), i);
    EXPECT_EQ(m_pModel->GetMusicIn(4), nullptr);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(m_pModel->GetOutData(i)->GetChannelIndex(), i);
        EXPECT_EQ(m_pModel->GetOutData(i)->GetGdipColor(), ChannelCurveColor[i]);
    }
    EXPECT_EQ(m_pModel->GetOutData(12), nullptr);
    EXPECT_EQ(m_pModel->GetOutData(-1), nullptr);
}

TEST_F(ModelTreeTest, OutputsAreBuiltWithTheirNamesColoursAndRoleCrossovers)
{
    struct Case
    {
        const char* name;
        COLORREF colour;
    };
    // Outputs 7 to 12 are built with empty names.
    const Case cases[12] = {{"FL", RGB(255, 0, 0)},     {"FR", RGB(0, 192, 0)},       {"SL", RGB(128, 128, 192)},
                            {"SR", RGB(255, 64, 255)},  {"Center", RGB(0, 192, 192)}, {"ULF", RGB(192, 168, 0)},
                            {"", RGB(125, 128, 0)},     {"", RGB(0, 0, 255)},         {"", RGB(125, 128, 0)},
                            {"", RGB(0, 0, 255)},       {"", RGB(0, 40, 200)},        {"", RGB(40, 0, 150)}};
    // The default roles: tweeters on outputs 1, 2, 7 and 8, subwoofers on 11 and 12.
    const int roles[12] = {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23};
    // Built highpass frequency per output. Those at 3400 Hz get drag mode 11 and all others get
    // 12.
    const int hpf[12] = {3400, 3400, 600, 600, 70, 70, 3400, 3400, 70, 70, 30, 30};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const CKTV_OutData* out = m_pModel->GetOutData(i);
        EXPECT_EQ(out->GetName(), cases[i].name);
        EXPECT_EQ(out->GetColor(), cases[i].colour);
        EXPECT_EQ(out->GetSpeakerRole(), roles[i]);
        EXPECT_EQ(out->GetHPF()->GetFreq(), hpf[i]);
        EXPECT_EQ(out->GetHPF()->GetDragMode(), hpf[i] == 3400 ? 11 : 12);
        EXPECT_EQ(out->GetBandCount(), 33);
        // Built offline: nothing to send.
        EXPECT_EQ(out->IsNamePending() + out->IsMainPending(), 0);
        EXPECT_EQ(out->GetHPF()->IsPending(), 0);
    }
}

TEST_F(ModelTreeTest, TheEffectIsLoadedOnlyForTheLiveSetAndPresetSix)
{
    // Effect byte 128 is read as parameter 0 only when the preset number is 0 or 6. For -1, 1 and
    // 3 the parameter keeps its built value of 20.
    EffectBlockOf()[128] = 99;
    struct Case
    {
        int preset;
        int param0;
    };
    for (const Case c : {Case{-1, 20}, Case{3, 20}, Case{1, 20}, Case{0, 99}, Case{6, 99}}) {
        CKTV_Data model;
        model.LoadFromImage(ParamImage, c.preset);
        EXPECT_EQ(model.GetEffect()->GetParam(0), c.param0) << c.preset;
        // Every other channel is loaded whatever the number.
        EXPECT_EQ(model.GetOutData(10)->GetHPF()->GetFreq(), 27) << c.preset;
    }
}

TEST_F(ModelTreeTest, LoadingTakesTheGivenImageAndMarksNothing)
{
    std::memcpy(MachinePresets[1], ParamImage, PARAM_IMAGE_SIZE);
    // Only the preset copy gets gain 123 on output 4. Reading 123 back shows LoadFromImage takes
    // the buffer it is given, not ParamImage.
    Put16(MachinePresets[1] + IMAGE_OUT_BLOCKS + 296 * 3 + 250, 123);
    OnlineFlag = 1;
    m_pModel->LoadFromImage(MachinePresets[1], 2);
    EXPECT_EQ(m_pModel->GetOutData(3)->GetGain(), 123);
    // Even though the link is online, the first packet is the plain status poll, so loading marked
    // nothing.
    EXPECT_EQ(FrameOf(m_pModel->NextPendingPacket()), PollFrame);
}

TEST_F(ModelTreeTest, InitLinkGroupsUnlinksEveryOutputAndFillsTheTable)
{
    // Outputs 5 and 10 are put in group 2 with the left/right link on. InitLinkGroups must return
    // every output to its own group and clear LRLinkActive.
    LinkGroup[4] = 2;
    LinkGroup[9] = 2;
    LRLinkActive = 1;
    EXPECT_TRUE(IsChannelLinked(4));
    m_pModel->InitLinkGroups();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(LinkGroup[i], i);
        EXPECT_FALSE(IsChannelLinked(i)) << i;
        EXPECT_EQ(OutChannelTable[i], m_pModel->GetOutData(i));
    }
    EXPECT_EQ(LRLinkActive, 0);

    // Destroying the model must clear every OutChannelTable entry, so no pointer to a freed output
    // remains.
    m_pModel.reset();
    for (CKTV_OutData* entry : OutChannelTable)
        EXPECT_EQ(entry, nullptr);
}

TEST_F(ModelTreeTest, AFollowedChannelIsLinkedAndChannelsOutsideTheOutputsChangeNothing)
{
    // The first argument follows the second, which makes LinkGroup[7] equal 3. Calls naming 12 or
    // -1 on either side leave it at 3.
    SetLinkLeader(7, 3);
    EXPECT_TRUE(AreChannelsLinked(3, 7));
    EXPECT_TRUE(IsChannelLinked(3));
    SetLinkLeader(7, 12);
    SetLinkLeader(-1, 3);
    SetLinkLeader(12, 3);
    EXPECT_EQ(LinkGroup[7], 3);
    SetLinkLeader(7, 7);
    EXPECT_FALSE(IsChannelLinked(3)) << "a channel following itself is alone";
}

// A new threshold or release takes the whole limiter to the linked outputs only; the value a
// channel already has marks nothing.
struct LimiterSetterCase
{
    // Member pointers let one loop test both setters; code is the new value, and after is the
    // limiter the linked output must end with.
    const char* name;
    void (CKTV_OutData::*set)(std::int16_t);
    std::int16_t (CKTV_OutData::*get)() const;
    std::int16_t code;
    LimiterRec after;
};

TEST_F(ModelTreeTest, ANewLimiterThresholdOrReleaseTakesTheWholeLimiterToTheLinkedOutputsOnly)
{
    const LimiterSetterCase cases[] = {
        {"Release", &CKTV_OutData::SetLimitRelease, &CKTV_OutData::GetLimitRelease, 90, {300, 40, 90}},
        {"Threshold", &CKTV_OutData::SetLimitThreshold, &CKTV_OutData::GetLimitThreshold, 120, {120, 40, 25}},
    };
    // OnlineFlag is set so that changes mark flags, and output 7 follows output 3.
    OnlineFlag = 1;
    SetLinkLeader(6, 2);
    for (const LimiterSetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every output is reset and unmarked each round, so the second case does not inherit the
        // first case's flags.
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
            m_pModel->GetOutData(ch)->SetLimiter({420, 20, 20});
            m_pModel->GetOutData(ch)->SetLimiterPending(0);
        }
        CKTV_OutData* out = m_pModel->GetOutData(2);
        out->SetLimiter({300, 40, 25});
        (out->*c.set)((out->*c.get)());
        EXPECT_EQ(out->IsLimiterPending(), 0) << "the value it has marks nothing";
        EXPECT_EQ(m_pModel->GetOutData(6)->IsLimiterPending(), 0);

        (out->*c.set)(c.code);
        CKTV_OutData* linked = m_pModel->GetOutData(6);
        EXPECT_EQ(linked->GetLimitThreshold(), c.after.m_nThreshold);
        EXPECT_EQ(linked->GetLimitAttack(), c.after.m_nAttack);
        EXPECT_EQ(linked->GetLimitRelease(), c.after.m_nRelease);
        EXPECT_EQ(linked->IsLimiterPending(), 1);
        EXPECT_EQ(out->IsLimiterPending(), 1);
        EXPECT_EQ(m_pModel->GetOutData(3)->GetLimitThreshold(), 420);
        EXPECT_EQ(m_pModel->GetOutData(3)->GetLimitRelease(), 20);
        EXPECT_EQ(m_pModel->GetOutData(3)->IsLimiterPending(), 0);
    }
}

TEST_F(ModelTreeTest, ClearAllPendingClearsTheChannelsAndSetsTheDeviceWideFlags)
{
    m_pModel->LoadFromImage(ParamImage, 0);
    OnlineFlag = 1;
    CKTV_OutData* out = m_pModel->GetOutData(5);
    out->SetGain(10);
    out->SetName("Rear");
    out->GetBand(17)->SetFreq(8000, 1);
    m_pModel->GetMusicIn(1)->SetGain(500);
    m_pModel->GetMicIn(0)->SetAllPending(1);
    m_pModel->GetEffect()->SetAllPending(1);
    SourcePending = 1;

    // Main and channel flags clear, but the name stays pending. Band 18's device frequency has
    // only reached 2000 on its way to 8000, so that band stays pending as well. AdvancedPending
    // takes the argument and SourcePending is cleared.
    m_pModel->ClearAllPending(1);
    EXPECT_EQ(out->IsMainPending(), 0);
    EXPECT_EQ(out->IsNamePending(), 1);
    EXPECT_EQ(out->GetBand(17)->GetDeviceFreq(), 2000); // one more step, still on its way
    EXPECT_EQ(out->GetBand(17)->IsPending(), 1);
    EXPECT_EQ(m_pModel->GetMusicIn(1)->IsPending(), 0);
    EXPECT_EQ(m_pModel->GetMicIn(0)->IsAnyPending(), 0);
    EXPECT_EQ(m_pModel->GetEffect()->IsAnyPending(), 0);
    EXPECT_EQ(AdvancedPending, 1);
    EXPECT_EQ(SourcePending, 0);

    m_pModel->ClearAllPending(0);
    EXPECT_EQ(AdvancedPending, 0);
}

// --- Curves ----------------------------------------------------------------------------------

TEST_F(ModelTreeTest, CurvesOfTheStartUpImageAreFinite)
{
    m_pModel->LoadFromImage(ParamImage, 0);
    // Both layouts use the same plot, so every output curve is 600 wide.
    m_pModel->LayoutOutputCurves(Plot);
    m_pModel->LayoutMusicCurves(Plot);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(m_pModel->GetOutData(i)->GetCurve().GetGraphWidth(), 600);
        for (const GraphPointF& p : m_pModel->GetOutData(i)->GetCurve().GetPointsF())
            ASSERT_TRUE(std::isfinite(p.y)) << "output " << i;
    }
    for (int i = 0; i < 4; ++i) {
        // The start-up image leaves each music lowpass at 0 Hz, which the finiteness check must
        // survive.
        EXPECT_EQ(m_pModel->GetMusicIn(i)->GetLPF()->GetFreq(), 0);
        for (const GraphPointF& p : m_pModel->GetMusicIn(i)->GetCurve().GetPointsF())
            ASSERT_TRUE(std::isfinite(p.y)) << "music " << i;
    }
    // Outputs 11 and 12 end at 55 Hz: their curves fall far below 0 dB at the top.
    EXPECT_GT(m_pModel->GetOutData(10)->GetCurve().GetPointsF()[240].y, 240.0);
}

} // namespace
