/*
 * Runs the phase dialog of one output channel modally through the dialog hook, with real mouse and
 * key input, and checks it against its model object. The checks cover the title and stored phase
 * on opening, the polarity pictures and the inversion a click makes, slider drags and typed values
 * written to the model's limiter, and a stored code out of range being asked about and shown
 * clamped. PhaseDialogTest points the dialog at a CKTV_OutData whose limiter is seeded in SetUp.
 * Run installs a hook that activates the dialog, performs the test's actions inside it and returns
 * Unanswered. PhasePolarity replaces the ten polarity and thumb pictures with colour-coded images,
 * so the picture on screen can be read back by pixel.
 */
#include "ControlHarness.h"

#include "model/GlobalsLink.h"
#include "model/KTV_OutData.h"
#include "pages/output/PhaseSettingDlg.h"
#include "platform/MessageBoxHook.h"
#include "res/DialogArt.h"

#include <QLineEdit>

#include <functional>
#include <string>

namespace {

// Returned by the modal hook; the tests expect DoModal to give it back when the dialog was not
// closed during the actions, and IDCANCEL when it was closed.
constexpr int Unanswered = -7;

// The phase dialog of channel 5 run modally through the hook, with the channel's model object.
class PhaseDialogTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Saved and set to 1 for every test, then restored in TearDown.
        m_savedOnline = OnlineFlag;
        OnlineFlag = 1;
        // Zero-based; the title is expected to show CH5.
        m_dlg.m_nChannel = 4;
        m_dlg.m_pOutData = &m_out;
        m_dlg.m_strName = "Front L";
        // GetLimitAttack reads back the middle value, the phase code; 65 opens as 90 degrees at
        // slider position 45.
        m_out.SetLimiter({100, 65, 30});
    }
    void TearDown() override
    {
        // The hook captures the test's action, so it is cleared before the fixture goes away.
        CDialog::SetModalHook(nullptr);
        OnlineFlag = m_savedOnline;
        ControlTest::TearDown();
    }
    int Run(const std::function<void()>& act)
    {
        // Activates the dialog and waits until it is active, so that the key and mouse input
        // reaches it.
        CDialog::SetModalHook([&](CDialog& dlg) {
            dlg.GetSafeHwnd()->activateWindow();
            EXPECT_TRUE(WaitFor([&] { return dlg.GetSafeHwnd()->isActiveWindow(); }));
            act();
            return Unanswered;
        });
        return m_dlg.DoModal();
    }
    std::string FieldText() const
    {
        return qobject_cast<QLineEdit*>(m_dlg.m_editPhase.GetSafeHwnd())->text().toStdString();
    }
    // The thumb's centre on the phase slider at a position.
    QPoint ThumbAt(int pos) const { return QPoint(m_dlg.m_sliderPhase.PosToPixel(pos), 49); }

    CKTV_OutData m_out;
    CPhaseSettingDlg m_dlg;
    int m_savedOnline = 0;
};

TEST_F(PhaseDialogTest, OpensShowingTheStoredPhaseAndTheChannelInTheTitle)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        UiChinese = chinese;
        Run([&] {
            EXPECT_EQ(m_dlg.GetWindowText(), "CH5  Front L");
            EXPECT_EQ(FieldText(), "90");
            // In every expectation here, code = position + 20 and degrees = 2 × position: 65 gives
            // 45 and 90.
            EXPECT_EQ(m_dlg.m_sliderPhase.GetPos(), 45);
            EXPECT_EQ(m_dlg.m_sliderPhase.GetValue(), 65);
            EXPECT_FALSE(m_dlg.m_sliderIndicator.IsWindowEnabled());
            EXPECT_FALSE(m_dlg.m_spinPhase.IsWindowVisible());
            EXPECT_TRUE(KeepForALook(Shot(m_dlg), chinese ? "phase_dlg_zh.png" : "phase_dlg_en.png"));
        });
    }
    // Opening the dialog in either language leaves both pending flags clear.
    EXPECT_EQ(m_out.IsLimiterPending(), 0);
    EXPECT_EQ(m_out.IsMainPending(), 0);
}

