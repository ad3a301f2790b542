/*
 * Tests for CKTVEQ band lists: each builder fills a list with equaliser bands followed by a
 * high-pass and a low-pass crossover; per-band records are read and loaded; band responses are
 * summed into an integer and a floating curve; lists are copied; and edits are checked against a
 * concurrent scan. The integer record gain is a code with 600 at 0 dB in tenths of a dB, so gain
 * step 260 reads back as 660, or 6.0 dB. Layout must come before SumResponseCurve, because the
 * curve's rows and columns come from the laid-out rectangle plus its margins.
 */
#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "tests/core/FilterTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each test starts offline.
class KTVEQTest : public testing::Test
{
private:
    CModelStateGuard m_state{0, UiChinese};
};

// Returns the shown frequency of every band in list order, crossovers included, so a whole list
// can be compared as one vector.
std::vector<int> Frequencies(const CKTVEQ& list)
{
    std::vector<int> freqs;
    for (int i = 0; i < list.GetSize(); ++i)
        freqs.push_back(list.GetAt(i)->GetFreq());
    return freqs;
}

// What every crossover band of a built list shares, by kind.
struct CrossoverShape
{
    int slotId;
    // Frequencies and drag modes are checked per band; every other field must hold on both
    // crossovers.
    int hpfHz;
    int lpfHz;
    int align;
    int slope;
    int slopeMode;
    int hpfDragMode;
    int lpfDragMode;
};

// Expects the list to end with the high-pass and then the low-pass, so it needs at least two
// bands.
void ExpectCrossovers(const CKTVEQ& list, const CrossoverShape& shape)
{
    const int n = list.GetSize();
    const CFilter* hpf = list.GetAt(n - 2);
    const CFilter* lpf = list.GetAt(n - 1);
    EXPECT_EQ(hpf->GetType(), FILTER_HPF);
    EXPECT_EQ(lpf->GetType(), FILTER_LPF);
    EXPECT_EQ(hpf->GetFreq(), shape.hpfHz);
    EXPECT_EQ(lpf->GetFreq(), shape.lpfHz);
    EXPECT_EQ(hpf->GetDragMode(), shape.hpfDragMode);
    EXPECT_EQ(lpf->GetDragMode(), shape.lpfDragMode);
    for (const CFilter* band : {hpf, lpf}) {
        EXPECT_EQ(band->GetSlotId(), shape.slotId);
        EXPECT_EQ(band->IsEqBand(), 0);
        EXPECT_EQ(band->GetAlign(), shape.align);
        EXPECT_EQ(band->GetSlope(), shape.slope);
        EXPECT_EQ(band->GetSlopeMode(), shape.slopeMode);
        // A list built offline has nothing waiting to be sent, so the device frequency equals the
        // shown one.
        EXPECT_EQ(band->GetDeviceFreq(), band->GetFreq());
    }
}

TEST_F(KTVEQTest, OutputListHasThirtyOneThirdOctaveBandsAndTwoCrossovers)
{
    CKTVEQ list;
    // The first argument is the last band index, so 30 gives bands 0 to 30 (31 of them); 32 is the
    // crossovers' slot; the high-pass gets drag mode 11 and the low-pass the next one, 12.
    list.BuildOutputBands(30, 32, 11, 20, 20000);
    ASSERT_EQ(list.GetSize(), 33);
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(list[i]->GetType(), FILTER_PEQ);
        EXPECT_EQ(list[i]->GetFreq(), IsoFreqTable[i]);
        EXPECT_EQ(list[i]->GetSlotId(), i);
        EXPECT_TRUE(list[i]->IsBypassed());
    }
    ExpectCrossovers(list, {32, 20, 20000, ALIGN_LINKWITZ_RILEY, 2, 0, 11, 12});
}

