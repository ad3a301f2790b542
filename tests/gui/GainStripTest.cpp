// The main form's gain strip: every way the user changes the master level reaches the view, the
// mute toggle changes only its byte, a level moved sounds muted outputs, and refused values follow
// the spin's question.

#include "ControlHarness.h"
#include "ViewHarness.h"

#include "model/DataDefine.h"
#include "pages/output/GainHost.h"
#include "platform/MessageBoxHook.h"
#include "res/ResourceIds.h"

#include <QTest>

#include <string>
#include <utility>
#include <vector>

using namespace viewharness;

namespace {

// The level byte of input source 0, where the view stores what the strip reports.
constexpr int LevelByte = 2;

} // namespace

class GainStrip : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        pc_source_set[0] = 0;
        m_pView->RefreshGainStrip();
        m_pFrame->GetSafeHwnd()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame->GetSafeHwnd()));
    }

public:
    // The user's actions, which the table of cases names.
    CGainDlg& Strip() { return m_pView->Form().m_GainDlg; }
    // Puts the strip and the view at a level, as loading the live data would.
    void Start(int level)
    {
        pc_source_set[LevelByte] = BYTE(level);
        m_pView->RefreshGainStrip();
        ASSERT_EQ(Strip().GetValue(), level);
    }
    void ClickOn(CWnd& wnd) { QTest::mouseClick(wnd.GetSafeHwnd(), Qt::LeftButton, {}, wnd.GetSafeHwnd()->rect().center()); }
    void KeyOn(CWnd& wnd, Qt::Key key)
    {
        wnd.SetFocus();
        QTest::keyClick(wnd.GetSafeHwnd(), key);
    }
    // Takes the slider's thumb and lets it go at a row of the slider (past either end clamps).
    void DragThumb(int row)
    {
        CBitmapSlider& slider = Strip().m_sliderGain;
        QWidget* w = slider.GetSafeHwnd();
        const QPoint thumb(w->width() / 2, slider.PosToPixel(slider.GetPos()));
        QTest::mousePress(w, Qt::LeftButton, {}, thumb);
        QMouseEvent move(QEvent::MouseMove, QPointF(thumb.x(), row), w->mapToGlobal(QPointF(thumb.x(), row)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(thumb.x(), row));
    }
    // Types into the field and leaves it, which commits the text.
    void Type(const char* text)
    {
        CNumEdit& field = Strip().m_editGain;
        field.SetFocus();
        QTest::keyClick(field.GetSafeHwnd(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field.GetSafeHwnd(), text);
        m_pView->SetFocus();
    }
    bool LevelIs(int level) { return WaitFor([&] { return pc_source_set[LevelByte] == level; }); }
};

struct LevelCase
{
    const char* name;
    int start;
    int expect;
    std::function<void(GainStrip&)> act;
};

class GainStripLevel : public GainStrip, public testing::WithParamInterface<LevelCase>
{
};

TEST_P(GainStripLevel, ReachesTheView)
{
    Start(GetParam().start);
    GetParam().act(*this);
    EXPECT_TRUE(LevelIs(GetParam().expect)) << int(pc_source_set[LevelByte]);
    EXPECT_EQ(Strip().GetValue(), GetParam().expect);
    EXPECT_EQ(Strip().m_sliderGain.GetValue(), GetParam().expect) << "the slider shows it";
}

const LevelCase LevelCases[] = {
    {"SliderToTheTop", 30, 66, [](GainStrip& t) { t.DragThumb(-100); }},
    {"SliderToTheBottom", 30, 0, [](GainStrip& t) { t.DragThumb(400); }},
    {"FieldTypedSixDecibels", 30, 66, [](GainStrip& t) { t.Type("6"); }},
    {"FieldTypedMinusFiftyNine", 30, 1, [](GainStrip& t) { t.Type("-59"); }},
    {"SpinUpToTheTop", 65, 66, [](GainStrip& t) { t.KeyOn(t.Strip().m_editGain, Qt::Key_Up); }},
    {"SpinDownToOff", 1, 0, [](GainStrip& t) { t.KeyOn(t.Strip().m_editGain, Qt::Key_Down); }},
    {"StepUpToTheTop", 65, 66, [](GainStrip& t) { t.ClickOn(t.Strip().m_btnUp); }},
    {"StepDownToOff", 1, 0, [](GainStrip& t) { t.ClickOn(t.Strip().m_btnDown); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, GainStripLevel, testing::ValuesIn(LevelCases),
                         [](const testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

TEST_F(GainStrip, MuteToggleChangesItsByteAndMarksTheAdvancedItemWithoutTellingTheView)
{
    GoOnline();
    Start(40);
    system_data[SYSTEM_MASTER_SWITCH] = 1;
    AdvancedPending = 0;
    ClickOn(Strip().m_btnMute);
    EXPECT_EQ(system_data[SYSTEM_MASTER_SWITCH], 0) << "muted";
    EXPECT_EQ(Strip().m_btnMute.GetCheck(), 1);
    EXPECT_EQ(AdvancedPending, 1);
    AdvancedPending = 0;
    ClickOn(Strip().m_btnMute);
    EXPECT_EQ(system_data[SYSTEM_MASTER_SWITCH], 1) << "sounding again";
    EXPECT_EQ(Strip().m_btnMute.GetCheck(), 0);
    EXPECT_EQ(AdvancedPending, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(pc_source_set[LevelByte], 40) << "the level is not touched";
}

// A level moved on muted outputs sounds them, and the toggle shows them sounding as the view takes
// the level, before any report of the device's could.
TEST_F(GainStrip, LevelMovedWhileMutedSoundsTheOutputsAndTheToggleShowsIt)
{
    system_data[SYSTEM_MASTER_SWITCH] = 0;
    Start(40);
    ASSERT_EQ(Strip().m_btnMute.GetCheck(), 1) << "muted";
    ClickOn(Strip().m_btnUp);
    ASSERT_TRUE(LevelIs(41));
    EXPECT_EQ(system_data[SYSTEM_MASTER_SWITCH], 1);
    EXPECT_EQ(Strip().m_btnMute.GetCheck(), 0);
}

// A slider whose range reaches past the strip's: the spin asks, and only a restore answer sends
// the preset number again, with no level reported.
TEST_F(GainStrip, ARefusedValueAsksAndOnlyARestoreSendsThePresetNumber)
{
    GoOnline();
    Start(30);
    Strip().SetSliderRange(0, 80, FALSE);
    for (const int answer : {IDYES, IDNO}) {
        Start(30);
        TakeQueue();
        std::vector<std::string> asked;
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, UINT, int) {
            asked.push_back(text);
            return answer;
        });
        DragThumb(-100);
        QCoreApplication::processEvents();
        SetMessageBoxHandler(previous);
        EXPECT_FALSE(asked.empty()) << answer;
        bool presetNo = false;
        for (const QueuedFrame& f : TakeQueue())
            presetNo = presetNo || f.m_nItem == SYS_LOADED_PRESET;
        EXPECT_EQ(presetNo, answer == IDYES) << answer;
        if (answer == IDNO)
            EXPECT_TRUE(LevelIs(66)) << "kept within the range and reported";
        else
            EXPECT_EQ(pc_source_set[LevelByte], 30) << "nothing reported";
    }
}

TEST_F(GainStrip, TypedTextOutOfRangeFollowsTheSpinsQuestion)
{
    Start(30);
    std::vector<std::string> asked;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, UINT, int) {
        asked.push_back(text);
        return IDNO;
    });
    Type("20");
    QCoreApplication::processEvents();
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(LevelIs(66)) << int(pc_source_set[LevelByte]);
    EXPECT_LE(asked.size(), 1u);
}

// A host that notes what the strip asks of it, with the switch byte as it stood then.
class CRecordingGainHost : public CGainHost
{
public:
    std::vector<std::string> m_asked;
    void RestorePresetNo() override { Note("restore"); }
    void HoldItemListRefresh() override { Note("hold"); }
    void MarkSystemPending() override { Note("pending"); }
    void FocusHighPassField() override { Note("high-pass"); }

private:
    void Note(const char* what) { m_asked.push_back(std::string(what) + ":" + std::to_string(system_data[SYSTEM_MASTER_SWITCH])); }
};

// The strip on its own: what it posts to its parent and asks of its host.
class GainStripAlone : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(m_strip.Create(CGainDlg::IDD, &m_top));
        m_strip.MoveWindow(QRect(10, 72, 86, 172));
        m_strip.ShowWindow(SW_SHOW);
        m_top.m_listen = {WM_GAIN_CHANGED};
    }
    std::vector<LPARAM> Posted() const
    {
        std::vector<LPARAM> values;
        for (const Heard& h : m_top.Of(WM_GAIN_CHANGED))
            values.push_back(h.m_lParam);
        return values;
    }
    static void ClickOn(CWnd& wnd) { Click(wnd, wnd.GetSafeHwnd()->rect().center()); }
    CGainDlg m_strip;
};

