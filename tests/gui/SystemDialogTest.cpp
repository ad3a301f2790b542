// The System dialog run from the view's hidden System button, on the view's model: what it loads,
// how its edits reach the model and the linked outputs, and that Enter leaves it open.

#include "LookFolder.h"
#include "ViewHarness.h"

#include "controls/MessageBox.h"
#include "model/Music_InData.h"
#include "pages/output/CurSYSDlg.h"

#include <QLineEdit>

#include <functional>

using namespace viewharness;

namespace {

// Each test opens the System dialog through the view, then checks the fields it shows, the model
// values its edits set and the pending flags they raise.
class SystemDialog : public ViewFixture
{
protected:
    // Opens the dialog as the view's System button does and runs act inside it.
    void Run(const std::function<void(CCurSYSDlg&)>& act)
    {
        // Counts only the dialogs the hook recognised as the System dialog; each Run must see
        // exactly one.
        int runs = 0;
        // The hook takes the place of the modal loop: it receives each dialog the view would show
        // modally, and its return value becomes that dialog's result, so the System dialog never
        // blocks the test.
        CDialog::SetModalHook([&](CDialog& dialog) {
            auto* system = dynamic_cast<CCurSYSDlg*>(&dialog);
            EXPECT_NE(system, nullptr) << "no question is asked";
            // Any other dialog, such as a question box, is answered IDNO, and the check above
            // fails the test.
            if (!system)
                return IDNO;
            ++runs;
            // The test waits until the window is really active, so that the key clicks sent inside
            // act reach the dialog's fields and not another window.
            dialog.GetSafeHwnd()->activateWindow();
            EXPECT_TRUE(WaitFor([&] { return dialog.GetSafeHwnd()->isActiveWindow(); }));
            act(*system);
            // Enter or Escape pressed in a field inside act must not have ended the dialog; only
            // the hook's return value closes it.
            EXPECT_FALSE(dialog.IsEnded());
            return IDCANCEL;
        });
        // The same command the hidden System button sends, so the dialog is reached through the
        // view's own handler.
        m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_SYSTEM, 0);
        EXPECT_EQ(runs, 1);
    }
    // Text reads what a field shows, and Edit below hands out the field itself for typing; both
    // pick the channel row by output index and the column by Family.
    static std::string Text(CCurSYSDlg& dlg, int n, CCurSYSDlg::Family family)
    {
        return dlg.m_channels[std::size_t(n)].m_fields[std::size_t(family)].m_edit.GetWindowText();
    }
    // Types into a field and presses Enter, which commits it.
    static void Type(CNumEdit& field, const char* text)
    {
        field.SetFocus();
        // Ctrl+A selects the old text, so the typed characters replace it instead of being added
        // to it.
        QTest::keyClick(field.GetSafeHwnd(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field.GetSafeHwnd(), text);
        QTest::keyClick(field.GetSafeHwnd(), Qt::Key_Return);
    }
    static CNumEdit& Edit(CCurSYSDlg& dlg, int n, CCurSYSDlg::Family family)
    {
        return dlg.m_channels[std::size_t(n)].m_fields[std::size_t(family)].m_edit;
    }

    CLookFolder m_look;
};

TEST_F(SystemDialog, OpensWithTheModelsLimitersAndNoiseGateInEitherLanguage)
{
    // SetLimiter takes threshold, attack and release in model units, as the expected texts below
    // show: threshold 300 reads 0.0dB and 420 reads 12.0dB, release 20 reads 70ms and 4950 reads
    // 5000ms, and a threshold of 0 reads OFF.
    Out(0).SetLimiter({0, 3, 20});
    Out(1).SetLimiter({300, 12, 150});
    Out(2).SetLimiter({420, 20, 4950});
    // Music input one's threshold is what the dialog shows as its noise gate; a value of 20 reads
    // OFF.
    m_pData->GetMusicIn(0)->SetThreshold(20);
    for (const int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        // UiChinese is set before each Run because the dialog is built anew on every Run and takes
        // its texts from it.
        UiChinese = chinese;
        Run([&](CCurSYSDlg& dlg) {
            EXPECT_EQ(dlg.GetWindowText(), chinese ? "系统" : "System");
            EXPECT_EQ(Text(dlg, 0, CCurSYSDlg::LimThreshold), chinese ? "关闭" : "OFF");
            EXPECT_EQ(Text(dlg, 1, CCurSYSDlg::LimThreshold), "0.0dB");
            EXPECT_EQ(Text(dlg, 2, CCurSYSDlg::LimThreshold), "12.0dB");
            EXPECT_EQ(Text(dlg, 0, CCurSYSDlg::LimAttack), "0.6ms");
            EXPECT_EQ(Text(dlg, 1, CCurSYSDlg::LimAttack), "6ms");
            EXPECT_EQ(Text(dlg, 0, CCurSYSDlg::LimRelease), "70ms");
            EXPECT_EQ(Text(dlg, 2, CCurSYSDlg::LimRelease), "5000ms");
            EXPECT_EQ(dlg.m_noiseGate.m_edit.GetWindowText(), chinese ? "关闭" : "OFF");
            for (int n = 0; n < 3; ++n)
                EXPECT_EQ(dlg.m_channels[std::size_t(n)].m_curve.GetShownThreshold(), Out(n).GetLimitThreshold());
            EXPECT_EQ(dlg.m_labelNoiseGate.GetWindowText(), "NoiseGate") << "English in both languages";
            EXPECT_TRUE(m_look.Keep(dlg.GetSafeHwnd()->grab().toImage(), chinese ? "system_dlg_zh.png" : "system_dlg_en.png"));
        });
    }
    // Each flag here is 0 or 1, so a sum of zero means no output was marked for sending.
    EXPECT_EQ(Out(0).IsLimiterPending() + Out(1).IsLimiterPending() + Out(2).IsLimiterPending(), 0)
        << "loading writes nothing";
}

// Outputs 1 and 2 linked: a release typed on output 1 changes both in the model, output 2's field
// shows it, and the worker's scan sends both limiters.
TEST_F(SystemDialog, AReleaseChangesTheChannelAndItsLinkedChannel)
{
    GoOnline();
    // Puts output index 1 in the link group of index 0, so an edit on the first output also
    // reaches the second.
    LinkGroup[1] = 0;
    Out(0).SetLimiter({300, 20, 20});
    Out(1).SetLimiter({300, 20, 20});
    // Clearing the flags that SetLimiter raised lets the checks after Run see only what the
    // dialog's edit marked.
    Out(0).SetLimiterPending(0);
    Out(1).SetLimiterPending(0);
    Run([&](CCurSYSDlg& dlg) {
        Type(Edit(dlg, 0, CCurSYSDlg::LimRelease), "300");
        // Typing 300 stores 250, because every shown release here is the model value plus 50 (20
        // reads 70ms, 250 reads 300ms).
        ASSERT_TRUE(WaitFor([&] { return Out(0).GetLimitRelease() == 250; }));
        EXPECT_EQ(Out(1).GetLimitRelease(), 250);
        EXPECT_EQ(Text(dlg, 1, CCurSYSDlg::LimRelease), "300ms");
        // Index 2 keeps its model release of 20, which is shown as 70ms.
        EXPECT_EQ(Text(dlg, 2, CCurSYSDlg::LimRelease), "70ms") << "an output outside the link";
        EXPECT_EQ(Out(2).GetLimitRelease(), 20);
    });
    EXPECT_EQ(Out(0).IsLimiterPending(), 1);
    EXPECT_EQ(Out(1).IsLimiterPending(), 1);
    // The scan takes whatever else going online left pending too, each in its turn.
    for (int k = 0; k < 200 && Out(0).IsLimiterPending() + Out(1).IsLimiterPending() > 0; ++k)
        ASSERT_NE(m_pData->NextPendingPacket(), nullptr);
    // Each NextPendingPacket call takes one pending item, and the loop is bounded at 200 calls;
    // zero here means both limiter packets were among the items taken.
    EXPECT_EQ(Out(0).IsLimiterPending() + Out(1).IsLimiterPending(), 0);
}

TEST_F(SystemDialog, AThresholdReachesTheModelTheCurveAndTheLinkedChannel)
{
    GoOnline();
    // Links index 3 to index 2, so the threshold typed on index 2 reaches index 3's model value,
    // its curve and its field.
    LinkGroup[3] = 2;
    Run([&](CCurSYSDlg& dlg) {
        Type(Edit(dlg, 2, CCurSYSDlg::LimThreshold), "-6");
        // -6 dB is stored as 240, since the shown dB is the model value minus 300, divided by ten
        // (300 reads 0.0dB).
        ASSERT_TRUE(WaitFor([&] { return Out(2).GetLimitThreshold() == 240; }));
        EXPECT_EQ(Out(3).GetLimitThreshold(), 240);
        EXPECT_EQ(dlg.m_channels[2].m_curve.GetShownThreshold(), 240);
        EXPECT_EQ(dlg.m_channels[3].m_curve.GetShownThreshold(), 240) << "the linked curve";
        EXPECT_EQ(Text(dlg, 3, CCurSYSDlg::LimThreshold), "-6.0dB");
    });
}

// The compressor threshold stays at or below the limiter's, and the limiter's at or above it.
TEST_F(SystemDialog, TheCompressorThresholdIsPulledDownToTheLimiters)
{
    // A model value of 250 is a limiter threshold of -5.0dB.
    Out(4).SetLimiter({250, 20, 20});
    Run([&](CCurSYSDlg& dlg) {
        // A compressor threshold of 0 dB would lie above the limiter's -5.0dB, so the field
        // settles at -5.0dB.
        Type(Edit(dlg, 4, CCurSYSDlg::CompThreshold), "0");
        ASSERT_TRUE(WaitFor([&] { return Text(dlg, 4, CCurSYSDlg::CompThreshold) == "-5.0dB"; }));
        // A limiter threshold of -10 dB would now lie below the compressor's -5.0dB, so it is held
        // there and the model keeps 250.
        Type(Edit(dlg, 4, CCurSYSDlg::LimThreshold), "-10");
        ASSERT_TRUE(WaitFor([&] { return Text(dlg, 4, CCurSYSDlg::LimThreshold) == "-5.0dB"; }));
        EXPECT_EQ(Out(4).GetLimitThreshold(), 250);
    });
}

TEST_F(SystemDialog, TheNoiseGateIsMusicInputOnesThreshold)
{
    GoOnline();
    Run([&](CCurSYSDlg& dlg) {
        // -70 is stored as 50 on music input one; input two's flag stays clear, so only the first
        // input is marked for sending.
        Type(dlg.m_noiseGate.m_edit, "-70");
        ASSERT_TRUE(WaitFor([&] { return m_pData->GetMusicIn(0)->GetThreshold() == 50; }));
        EXPECT_EQ(m_pData->GetMusicIn(0)->IsThresholdPending(), 1);
        EXPECT_EQ(m_pData->GetMusicIn(1)->IsThresholdPending(), 0);
        // Escape in the field must leave the dialog open as well; Run checks IsEnded after act
        // returns.
        QTest::keyClick(dlg.m_noiseGate.m_edit.GetSafeHwnd(), Qt::Key_Escape);
    });
}

// The source list starts with no choice, and a choice in it changes nothing anywhere.
TEST_F(SystemDialog, AChoiceInTheSourceListChangesNothing)
{
    GoOnline();
    // A copy of the eight source bytes, compared after the dialog has closed.
    const std::vector<BYTE> before(pc_source_set, pc_source_set + 8);
    Run([&](CCurSYSDlg& dlg) {
        EXPECT_EQ(dlg.m_listSource.GetCount(), 4);
        // -1 means no item is chosen when the dialog opens.
        EXPECT_EQ(dlg.m_listSource.GetCurSel(), -1);
        dlg.m_listSource.SetFocus();
        // The Down arrow, pressed with no item chosen, selects an item.
        QTest::keyClick(dlg.m_listSource.GetSafeHwnd(), Qt::Key_Down);
        ASSERT_TRUE(WaitFor([&] { return dlg.m_listSource.GetCurSel() >= 0; }));
    });
    EXPECT_EQ(std::vector<BYTE>(pc_source_set, pc_source_set + 8), before);
    // No source, advanced, limiter or noise-gate sending may be marked by that choice.
    EXPECT_EQ(SourcePending + AdvancedPending, 0);
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(Out(ch).IsLimiterPending(), 0) << ch;
    EXPECT_EQ(m_pData->GetMusicIn(0)->IsThresholdPending(), 0);
}

} // namespace
