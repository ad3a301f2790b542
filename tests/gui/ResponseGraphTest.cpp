// The response graph: its layout at a fixed size, the picture it draws, and band edits made with
// real mouse input.

#include "ControlHarness.h"

#include "model/Filter.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ValueTables.h"
#include "pages/GlobalsPages.h"
#include "pages/output/CFStatic.h"
#include "platform/ui/ColorRef.h"

#include <cmath>
#include <memory>

namespace {

// A graph of 650 x 290: the plot is 600 x 260 from (40, 10), a decade 200 pixels wide.
constexpr int GraphW = 650;
constexpr int GraphH = 290;
constexpr int PlotW = 600;
constexpr int PlotH = 260;
constexpr int HighPass = 31;
constexpr int LowPass = 32;

QPoint Centre(const GraphRect& r)
{
    const GraphPoint c = r.CenterPoint();
    return {c.x, c.y};
}

int RowOf(double dB)
{
    return 10 + int(std::lround((12 - dB) * PlotH / 24));
}

int ColumnOf(int hz)
{
    return FreqToX(hz, PlotW) + 40;
}

bool Near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class ResponseGraphTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_savedAppMode = AppMode;
        m_savedOnline = OnlineFlag;
        std::fill(std::begin(ChannelLineVisible), std::end(ChannelLineVisible), 0);
        m_top.GetSafeHwnd()->resize(700, 360);
        m_pData = std::make_unique<CKTV_Data>();
        ASSERT_TRUE(m_graph.Create(&m_top, 4000, QRect(0, 0, GraphW, GraphH)));
        m_graph.SetNotifyWnd(&m_top);
        m_graph.AttachData(m_pData.get(), 4);
        m_graph.ShowOutputChannel(0);
        m_graph.SetMode(4);
        m_top.m_listen = {WM_EQGRAPH_CHANGED};
    }
    void TearDown() override
    {
        std::fill(std::begin(ChannelLineVisible), std::end(ChannelLineVisible), 0);
        AppMode = m_savedAppMode;
        OnlineFlag = m_savedOnline;
        ControlTest::TearDown();
    }

    CKTV_OutData* Out(int i = 0) const { return m_pData->GetOutData(i); }
    CFilter* Band(int i, int channel = 0) const { return Out(channel)->GetEQ().GetAt(i); }
    // Puts a band where a test wants it; bands at 0 dB share their row, so tests lift theirs.
    void Place(int i, int hz, int gainStep, int channel = 0)
    {
        Band(i, channel)->SetFreq(hz, 0);
        Band(i, channel)->SetGainStep(gainStep);
        Band(i, channel)->StepDeviceFreq(0);
    }
    // The pointer without a button, as mouse tracking delivers it.
    void Hover(QPoint at)
    {
        QWidget* w = m_graph.GetSafeHwnd();
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A whole drag: over the start, press, held moves to the end, release.
    void Drag(QPoint from, QPoint to)
    {
        // The pointer arrives over the handle in more than one step, as a hand moves it.
        Hover(from + QPoint(1, 0));
        Hover(from);
        Press(m_graph, from);
        MoveHeld(m_graph, QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        MoveHeld(m_graph, to);
        Release(m_graph, to);
    }
    QImage Picture() { return Shot(m_graph); }

    std::unique_ptr<CKTV_Data> m_pData;
    CFStatic m_graph;
    int m_savedAppMode = 1;
    int m_savedOnline = 0;
};

TEST_F(ResponseGraphTest, LaysOutThePlotAndGridAtAFixedSize)
{
    EXPECT_EQ(m_graph.m_rcClient, QRect(0, 0, GraphW, GraphH));
    EXPECT_EQ(m_graph.m_rcPlot, QRect(40, 10, PlotW, PlotH));
    const auto& grid = m_graph.GetGridX();
    EXPECT_EQ(grid[0], 40) << "20 Hz is the plot's left border";
    EXPECT_EQ(grid[1], 75) << "30 Hz: trunc(log10(1.5) x 200) + 40";
    EXPECT_EQ(grid[8], 179) << "100 Hz";
    EXPECT_EQ(grid[17], 379) << "1 kHz";
    EXPECT_EQ(grid[26], 579) << "10 kHz";
    // The model lays the curve out on the same plot.
    EXPECT_DOUBLE_EQ(Out()->GetCurve().GetPointsF()[0].x, FreqToXf(FreqTable241[0], PlotW) + 40);
    EXPECT_NEAR(Out()->GetCurve().GetPointsF()[240].x, FreqToXf(FreqTable241[240], PlotW) + 40, 1e-9);
}

TEST_F(ResponseGraphTest, DrawsBackgroundGridAndTheEditedCurveWhereTheModelSaysWithLabelsBeside)
{
    Place(17, 1000, 300); // +10 dB at 1 kHz
    m_graph.Redraw(-1);
    const QImage shot = Picture();
    EXPECT_EQ(shot.pixelColor(50, 20), QColor(95, 93, 94)) << "plot background";
    EXPECT_EQ(shot.pixelColor(5, 150), QColor(95, 93, 94)) << "frame background";
    EXPECT_EQ(shot.pixelColor(m_graph.GetGridX()[9], 20), QColor(150, 150, 150)) << "200 Hz grid line";
    EXPECT_EQ(shot.pixelColor(45, 10 + PlotH / 8 * 1), QColor(150, 150, 150)) << "+9 dB grid line";
    // The summed curve crosses 1 kHz where the model puts it, in the edit colour.
    // A third of an octave above the band, clear of its handle and label.
    const auto& points = Out()->GetCurve().GetPointsF();
    const int i = NearestFreqIndex(1000) + 8;
    const QPoint at(int(std::lround(points[i].x)), int(std::lround(points[i].y)));
    EXPECT_LT(at.y(), RowOf(3));
    EXPECT_TRUE(Near(shot.pixelColor(at), ColorFromArgb(CurrentCurveColor), 60)) << shot.pixelColor(at).name().toStdString();
    // dB labels left of the plot and frequency labels below it are light text on the frame.
    bool labelInk = false;
    for (int x = 6; x < 30; ++x)
        for (int y = 5; y < 20; ++y)
            labelInk = labelInk || shot.pixelColor(x, y).lightness() > 200;
    EXPECT_TRUE(labelInk) << "+12";
    bool freqInk = false;
    for (int x = ColumnOf(1000) - 8; x < ColumnOf(1000) + 8; ++x)
        for (int y = 271; y < 289; ++y)
            freqInk = freqInk || shot.pixelColor(x, y).lightness() > 200;
    EXPECT_TRUE(freqInk) << "1K";
    EXPECT_TRUE(KeepForALook(shot, "response_graph_plain.png"));
}

TEST_F(ResponseGraphTest, DrawsAnotherChannelsCurveInItsColourOnlyWhenItsLineIsOn)
{
    Place(17, 1000, 80, 3); // -8 dB at 1 kHz on output 4
    Out(3)->UpdateCurve();
    // A point of output 4's curve well inside the plot and clear of the edited curve's row.
    const auto& points = Out(3)->GetCurve().GetPointsF();
    QPoint at;
    for (const GraphPointF& p : points)
        if (p.x > 60 && p.x < 620 && p.y > RowOf(-2) && p.y < RowOf(-11))
            at = QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    ASSERT_FALSE(at.isNull());
    m_graph.Redraw(-1);
    EXPECT_EQ(Picture().pixelColor(at), QColor(95, 93, 94)) << "output 4 hidden";
    ChannelLineVisible[3] = 1;
    m_graph.Redraw(-1);
    EXPECT_TRUE(Near(Picture().pixelColor(at), ColorFromArgb(ChannelCurveColor[3]), 60))
        << Picture().pixelColor(at).name().toStdString() << " at " << at.x() << "," << at.y();
}

TEST_F(ResponseGraphTest, ShadesTheSelectedBandAndOutlinesItsEdges)
{
    Place(17, 1000, 320); // +12 dB
    m_graph.Redraw(17);
    EXPECT_EQ(m_graph.m_pSelBand, Band(17));
    EXPECT_EQ(m_graph.GetSelectedIndex(), 17);
    const QImage shot = Picture();
    // Between the 0 dB row and the band's peak, off the grid lines, lies the band's shade.
    EXPECT_EQ(shot.pixelColor(ColumnOf(1000) + 3, RowOf(3) + 1), QColor(31, 33, 29));
    const QRect edge = QRect(Centre(Band(17)->GetHighEdgeRect()) - QPoint(4, 4), QSize(8, 8));
    EXPECT_EQ(shot.pixelColor(edge.topLeft()), QColor(255, 0, 0)) << "edge box border";
    EXPECT_EQ(shot.pixelColor(edge.center()), QColor(31, 33, 29)) << "edge box inside";
    m_graph.Redraw(99);
    EXPECT_EQ(m_graph.GetHighlightIndex(), -1) << "an index past the list means none";
    EXPECT_EQ(m_graph.m_pSelBand, Band(17)) << "the selection stays";
}

TEST_F(ResponseGraphTest, KeepsThePictureWhileTheFormIsInAnotherVariant)
{
    m_graph.Redraw(-1);
    const QImage before = m_graph.GetPlotPicture().copy();
    AppMode = 3;
    Place(17, 1000, 320);
    m_graph.Redraw(-1);
    EXPECT_EQ(m_graph.GetPlotPicture(), before);
    AppMode = 1;
    m_graph.Redraw(-1);
    EXPECT_NE(m_graph.GetPlotPicture(), before);
}

// A drag step draws from a backdrop of what the drag leaves alone; every step, including one
// after another output changed, must show the pixels a full redraw of the same state shows.
TEST_F(ResponseGraphTest, DragStepsShowThePixelsOfAFullRedraw)
{
    std::fill(std::begin(ChannelLineVisible), std::end(ChannelLineVisible), 1);
    for (int channel = 1; channel < 12; ++channel)
        Place(14 + channel % 6, 400 + 150 * channel, 230 + 8 * channel, channel); // curves across the shade
    Place(17, 1000, 310);
    m_graph.Redraw(-1);
    const QImage before = m_graph.GetPlotPicture().copy();
    const QPoint from = Centre(Band(17)->GetHandleRect());
    Hover(from + QPoint(1, 0));
    Hover(from);
    Press(m_graph, from);
    for (int step = 1; step <= 6; ++step) {
        if (step == 4)
            Place(15, 700, 300, 5);
        MoveHeld(m_graph, from + QPoint(9 * step, 7 * step));
        const QImage dragged = m_graph.GetPlotPicture().copy();
        m_graph.Redraw(-1);
        EXPECT_TRUE(dragged == m_graph.GetPlotPicture()) << "step " << step;
    }
    Release(m_graph, from + QPoint(54, 42));
    EXPECT_NE(m_graph.GetPlotPicture(), before) << "the drag moved the band";
    EXPECT_EQ(m_graph.m_pSelBand, Band(17));
}

// Between two frames a drag step copies back only what the step before drew over its backdrop,
// so steps far apart, one after another, are checked against a second graph that draws the same
// state from scratch.
TEST_F(ResponseGraphTest, ConsecutiveDragStepsLeaveNothingOfTheStepBefore)
{
    std::fill(std::begin(ChannelLineVisible), std::end(ChannelLineVisible), 1);
    for (int channel = 1; channel < 12; ++channel)
        Place(14 + channel % 6, 400 + 150 * channel, 230 + 8 * channel, channel);
    for (int band = 3; band < 30; band += 5)
        Band(band)->SetGainStep(140 + band * 4); // labels and a curve spread over many rows
    Place(17, 1000, 310);
    m_graph.Redraw(-1);
    CFStatic reference;
    ASSERT_TRUE(reference.Create(&m_top, 4001, QRect(0, 0, GraphW, GraphH)));
    reference.AttachData(m_pData.get(), 4);
    reference.ShowOutputChannel(0);
    reference.SetMode(4);
    const QPoint from = Centre(Band(17)->GetHandleRect());
    Hover(from + QPoint(1, 0));
    Hover(from);
    Press(m_graph, from);
    const QPoint moves[] = {{0, -60}, {0, 100}, {-150, -40}, {170, 30}, {5, -110}, {-60, 120}, {0, 0}};
    for (const QPoint& move : moves) {
        MoveHeld(m_graph, from + move);
        const QImage dragged = m_graph.GetPlotPicture().copy();
        reference.Redraw(17);
        EXPECT_TRUE(dragged == reference.GetPlotPicture()) << "after the move by " << move.x() << "," << move.y();
    }
    Release(m_graph, from);
}

// Requests and frames ------------------------------------------------------------------------

// A graph of its own on the same model, asked once for what the test's graph was asked last, and
// its picture read at once: what the test's graph must show.
class CReferenceGraph
{
public:
    CReferenceGraph(CWnd& top, CKTV_Data& data, int channel)
    {
        m_graph.Create(&top, 4001, QRect(0, 0, GraphW, GraphH));
        m_graph.AttachData(&data, 4);
        m_graph.ShowOutputChannel(channel);
        m_graph.SetMode(4);
    }
    QImage Picture(int nBand)
    {
        m_graph.Redraw(nBand);
        return m_graph.GetPlotPicture().copy();
    }

private:
    CFStatic m_graph;
};

// Switching the channel, the mode and the highlight one after another, as the page does when it
// reloads, asks for several pictures; only the frame's is drawn, and it shows the last request.
TEST_F(ResponseGraphTest, SeveralRequestsBeforeAFrameDrawThePictureOnce)
{
    Place(17, 1000, 300, 2);
    ASSERT_TRUE(WaitFor([this] { return m_graph.GetPlotDraws() > 0; })) << "the first frame";
    const int drawn = m_graph.GetPlotDraws();
    m_graph.ShowOutputChannel(2);
    m_graph.SetMode(4);
    m_graph.Redraw(-1);
    m_graph.Redraw(17);
    EXPECT_EQ(m_graph.GetPlotDraws(), drawn) << "nothing drawn before the frame";
    EXPECT_EQ(m_graph.m_pSelBand, Band(17, 2)) << "the selection is the request's at once";
    ASSERT_TRUE(WaitFor([&] { return m_graph.GetPlotDraws() > drawn; })) << "the frame";
    EXPECT_EQ(m_graph.GetPlotDraws(), drawn + 1);
    EXPECT_TRUE(m_graph.GetPlotPicture() == CReferenceGraph(m_top, *m_pData, 2).Picture(17));
    EXPECT_EQ(m_graph.GetPlotDraws(), drawn + 1) << "a read after the frame draws nothing more";
}

// A picture read before any paint, of a graph shown or hidden, is drawn then and shows the last
// request: its channel and its highlighted band.
TEST_F(ResponseGraphTest, AReadAfterRequestsDrawsTheLastOfThemWithoutAPaint)
{
    Place(17, 1000, 300, 3);
    Place(20, 2000, 280, 3);
    for (const bool hidden : {false, true}) {
        m_graph.ShowWindow(hidden ? SW_HIDE : SW_SHOW);
        m_graph.ShowOutputChannel(0);
        const int drawn = m_graph.GetPlotDraws();
        m_graph.ShowOutputChannel(3);
        m_graph.Redraw(17);
        m_graph.Redraw(20);
        EXPECT_EQ(m_graph.GetHighlightIndex(), 20) << hidden;
        EXPECT_EQ(m_graph.m_pSelBand, Band(20, 3)) << hidden;
        const QImage read = m_graph.GetPlotPicture().copy();
        EXPECT_EQ(m_graph.GetPlotDraws(), drawn + 1) << hidden;
        EXPECT_TRUE(read == CReferenceGraph(m_top, *m_pData, 3).Picture(20)) << hidden;
        EXPECT_EQ(read.pixelColor(ColumnOf(2000) + 3 - 40, RowOf(3) + 1 - 10), QColor(31, 33, 29))
            << "band 20's shade, " << hidden;
    }
    m_graph.Redraw(17);
    const int drawn = m_graph.GetPlotDraws();
    m_graph.ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitFor([&] { return m_graph.GetPlotDraws() > drawn; })) << "drawn as it is painted";
    EXPECT_TRUE(m_graph.GetPlotPicture() == CReferenceGraph(m_top, *m_pData, 3).Picture(17))
        << "what it was asked while hidden";
}