// The item list is held back before the byte changes, or the device's report of the old byte
// could flip the toggle back; the device-wide values are marked once the byte holds the change.
TEST_F(GainStripAlone, MuteToggleHoldsTheItemListBeforeItsByteChangesAndMarksTheDeviceValuesAfter)
{
    CRecordingGainHost host;
    m_strip.m_pHost = &host;
    system_data[SYSTEM_MASTER_SWITCH] = 1;
    ClickOn(m_strip.m_btnMute);
    EXPECT_EQ(host.m_asked, (std::vector<std::string>{"hold:1", "pending:0"}));
    host.m_asked.clear();
    m_strip.m_editGain.SetFocus();
    QTest::keyClick(m_strip.m_editGain.GetSafeHwnd(), Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&host] { return !host.m_asked.empty(); }));
    EXPECT_EQ(host.m_asked, (std::vector<std::string>{"high-pass:0"})) << "Enter walks on to the output page";
    m_strip.m_pHost = nullptr;
    system_data[SYSTEM_MASTER_SWITCH] = 1;
}

TEST_F(GainStripAlone, LoadingPostsNothingAndStepsAtTheEndsReportTheUnchangedValue)
{
    m_strip.SetValue(66);
    m_strip.SetValue(0);
    m_strip.SetValue(66);
    EXPECT_TRUE(Posted().empty()) << "a loaded value does not echo back";
    ClickOn(m_strip.m_btnUp);
    m_strip.SetValue(0);
    ClickOn(m_strip.m_btnDown);
    EXPECT_EQ(Posted(), (std::vector<LPARAM>{66, 0}));
    EXPECT_EQ(m_top.Of(WM_GAIN_CHANGED)[0].m_wParam, WPARAM(m_strip.GetDlgCtrlID()));
}

