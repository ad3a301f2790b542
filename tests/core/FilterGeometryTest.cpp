/*
 * Tests how CFilter lays a band out on a 300 by 240 plot and how it answers pointer drags. It
 * covers handle, label and edge-handle rectangles, the band curve, gain and frequency drags,
 * crossover and edge drags, and slider notifications. Each test builds a band with Place
 * (equaliser bands) or PlaceCrossover (high- and low-pass bands). Both helpers set the plot last
 * and then step the device frequency once. Drag tests call Grab first, so that the grab offset and
 * the drag point are taken relative to the handle centre. The case tables feed parameterised
 * suites through casenames::CaseName.
 */
#include "model/Filter.h"
#include "tests/core/CaseNames.h"
#include "tests/core/FilterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;

// A 300 by 240 plot; control coordinates are plot + (40, 10).
constexpr GraphRect Plot{0, 0, 300, 240};

// Each test runs online, so that drags mark their bands pending.
class FilterGeometryTest : public testing::Test
{
protected:

    // An equaliser band of the given type at hz and gain step, laid out on the plot.
    static void Place(CFilter& band, int type, int hz, int gainStep, int slotId = 12)
    {
        band.SetType(type);
        band.SetSlotId(slotId);
        band.SetFreq(hz, 0);
        band.SetGainStep(gainStep);
        band.SetGraphRect(Plot);
        // The device frequency is stepped once after the plot is set; later tests show
        // GetDeviceFreq lagging GetFreq after a drag until such a step runs.
        band.StepDeviceFreq(0);
    }

    // Sets up a crossover band as equaliser band 0 with Butterworth alignment and slope code 3.
    // The caller picks the drag mode; these tests use 0 and 8 to 12.
    static void PlaceCrossover(CFilter& band, int type, int hz, int dragMode)
    {
        band.SetEqBand(0);
        band.SetType(type);
        band.SetAlign(ALIGN_BUTTERWORTH, 0);
        band.SetSlope(3, 0);
        band.SetDragMode(dragMode);
        band.SetFreq(hz, 0);
        band.SetGraphRect(Plot);
        band.StepDeviceFreq(0);
    }

    // Grabs the handle at its centre, so that the drag point is the new handle centre.
    static void Grab(CFilter& band) { band.SetGrabOffset(band.GetHandleRect().CenterPoint()); }

private:
    // The guard is a member, so it lives for the whole test and the state it sets holds for every
    // call the test body makes.
    CModelStateGuard m_state{1, 0};
};

TEST_F(FilterGeometryTest, HandleCentreSitsOnFrequencyAndGain)
{
    CFilter band;
    // Gain step 260 is 260 * 0.1 - 20 = 6 dB. The plot spans +12 dB at y 10 to -12 dB at y 250,
    // which is 10 px per dB with 0 dB at y 130, so 6 dB lands on y 70.
    Place(band, FILTER_PEQ, 1000, 260);
    const GraphPoint centre = band.GetHandleRect().CenterPoint();
    EXPECT_EQ(centre.x, FreqToX(1000, 300) + 40);
    EXPECT_EQ(centre.y, 70);
    // The handle is 16 by 16 and centred on (209, 70). This also pins FreqToX(1000, 300) at 169.
    EXPECT_EQ(band.GetHandleRect(), (GraphRect{201, 62, 217, 78}));
    band.SetBypass(1);
    EXPECT_EQ(band.GetHandleRect().CenterPoint().y, 130) << "a bypassed band sits on the 0 dB line";
}

struct HandleCase
{
    const char* name;
    int hz;
    int gainStep;
    int slotId;
    GraphRect handle;
};

// Gain step 200 is 0 dB, giving a centre row of 130. At 20 kHz the right edge is held at 340. With
// slot 3 the centre sits on x 40 and the handle hangs 8 px left of the plot. At 12 dB the top is
// held at 10, and at -20 dB the bottom is held at 250.
const HandleCase HandleCases[] = {
    {"TopEndStaysInside", 20000, 200, 12, {324, 122, 340, 138}},
    {"HighSlotAtBottomFrequency", 20, 200, 12, {40, 122, 56, 138}},
    {"LowSlotMayHangOver", 20, 200, 3, {32, 122, 48, 138}},
    {"TopGainStopsAtTheTop", 1000, 320, 12, {201, 10, 217, 26}},
    {"DeepCutStopsAtTheBottom", 1000, 0, 12, {201, 234, 217, 250}},
};