// A drag step after a request not yet drawn is drawn by that request's whole redraw, once.
TEST_F(ResponseGraphTest, ADragStepAfterARequestIsDrawnByItsRedraw)
{
    Place(17, 1000, 310);
    m_graph.GetPlotPicture();
    const int drawn = m_graph.GetPlotDraws();
    const QPoint from = Centre(Band(17)->GetHandleRect());
    Hover(from + QPoint(1, 0));
    Hover(from);
    Press(m_graph, from);
    m_graph.Redraw(17); // the page shows the band it heard of
    MoveHeld(m_graph, from + QPoint(20, -30));
    const QImage read = m_graph.GetPlotPicture().copy();
    EXPECT_EQ(m_graph.GetPlotDraws(), drawn + 1) << "the hover's band, the page's and a step: one picture";
    EXPECT_TRUE(read == CReferenceGraph(m_top, *m_pData, 0).Picture(17));
    Release(m_graph, from + QPoint(20, -30));
}

// While the form is in another variant the output view keeps its picture: a request made before
// the variant changed is still drawn, with its own highlight, however the later ones ask.
TEST_F(ResponseGraphTest, ARequestMadeBeforeTheVariantChangedIsTheKeptPicture)
{
    Place(17, 1000, 300);
    m_graph.Redraw(17);
    AppMode = 3;
    m_graph.Redraw(-1);
    m_graph.Redraw(5);
    const QImage kept = m_graph.GetPlotPicture().copy();
    AppMode = 1;
    EXPECT_TRUE(kept == CReferenceGraph(m_top, *m_pData, 0).Picture(17));
}