TEST_F(GainStripAlone, LooksLikeAStrip)
{
    CSkinStore::Instance();
    m_strip.SetBackgroundBitmap(IDB_GAIN_BACK_ENGLISH);
    m_strip.SetSliderChannelBitmaps(IDB_GAIN_SLIDER, IDB_GAIN_SLIDER, FALSE, 0, 0, 0);
    m_strip.SetSliderThumbBitmaps(IDB_SLIDER_THUMB, IDB_GAIN_THUMB_ACTIVE, FALSE, 0, 0, 0);
    CBitmapSlider& slider = m_strip.m_sliderGain;
    const QRect track = slider.GetSafeHwnd()->geometry();
    const int thumbHalf = CSkinStore::Instance().Image(IDB_SLIDER_THUMB).height() / 2 + 1;
    // The rows of the strip's picture where the thumb lies at a value.
    const auto thumbRows = [&](int value) {
        m_strip.SetValue(value);
        const int centre = track.top() + slider.PosToPixel(slider.GetPos());
        return std::pair{centre - thumbHalf, centre + thumbHalf};
    };
    const auto [top6, bottom6] = thumbRows(6);
    const QImage at6 = m_strip.GetSafeHwnd()->grab().toImage();
    const auto [top60, bottom60] = thumbRows(60);
    const QImage shot = m_strip.GetSafeHwnd()->grab().toImage();
    EXPECT_TRUE(KeepForALook(shot, "gain_strip.png"));
    EXPECT_EQ(m_strip.m_editGain.GetWindowText(), "0dB");

    // Along the track only the thumb moves: every changed row lies under it at one of the values,
    // and it left a trace at both.
    bool movedFrom = false, movedTo = false;
    for (int y = track.top(); y <= track.bottom(); ++y) {
        bool changed = false;
        for (int x = track.left(); x <= track.right(); ++x)
            changed = changed || at6.pixel(x, y) != shot.pixel(x, y);
        if (!changed)
            continue;
        const bool under6 = y >= top6 && y <= bottom6, under60 = y >= top60 && y <= bottom60;
        EXPECT_TRUE(under6 || under60) << "row " << y;
        movedFrom = movedFrom || under6;
        movedTo = movedTo || under60;
    }
    EXPECT_TRUE(movedFrom && movedTo) << "the thumb moves with the value";
}

namespace {

// The centre of the first run of at least minRun pixels along a row that pass a test, or -1.
template <typename Test>
double RunCentre(const QImage& image, int row, Test test, int minRun)
{
    for (int x = 0; x < image.width(); ++x) {
        int end = x;
        while (end < image.width() && test(image.pixelColor(end, row)))
            ++end;
        if (end - x >= minRun)
            return (x + end - 1) / 2.0;
        x = end;
    }
    return -1;
}

} // namespace

TEST_F(GainStripAlone, TheThumbRidesOnTheGrooveAtEveryLevel)
{
    CSkinStore::Instance();
    m_strip.SetSliderChannelBitmaps(IDB_GAIN_SLIDER, IDB_GAIN_SLIDER, FALSE, 0, 0, 0);
    m_strip.SetSliderThumbBitmaps(IDB_SLIDER_THUMB, IDB_GAIN_THUMB_ACTIVE, FALSE, 0, 0, 0);
    // The groove's fill, and the thumb: the only thing across the slider wider than a tick mark
    // that is not the slider's background.
    auto isGroove = [](const QColor& c) { return c == QColor(200, 205, 219); };
    auto isThumb = [](const QColor& c) { return c != QColor(244, 245, 249); };
    for (int level : {0, 33, 60, 66}) {
        m_strip.SetValue(level);
        const QImage shot = m_strip.m_sliderGain.GetSafeHwnd()->grab().toImage();
        double grooveCentre = -1, thumbCentre = -1;
        for (int row = 0; row < shot.height(); ++row) {
            if (grooveCentre < 0)
                grooveCentre = RunCentre(shot, row, isGroove, 2);
            if (thumbCentre < 0)
                thumbCentre = RunCentre(shot, row, isThumb, 18);
        }
        ASSERT_GE(grooveCentre, 0) << "level " << level;
        ASSERT_GE(thumbCentre, 0) << "level " << level;
        EXPECT_NEAR(thumbCentre, grooveCentre, 1.0) << "level " << level;
    }
}