TEST_F(KTVEQTest, MusicListUsesBothFrequencyTables)
{
    CKTVEQ list;
    list.BuildMusicBands(30, 32, 20000);
    ASSERT_EQ(list.GetSize(), 33);
    // Bands 0 to 14 come from one table, ending at 20000, and bands 15 to 30 from another,
    // starting at 630.
    EXPECT_EQ(list[0]->GetFreq(), 20);
    EXPECT_EQ(list[14]->GetFreq(), 20000);
    EXPECT_EQ(list[15]->GetFreq(), 630);
    EXPECT_EQ(list[30]->GetFreq(), 20000);
    ExpectCrossovers(list, {32, 20, 20000, ALIGN_BUTTERWORTH, 0, 1, 0, 0});
}

TEST_F(KTVEQTest, EffectListHasThreeBandsAndDragMode8Crossovers)
{
    CKTVEQ list;
    list.BuildEffectBands(2, 8, 20000);
    EXPECT_EQ(Frequencies(list), (std::vector<int>{100, 1000, 10000, 20, 20000}));
    ExpectCrossovers(list, {8, 20, 20000, ALIGN_BUTTERWORTH, 2, 1, 8, 8});
}

TEST_F(KTVEQTest, MicrophoneListHasShelvesAtBothEnds)
{
    CKTVEQ list;
    // Last index 8 gives nine bands, with shelves at both ends and PEQ bands between them.
    list.BuildMicBands(8, 10, 20000);
    EXPECT_EQ(Frequencies(list), (std::vector<int>{20, 32, 53, 87, 143, 235, 386, 632, 1035, 20, 20000}));
    EXPECT_EQ(list[0]->GetType(), FILTER_LOSHELF);
    EXPECT_EQ(list[8]->GetType(), FILTER_HISHELF);
    EXPECT_EQ(list[0]->GetSlope(), 0);
    EXPECT_EQ(list[8]->GetSlope(), 0);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(list[i]->GetType(), FILTER_PEQ) << i;
    ExpectCrossovers(list, {10, 20, 20000, ALIGN_BUTTERWORTH, 0, 1, 0, 0});
}

TEST_F(KTVEQTest, BuildingAgainReplacesTheListAndStaysWithinTheTables)
{
    CKTVEQ list;
    list.BuildOutputBands(30, 32, 9, 20, 20000);
    list.BuildEffectBands(2, 8, 20000);
    EXPECT_EQ(list.GetSize(), 5);
    // An index past the table is clamped: 40 gives the table's 15 frequencies, and the effect list
    // below, asked for index 5, still holds three bands.
    list.BuildMicBands(40, 10, 20000);
    EXPECT_EQ(list.GetSize(), 17) << "15 table frequencies and two crossovers";
    list.BuildEffectBands(5, 8, 20000);
    EXPECT_EQ(list.GetSize(), 5);
    EXPECT_EQ(list.GetAt(5), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    list.DeleteAll();
    EXPECT_EQ(list.GetSize(), 0);
}

TEST_F(KTVEQTest, OnlineBuildMarksInputBandsPendingLikeAnyUserEdit)
{
    OnlineFlag = 1;
    CKTVEQ list;
    list.BuildMusicBands(30, 32, 20000);
    EXPECT_TRUE(list[0]->IsPending());
    // The low-pass at index 32 is pending as well, while the device frequency stays at 20 because
    // nothing has stepped it yet.
    EXPECT_TRUE(list[32]->IsPending());
    EXPECT_EQ(list[0]->GetDeviceFreq(), 20);
}

TEST_F(KTVEQTest, BandRecordsCarryTheDeviceFrequencyAndZeroGainWhenBypassed)
{
    CKTVEQ list;
    list.BuildOutputBands(30, 32, 11, 20, 20000);
    CFilter* band = list[17];
    band->SetGainStep(260);
    band->SetBandwidthStep(95);
    OnlineFlag = 1;
    // Online with the second argument 1, the edit marks the band pending and leaves its device
    // frequency at the band's table value until a scan steps it.
    band->SetFreq(4100, 1);
    const EqBandRec* rec = list.GetBandParams(17);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_nFreq, 1000) << "the device frequency, not the shown one";
    EXPECT_EQ(rec->m_nGain, 660);
    EXPECT_EQ(rec->m_nBandwidth, 95);
    EXPECT_EQ(rec->m_bySlope, 2);
    EXPECT_EQ(rec->m_byType, FILTER_PEQ);
    // A bypassed band reports the 0 dB code, 600, whatever its gain step.
    band->SetBypass(1);
    EXPECT_EQ(list.GetBandParams(17)->m_nGain, 600);
    EXPECT_EQ(list.GetBandParams(33), nullptr);
}