// Drags with the mouse ------------------------------------------------------------------------

struct BandDragCase
{
    const char* name;
    int band;
    int fromHz;
    int fromStep;
    bool fixed;
    QPoint to;        // where the handle's centre is taken
    int expectHz;     // -1: the pointer's column
    double expectDb;
    bool bypassed;
};

const BandDragCase BandDragCases[] = {
    {"ToTwoKilohertzAtSixDecibels", 17, 1000, 260, false, {ColumnOf(2000), RowOf(6)}, -1, 6.0, false},
    {"StraightDownToTheZeroRowBypasses", 17, 1000, 260, false, {ColumnOf(1000), RowOf(0)}, 1000, 0.0, true},
    {"BelowThePlotClampsToMinusTwelve", 17, 1000, 260, false, {ColumnOf(500), 900}, -1, -12.0, false},
    {"RightOfAndAboveThePlotClamps", 17, 1000, 260, false, {2000, -300}, 20000, 12.0, false},
    {"FixedFrequencyMovesOnlyUpAndDown", 17, 1000, 260, true, {ColumnOf(5000), RowOf(-3)}, 1000, -3.0, false},
};

class BandDrag : public ResponseGraphTest, public testing::WithParamInterface<BandDragCase>
{
};

TEST_P(BandDrag, MovesTheBandToTheModelsValues)
{
    const BandDragCase& c = GetParam();
    Band(c.band)->SetFixedFreq(c.fixed);
    Place(c.band, c.fromHz, c.fromStep);
    m_graph.Redraw(-1);
    Drag(Centre(Band(c.band)->GetHandleRect()), c.to);
    const int column = std::clamp(c.to.x() - 40, 0, PlotW);
    EXPECT_EQ(Band(c.band)->GetFreq(), c.expectHz < 0 ? XToFreq(column, PlotW) : c.expectHz);
    EXPECT_NEAR(Band(c.band)->GetGain(), c.expectDb, 1e-9);
    EXPECT_EQ(bool(Band(c.band)->IsBypassed()), c.bypassed);
}