class HandlePlacement : public FilterGeometryTest, public testing::WithParamInterface<HandleCase>
{
};

TEST_P(HandlePlacement, KeepsTheHandleOnThePlot)
{
    CFilter band;
    Place(band, FILTER_PEQ, GetParam().hz, GetParam().gainStep, GetParam().slotId);
    EXPECT_EQ(band.GetHandleRect(), GetParam().handle);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandlePlacement, testing::ValuesIn(HandleCases),
                         casenames::CaseName());

TEST_F(FilterGeometryTest, BandCurveIsClosedOnTheZeroLineAndFollowsTheResponse)
{
    CFilter band;
    Place(band, FILTER_PEQ, 1000, 260);
    // The reference stays bound to the band's curve, so the gain change below shows through it
    // without a second read.
    const auto& curve = band.GetBandCurve();
    // The curve has GRAPH_POINTS response points plus one extra point at each end; both ends sit
    // on the 0 dB row, at the plot's left and right x.
    EXPECT_EQ(curve.front().x, 40);
    EXPECT_EQ(curve.front().y, 130);
    EXPECT_EQ(curve.back().x, 340);
    EXPECT_EQ(curve.back().y, 130);
    for (int i = 0; i < GRAPH_POINTS; ++i) {
        EXPECT_EQ(curve[i + 1].x, FreqToX(FreqTable241[i], 300) + 40) << i;
        EXPECT_EQ(curve[i + 1].y, GainToY(band.GetResponse()[i], 240) + 10) << i;
    }
    // Curve index 137 is graph point 136, the 1000 Hz column. A 6 dB peak there reads row 70.
    EXPECT_EQ(curve[137].y, 70); // the peak at 1000 Hz
    band.SetGainStep(0);         // -20 dB: below the plot, not clamped
    EXPECT_EQ(curve[137].y, GainToY(-20.0, 240) + 10);
    // GainToY(-20, 240) + 10 is 130 + 200 = 330, which lies past the plot bottom at 250.
    EXPECT_GT(curve[137].y, 250);
}

// The rows of a curve first read after a run of edits are those of one read before them.
TEST_F(FilterGeometryTest, BandCurveReadLateMatchesOneReadAllAlong)
{
    CFilter early;
    CFilter late;
    Place(early, FILTER_PEQ, 1000, 260);
    Place(late, FILTER_PEQ, 1000, 260);
    // early's curve is read before the edits and held by reference; late is read only after them.
    // The loop then checks that both end with identical rows.
    const auto& followed = early.GetBandCurve();
    for (CFilter* band : {&early, &late}) {
        // Gain step 120 is -8 dB, so the low shelf below is a cut and its rows lie under 130.
        band->SetGainStep(120);
        band->SetBandwidthStep(40);
        band->SetFreq(250, 1);
        band->SetType(FILTER_LOSHELF);
        band->SetSlope(1, 1);
    }
    const auto& read = late.GetBandCurve();
    for (int i = 0; i < CFilter::CURVE_POINTS; ++i) {
        EXPECT_EQ(read[i].x, followed[i].x) << i;
        EXPECT_EQ(read[i].y, followed[i].y) << i;
    }
    EXPECT_TRUE(std::any_of(read.begin(), read.end(), [](const GraphPoint& p) { return p.y > 131; }))
        << "the cut shelf lies below the 0 dB row";
}

// A band holds its curve only from its first read on; read before or after the plot changes size,
// the curve has the new plot's columns, ends and rows.
TEST_F(FilterGeometryTest, BandCurveFollowsThePlotSizeWhenEverItIsRead)
{
    constexpr GraphRect Wide{0, 0, 500, 160};
    CFilter before;
    CFilter after;
    Place(before, FILTER_PEQ, 1000, 260);
    Place(after, FILTER_PEQ, 1000, 260);
    // before reads its curve while the plot is still 300 by 240; after never reads until the plot
    // is already wide.
    before.GetBandCurve();
    before.SetGraphRect(Wide);
    after.SetGraphRect(Wide);
    for (const CFilter* band : {&before, &after}) {
        const auto& curve = band->GetBandCurve();
        EXPECT_EQ(curve.front().x, 40);
        EXPECT_EQ(curve.back().x, 540);
        // The end points follow the new height: they sit on the 0 dB row of a 160-high plot.
        EXPECT_EQ(curve.front().y, GainToY(0.0, 160) + 10);
        for (int i = 0; i < GRAPH_POINTS; ++i) {
            EXPECT_EQ(curve[i + 1].x, FreqToX(FreqTable241[i], 500) + 40) << i;
            EXPECT_EQ(curve[i + 1].y, GainToY(band->GetResponse()[i], 160) + 10) << i;
        }
    }
}

