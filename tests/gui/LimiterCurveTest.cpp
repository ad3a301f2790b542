// The limiter curve on a window of its own, over the real model: where the threshold dot and the
// curve are drawn, and what a drag of the dot changes with and without threshold fields attached.

#include "ControlHarness.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/KTV_Data.h"
#include "controls/COM_EXT_LIMStatic.h"
#include "platform/ui/ColorRef.h"

#include <QLineEdit>

#include <memory>

namespace {

// A client of 450 by 440 pixels gives a plot of 420 by 420 from (20, 5): one pixel a code.
const QRect CurveRect(10, 10, 450, 440);
constexpr int PlotLeft = 20;
constexpr int PlotBottom = 425;
const QColor Yellow(255, 255, 0);

class LimiterCurveTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ResetProgramState();
        InitDefaultData();
        m_pData = std::make_unique<CKTV_Data>();
        OnlineFlag = 1;
        ASSERT_TRUE(m_curve.Create(&m_top, 2513, CurveRect));
        m_curve.InitLayout();
        m_curve.SetMode(COM_EXT_LIMStatic::ActiveMode);
        m_curve.SetData(m_pData.get());
    }
    void TearDown() override
    {
        m_curve.DestroyWindow();
        m_pData.reset();
        ResetProgramState();
        ControlTest::TearDown();
    }
    CKTV_OutData& Out(int n) { return *m_pData->GetOutData(n); }
    void ShowThreshold(int channel, int threshold)
    {
        Out(channel).SetLimiter({std::int16_t(threshold), 20, 20});
        Out(channel).SetLimiterPending(0);
        m_curve.SelectChannel(channel);
    }
    // The pointer point of a threshold code on the plot (one pixel a code).
    static QPoint AtCode(int x, int code) { return QPoint(x, PlotBottom - code); }
    // A move without a button, as the pointer wanders over the control.
    void Hover(QPoint at)
    {
        QWidget* w = m_curve.GetSafeHwnd();
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Grabs the dot where it is drawn.
    void GrabDot()
    {
        const QPoint dot = m_curve.GetThresholdPoint().toPoint();
        Hover(dot);
        ASSERT_TRUE(m_curve.IsOverThreshold());
        Press(m_curve, dot);
        ASSERT_TRUE(m_curve.IsDragging());
    }

    std::unique_ptr<CKTV_Data> m_pData;
    COM_EXT_LIMStatic m_curve;
};

struct GeometryCase
{
    const char* name;
    int threshold;
    QPointF dot;
};

class LimiterCurveGeometry : public LimiterCurveTest, public ::testing::WithParamInterface<GeometryCase>
{
};

// The dot sits at (left + t, bottom - t); the flat part runs from it to the plot's right edge.
TEST_P(LimiterCurveGeometry, TheDotAndTheFlatPartSitWhereTheThresholdSays)
{
    const GeometryCase& c = GetParam();
    ShowThreshold(0, c.threshold);
    ASSERT_TRUE(WaitFor([&] { return PixelAt(m_curve, m_curve.GetThresholdBox().center()) == Yellow; }));
    EXPECT_EQ(m_curve.GetPlotRect(), QRect(PlotLeft, 5, 420, 420));
    EXPECT_EQ(m_curve.GetThresholdPoint(), c.dot);
    EXPECT_EQ(m_curve.GetThresholdBox(), QRect(int(c.dot.x()) - 3, int(c.dot.y()) - 3, 6, 6));
    const QImage shot = Shot(m_curve);
    const QColor pen = ColorFromArgb(ChannelCurveColor[0]);
    if (c.threshold < COM_EXT_LIMStatic::ThresholdMax) {
        // The 2-pixel flat line covers the rows just above and at its height.
        EXPECT_EQ(shot.pixelColor(435, int(c.dot.y()) - 1), pen);
    }
    EXPECT_EQ(shot.pixelColor(PlotLeft, 200), QColor(0, 180, 0)) << "the plot's frame";
    EXPECT_TRUE(KeepForALook(shot, "limiter_curve.png"));
}