INSTANTIATE_TEST_SUITE_P(Cases, BandDrag, testing::ValuesIn(BandDragCases),
                         [](const testing::TestParamInfo<BandDragCase>& info) { return info.param.name; });

// A handle dragged straight up or down with the mouse keeps its band's frequency, which its
// column alone does not hold (400 Hz reads back as 399 Hz, a handle held inside the plot at 20 Hz
// or 20 kHz as a frequency well off).
struct UpDownDragCase
{
    const char* name;
    int band;
    int hz;
};

const UpDownDragCase UpDownDragCases[] = {
    {"Peak400Hz", 17, 400},   {"Peak1kHz", 17, 1000},           {"Peak1234Hz", 17, 1234},
    {"Peak47Hz", 17, 47},     {"Peak20Hz", 17, 20},             {"Peak20kHz", 17, 20000},
    {"HighPass400Hz", HighPass, 400}, {"HighPass1234Hz", HighPass, 1234}, {"LowPass15999Hz", LowPass, 15999},
};

class UpDownDrag : public ResponseGraphTest, public testing::WithParamInterface<UpDownDragCase>
{
};

TEST_P(UpDownDrag, KeepsTheFrequency)
{
    const UpDownDragCase& c = GetParam();
    const bool crossover = c.band == HighPass || c.band == LowPass;
    if (crossover)
        Band(c.band)->SetFreq(c.hz, 0);
    else
        Place(c.band, c.hz, 260);
    m_graph.Redraw(-1);
    const QPoint from = Centre(Band(c.band)->GetHandleRect());
    for (int dy : {40, -60}) {
        Drag(Centre(Band(c.band)->GetHandleRect()), Centre(Band(c.band)->GetHandleRect()) + QPoint(0, dy));
        EXPECT_EQ(Band(c.band)->GetFreq(), c.hz) << dy;
    }
    if (!crossover) {
        EXPECT_NEAR(Band(c.band)->GetGain(), 6.0 + 20 * 24.0 / PlotH, 0.1) << "the gain followed the pointer";
    }
    EXPECT_EQ(Centre(Band(c.band)->GetHandleRect()).x(), from.x()) << "the handle stayed on its column";
}