struct LabelCase
{
    const char* name;
    int type;
    int hz;
    int gainStep;
    int fixedFreq;
    int slotId;
    GraphRect label;
};

// A label sits 9 px below the handle, e.g. handle bottom 78 gives top 87. It is centred on the
// handle x, e.g. (121 + 297) / 2 = 209. Labels stop at the plot's left and right edges. With gain
// step 0 the handle bottom is held at 250, so the label moves to 9 px above its top 234, ending at
// 225.
const LabelCase LabelCases[] = {
    {"PeakBelowItsHandle", FILTER_PEQ, 1000, 260, 0, 12, {121, 87, 297, 103}},
    {"PeakAgainstTheRight", FILTER_PEQ, 20000, 260, 0, 12, {180, 87, 340, 103}},
    {"PeakAgainstTheLeft", FILTER_PEQ, 20, 260, 0, 3, {40, 87, 176, 103}},
    {"GraphicPeak", FILTER_PEQ, 1000, 260, 1, 12, {176, 87, 242, 103}},
    {"GraphicPeakAgainstTheRight", FILTER_PEQ, 20000, 260, 1, 12, {290, 87, 340, 103}},
    {"GraphicPeakAgainstTheLeft", FILTER_PEQ, 25, 260, 1, 1, {40, 87, 86, 103}},
    {"PeakNearTheBottomGoesAbove", FILTER_PEQ, 1000, 0, 0, 12, {121, 209, 297, 225}},
    {"LowShelf", FILTER_LOSHELF, 100, 200, 0, 0, {101, 147, 207, 163}},
    {"HighShelfAgainstTheRight", FILTER_HISHELF, 10000, 200, 0, 8, {224, 147, 340, 163}},
};

class LabelPlacement : public FilterGeometryTest, public testing::WithParamInterface<LabelCase>
{
};

TEST_P(LabelPlacement, PutsTheLabelBesideTheHandle)
{
    const LabelCase& c = GetParam();
    CFilter band;
    // The fixed-frequency flag is set before Place, so the label is laid out in graphic mode from
    // the start; graphic labels are narrower, 66 px at 1000 Hz.
    band.SetFixedFreq(c.fixedFreq);
    Place(band, c.type, c.hz, c.gainStep, c.slotId);
    EXPECT_EQ(band.GetLabelRect(), c.label);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelPlacement, testing::ValuesIn(LabelCases),
                         casenames::CaseName());

TEST_F(FilterGeometryTest, CrossoverHandlesSitOnTheirLevelsWithTheirLabels)
{
    CFilter highPass;
    PlaceCrossover(highPass, FILTER_HPF, 1000, 12);
    // The high-pass handle centre sits on row 208 and the low-pass one below it on row 238. At 20
    // kHz the low-pass centre is on x 340, so its handle hangs 8 px past the right edge.
    EXPECT_EQ(highPass.GetHandleRect(), (GraphRect{201, 200, 217, 216}));
    EXPECT_EQ(highPass.GetLabelRect(), (GraphRect{201, 185, 267, 241}));
    CFilter lowPass;
    PlaceCrossover(lowPass, FILTER_LPF, 20000, 12);
    EXPECT_EQ(lowPass.GetHandleRect(), (GraphRect{332, 230, 348, 246}));
    EXPECT_EQ(lowPass.GetLabelRect(), (GraphRect{274, 215, 340, 266}));
    CFilter bottom;
    PlaceCrossover(bottom, FILTER_HPF, 0, 12);
    // A 0 Hz high-pass puts its handle centre on the plot's left edge, x 40.
    EXPECT_EQ(bottom.GetHandleRect(), (GraphRect{32, 200, 48, 216}));
}

