/*
 * Exercises a CNumEdit field paired with a CNumSpin buddy through arrow keys, mouse presses on the
 * arrows, StepBy and SetValueChecked. After each action it checks the spin's value, the field's
 * value and text, and the messages the harness's top window recorded: WM_COMMAND from the spin's
 * id and posted WM_NUMSPIN_DELTA. The fixture creates both controls and links them in SetUp. The
 * step mode a spin uses depends on call order: the field's value type is copied into the step mode
 * when SetRange runs, so setting the type before or after the range changes how arrows step.
 * Out-of-range values go through a replaceable message-box handler, so tests answer the question
 * without a real dialog.
 */
#include "controls/NumSpin.h"

#include "controls/NumEdit.h"
#include "model/DelaySteps.h"
#include "platform/MessageBoxHook.h"

#include "NumControlsHarness.h"

#include <string>
#include <vector>

namespace {

// Commands() counts WM_COMMAND carrying SpinId, so this is the id every report count in these
// tests is matched against.
constexpr UINT FieldId = 2001;
constexpr UINT SpinId = 2002;

class NumSpinPair : public NumControls
{
protected:
    void SetUp() override
    {
        NumControls::SetUp();
        ASSERT_TRUE(m_field.Create(&m_top, FieldId, QRect(10, 10, 120, 22), WS_CHILD | WS_VISIBLE));
        // UDS_ARROWKEYS is what lets Up and Down pressed in the field step the spin; the test that
        // clears it shows the field then keeps those keys.
        ASSERT_TRUE(m_spin.Create(&m_top, SpinId, QRect(140, 10, 16, 22), WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS));
        // The buddy must be set before Configure, because SetRange writes the field's code (see
        // SetRangeResetsTheFieldsCodeWithoutRedrawing).
        m_spin.SetBuddy(&m_field);
    }

    // The pages' set-up order: buddy, range, then the field's step, offset and value type.
    void Configure(int type, int min, int max, int value, double step = 1.0, double offset = 0.0)
    {
        // The range is set while the field still has its previous type, so the step mode copied
        // here is the old one, and setting the type below does not change it.
        m_spin.SetRange(min, max);
        m_field.SetStep(step);
        m_field.SetOffset(offset);
        m_field.SetValueType(type, "");
        // The value goes last so that it is checked against the range and shown with the type just
        // set.
        m_spin.SetValueChecked(value);
    }

    // The value type set before the range, which makes it the step mode.
    void ConfigureTypeFirst(int type, int min, int max, int value)
    {
        m_field.SetValueType(type, "");
        m_spin.SetRange(min, max);
        m_spin.SetValueChecked(value);
    }

    // One press of the Up or Down key in the field.
    void Arrow(int delta)
    {
        Key(m_field, delta > 0 ? Qt::Key_Up : Qt::Key_Down);
    }

    int Commands() const { return m_top.Count(WM_COMMAND, SpinId); }