INSTANTIATE_TEST_SUITE_P(Cases, UpDownDrag, testing::ValuesIn(UpDownDragCases),
                         [](const testing::TestParamInfo<UpDownDragCase>& info) { return info.param.name; });

TEST_F(ResponseGraphTest, ShelfBandsStayOnTheirSideOfTwoKilohertz)
{
    Band(17)->SetType(FILTER_LOSHELF);
    Place(17, 1000, 260);
    m_graph.Redraw(-1);
    Drag(Centre(Band(17)->GetHandleRect()), {ColumnOf(8000), RowOf(6)});
    EXPECT_EQ(Band(17)->GetFreq(), 2000);
}

TEST_F(ResponseGraphTest, AnEdgeDragDoesNotJumpAndSetsTheBandwidth)
{
    Place(17, 1000, 260);
    m_graph.Redraw(17);
    const int before = Band(17)->GetBandwidthStep();
    const QPoint box = Centre(Band(17)->GetHighEdgeRect());
    Hover(box);
    EXPECT_TRUE(Band(17)->m_bHotHighEdge);
    EXPECT_EQ(m_graph.GetSafeHwnd()->cursor().shape(), Qt::SizeHorCursor);
    Press(m_graph, box);
    MoveHeld(m_graph, box);
    EXPECT_EQ(Band(17)->GetBandwidthStep(), before) << "the first move keeps the bandwidth";
    // The pointer taken 40 pixels right: the edge moves 40 pixels, the band widens by twice that.
    MoveHeld(m_graph, box + QPoint(40, 0));
    Release(m_graph, box + QPoint(40, 0));
    const double widened = Band(17)->GetBandwidth() - (0.05 + 0.01 * before);
    EXPECT_NEAR(widened, 2 * 40.0 / 200 * std::log2(10.0), 0.05);
}