TEST_F(FilterGeometryTest, EdgeHandlesSitOutsideTheBandEdges)
{
    CFilter band;
    Place(band, FILTER_PEQ, 1000, 260);
    // 1000 Hz * 2^(0.57 / 2) = 1218 Hz at column 178, 820.7 Hz at 161; 10 pixels outside, below
    // the handle centre for a boost.
    EXPECT_EQ(band.GetHighEdgeRect(), (GraphRect{224, 76, 232, 84}));
    EXPECT_EQ(band.GetLowEdgeRect(), (GraphRect{187, 76, 195, 84}));
    band.SetGainStep(140); // a cut puts them above the centre
    const int cy = band.GetHandleRect().CenterPoint().y;
    // Gain step 140 is -6 dB; the edge handles are 8 px high, so a top of cy - 14 puts their
    // centre 10 px above the handle centre.
    EXPECT_EQ(band.GetHighEdgeRect().top, cy - 14);
}

TEST_F(FilterGeometryTest, ExtremeRecordsStayOnThePlotWithoutOverflow)
{
    // The frequencies and steps include the extremes of a 16-bit range. Step is used both as gain
    // step and as bandwidth step, so every combination must still give a 16-wide handle inside x
    // 32..340 and y 10..250, and curve points inside x 40..340.
    const int freqs[] = {-32768, -1, 0, 1, 20, 20000, 32767};
    const int steps[] = {-32768, 0, 200, 400, 32767};
    for (int hz : freqs) {
        for (int step : steps) {
            for (int slot : {0, 12}) {
                CFilter band;
                Place(band, FILTER_PEQ, hz, step, slot);
                band.SetBandwidthStep(step);
                const GraphRect& h = band.GetHandleRect();
                EXPECT_TRUE(h.left >= 32 && h.right <= 340 && h.top >= 10 && h.bottom <= 250 && h.Width() == 16)
                    << hz << " " << step << " " << slot;
                for (const GraphPoint& p : band.GetBandCurve())
                    ASSERT_TRUE(p.x >= 40 && p.x <= 340) << hz << " " << step;
            }
        }
    }
    CFilter tiny;
    // A zero-size plot: a drag far outside must still return 1 rather than fail.
    tiny.SetGraphRect(GraphRect{0, 0, 0, 0});
    tiny.SetGainStep(260);
    Grab(tiny);
    EXPECT_EQ(tiny.DragTo({1000, 1000}), 1);
}

TEST_F(FilterGeometryTest, DraggingAboveThePlotHoldsTwelveDecibelsAndKeepsReportingChange)
{
    CFilter band;
    Place(band, FILTER_PEQ, 1000, 260);
    Grab(band);
    // x 209 is the handle centre column, so the drag is straight up; y -40 lies above the plot's
    // top row 10.
    const GraphPoint above{209, -40};
    EXPECT_EQ(band.DragTo(above), 1);
    EXPECT_DOUBLE_EQ(band.GetGain(), 12.0);
    EXPECT_EQ(band.GetFreq(), 1000) << "straight up: the frequency stays";
    EXPECT_TRUE(band.IsPending());
    band.StepDeviceFreq(0);
    // After the device step, a drag to the same point above the plot still reports a change and
    // marks the band pending again, although the gain stays at 12 dB.
    EXPECT_EQ(band.DragTo(above), 1);
    EXPECT_TRUE(band.IsPending());
    EXPECT_EQ(band.DragTo({209, 10}), 1);
    // Row 70 is 6 dB, the starting gain.
    EXPECT_EQ(band.DragTo({209, 70}), 1) << "back to +6 dB";
    EXPECT_EQ(band.DragTo({209, 70}), 0) << "nothing moved";
}

TEST_F(FilterGeometryTest, DraggedGainRoundsToTheNearestStep)
{
    CFilter band;
    band.SetFixedFreq(1);
    band.SetFreq(1000, 0);
    band.SetGainStep(260);
    band.SetGraphRect(GraphRect{0, 0, 300, 250});
    Grab(band);
    // Row 96 of 250 reads 12 - 9.216 = 2.784 dB: the nearest step is 2.8 dB.
    band.DragTo({209, 106});
    // 2.784 dB rounds to 2.8 dB, which is step (2.8 + 20) / 0.1 = 228.
    EXPECT_EQ(band.GetGainStep(), 228);
    EXPECT_DOUBLE_EQ(band.GetGain(), 228 * 0.1 - 20);
    // Graph point 136 is the 1000 Hz centre of the peak, so the response there equals the rounded
    // gain.
    EXPECT_NEAR(band.GetResponse()[136], 2.8, 1e-9);
}