    CNumEdit m_field;
    CNumSpin m_spin;
};

TEST_F(NumSpinPair, ArrowKeysStepPlainlyWithinTheRangeAndReportEachStep)
{
    // Range 0..5 starting at 4. Two presses up and seven down give nine reports, because a press
    // at an end still reports although the value stays clamped at 5 or 0.
    Configure(33, 0, 5, 4);
    m_field.SetFocus();
    Arrow(+1);
    EXPECT_EQ(m_field.GetWindowText(), "5");
    Arrow(+1);
    EXPECT_EQ(m_spin.GetValue(), 5) << "steps never leave the range";
    for (int i = 0; i < 7; ++i)
        Arrow(-1);
    EXPECT_EQ(m_spin.GetValue(), 0);
    EXPECT_EQ(m_field.GetWindowText(), "0");
    EXPECT_EQ(Commands(), 9);
    // Plain stepping posts no delta; only the delay step mode does (see
    // DelayStepsChangeTheShownDistanceAndPostTheDelta).
    EXPECT_EQ(m_top.Count(WM_NUMSPIN_DELTA, SpinId), 0);
}

TEST_F(NumSpinPair, WithoutArrowKeyStyleTheFieldKeepsItsKeys)
{
    m_spin.ModifyStyle(UDS_ARROWKEYS, 0);
    Configure(33, 0, 100, 50);
    m_field.SetFocus();
    Arrow(+1);
    EXPECT_EQ(m_spin.GetValue(), 50);
    EXPECT_EQ(Commands(), 0);
}

TEST_F(NumSpinPair, RangeCopiesTheFieldsTypeIntoTheStepMode)
{
    // Type 40 is set before SetRange, so ratio stepping is copied into the step mode. From 10, one
    // press gives 11 and the next gives 16, the first step of five above eleven.
    ConfigureTypeFirst(40, 1, 191, 10);
    m_field.SetFocus();
    Arrow(+1);
    Arrow(+1);
    EXPECT_EQ(m_spin.GetValue(), 16);

    // Set after the range, the plain mode of the type before stays.
    m_field.SetValueType(33, "");
    // The range is set while type 33 is in place, so the plain mode is copied, and 10 steps to 11
    // and then 12 even though the type is 40 again.
    Configure(40, 1, 191, 10);
    Arrow(+1);
    Arrow(+1);
    EXPECT_EQ(m_spin.GetValue(), 12);
}

TEST_F(NumSpinPair, RatioCodesStepInOnesUpToElevenThenInFives)
{
    // From code 1, twelve presses go through 2..11, shown as 1.1:1..2.0:1, then 16 and 21, shown
    // as 2.5:1 and 3.0:1. Four presses down then give 16, 11, 10 and 9.
    ConfigureTypeFirst(40, 1, 191, 1);
    m_field.SetFocus();
    std::vector<std::string> shown;
    for (int i = 0; i < 12; ++i) {
        Arrow(+1);
        shown.push_back(m_field.GetWindowText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1.1:1", "1.2:1", "1.3:1", "1.4:1", "1.5:1", "1.6:1", "1.7:1",
                                               "1.8:1", "1.9:1", "2.0:1", "2.5:1", "3.0:1"}));
    std::vector<int> down;
    for (int i = 0; i < 4; ++i) {
        Arrow(-1);
        down.push_back(m_spin.GetValue());
    }
    EXPECT_EQ(down, (std::vector<int>{16, 11, 10, 9})) << "stepping down passes the codes stepping up passed";
    // 191 is the top of the range, so a press up leaves the value there.
    m_spin.SetValueChecked(191);
    Arrow(+1);
    EXPECT_EQ(m_spin.GetValue(), 191);
}

TEST_F(NumSpinPair, FrequencyStepsMoveToTheNeighbouringGraphFrequency)
{
    struct Case
    {
        int from;
        int delta;
        int to;
    };
    // Each case gives a start value, a direction and the expected result. The last three cases
    // check that the ends 20 and 20000 hold when stepping outward.
    const Case cases[] = {{1000, +1, 1030}, {1000, -1, 972}, {20, +1, 21}, {21, -1, 20},
                          {20, -1, 20},     {19999, +1, 20000}, {20000, +1, 20000}};
    ConfigureTypeFirst(8, 20, 20000, 1000);
    m_field.SetFocus();
    for (const Case& c : cases) {
        m_spin.SetValueChecked(c.from);
        Arrow(c.delta);
        EXPECT_EQ(m_spin.GetValue(), c.to) << c.from << " by " << c.delta;
        // The field's value must match the spin's after every step, not only the shown text.
        EXPECT_EQ(m_field.GetValue(), c.to);
    }
}

TEST_F(NumSpinPair, EveryFrequencyStepMovesTheFrequency)
{
    ConfigureTypeFirst(4, 20, 20000, 20);
    m_field.SetFocus();
    // Every value below 400 is checked, and every thirteenth above it, to keep the loop short.
    // ASSERT stops at the first value where a step up fails to raise it or a step down fails to
    // lower it.
    for (int code = 20; code < 20000; code += code < 400 ? 1 : 13) {
        m_spin.SetValueChecked(code);
        Arrow(+1);
        ASSERT_GT(m_spin.GetValue(), code) << "up from " << code;
        // Stepping down is tried from code + 1, so the whole range from 21 to 20000 is covered as
        // a start.
        m_spin.SetValueChecked(code + 1);
        Arrow(-1);
        ASSERT_LT(m_spin.GetValue(), code + 1) << "down from " << code + 1;
    }
}