TEST_F(KTVEQTest, LoadingARecordSetsTheBandWithoutMarkingIt)
{
    struct Case
    {
        EqBandRec rec;
        bool bypassed;
    };
    const Case cases[] = {
        {{1250, 600, 52, 0, FILTER_PEQ}, true},
        {{80, 655, 10, 1, FILTER_LOSHELF}, false},
        {{12000, 400, 295, 0, FILTER_HISHELF}, false},
        {{300, 812, 0, 2, FILTER_PEQ}, false},
    };
    OnlineFlag = 1;
    CKTVEQ list;
    list.BuildOutputBands(30, 32, 11, 20, 20000);
    for (const Case& c : cases) {
        // Loading a record with gain code 600 leaves the band bypassed, as the first case shows;
        // any other code leaves it active. The record's frequency becomes both the shown and the
        // device frequency.
        list.SetBandParams(c.rec, 4);
        const CFilter* band = list[4];
        EXPECT_FALSE(band->IsPending());
        EXPECT_EQ(band->IsBypassed() != 0, c.bypassed);
        EXPECT_EQ(band->GetFreq(), c.rec.m_nFreq);
        EXPECT_EQ(band->GetDeviceFreq(), c.rec.m_nFreq);
        const EqBandRec back = *list.GetBandParams(4);
        EXPECT_EQ(back.m_nFreq, c.rec.m_nFreq);
        EXPECT_EQ(back.m_nGain, c.rec.m_nGain);
        EXPECT_EQ(back.m_nBandwidth, c.rec.m_nBandwidth);
        EXPECT_EQ(back.m_bySlope, c.rec.m_bySlope);
        EXPECT_EQ(back.m_byType, c.rec.m_byType);
    }
    // The last case left code 812, which is (812 - 600) / 10 = 21.2 dB.
    EXPECT_NEAR(list[4]->GetGain(), 21.2, 1e-9) << "gain code 812";

    // A record for an index outside the list lands in no band.
    const auto bands = [&list] {
        std::vector<std::vector<int>> all;
        for (int i = 0; i < list.GetSize(); ++i) {
            const EqBandRec rec = *list.GetBandParams(i);
            all.push_back({rec.m_nFreq, rec.m_nGain, rec.m_nBandwidth, rec.m_bySlope, rec.m_byType,
                           list[i]->IsPending() ? 1 : 0});
        }
        return all;
    };
    const std::vector<std::vector<int>> before = bands();
    // The indexes are one below the list, its size (33) and one well past it.
    for (int outside : {-1, list.GetSize(), 40})
        list.SetBandParams({1000, 700, 52, 0, FILTER_PEQ}, outside);
    EXPECT_EQ(bands(), before);
}

TEST_F(KTVEQTest, ZeroDecibelRowIsTheMiddleOfThePlotBelowTheTopMargin)
{
    for (int h : {240, 241, 100, 101}) {
        CKTVEQ list;
        list.BuildOutputBands(30, 32, 11, 20, 20000);
        list.Layout(GraphRect{0, 0, 300, h});
        list.SumResponseCurve();
        // The integer row rounds an odd height up: h = 240 gives row 130, h = 241 gives 131, while
        // the float row is 130.5; 10 is the top margin.
        const int row = h % 2 == 0 ? h / 2 + 10 : (h + 1) / 2 + 10;
        for (int i = 0; i < GRAPH_POINTS; ++i) {
            ASSERT_EQ(list.GetCurve()[i].y, row) << h;
            ASSERT_DOUBLE_EQ(list.GetCurveF()[i].y, h / 2.0 + 10) << h;
            // Columns sit 40 to the right of the frequency position in a 300-wide plot.
            ASSERT_EQ(list.GetCurve()[i].x, FreqToX(FreqTable241[i], 300) + 40);
        }
    }
}

