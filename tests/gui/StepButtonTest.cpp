/*
 * Tests CSpinBtn, the step button that a CNumEdit creates, which shows the field's value over one
 * of four skin faces. The fixture registers plain-coloured faces in CSkinStore and builds the
 * field and a CNumSpin with range 0 to 960 at value 480. It then creates the button and makes the
 * spin the field's step target, and TearDown removes the faces again. Each test works out which
 * face is showing from a single pixel and drives the button with synthetic mouse, key and wheel
 * events. The zones react only while the field has the focus, so most tests call Activate first.
 */
#include "controls/SpinBtn.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "res/SkinStore.h"

#include "NumControlsHarness.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QWheelEvent>

#include <array>

namespace {

constexpr UINT FieldId = 4010;
constexpr UINT SpinId = 4013;
constexpr UINT ButtonId = 4016;
// These are passed to SetBitmaps in this order. The case table shows index 0 when the field has no
// focus, 1 in the down zone, 2 in the middle zone and 3 in the up zone.
constexpr std::array<UINT, 4> Faces = {9804, 9805, 9806, 9807};
constexpr UINT DisabledFace = 9808;
// Each face has its own colour, so one pixel is enough to tell which face is drawn.
const std::array<QColor, 4> FaceColours = {QColor(10, 20, 30), QColor(200, 0, 0), QColor(0, 0, 200),
                                           QColor(0, 200, 0)};
const QColor DisabledColour(90, 90, 10);
constexpr int FaceWidth = 110;
constexpr int FaceHeight = 24;

// Points in the three zones of a 110-pixel face: the outer zones are 20 pixels wide.
const QPoint InDown(5, 12);
const QPoint InText(55, 12);
const QPoint InUp(100, 12);

// The image has exactly the face size, and the button takes the size of its first face.
QImage Plain(const QColor& colour)
{
    QImage image(FaceWidth, FaceHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

class StepButton : public NumControls
{
protected:
    void SetUp() override
    {
        // The faces are registered before the button is created and SetBitmaps looks them up by
        // id.
        for (std::size_t i = 0; i < Faces.size(); ++i)
            CSkinStore::Instance().Register(Faces[i], Plain(FaceColours[i]));
        CSkinStore::Instance().Register(DisabledFace, Plain(DisabledColour));
        NumControls::SetUp();
        ASSERT_TRUE(m_field.Create(&m_top, FieldId, QRect(10, 10, 120, 26), WS_CHILD | WS_VISIBLE));
        // The spin is created without WS_VISIBLE. The tests reach it only through the button.
        ASSERT_TRUE(m_spin.Create(&m_top, SpinId, QRect(140, 10, 16, 22), WS_CHILD | UDS_ARROWKEYS));
        m_spin.SetBuddy(&m_field);
        // The value 480, set last, sits in the middle of this range, so steps in either direction
        // stay inside it.
        m_spin.SetRange(0, 960);
        m_field.SetValueType(0, "");
        m_spin.SetStepMode(NUMSPIN_STEP_DELAY);
        m_field.CreateSpinButton(ButtonId);
        m_button = m_field.GetSpinButton();
        ASSERT_NE(m_button, nullptr);
        m_button->SetBitmaps(Faces[0], Faces[1], Faces[2], Faces[3]);
        m_field.SetSpinTarget(SpinId, &m_spin);
        m_field.SetReadOnly(TRUE);
        // This is set after every link is made, so the button's caption and the spin both start
        // from 480.
        m_spin.SetValueChecked(480);
    }
    void TearDown() override
    {
        for (UINT id : Faces)
            CSkinStore::Instance().Forget(id);
        CSkinStore::Instance().Forget(DisabledFace);
        NumControls::TearDown();
    }

    QImage Shot() const { return m_button->GetSafeHwnd()->grab().toImage(); }
    // The face colour, read at a corner the caption never covers.
    QColor Face() const { return Shot().pixelColor(1, 1); }

    // The field gains the focus the way a first click on the button gives it.
    void Activate()
    {
        // The pointer is moved into the middle zone before the click, so the click lands where no
        // step is taken.
        Move(InText);
        Click(*m_button, InText);
        // The focus may arrive after later events, so Pump waits for it before the assert checks
        // it.
        Pump([this] { return CWnd::GetFocus() == &m_field; });
        ASSERT_EQ(CWnd::GetFocus(), &m_field);
    }
    void Move(QPoint to) { QTest::mouseMove(m_button->GetSafeHwnd(), to); }
    // A synthetic Leave event is delivered synchronously and stands in for the pointer leaving the
    // button.
    void Leave() { QEvent leave(QEvent::Leave); QCoreApplication::sendEvent(m_button->GetSafeHwnd(), &leave); }

    CNumEdit m_field;
    CNumSpin m_spin;
    CSpinBtn* m_button = nullptr;
};

TEST_F(StepButton, TakesTheSizeOfItsFirstFaceAndShowsTheFieldsText)
{
    EXPECT_EQ(m_button->GetSafeHwnd()->size(), QSize(FaceWidth, FaceHeight));
    EXPECT_TRUE(m_button->IsWindowVisible());
    EXPECT_EQ(m_button->GetWindowText(), "10.000");
    EXPECT_EQ(Face(), FaceColours[0]);
    EXPECT_EQ(QFontInfo(m_button->GetSafeHwnd()->font()).family(), "Liberation Sans") << "the field's Arial";
}

TEST_F(StepButton, ZonesReactOnlyWhileTheFieldHasTheFocus)
{
    // The field does not have the focus yet, so even the up zone still shows face 0.
    Move(InUp);
    EXPECT_EQ(Face(), FaceColours[0]);
    Activate();
    EXPECT_EQ(m_field.GetValue(), 480) << "the first click only focuses the field";
    EXPECT_EQ(m_top.Count(WM_COMMAND, FieldId), 1) << "the press reaches the page through the field";
    EXPECT_EQ(Face(), FaceColours[2]);

    struct Case
    {
        QPoint at;
        int face;
    };
    // The pairs 19/20 and 89/90 mark the zone edges. On the 110-pixel face, the down zone covers x
    // 0 to 19, the middle 20 to 89 and the up zone 90 to 109.
    const Case cases[] = {{InUp, 3}, {InText, 2}, {InDown, 1}, {QPoint(19, 5), 1}, {QPoint(20, 5), 2},
                          {QPoint(89, 5), 2}, {QPoint(90, 5), 3}};
    for (const Case& c : cases) {
        Move(c.at);
        EXPECT_EQ(Face(), FaceColours[c.face]) << c.at.x();
    }
    FocusAway();
    EXPECT_EQ(Face(), FaceColours[0]);
}

TEST_F(StepButton, HoldingAZoneStepsEveryHundredMillisecondsOnceThePointerMoves)
{
    Activate();
    QWidget* button = m_button->GetSafeHwnd();
    QTest::mousePress(button, Qt::LeftButton, {}, InUp);
    // The button is pressed but the pointer has not moved. After 300 ms of pumping, the value must
    // not have changed.
    Pump(300);
    EXPECT_EQ(m_field.GetValue(), 480) << "a pointer held still does not step";

    // A crowded machine may step less often, never more: the rate is checked against the time
    // the steps took, however long that was.
    QElapsedTimer clock;
    clock.start();
    // A one-pixel move while the button is held is what starts the stepping.
    Move(InUp + QPoint(1, 0));
    Pump([this] { return m_field.GetValue() - 480 >= 2; });
    const qint64 elapsed = clock.elapsed();
    const int stepped = m_field.GetValue() - 480;
    EXPECT_GE(stepped, 2);
    // The whole 100 ms periods plus one is the most allowed. For example, 250 ms allows 250 / 100
    // + 1 = 3 steps.
    EXPECT_LE(stepped, elapsed / 100 + 1) << "no more than one step per 100 ms";
    // The spin's notifications may lag behind the value. The wait lets them catch up before the
    // count must match exactly.
    Pump([&] { return m_top.Count(WM_COMMAND, SpinId) >= stepped; });
    EXPECT_EQ(m_top.Count(WM_COMMAND, SpinId), stepped) << "each step reaches the page through the spin";

    Leave();
    const int atLeave = m_field.GetValue();
    Pump(300);
    EXPECT_EQ(m_field.GetValue(), atLeave) << "leaving the button stops the steps";

    // The button is still held, so moving back over the up zone resumes the stepping.
    Move(InUp);
    Pump([&] { return m_field.GetValue() > atLeave; });
    EXPECT_GT(m_field.GetValue(), atLeave) << "coming back before the release resumes them";

    QTest::mouseRelease(button, Qt::LeftButton, {}, InUp);
    const int atRelease = m_field.GetValue();
    Pump(300);
    EXPECT_EQ(m_field.GetValue(), atRelease);
}

TEST_F(StepButton, DownZoneStepsDownAndPostsTheDelayDelta)
{
    Activate();
    QWidget* button = m_button->GetSafeHwnd();
    QTest::mousePress(button, Qt::LeftButton, {}, InDown);
    // The field hears of the press and takes the focus back, which lets the held button step.
    Pump([this] { return m_top.Count(WM_COMMAND, FieldId) == 2 && CWnd::GetFocus() == &m_field; });
    Move(InDown + QPoint(1, 0));
    // As in the hold test, only a pointer move starts the steps.
    Pump([this] { return m_field.GetValue() < 480; });
    QTest::mouseRelease(button, Qt::LeftButton, {}, InDown);
    const int stepped = 480 - m_field.GetValue();
    ASSERT_GT(stepped, 0) << "the held down zone steps";
    // Each step posts its delta; the last may still be on its way.
    Pump([&] { return m_top.Params(WM_NUMSPIN_DELTA).size() >= size_t(stepped); });
    const auto deltas = m_top.Params(WM_NUMSPIN_DELTA);
    EXPECT_EQ(deltas.size(), size_t(stepped));
    for (LPARAM delta : deltas)
        EXPECT_EQ(delta, -1);
}

// A double click as the system reports it (press, release, double click) and as Qt delivers it
// (with a second press before the double click) steps once either way.
TEST_F(StepButton, DoubleClickAddsOneStep)
{
    QWidget* button = m_button->GetSafeHwnd();
    Activate();
    Move(InUp);
    QTest::mouseDClick(button, Qt::LeftButton, {}, InUp);
    Pump(50);
    // QTest's own double click adds exactly one step, 480 to 481.
    EXPECT_EQ(m_field.GetValue(), 481);

    // This sequence adds an extra press before the double click, and must still give only one more
    // step, 481 to 482.
    QTest::mousePress(button, Qt::LeftButton, {}, InUp);
    QTest::mouseRelease(button, Qt::LeftButton, {}, InUp);
    QTest::mousePress(button, Qt::LeftButton, {}, InUp);
    QTest::mouseDClick(button, Qt::LeftButton, {}, InUp);
    QTest::mouseRelease(button, Qt::LeftButton, {}, InUp);
    Pump(50);
    EXPECT_EQ(m_field.GetValue(), 482);
}

TEST_F(StepButton, TheWheelNeverChangesTheValue)
{
    Activate();
    Move(InUp);
    // The deltas go up, down and two notches at once, and the value must stay at 480 through all
    // of them.
    for (int delta : {120, -120, 240}) {
        QWheelEvent wheel(QPointF(InUp), QPointF(m_button->GetSafeHwnd()->mapToGlobal(InUp)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_button->GetSafeHwnd(), &wheel);
    }
    EXPECT_EQ(m_field.GetValue(), 480);
}

TEST_F(StepButton, UpAndRightGiveTheFocusBackToTheField)
{
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Right}) {
        // The button gets the focus again on each pass, because the key in the previous pass moved
        // it to the field.
        m_button->SetFocus();
        ASSERT_EQ(CWnd::GetFocus(), m_button);
        Key(*m_button, key);
        EXPECT_EQ(CWnd::GetFocus(), &m_field) << key;
    }
}

TEST_F(StepButton, DisabledAndMissingFacesStillShowTheCaption)
{
    // A disabled button must show its disabled face. It is enabled again so the missing-faces case
    // below starts enabled.
    m_button->SetDisabledBitmap(DisabledFace);
    m_button->EnableWindow(FALSE);
    EXPECT_EQ(Face(), DisabledColour);
    m_button->EnableWindow(TRUE);

    // Id 0 for every face leaves the button with no faces, so the corner pixel shows the palette's
    // Button colour.
    m_button->SetBitmaps(0, 0, 0, 0);
    const QImage shot = Shot();
    const QColor face = m_button->GetSafeHwnd()->palette().color(QPalette::Button);
    EXPECT_EQ(shot.pixelColor(1, 1), face);
    bool caption = false;
    // The scan stops at the first white pixel it finds.
    for (int x = 0; x < shot.width() && !caption; ++x)
        for (int y = 0; y < shot.height() && !caption; ++y)
            caption = shot.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(caption) << "the caption is drawn in white over the face colour";
}

} // namespace