TEST_F(NumSpinPair, DelayStepsChangeTheShownDistanceAndPostTheDelta)
{
    Configure(1, 0, 960, 0);
    // Type 1 is set after the range, so the plain mode was copied; delay stepping has to be chosen
    // explicitly.
    m_spin.SetStepMode(NUMSPIN_STEP_DELAY);
    m_field.SetFocus();
    std::string shown = m_field.GetWindowText();
    int code = 0;
    for (int i = 0; i < 40; ++i) {
        Arrow(+1);
        // Each step must change the shown text, so no delay step lands on a value that displays
        // the same as the one before it.
        ASSERT_NE(m_field.GetWindowText(), shown) << "step " << i << " from code " << code;
        ASSERT_EQ(m_field.GetValue(), DelayStepCm(code, +1));
        code = m_field.GetValue();
        shown = m_field.GetWindowText();
    }
    Arrow(-1);
    EXPECT_EQ(m_field.GetValue(), DelayStepCm(code, -1));
    // Deltas are posted rather than sent, so the queue is pumped until all 41 have arrived: 40
    // with lParam +1 and one with -1.
    Pump([this] { return m_top.Params(WM_NUMSPIN_DELTA).size() == 41; });
    const auto deltas = m_top.Params(WM_NUMSPIN_DELTA);
    ASSERT_EQ(deltas.size(), 41u);
    EXPECT_EQ(deltas.front(), 1);
    EXPECT_EQ(deltas.back(), -1);
    EXPECT_EQ(Commands(), 41);
}

TEST_F(NumSpinPair, DelayStepsInMillisecondsAndInchesFollowTheirType)
{
    // Type 0 with delay stepping moves 100 to 101, one code per press.
    Configure(0, 0, 960, 100);
    m_spin.SetStepMode(NUMSPIN_STEP_DELAY);
    m_field.SetFocus();
    Arrow(+1);
    EXPECT_EQ(m_field.GetValue(), 101);
    // Changing only the field's type switches the delay step to the inch table without calling
    // SetStepMode again.
    m_field.SetValueType(2, "");
    m_spin.SetValueChecked(500);
    Arrow(+1);
    EXPECT_EQ(m_field.GetValue(), DelayStepInch(500, +1));
    Arrow(-1);
    EXPECT_EQ(m_field.GetValue(), DelayStepInch(DelayStepInch(500, +1), -1));
}

TEST_F(NumSpinPair, TypedTextInTheFieldIsWhereTheStepStarts)
{
    Configure(4, 0, 1000, 10);
    Click(m_field);
    // The typed "500" is not committed yet, but the arrow starts from the text, giving 501 rather
    // than 11.
    Type(m_field, "500");
    Arrow(+1);
    EXPECT_EQ(m_field.GetWindowText(), "501");
    EXPECT_EQ(m_spin.GetValue(), 501);
}

TEST_F(NumSpinPair, SetRangeResetsTheFieldsCodeWithoutRedrawing)
{
    Configure(33, 0, 100, 70);
    // Here the field's code becomes 10, the new low end rather than 50, while the text still reads
    // 70 because nothing is redrawn.
    m_spin.SetRange(10, 50);
    EXPECT_EQ(m_field.GetValue(), 10);
    EXPECT_EQ(m_field.GetWindowText(), "70");
    int lo = 0;
    int hi = 0;
    m_spin.GetRange32(lo, hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 50);
}