TEST_F(ResponseGraphTest, CrossoversStopAtTheirPartner)
{
    Band(HighPass)->SetFreq(100, 0);
    Band(LowPass)->SetFreq(5000, 0);
    m_graph.Redraw(-1);
    Drag(Centre(Band(HighPass)->GetHandleRect()), {ColumnOf(15000), Centre(Band(HighPass)->GetHandleRect()).y()});
    EXPECT_EQ(Band(HighPass)->GetFreq(), 5000) << "the high-pass stops at the low-pass";
    Band(HighPass)->SetFreq(100, 0);
    m_graph.Redraw(-1);
    Drag(Centre(Band(LowPass)->GetHandleRect()), {ColumnOf(30), Centre(Band(LowPass)->GetHandleRect()).y()});
    EXPECT_EQ(Band(LowPass)->GetFreq(), 100) << "the low-pass stops at the high-pass";
}

TEST_F(ResponseGraphTest, ACrossoverHandleReleasedAndPressedAgainDragsAgain)
{
    Band(HighPass)->SetFreq(100, 0);
    m_graph.Redraw(-1);
    const QPoint handle = Centre(Band(HighPass)->GetHandleRect());
    Hover(handle);
    Press(m_graph, handle);
    Release(m_graph, handle);
    Press(m_graph, handle);
    MoveHeld(m_graph, handle + QPoint(60, 0));
    Release(m_graph, handle + QPoint(60, 0));
    EXPECT_GT(Band(HighPass)->GetFreq(), 100);
}

TEST_F(ResponseGraphTest, OverlappingHandlesGoToTheLowerBand)
{
    Place(20, 2000, 260);
    Place(21, 2000, 260);
    m_graph.Redraw(-1);
    Hover(Centre(Band(21)->GetHandleRect()));
    EXPECT_EQ(m_graph.m_pSelBand, Band(20));
    EXPECT_EQ(m_graph.GetSelectedIndex(), 20);
}

