/*
 * Tests the dialog class's modal run, its Enter and Escape handling, its dialog-unit mapping and
 * its use as a child page. A probe dialog builds an edit field and OK, Cancel and apply buttons,
 * and it logs its init and each command it handles. Tests read that log after DoModal returns. The
 * DialogRun fixture installs a modal hook, which is handed the running dialog after its init. The
 * hook's return value becomes DoModal's result only when nothing else ended the dialog first.
 * TearDown puts back the hook that was there before.
 */
#include "platform/Messages.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "res/UiFonts.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT IDC_FIELD = 1100;
// IDC_APPLY is neither IDOK nor IDCANCEL, so its button reaches OnCommand without ending the
// dialog; the key cases rely on this to tell "apply" from "ok".
constexpr UINT IDC_APPLY = 1101;

// A dialog with a field and three buttons, noting the commands it handles.
class CProbeDlg : public CDialog
{
public:
    explicit CProbeDlg(DWORD style = 0) : CDialog(200)
    {
        // The template is 100 by 60 dialog units in 9-point Arial, and the window size test
        // expects exactly these numbers. The style lets one test make the probe a child page
        // (WS_CHILD) rather than a popup.
        SetTemplate(100, 60, ArialPointFont(9), style);
    }

    // Gets "init" first, then one entry per handled command ("ok", "cancel", "apply"), in order.
    std::vector<std::string> m_log;
    // Runs from OnInitDialog once the controls exist, so a test can set the default button, start
    // a timer or end the dialog early.
    std::function<void(CProbeDlg&)> m_onInit;
    CEdit m_field;
    CButton m_ok, m_cancel, m_apply;

protected:
    void CreateControls() override
    {
        // Control rectangles are in dialog units and are scaled by the template font, so the
        // layout follows the font.
        m_field.Create(this, IDC_FIELD, MapDialogRect(QRect(5, 5, 60, 12)));
        m_ok.Create(this, IDOK, MapDialogRect(QRect(5, 40, 25, 14)));
        m_cancel.Create(this, IDCANCEL, MapDialogRect(QRect(35, 40, 25, 14)));
        m_apply.Create(this, IDC_APPLY, MapDialogRect(QRect(65, 40, 25, 14)));
    }
    BOOL OnInitDialog() override
    {
        m_log.push_back("init");
        if (m_onInit)
            m_onInit(*this);
        return TRUE;
    }
    void OnOK() override
    {
        m_log.push_back("ok");
        // The base call ends the modal run, which is why DoModal then returns IDOK instead of the
        // hook's value.
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        m_log.push_back("cancel");
        CDialog::OnCancel();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Only the low word carries the control ID. Returning TRUE marks the command handled, so
        // the base class never sees it and the dialog stays open.
        if (LOWORD(wParam) == IDC_APPLY) {
            m_log.push_back("apply");
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    void OnTimer(UINT nIDEvent) override
    {
        // The timer ID doubles as the result, so SetTimer(42, 30) makes DoModal return 42. Killing
        // the timer first makes it fire only once.
        KillTimer(nIDEvent);
        EndDialog(int(nIDEvent));
    }
};

// Installs a modal hook for one test and puts the previous one back.
class DialogRun : public ::testing::Test
{
protected:
    // SetModalHook hands back the hook it replaces, which TearDown reinstalls.
    void Hook(CDialog::ModalHook hook) { m_saved = CDialog::SetModalHook(std::move(hook)); m_bHooked = true; }
    void TearDown() override
    {
        // Restores only if Hook ran; otherwise m_saved is just a default-constructed hook.
        if (m_bHooked)
            CDialog::SetModalHook(m_saved);
    }
    CDialog::ModalHook m_saved;
    bool m_bHooked = false;
};

struct KeyCase
{
    int key;
    bool focusApply;
    int expected;
    const char* handled;
};

// Readable case names: the key, and where the focus is.
std::string CaseText(const KeyCase& c)
{
    // Any key other than Return or Enter is named Escape. These strings become test names, so each
    // case must give a distinct one.
    const std::string key = c.key == Qt::Key_Return ? "Return" : c.key == Qt::Key_Enter ? "Enter" : "Escape";
    return key + (c.focusApply ? "_OnApply" : "_OnEdit");
}

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << CaseText(c);
}

class DialogKeys : public DialogRun, public ::testing::WithParamInterface<KeyCase>
{
};

} // namespace

TEST_P(DialogKeys, EnterAndEscapeBecomeCommandsBeforeTheFocusedControlSeesThem)
{
    const KeyCase c = GetParam();
    CProbeDlg dlg;
    Hook([&](CDialog&) {
        CWnd& focus = c.focusApply ? static_cast<CWnd&>(dlg.m_apply) : static_cast<CWnd&>(dlg.m_field);
        focus.SetFocus();
        QTest::keyClick(focus.GetSafeHwnd(), Qt::Key(c.key));
        return 77;
    });
    EXPECT_EQ(dlg.DoModal(), c.expected);
    // Two entries mean init plus exactly one handled command, so the key was not also acted on a
    // second time.
    ASSERT_EQ(dlg.m_log.size(), 2u);
    EXPECT_EQ(dlg.m_log[1], c.handled);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "the window is gone after the modal run";
}

// Return on the focused apply button runs apply, not OK. The dialog stays open, so the hook's 77
// comes back. Escape cancels wherever the focus is.
INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys,
                         ::testing::Values(KeyCase{Qt::Key_Return, false, IDOK, "ok"},
                                           KeyCase{Qt::Key_Enter, false, IDOK, "ok"},
                                           KeyCase{Qt::Key_Escape, false, IDCANCEL, "cancel"},
                                           KeyCase{Qt::Key_Escape, true, IDCANCEL, "cancel"},
                                           KeyCase{Qt::Key_Return, true, 77, "apply"}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return CaseText(info.param); });