// Each polarity picture is replaced by a solid colour of its own, framed in the transparent key
// for the thumbs, so the picture shown can be read back from the screen.
struct PolarityCase
{
    const char* name;
    bool chinese;
    BYTE stored;
    UINT buttonFirst, thumbFirst;   // as the dialog opens
    UINT buttonAfter, thumbAfter;   // after one click
};

// After a click, the button shows the new polarity's picture, which for normal is the hover
// picture under the pointer; the thumb follows the new polarity.
const PolarityCase PolarityCases[] = {
    {"EnglishNormal", false, 0, CDialogArt::IDB_POLARITY_EN, CDialogArt::IDB_THUMB_NORMAL_EN,
     CDialogArt::IDB_POLARITY_INV_EN, CDialogArt::IDB_THUMB_INVERTED_EN},
    {"EnglishInverted", false, 1, CDialogArt::IDB_POLARITY_INV_EN, CDialogArt::IDB_THUMB_INVERTED_EN,
     CDialogArt::IDB_POLARITY_HOT_EN, CDialogArt::IDB_THUMB_NORMAL_EN},
    {"ChineseNormal", true, 0, CDialogArt::IDB_POLARITY_ZH, CDialogArt::IDB_THUMB_NORMAL_ZH,
     CDialogArt::IDB_POLARITY_INV_ZH, CDialogArt::IDB_THUMB_INVERTED_ZH},
    {"ChineseInverted", true, 1, CDialogArt::IDB_POLARITY_INV_ZH, CDialogArt::IDB_THUMB_INVERTED_ZH,
     CDialogArt::IDB_POLARITY_HOT_ZH, CDialogArt::IDB_THUMB_NORMAL_ZH},
};

class PhasePolarity : public PhaseDialogTest, public ::testing::WithParamInterface<PolarityCase>
{
protected:
    void SetUp() override
    {
        PhaseDialogTest::SetUp();
        const UINT ids[] = {CDialogArt::IDB_POLARITY_EN, CDialogArt::IDB_POLARITY_HOT_EN, CDialogArt::IDB_POLARITY_INV_EN,
                            CDialogArt::IDB_POLARITY_ZH, CDialogArt::IDB_POLARITY_HOT_ZH, CDialogArt::IDB_POLARITY_INV_ZH,
                            CDialogArt::IDB_THUMB_INVERTED_ZH, CDialogArt::IDB_THUMB_NORMAL_ZH,
                            CDialogArt::IDB_THUMB_NORMAL_EN, CDialogArt::IDB_THUMB_INVERTED_EN};
        for (UINT id : ids) {
            // A one-pixel magenta frame around a 38 × 12 area filled with the id's colour.
            QImage image(40, 14, QImage::Format_ARGB32);
            image.fill(Qt::magenta);
            for (int y = 1; y < 13; ++y)
                for (int x = 1; x < 39; ++x)
                    image.setPixelColor(x, y, ColourOf(id));
            Picture(id, image);
        }
    }
    // Red is id % 256 and green is id / 256, so distinct ids below 65536 give distinct colours.
    static QColor ColourOf(UINT id) { return QColor(int(id % 256), int(id / 256), 90); }
    // The point (20, 7) lies inside the frame of the 40 × 14 picture, so it reads the id's colour.
    QColor Button() { return PixelAt(m_dlg.m_btnPolarity, QPoint(20, 7)); }
    QColor Thumb() { return PixelAt(m_dlg.m_sliderIndicator, QPoint(28 + 20, 49)); }
};