TEST_F(KTVEQTest, CurveIsTheSumOfTheBandResponses)
{
    CKTVEQ list;
    list.BuildOutputBands(30, 32, 11, 20, 20000);
    list.Layout(GraphRect{0, 0, 300, 240});
    list[10]->SetGainStep(300);
    list[20]->SetGainStep(100);
    // Index 31 is the high-pass, moved to a Butterworth at 80 Hz with slope setting 3.
    list[31]->SetAlign(ALIGN_BUTTERWORTH, 0);
    list[31]->SetSlope(3, 0);
    list[31]->SetFreq(80, 0);
    list.SumResponseCurve();
    for (int i = 0; i < GRAPH_POINTS; ++i) {
        // The test expects every band left as built to add nothing to the sum.
        const double sum = list[10]->GetResponse()[i] + list[20]->GetResponse()[i] + list[31]->GetResponse()[i];
        ASSERT_EQ(list.GetCurve()[i].y, GainToY(sum, 240) + 10) << i;
        ASSERT_NEAR(list.GetCurveF()[i].y, GainToYf(sum, 240) + 10, 1e-9) << i;
    }
    // Row 130 is the 0 dB row for a height of 240; a larger row means a lower gain.
    EXPECT_GT(list.GetCurveF()[0].y, 130.0) << "the high-pass cuts the bottom";
}

// The sum reads the bands through their rows kept beside the list, so a list emptied and built
// again must sum its new bands alone: rows left from the bands deleted would be read after free,
// and add their gains (or the new bands' twice, where the new bands took the old ones' memory).
TEST_F(KTVEQTest, ARebuiltListSumsItsNewBandsAlone)
{
    struct Case
    {
        const char* name;
        void (*build)(CKTVEQ&);
    };
    const Case rebuilds[] = {
        {"nothing", [](CKTVEQ&) {}},
        {"the same output list", [](CKTVEQ& list) { list.BuildOutputBands(30, 32, 11, 20, 20000); }},
        {"a shorter effect list", [](CKTVEQ& list) { list.BuildEffectBands(2, 8, 20000); }},
    };
    for (const Case& c : rebuilds) {
        CKTVEQ list;
        list.BuildOutputBands(30, 32, 11, 20, 20000);
        list.Layout(GraphRect{0, 0, 300, 240});
        list[5]->SetGainStep(350);
        list.SumResponseCurve();
        list.DeleteAll();
        c.build(list);
        list.Layout(GraphRect{0, 0, 300, 240});
        // The "nothing" rebuild leaves the list empty, so there is no band to edit; its sum is 0
        // and the curve lies on the 0 dB row.
        if (list.GetSize() > 0)
            list[1]->SetGainStep(100);
        list.SumResponseCurve();
        for (int i = 0; i < GRAPH_POINTS; ++i) {
            double sum = 0.0;
            for (int b = 0; b < list.GetSize(); ++b)
                sum += list[b]->GetResponse()[i];
            ASSERT_NEAR(list.GetCurveF()[i].y, GainToYf(sum, 240) + 10, 1e-9) << c.name << ", point " << i;
        }
    }
}

TEST_F(KTVEQTest, FloatRowsAloneLeaveTheIntegerCurveOnItsLayout)
{
    CKTVEQ list;
    list.BuildOutputBands(30, 32, 11, 20, 20000);
    list.Layout(GraphRect{0, 0, 300, 240});
    list[17]->SetGainStep(260);
    list.SumResponseRowsF();
    // Only the float rows are summed here; the integer row at point 136 stays where Layout put it.
    EXPECT_EQ(list.GetCurve()[136].y, 120) << "height / 2, as laid out";
    EXPECT_NEAR(list.GetCurveF()[136].y, GainToYf(6.0, 240) + 10, 1e-9);
}