TEST_F(NumSpinPair, OutOfRangeCodesAskTheUserAndAreClampedEitherWay)
{
    struct Case
    {
        int chinese;
        int answer;
        int code;
        BOOL result;
        const char* text;
        int selector;
        int shown;
    };
    // Per case: UI language flag, the box's answer, the code set, what SetValueChecked returns,
    // the question, the selector handed to the handler, and the clamped value. 70 above 66 ends at
    // 66 and -4 ends at 0, whatever the answer.
    const Case cases[] = {
        {0, IDYES, 70, FALSE, "Data exception, do you want to restore the default data?", -3, 66},
        {0, IDNO, 70, TRUE, "Data exception, do you want to restore the default data?", -3, 66},
        {1, IDYES, -4, FALSE, "数据异常,是否恢复默认数据?", -2, 0},
    };
    // Range 0..66 with an offset of 60 on the field.
    Configure(25, 0, 66, 30, 1.0, 60.0);
    for (const Case& c : cases) {
        UiChinese = c.chinese;
        std::vector<std::string> asked;
        std::vector<int> selectors;
        // The handler stands in for the box; it checks that the box is a yes/no question and
        // returns the case's answer. The previous handler is restored before the next case.
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, UINT type, int selector) {
            EXPECT_EQ(type, MB_YESNO);
            asked.push_back(text);
            selectors.push_back(selector);
            return c.answer;
        });
        EXPECT_EQ(m_spin.SetValueChecked(c.code), c.result);
        // An in-range value between two out-of-range ones shows that the question is asked again
        // each time, so two questions are recorded.
        EXPECT_EQ(m_spin.SetValueChecked(40), TRUE) << "a code in the range asks nothing";
        EXPECT_EQ(m_spin.SetValueChecked(c.code), c.result);
        SetMessageBoxHandler(previous);
        EXPECT_EQ(asked, (std::vector<std::string>{c.text, c.text}));
        EXPECT_EQ(selectors, (std::vector<int>{c.selector, c.selector}));
        EXPECT_EQ(m_spin.GetValue(), c.shown);
        EXPECT_EQ(m_field.GetValue(), c.shown);
    }
}

// The box's own event loop runs while the question is open, and with it a reload posted meanwhile,
// whose codes out of range in this spin or another ask nothing more: they are kept clamped, and the
// one answer stands for them. Once the box is closed the next code out of range asks again.
TEST_F(NumSpinPair, AReloadWhileTheQuestionIsOpenAsksNothingMore)
{
    CNumEdit otherField;
    CNumSpin otherSpin;
    ASSERT_TRUE(otherField.Create(&m_top, 3001, QRect(10, 60, 120, 22), WS_CHILD | WS_VISIBLE));
    // The second spin has no arrow-key style; it is only a second control that gets an
    // out-of-range value while the first question is open.
    ASSERT_TRUE(otherSpin.Create(&m_top, 3002, QRect(140, 60, 16, 22), WS_CHILD | WS_VISIBLE));
    otherSpin.SetBuddy(&otherField);
    otherSpin.SetRange(0, 100);
    for (const int answer : {IDYES, IDNO}) {
        Configure(33, 0, 66, 30);
        int boxes = 0;
        std::vector<BOOL> reloaded;
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string&, UINT, int) {
            // Only the first box queues the reload and pumps until it has run, standing in for the
            // box's own event loop. A second call to the handler would show up in boxes.
            if (++boxes == 1) {
                QMetaObject::invokeMethod(
                    qApp, [&] { reloaded = {m_spin.SetValueChecked(90), otherSpin.SetValueChecked(-5)}; },
                    Qt::QueuedConnection);
                Pump([&] { return !reloaded.empty(); });
            }
            return answer;
        });
        // The first spin's result is TRUE only when the answer is IDNO. The reload inside returns
        // TRUE for 90 and -5 and leaves them clamped to 66 and 0.
        EXPECT_EQ(m_spin.SetValueChecked(70), answer == IDNO);
        EXPECT_EQ(boxes, 1) << "a second box while the first was open";
        EXPECT_EQ(reloaded, (std::vector<BOOL>{TRUE, TRUE}));
        EXPECT_EQ(m_field.GetValue(), 66);
        EXPECT_EQ(otherField.GetValue(), 0);
        // 101 is above the other spin's top of 100, so once the box has closed a new question is
        // asked.
        EXPECT_EQ(otherSpin.SetValueChecked(101), answer == IDNO);
        EXPECT_EQ(boxes, 2) << "the question closed, a code out of range asks again";
        SetMessageBoxHandler(previous);
    }
}