TEST_F(FilterGeometryTest, DragMovesFrequencyUnlessInGraphicMode)
{
    CFilter band;
    Place(band, FILTER_PEQ, 1000, 260);
    Grab(band);
    // x 240 is column 200, which reads back as 2000 Hz.
    band.DragTo({240, 70});
    EXPECT_EQ(band.GetFreq(), 2000);
    EXPECT_EQ(band.GetDeviceFreq(), 1000) << "the scan walks the device there";
    CFilter graphic;
    graphic.SetFixedFreq(1);
    Place(graphic, FILTER_PEQ, 1000, 260);
    Grab(graphic);
    // In graphic mode the sideways part of the move is ignored. Row 150 lies below the 0 dB row
    // 130, so the gain turns negative.
    EXPECT_EQ(graphic.DragTo({240, 150}), 1);
    EXPECT_EQ(graphic.GetFreq(), 1000);
    EXPECT_LT(graphic.GetGain(), 0.0);
}

TEST_F(FilterGeometryTest, ShelvesStayOnTheirSideOf2000Hz)
{
    CFilter low;
    Place(low, FILTER_LOSHELF, 100, 260);
    Grab(low);
    // A low shelf dragged to 5000 Hz stops at 2000 Hz; a high shelf dragged to 500 Hz stops there
    // too.
    EXPECT_EQ(low.DragTo({FreqToX(5000, 300) + 40, 70}), 1);
    EXPECT_EQ(low.GetFreq(), 2000);
    CFilter high;
    Place(high, FILTER_HISHELF, 10000, 260);
    Grab(high);
    EXPECT_EQ(high.DragTo({FreqToX(500, 300) + 40, 70}), 1);
    EXPECT_EQ(high.GetFreq(), 2000);
}

TEST_F(FilterGeometryTest, CrossoverDragsStopAtTheOtherBand)
{
    CFilter highPass;
    PlaceCrossover(highPass, FILTER_HPF, 100, 12);
    CFilter lowPass;
    PlaceCrossover(lowPass, FILTER_LPF, 1000, 12);
    Grab(highPass);
    // The second argument is the other crossover band's frequency: the high-pass stops at the
    // low-pass's 1000 Hz, and the low-pass stops at the high-pass's 100 Hz.
    EXPECT_EQ(highPass.OnDrag({FreqToX(5000, 300) + 40, 0}, lowPass.GetFreq()), 1);
    EXPECT_EQ(highPass.GetFreq(), 1000);
    highPass.SetFreq(100, 0);
    Grab(lowPass);
    EXPECT_EQ(lowPass.OnDrag({FreqToX(50, 300) + 40, 0}, highPass.GetFreq()), 1);
    EXPECT_EQ(lowPass.GetFreq(), 100);
    // The pointer's 50 Hz still differs from the held 100 Hz, so a repeated drag keeps reporting
    // 1.
    EXPECT_EQ(lowPass.OnDrag({FreqToX(50, 300) + 40, 0}, highPass.GetFreq()), 1) << "50 Hz still differs";
    EXPECT_EQ(lowPass.DragTo({0, 0}), 0) << "crossover bands have no gain handle";
    CFilter peak;
    Place(peak, FILTER_PEQ, 1000, 260);
    // An equaliser band takes no crossover drag and returns 0.
    EXPECT_EQ(peak.OnDrag({100, 100}, 20000), 0);
}

// A handle dragged straight up or down keeps the band's frequency, although the column it stands
// on reads back as another frequency (400 Hz as 399 Hz) or, for a handle held inside the plot at
// either end, as a frequency far off. A sideways move goes by the column, and the column the drag
// started on gives the frequency back.
struct UpDownCase
{
    const char* name;
    int type;
    int hz;
    int slotId; // equaliser bands only: from 9 on the handle stays inside the plot at 20 Hz
};