TEST_F(KTVEQTest, NonFiniteSumsTakeTheFloor)
{
    CKTVEQ list;
    list.BuildOutputBands(30, 32, 11, 20, 20000);
    list.Layout(GraphRect{0, 0, 300, 240});
    list[32]->SetFreq(0, 0); // a low-pass at 0 Hz has no finite response
    list.SumResponseCurve();
    EXPECT_DOUBLE_EQ(list.GetCurveF()[100].y, GainToYf(RESPONSE_FLOOR_DB, 240) + 10);
}

TEST_F(KTVEQTest, CopyFromCopiesEveryBand)
{
    CKTVEQ source;
    source.BuildOutputBands(30, 32, 11, 20, 20000);
    source[3]->SetGainStep(150);
    source[3]->SetFreq(44, 0);
    source[32]->SetFreq(5000, 0);
    CKTVEQ copy;
    copy.BuildOutputBands(30, 32, 9, 20, 20000);
    // The copy has the same size as the source, so every band's frequency, gain and response is
    // copied; drag modes stay those the copy was built with.
    copy.CopyFrom(source);
    EXPECT_EQ(Frequencies(copy), Frequencies(source));
    EXPECT_EQ(copy[3]->GetGainStep(), 150);
    EXPECT_EQ(copy[32]->GetResponse(), source[32]->GetResponse());
    EXPECT_EQ(copy[31]->GetDragMode(), 9) << "the band's place in its channel stays";
    CKTVEQ shorter;
    shorter.BuildEffectBands(2, 8, 20000);
    // The effect list keeps its five entries: its first band takes the source's first frequency,
    // 20, in place of 100.
    shorter.CopyFrom(source);
    EXPECT_EQ(shorter[0]->GetFreq(), 20);
    EXPECT_EQ(shorter.GetSize(), 5);
}

// The UI thread edits bands while the I/O worker scans them and reads their records, as the
// pending-change scan does without a lock; once both stop, one more scan brings every band's
// device frequency to its shown frequency.
TEST_F(KTVEQTest, ConcurrentScanAndEditsSettle)
{
    OnlineFlag = 1;
    CKTVEQ list;
    list.BuildOutputBands(30, 32, 11, 20, 20000);
    std::atomic<bool> stop{false};
    std::atomic<int> badRecords{0};
    std::thread worker([&] {
        while (!stop) {
            // The worker scans only the 31 equaliser bands. Gain steps 200 to 399 give codes 600
            // to 799, inside the 400 to 800 range checked here.
            for (int i = 0; i < 31; ++i) {
                CFilter* band = list.GetAt(i);
                if (!band->IsPending())
                    continue;
                band->StepDeviceFreq(0);
                const EqBandRec* rec = list.GetBandParams(i);
                if (rec->m_nFreq < 20 || rec->m_nFreq > 20000 || rec->m_nGain < 400 || rec->m_nGain > 800)
                    ++badRecords;
            }
        }
    });
    for (int round = 0; round < 300; ++round) {
        for (int i = 0; i < 31; ++i) {
            CFilter* band = list.GetAt(i);
            // Stepping the table index by 7 each round moves every band to a different table
            // frequency.
            band->SetFreq(IsoFreqTable[(i + round * 7) % 31], 1);
            band->SetGainStep(200 + (round + i) % 200);
            // Edits from this thread must never change a band's type as seen through its record.
            if (list.GetBandParams(i)->m_byType != FILTER_PEQ)
                ++badRecords;
        }
    }
    stop = true;
    worker.join();
    EXPECT_EQ(badRecords, 0);
    for (int i = 0; i < 31; ++i) {
        CFilter* band = list.GetAt(i);
        // Twenty steps bound the settling; the test expects each band to reach its shown frequency
        // within them.
        for (int step = 0; step < 20 && band->IsPending(); ++step)
            band->StepDeviceFreq(0);
        EXPECT_FALSE(band->IsPending()) << i;
        EXPECT_EQ(band->GetDeviceFreq(), band->GetFreq()) << i;
    }
}

} // namespace