// The reports are timed from the press by the clock of the timers: the k-th report cannot come
// before k periods have passed, however slowly the machine runs, while a report per step would.
TEST_F(NumSpinPair, HeldArrowStepsSilentlyAndReportsEveryFourHundredMillisecondsAndOnRelease)
{
    Configure(1, 0, 960, 0);
    m_spin.SetStepMode(NUMSPIN_STEP_DELAY);
    QWidget* spin = m_spin.GetSafeHwnd();
    // The spin is 22 pixels high, so y 4 is in the upper (up) arrow; the click test uses y 18 for
    // the lower one.
    const QPoint upArrow(8, 4);
    const int periodMs = 400;
    QElapsedTimer held;
    std::vector<qint64> reportedAt;
    std::vector<int> valueAt;
    // Each report from the spin records when it came and the field's value at that moment, so the
    // timing and the steps between reports can be checked afterwards.
    m_top.m_onCommand = [&](UINT id) {
        if (id == SpinId) {
            reportedAt.push_back(held.elapsed());
            valueAt.push_back(m_field.GetValue());
        }
    };
    held.start();
    QTest::mousePress(spin, Qt::LeftButton, {}, upArrow);
    Pump([&] { return reportedAt.size() >= 2; });
    ASSERT_GE(reportedAt.size(), 2u) << "the held arrow reports while held";
    // Let go after a step the last report did not carry, which the release then reports.
    Pump([&] { return m_field.GetValue() > valueAt.back(); });
    const int stepsWhileHeld = m_field.GetValue();
    EXPECT_GT(stepsWhileHeld, valueAt.back()) << "held steps go on between the reports";
    const std::size_t reportsWhileHeld = reportedAt.size();
    QTest::mouseRelease(spin, Qt::LeftButton, {}, upArrow);
    m_top.m_onCommand = nullptr;

    for (std::size_t k = 0; k < reportsWhileHeld; ++k)
        EXPECT_GE(reportedAt[k], qint64(k + 1) * periodMs) << "report " << k + 1 << " came early";
    EXPECT_GE(valueAt[1], 2) << "the held arrow repeats";
    EXPECT_EQ(Commands(), int(reportsWhileHeld) + 1) << "one more report at the release";
    EXPECT_EQ(m_top.Count(WM_NUMSPIN_DELTA, SpinId), 0) << "held steps post no delta";
    // Delay mode is on, yet each held repeat moves the raw code by one, and the release adds no
    // step.
    EXPECT_EQ(m_field.GetValue(), stepsWhileHeld) << "each repeat moves the raw code by one";
}

TEST_F(NumSpinPair, ClickOnTheDownArrowStepsOnceAndReportsOnRelease)
{
    Configure(33, 0, 100, 50);
    // y 18 is in the lower half of the 22-pixel spin, so the click steps 50 down to 49 and reports
    // once on release.
    QTest::mouseClick(m_spin.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(8, 18));
    EXPECT_EQ(m_field.GetValue(), 49);
    EXPECT_EQ(Commands(), 1);
    EXPECT_NE(CWnd::GetFocus(), &m_spin) << "the arrows leave the focus alone";
}

TEST_F(NumSpinPair, StepButtonStepsPlainlyAndReportsAtOnce)
{
    // Type 40 before the range gives ratio mode, yet StepBy goes 11 to 12 rather than 16, and it
    // reports immediately.
    ConfigureTypeFirst(40, 1, 191, 11);
    m_spin.StepBy(+1);
    EXPECT_EQ(m_spin.GetValue(), 12) << "no ratio stepping on this path";
    EXPECT_EQ(Commands(), 1);
}

TEST_F(NumSpinPair, AlignRightPutsTheSpinAtTheFieldsRightEnd)
{
    CNumEdit field;
    CNumSpin spin;
    ASSERT_TRUE(field.Create(&m_top, 3001, QRect(10, 60, 120, 22), WS_CHILD | WS_VISIBLE));
    // The rectangle given here is replaced by SetBuddy: the spin takes the field's height at its
    // right end, 10+120-16 = 114, and the field shrinks to 120-16 = 104 wide.
    ASSERT_TRUE(spin.Create(&m_top, 3002, QRect(0, 0, 16, 10), WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT));
    spin.SetBuddy(&field);
    EXPECT_EQ(spin.GetSafeHwnd()->geometry(), QRect(114, 60, 16, 22));
    EXPECT_EQ(field.GetSafeHwnd()->geometry(), QRect(10, 60, 104, 22));
}

} // namespace