const UpDownCase UpDownCases[] = {
    {"Peak400Hz", FILTER_PEQ, 400, 12},
    {"Peak1kHz", FILTER_PEQ, 1000, 12},
    {"Peak1234Hz", FILTER_PEQ, 1234, 12},
    {"Peak47Hz", FILTER_PEQ, 47, 12},
    {"Peak20HzHeldInside", FILTER_PEQ, 20, 12},
    {"Peak20HzLowSlot", FILTER_PEQ, 20, 3},
    {"Peak20kHzHeldInside", FILTER_PEQ, 20000, 12},
    {"LowShelf150Hz", FILTER_LOSHELF, 150, 12},
    {"HighShelf7777Hz", FILTER_HISHELF, 7777, 12},
    {"HighPass400Hz", FILTER_HPF, 400, 0},
    {"HighPass1234Hz", FILTER_HPF, 1234, 0},
    {"LowPass15999Hz", FILTER_LPF, 15999, 0},
    {"LowPass20kHz", FILTER_LPF, 20000, 0},
};

class UpDownDrag : public FilterGeometryTest, public testing::WithParamInterface<UpDownCase>
{
protected:
    // Crossover bands are set up with drag mode 11 and have no gain to check.
    static bool IsCrossover(const UpDownCase& c) { return c.type == FILTER_HPF || c.type == FILTER_LPF; }
    // The drag of the band's kind, with the other crossover band far away.
    static int DragTo(CFilter& band, GraphPoint at)
    {
        // The other band's frequency passed in is 20000 for a high-pass and 20 for a low-pass, so
        // the crossover limit never stops these drags.
        if (band.GetType() == FILTER_HPF)
            return band.OnDrag(at, 20000);
        if (band.GetType() == FILTER_LPF)
            return band.OnDrag(at, 20);
        return band.DragTo(at);
    }
};

TEST_P(UpDownDrag, KeepsTheFrequencyUntilThePointerMovesSideways)
{
    const UpDownCase& c = GetParam();
    CFilter band;
    if (IsCrossover(c))
        PlaceCrossover(band, c.type, c.hz, 11);
    else
        Place(band, c.type, c.hz, 260, c.slotId);
    const GraphPoint centre = band.GetHandleRect().CenterPoint();
    // The grab point is offset 3 px right and 2 px up from the handle centre. The drag points
    // below keep that offset, so only the y change matters.
    const GraphPoint grab{centre.x + 3, centre.y - 2};
    band.SetGrabOffset(grab);

    // Moves down, up, a little down and far above the plot must all leave the frequency where it
    // started.
    for (int dy : {30, -50, 4, -200}) {
        DragTo(band, {grab.x, grab.y + dy});
        EXPECT_EQ(band.GetFreq(), c.hz) << dy;
    }
    if (!IsCrossover(c)) {
        EXPECT_NE(band.GetGainStep(), 260) << "the gain followed the pointer";
    }

    DragTo(band, {grab.x - 25, grab.y});
    // The handle centre moves 25 px left; its column is clamped to 0..300 and read back through
    // XToFreq. Shelves then stay on their side of 2000 Hz.
    const int column = std::clamp(centre.x - 25 - 40, 0, 300);
    const int sideways = XToFreq(column, 300);
    if (c.type == FILTER_LOSHELF || c.type == FILTER_HISHELF) {
        EXPECT_EQ(band.GetFreq(), c.type == FILTER_LOSHELF ? std::min(sideways, 2000) : std::max(sideways, 2000));
    } else {
        EXPECT_EQ(band.GetFreq(), sideways);
    }
    // Returning to the grab column, even at another row, gives the stored frequency back rather
    // than the column's reading.
    DragTo(band, {grab.x, grab.y + 10});
    EXPECT_EQ(band.GetFreq(), c.hz) << "back on the column the drag started on";
}

INSTANTIATE_TEST_SUITE_P(Cases, UpDownDrag, testing::ValuesIn(UpDownCases), casenames::CaseName());

struct LeftEdgeCase
{
    const char* name;
    int dragMode;
    int startHz;
    int changed;
};