TEST_F(ResponseGraphTest, OfflineDragsChangeTheModelOnlyOnlineTheyMarkTheBand)
{
    for (int online : {0, 1}) {
        OnlineFlag = online;
        Place(17, 1000, 260);
        while (Band(17)->IsPending())
            Band(17)->StepDeviceFreq(0);
        m_graph.Redraw(-1);
        Drag(Centre(Band(17)->GetHandleRect()), {ColumnOf(2000), RowOf(3)});
        EXPECT_NEAR(Band(17)->GetGain(), 3.0, 1e-9) << online;
        EXPECT_EQ(bool(Band(17)->IsPending()), bool(online)) << online;
    }
}

TEST_F(ResponseGraphTest, TellsThePageOncePerPeriodAndRepeatsUntilThePageClearsTheRelease)
{
    Place(17, 1000, 260);
    m_graph.Redraw(-1);
    const QPoint from = Centre(Band(17)->GetHandleRect());
    Hover(from);
    Press(m_graph, from);
    for (int dy = 1; dy <= 20; ++dy)
        MoveHeld(m_graph, from + QPoint(0, dy));
    ASSERT_TRUE(WaitFor([&] { return !m_top.Of(WM_EQGRAPH_CHANGED).empty(); }));
    EXPECT_EQ(m_top.Of(WM_EQGRAPH_CHANGED).size(), 1u) << "twenty steps, one notice";
    EXPECT_EQ(m_top.Of(WM_EQGRAPH_CHANGED)[0], (Heard{WM_EQGRAPH_CHANGED, 17, 768, false}));
    Release(m_graph, from + QPoint(0, 20));
    ASSERT_TRUE(WaitFor([&] { return m_top.Of(WM_EQGRAPH_CHANGED).size() >= 3; }));
    m_graph.m_bReleased = FALSE;
    m_top.m_heard.clear();
    Pump(500);
    EXPECT_TRUE(m_top.Of(WM_EQGRAPH_CHANGED).empty());
}

TEST_F(ResponseGraphTest, TheWheelGoesToThePage)
{
    m_top.m_listen = {WM_MOUSEWHEEL};
    Wheel(m_graph, 120, QPoint(100, 100));
    ASSERT_EQ(m_top.Of(WM_MOUSEWHEEL).size(), 1u);
    EXPECT_EQ(short(HIWORD(m_top.Of(WM_MOUSEWHEEL)[0].m_wParam)), 120);
}

// The edited output with three others shown: each shown output's curve peaks at its own band in
// its own colour, and the selected band of the edited output is shaded down to its cut.
TEST_F(ResponseGraphTest, RendersSeveralChannelsEachInItsColour)
{
    Place(3, 31, 290);
    Place(17, 1000, 150); // -5 dB at 1 kHz
    Place(24, 5000, 260);
    const int shown[] = {2, 5, 9};
    for (int ch : shown) {
        Place(10 + ch, IsoFreqTable[10 + ch], 200 + 12 * ch, ch);
        Out(ch)->UpdateCurve();
        ChannelLineVisible[ch] = 1;
    }
    Band(HighPass)->SetFreq(60, 0);
    Band(LowPass)->SetFreq(12000, 0);
    m_graph.Redraw(17);
    const QImage shot = Picture();
    EXPECT_TRUE(KeepForALook(shot, "response_graph.png"));

    for (int ch : shown) {
        const GraphPointF peak = Out(ch)->GetCurve().GetPointsF()[NearestFreqIndex(IsoFreqTable[10 + ch])];
        const QPoint at(int(std::lround(peak.x)), int(std::lround(peak.y)));
        EXPECT_LT(at.y(), RowOf(2)) << "output " << ch + 1 << " peaks above +2 dB";
        EXPECT_TRUE(Near(shot.pixelColor(at), ColorFromArgb(ChannelCurveColor[ch]), 60))
            << "output " << ch + 1 << ": " << shot.pixelColor(at).name().toStdString() << " at " << at.x() << ","
            << at.y();
    }
    EXPECT_EQ(shot.pixelColor(ColumnOf(1000) + 3, RowOf(-2)), QColor(31, 33, 29)) << "the cut band's shade";
}