TEST_P(PhasePolarity, FirstPicturesAreInTheCurrentLanguageAndAClickInvertsTheChannel)
{
    const PolarityCase& c = GetParam();
    UiChinese = c.chinese;
    m_out.SetPolarity(c.stored);
    // Cleared so that the later check sees only the click's write.
    m_out.SetMainPending(0);
    Run([&] {
        EXPECT_EQ(Button(), ColourOf(c.buttonFirst));
        EXPECT_EQ(Thumb(), ColourOf(c.thumbFirst));
        Click(m_dlg.m_btnPolarity, QPoint(20, 7));
        // The click flips 0 to 1 and 1 to 0 and marks the main data pending.
        EXPECT_EQ(m_out.GetPolarity(), c.stored ? 0 : 1);
        EXPECT_EQ(m_out.IsMainPending(), 1);
        // The pointer still rests on the button, so a normal face shows its hover picture.
        EXPECT_EQ(Button(), ColourOf(c.buttonAfter));
        EXPECT_EQ(Thumb(), ColourOf(c.thumbAfter));
        EXPECT_FALSE(m_dlg.IsEnded());
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, PhasePolarity, ::testing::ValuesIn(PolarityCases),
                         [](const ::testing::TestParamInfo<PolarityCase>& info) { return std::string(info.param.name); });

TEST_F(PhaseDialogTest, DraggingTheSliderSetsThePhaseAndBackToTheStoredCodeWritesNothing)
{
    Run([&] {
        // Dragging from position 45 to 90 gives code 90 + 20 = 110 and shows 2 × 90 = 180 degrees.
        Press(m_dlg.m_sliderPhase, ThumbAt(45));
        MoveHeld(m_dlg.m_sliderPhase, ThumbAt(90));
        Release(m_dlg.m_sliderPhase, ThumbAt(90));
        // The model write may arrive after the release is handled, so the test waits for it.
        ASSERT_TRUE(WaitFor([&] { return m_out.GetLimitAttack() == 110; }));
        EXPECT_EQ(FieldText(), "180");
        EXPECT_EQ(m_out.IsLimiterPending(), 1);

        // Back to the stored code: the slider's report finds nothing to write.
        m_out.SetLimiterPending(0);
        Press(m_dlg.m_sliderPhase, ThumbAt(90));
        Release(m_dlg.m_sliderPhase, ThumbAt(90));
        // Gives a late report time to arrive before the check.
        Pump(100);
        EXPECT_EQ(m_out.IsLimiterPending(), 0);
        EXPECT_EQ(m_out.GetLimitAttack(), 110);
        EXPECT_FALSE(m_dlg.IsEnded());
    });
}

TEST_F(PhaseDialogTest, EnterCommitsTheTypedPhaseAndNeitherEnterNorEscapeCloses)
{
    const int result = Run([&] {
        m_dlg.m_editPhase.SetFocus();
        auto* line = qobject_cast<QLineEdit*>(m_dlg.m_editPhase.GetSafeHwnd());
        // Selecting all lets the typed text replace the shown "90".
        line->selectAll();
        QTest::keyClicks(line, "270");
        // 270 degrees gives position 135 and code 135 + 20 = 155.
        Key(m_dlg.m_editPhase, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return m_out.GetLimitAttack() == 155; }));
        EXPECT_EQ(m_dlg.m_sliderPhase.GetPos(), 135);
        EXPECT_FALSE(m_dlg.IsEnded());
        m_dlg.m_editPhase.SetFocus();
        Key(m_dlg.m_editPhase, Qt::Key_Escape);
        EXPECT_FALSE(m_dlg.IsEnded());
        // Neither key ended the dialog, so closing the window gives the IDCANCEL checked below.
        m_dlg.GetSafeHwnd()->close();
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PhaseDialogTest, AStoredCodeOutsideTheRangeIsAskedAboutAndShownClampedWhateverTheAnswer)
{
    struct Case
    {
        std::int16_t stored;
        int answer;
        std::string field;
        int pos;
    };
    // A code of 250 is above the top, so it shows 360 degrees at position 180 whatever the answer;
    // a code of 3 is below the bottom, so it shows 0 at position 0.
    const Case cases[] = {{250, IDYES, "360", 180}, {250, IDNO, "360", 180}, {3, IDNO, "0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        m_out.SetLimiter({100, c.stored, 30});
        int asked = 0;
        // Counts the questions and gives the case's answer; the previous handler is restored after
        // each case.
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string&, UINT, int) {
            ++asked;
            return c.answer;
        });
        const int result = Run([&] {
            EXPECT_EQ(FieldText(), c.field);
            EXPECT_EQ(m_dlg.m_sliderPhase.GetPos(), c.pos);
            EXPECT_FALSE(m_dlg.IsEnded());
        });
        SetMessageBoxHandler(previous);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(result, Unanswered);
        // Only the user's edit writes the model; opening the dialog leaves the stored code.
        EXPECT_EQ(m_out.GetLimitAttack(), c.stored);
        EXPECT_EQ(m_out.IsLimiterPending(), 0);
    }
}

} // namespace