// The drag goes to x 10, left of the plot. In modes 0, 8, 9 and 12 it reports a change even from
// 20 Hz. In modes 10 and 11 it reports 0 from 20 Hz but 1 from 500 Hz. Every case ends at 20 Hz
// with a flat response.
const LeftEdgeCase LeftEdgeCases[] = {
    {"Mode12SnapsOff", 12, 500, 1},
    {"Mode12ReportsEvenWhenAlreadyOff", 12, 20, 1},
    {"Mode0SnapsOff", 0, 20, 1},
    {"Mode8SnapsOff", 8, 20, 1},
    {"Mode9SnapsOff", 9, 20, 1},
    {"Mode10OrdinaryPath", 10, 20, 0},
    {"Mode11OrdinaryPath", 11, 20, 0},
    {"Mode11MovesDown", 11, 500, 1},
};

class HighPassAtLeftEdge : public FilterGeometryTest, public testing::WithParamInterface<LeftEdgeCase>
{
};

TEST_P(HighPassAtLeftEdge, EndsFlatAt20Hz)
{
    CFilter highPass;
    PlaceCrossover(highPass, FILTER_HPF, GetParam().startHz, GetParam().dragMode);
    Grab(highPass);
    EXPECT_EQ(highPass.OnDrag({10, 200}, 20000), GetParam().changed);
    EXPECT_EQ(highPass.GetFreq(), 20);
    EXPECT_TRUE(IsFlat(highPass));
}

INSTANTIATE_TEST_SUITE_P(Cases, HighPassAtLeftEdge, testing::ValuesIn(LeftEdgeCases),
                         casenames::CaseName());

struct EdgeDragCase
{
    const char* name;
    bool lowEdge;
    int mouseX;
    int bandwidthStep;
};

// The band sits at 1000 Hz, column 169. x 240 is 2000 Hz and x 180 is 502 Hz, each about an octave
// from the centre. Both far-out cases give step 295, and an edge dragged past the centre gives 0.
const EdgeDragCase EdgeDragCases[] = {
    {"UpperEdgeAt2000Hz", false, 240, 195},
    {"UpperEdgeFarOutIsThreeOctaves", false, 331, 295},
    {"UpperEdgeBelowTheCentre", false, 140, 0},
    {"LowerEdgeAt502Hz", true, 180, 193},
    {"LowerEdgeAboveTheCentre", true, 300, 0},
    {"LowerEdgeLeftOfThePlot", true, -500, 295},
};

class EdgeDrag : public FilterGeometryTest, public testing::WithParamInterface<EdgeDragCase>
{
};

TEST_P(EdgeDrag, SetsHalfTheBandwidthEitherSide)
{
    CFilter band;
    Place(band, FILTER_PEQ, 1000, 260);
    // The edge flags are set directly, so exactly one edge is being dragged.
    band.m_bDragLowEdge = GetParam().lowEdge;
    band.m_bDragHighEdge = !GetParam().lowEdge;
    EXPECT_EQ(band.DragEdgeTo({GetParam().mouseX, 0}), 1);
    EXPECT_EQ(band.GetBandwidthStep(), GetParam().bandwidthStep);
    EXPECT_TRUE(band.IsPending());
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgeDrag, testing::ValuesIn(EdgeDragCases),
                         casenames::CaseName());

TEST_F(FilterGeometryTest, EdgeDragWithoutAnEdgeChangesNothing)
{
    CFilter band;
    Place(band, FILTER_PEQ, 1000, 260);
    // With neither edge flag set, DragEdgeTo returns 0. The bandwidth stays at 52 and nothing is
    // marked pending.
    EXPECT_EQ(band.DragEdgeTo({240, 0}), 0);
    EXPECT_EQ(band.GetBandwidthStep(), 52);
    EXPECT_FALSE(band.IsPending());
}

TEST_F(FilterGeometryTest, DragsKeepTheSliderInStep)
{
    CRecordingSlider slider;
    CFilter band;
    Place(band, FILTER_PEQ, 1000, 260);
    band.SetNotifyWnd(&slider);
    Grab(band);
    band.DragTo({209, 0});
    CFilter highPass;
    PlaceCrossover(highPass, FILTER_HPF, 100, 12);
    highPass.SetNotifyWnd(&slider);
    Grab(highPass);
    highPass.OnDrag({FreqToX(200, 300) + 40, 0}, 20000);
    // The slider records the gain step 320 (12 dB, from a drag above the plot) and then the
    // high-pass frequency 200, in call order.
    EXPECT_EQ(slider.m_calls, (std::vector<std::string>{"value 320", "freq 200"}));
}

} // namespace