TEST_F(DialogRun, EnterUsesTheDefaultButtonSet)
{
    CProbeDlg dlg;
    // SetDefID during init redirects Return to IDC_APPLY. Return in the field therefore logs
    // "apply", the dialog stays open, and DoModal returns the hook's 5.
    dlg.m_onInit = [](CProbeDlg& d) { d.SetDefID(IDC_APPLY); };
    Hook([&](CDialog&) {
        dlg.m_field.SetFocus();
        QTest::keyClick(dlg.m_field.GetSafeHwnd(), Qt::Key_Return);
        return 5;
    });
    EXPECT_EQ(dlg.DoModal(), 5);
    EXPECT_EQ(dlg.m_log, (std::vector<std::string>{"init", "apply"}));
}

TEST_F(DialogRun, ButtonsAndTheCloseBoxEndTheDialog)
{
    struct Case
    {
        std::function<void(CProbeDlg&)> act;
        int expected;
    };
    const std::vector<Case> cases{
        {[](CProbeDlg& d) { QTest::mouseClick(d.m_ok.GetSafeHwnd(), Qt::LeftButton); }, IDOK},
        {[](CProbeDlg& d) { QTest::mouseClick(d.m_cancel.GetSafeHwnd(), Qt::LeftButton); }, IDCANCEL},
        {[](CProbeDlg& d) { d.GetSafeHwnd()->close(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        CProbeDlg dlg;
        // Each action ends the dialog before the hook returns, so the hook's 99 must never come
        // back.
        Hook([&](CDialog&) {
            c.act(dlg);
            return 99;
        });
        EXPECT_EQ(dlg.DoModal(), c.expected);
    }
}

TEST_F(DialogRun, ModalLoopRunsUntilEndDialogWithoutAHook)
{
    // With no hook, DoModal runs an event loop until the 30 ms timer's OnTimer calls
    // EndDialog(42).
    Hook(nullptr);
    CProbeDlg dlg;
    dlg.m_onInit = [](CProbeDlg& d) { d.SetTimer(42, 30); };
    EXPECT_EQ(dlg.DoModal(), 42);
}

TEST_F(DialogRun, EndDialogDuringInitEndsWithoutTheHook)
{
    bool hookCalled = false;
    Hook([&](CDialog&) {
        hookCalled = true;
        return 1;
    });
    CProbeDlg dlg;
    // EndDialog inside OnInitDialog ends the run before the hook would be called.
    dlg.m_onInit = [](CProbeDlg& d) { d.EndDialog(13); };
    EXPECT_EQ(dlg.DoModal(), 13);
    EXPECT_FALSE(hookCalled);
}

TEST_F(DialogRun, DialogUnitsFollowTheTemplateFont)
{
    CProbeDlg dlg;
    int width = 0, height = 0;
    Hook([&](CDialog& d) {
        width = d.GetSafeHwnd()->width();
        height = d.GetSafeHwnd()->height();
        return IDOK;
    });
    dlg.DoModal();
    const QFontMetrics metrics(ArialPointFont(9));
    // The horizontal base unit is half the average letter width, rounded. For example, an advance
    // of 338 gives 338/26 = 13, then (13+1)/2 = 7, so the width is (100*7+2)/4 = 175. With a font
    // height of 15, the height is (60*15+4)/8 = 113.
    const int baseX = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    EXPECT_EQ(width, (100 * baseX + 2) / 4);
    EXPECT_EQ(height, (60 * metrics.height() + 4) / 8);
    EXPECT_EQ(dlg.MapDialogRect(QRect(4, 8, 4, 8)), QRect(baseX, metrics.height(), baseX, metrics.height()));
}

namespace {

// A dialog of a given template font.
class CFontDlg : public CDialog
{
public:
    explicit CFontDlg(const QFont& font) : CDialog(200) { SetTemplate(100, 60, font); }
};

} // namespace

// Dialogs of different template fonts, made one after another, each measure with their own font's
// base units, and a font met again measures as it did.
TEST(DialogUnits, EachTemplateFontHasItsOwnBaseUnits)
{
    // The 9-point font comes back last to check that a font seen again still maps with its own
    // units.
    for (const QFont& font : {ArialPointFont(9), ArialPointFont(8), ArialPointFont(14, 700), ArialPointFont(9)}) {
        const CFontDlg dlg(font);
        const QFontMetrics metrics(font);
        const int baseX = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
        EXPECT_EQ(dlg.MapDialogRect(QRect(4, 8, 4, 8)), QRect(baseX, metrics.height(), baseX, metrics.height()))
            << font.key().toStdString();
    }
}

TEST_F(DialogRun, ChildTemplateMakesAPageInsideItsParent)
{
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, 0, QRect(0, 0, 400, 300), WS_VISIBLE));
    CProbeDlg page(WS_CHILD | WS_VISIBLE);
    ASSERT_TRUE(page.Create(300, &host));
    // A child page is embedded in its host, not a top-level window, yet it is still found by its
    // ID 300 and finds its own controls.
    EXPECT_FALSE(page.GetSafeHwnd()->isWindow());
    EXPECT_EQ(page.GetParent(), &host);
    EXPECT_EQ(host.GetDlgItem(300), &page);
    EXPECT_TRUE(page.IsWindowVisible());
    EXPECT_EQ(page.GetDlgItem(IDC_FIELD), &page.m_field);
}