TEST_F(ResponseGraphTest, BandNumbersLeanAwayFromThePlotsEnds)
{
    // Band 1 at 20 Hz: its number sits right in its box; band 31 at 20 kHz: left.
    Place(0, 20, 300);
    Place(30, 20000, 100);
    m_graph.Redraw(-1);
    const QImage shot = Picture();
    const auto inkColumns = [&shot](const GraphRect& box) {
        int first = INT_MAX, last = INT_MIN;
        for (int x = std::max(box.left, 40); x < box.right; ++x)
            for (int y = box.top; y < box.bottom; ++y)
                if (shot.pixelColor(x, y).lightness() > 200) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair{first, last};
    };
    const GraphRect low = Band(0)->GetHandleRect();
    const auto [lowFirst, lowLast] = inkColumns(low);
    EXPECT_GE(lowLast, low.right - 3) << "right-aligned at 20 Hz";
    EXPECT_GT(lowFirst, low.left + 4);
    const GraphRect high = Band(30)->GetHandleRect();
    const auto [highFirst, highLast] = inkColumns(high);
    EXPECT_LE(highFirst, high.left + 2) << "left-aligned at 20 kHz";
    EXPECT_LT(highLast, high.right - 3);
}

TEST_F(ResponseGraphTest, TheCursorTellsWhatADragWouldMove)
{
    QWidget* w = m_graph.GetSafeHwnd();
    Place(17, 1000, 260);
    Band(20)->SetFixedFreq(1);
    Place(20, 2000, 80);
    Band(HighPass)->SetFreq(100, 0);
    m_graph.Redraw(-1);
    Hover(Centre(Band(17)->GetHandleRect()));
    EXPECT_EQ(w->cursor().shape(), Qt::SizeAllCursor) << "a band's handle";
    Hover(QPoint(600, 30));
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor) << "empty plot";
    Hover(Centre(Band(20)->GetHandleRect()));
    EXPECT_EQ(w->cursor().shape(), Qt::SizeVerCursor) << "a fixed-frequency band";
    Hover(Centre(Band(HighPass)->GetHandleRect()));
    Hover(Centre(Band(HighPass)->GetHandleRect()));
    EXPECT_EQ(w->cursor().shape(), Qt::SizeHorCursor) << "a crossover";
}

TEST_F(ResponseGraphTest, AClickOnEmptyPlotSelectsNothingButThePageHearsOfTheRelease)
{
    m_top.m_listen = {WM_EQGRAPH_CHANGED, WM_EQGRAPH_KILLFOCUS};
    Hover(QPoint(600, 30));
    Click(m_graph, QPoint(600, 30));
    EXPECT_EQ(m_graph.m_pSelBand, nullptr);
    EXPECT_TRUE(m_graph.m_bReleased);
    ASSERT_TRUE(WaitFor([&] { return m_top.Of(WM_EQGRAPH_CHANGED).size() >= 2; }));
    EXPECT_EQ(m_top.Of(WM_EQGRAPH_CHANGED)[0], (Heard{WM_EQGRAPH_CHANGED, 0, 768, false}));
    m_top.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return !m_top.Of(WM_EQGRAPH_KILLFOCUS).empty(); }));
}

TEST_F(ResponseGraphTest, AMusicInputsGraphPicksOnlyItsFirstFifteenBands)
{
    CFStatic music;
    ASSERT_TRUE(music.Create(&m_top, 4001, QRect(0, 0, GraphW, GraphH)));
    music.AttachData(m_pData.get(), 3);
    music.ShowMusicChannel(1);
    EXPECT_EQ(music.GetSourceCode(), 1);
    CKTVEQ& eq = *music.GetBandList();
    ASSERT_GT(eq.GetSize(), 16);
    eq.GetAt(15)->SetGainStep(300);
    eq.GetAt(3)->SetGainStep(300);
    music.Redraw(-1);
    const auto hover = [&music](const GraphRect& box) {
        const QPoint at = Centre(box);
        QWidget* w = music.GetSafeHwnd();
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    hover(eq.GetAt(15)->GetHandleRect());
    EXPECT_EQ(music.m_pSelBand, nullptr) << "band 16 cannot be picked";
    hover(eq.GetAt(3)->GetHandleRect());
    EXPECT_EQ(music.m_pSelBand, eq.GetAt(3));
}