INSTANTIATE_TEST_SUITE_P(Thresholds, LimiterCurveGeometry,
                         ::testing::Values(GeometryCase{"ZeroDbu", 300, {320.0, 125.0}},
                                           GeometryCase{"TopRightAtPlus12", 420, {440.0, 5.0}},
                                           GeometryCase{"BottomLeftAtMinus30", 0, {20.0, 425.0}}),
                         [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST_F(LimiterCurveTest, WithoutAChannelOnlyTheLabelsFrameAndGridAreDrawn)
{
    m_curve.DrawCurve();
    const QImage shot = Shot(m_curve);
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            ASSERT_NE(c, Yellow) << x << "," << y;
            lit += c != QColor(Qt::black);
        }
    EXPECT_GT(lit, 0) << "labels, frame and grid";
    EXPECT_EQ(shot.pixelColor(120, 300), QColor(21, 100, 21)) << "the grid line at -20 dBu in";
}

// Without fields the drag moves only the curve's copy: the model keeps its threshold, the next
// paint shows the dragged dot and the next refresh brings the model's back.
TEST_F(LimiterCurveTest, ADragWithoutFieldsMovesOnlyTheCurvesCopyAndStaysInTheRange)
{
    ShowThreshold(0, 300);
    GrabDot();
    MoveHeld(m_curve, AtCode(320, 360));
    EXPECT_EQ(m_curve.GetShownThreshold(), 360);
    MoveHeld(m_curve, AtCode(100, 360));
    EXPECT_EQ(m_curve.GetShownThreshold(), 360) << "the pointer's x changes nothing";
    MoveHeld(m_curve, QPoint(320, -40));
    EXPECT_EQ(m_curve.GetShownThreshold(), 420) << "above the plot";
    MoveHeld(m_curve, QPoint(320, 439));
    EXPECT_EQ(m_curve.GetShownThreshold(), 0) << "below the plot";
    MoveHeld(m_curve, AtCode(320, 250));
    Release(m_curve, AtCode(320, 250));
    EXPECT_FALSE(m_curve.IsDragging());

    EXPECT_EQ(Out(0).GetLimitThreshold(), 300);
    EXPECT_EQ(Out(0).IsLimiterPending(), 0);
    m_curve.GetSafeHwnd()->repaint();
    EXPECT_EQ(m_curve.GetThresholdPoint(), QPointF(270.0, 175.0)) << "the paint draws the copy";
    m_curve.Refresh();
    EXPECT_EQ(m_curve.GetShownThreshold(), 300);
    EXPECT_EQ(m_curve.GetThresholdPoint(), QPointF(320.0, 125.0));
}

// With fields every code the drag passes sets both spins, marks both fields and stores the
// threshold in the model, which takes it to the linked channel.
TEST_F(LimiterCurveTest, ADragWithFieldsSetsBothSpinsMarksTheFieldsAndStoresTheThreshold)
{
    CNumEdit fields[2];
    CNumSpin spins[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(fields[i].Create(&m_top, 5620 + UINT(i), QRect(470, 10 + 30 * i, 44, 20)));
        ASSERT_TRUE(spins[i].Create(&m_top, 5650 + UINT(i), QRect(), WS_CHILD));
        spins[i].SetBuddy(&fields[i]);
        fields[i].SetStep(0.1);
        fields[i].SetOffset(30.0);
        fields[i].SetValueType(int(NumEditValueType::GainDbOffMin), "");
        spins[i].SetRange(0, 420);
    }
    m_curve.SetLevelControls(&spins[0], &fields[0]);
    m_curve.SetLevelControls2(&spins[1], &fields[1]);
    LinkGroup[1] = 0;
    ShowThreshold(0, 300);
    Out(1).SetLimiterPending(0);

    GrabDot();
    MoveHeld(m_curve, AtCode(320, 320));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(spins[i].GetValue(), 320);
        EXPECT_EQ(fields[i].GetWindowText(), "2.0dB");
        const auto* line = qobject_cast<QLineEdit*>(fields[i].GetSafeHwnd());
        EXPECT_EQ(line->palette().color(QPalette::Base), QColor(0x89, 0xAC, 0xD1)) << "the focus mark";
    }
    EXPECT_EQ(Out(0).GetLimitThreshold(), 320);
    EXPECT_EQ(Out(1).GetLimitThreshold(), 320) << "the linked channel";
    EXPECT_EQ(Out(0).IsLimiterPending(), 1);
    EXPECT_EQ(Out(1).IsLimiterPending(), 1);
    EXPECT_EQ(m_curve.GetThresholdPoint(), QPointF(340.0, 105.0)) << "drawn at once";

    // Along the same code nothing is written.
    Out(0).SetLimiterPending(0);
    MoveHeld(m_curve, AtCode(60, 320));
    EXPECT_EQ(Out(0).IsLimiterPending(), 0);
    Release(m_curve, AtCode(60, 320));
    EXPECT_FALSE(m_curve.IsDragging());
}

struct RatioCase
{
    int pointerY;
    int code;
};

// With the threshold at -8 dBu (code 220) the dot stands at y 205, 200 pixels below the plot's
// top at 5: the pointer at y = 205 - 200 / r asks for the ratio r:1, code trunc(10 r - 9),
// snapped as the ratio spin steps and held within 1..191.
TEST_F(LimiterCurveTest, TheRatioDragTakesTheRatioFromThePointersHeightOverTheThreshold)
{
    CNumSpin ratio;
    ASSERT_TRUE(ratio.Create(&m_top, 9550, QRect(), WS_CHILD));
    ratio.SetRange(1, 191);
    ratio.SetValueChecked(40);
    ShowThreshold(0, 220);
    ASSERT_EQ(m_curve.GetThresholdPoint(), QPointF(240.0, 205.0));

    m_curve.DragRatio(QPoint(100, 105));
    EXPECT_EQ(ratio.GetValue(), 40) << "without a ratio control the drag shows nothing";

    m_curve.SetRatioControl(&ratio);
    const RatioCase cases[] = {
        {5, 1},     // at the plot's top, 1:1
        {90, 8},    // 200 / 115 = 1.74, 1.7:1
        {105, 11},  // 2:1
        {114, 16},  // 200 / 91 = 2.2 asks for code 12, which snaps to 2.5:1
        {125, 16},  // 2.5:1
        {165, 41},  // 5:1
        {185, 91},  // 10:1
        {195, 191}, // 20:1
        {200, 191}, // 40:1, held at 20:1
        {205, 191}, // on the threshold's height
        {300, 191}, // below it
        {-50, 1},   // above the plot: 200 / 255 asks for less than 1:1
    };
    for (const RatioCase& c : cases) {
        m_curve.DragRatio(QPoint(100, c.pointerY));
        EXPECT_EQ(ratio.GetValue(), c.code) << c.pointerY;
    }
    EXPECT_EQ(m_curve.GetShownThreshold(), 220) << "the threshold stays";
    EXPECT_EQ(Out(0).GetLimitThreshold(), 220);
    EXPECT_EQ(Out(0).IsLimiterPending(), 0) << "the model keeps no ratio";
}

} // namespace
