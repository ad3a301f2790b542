/*
 * Opens four question dialogs modally through the dialog modal hook and, from inside that hook,
 * checks their texts in English and Chinese. Each dialog is then acted on with mouse clicks, keys
 * or its close box, and the test compares what DoModal returned with the choice the dialog kept.
 * The hook's own answer, Unanswered, comes back only when the action did not end the dialog, so a
 * disabled button or an Enter with nothing to choose shows up as that value. The grabbed image of
 * each dialog is kept for a person to look at.
 */
#include "model/GlobalsUi.h"
#include "pages/input/All_Link_Dlg.h"
#include "pages/input/CH_Link_Dlg.h"
#include "pages/input/ChangeGroupNum.h"
#include "pages/input/ReMap_Dlg.h"
#include "platform/Messages.h"

#include "LookFolder.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The value only has to differ from IDOK and IDCANCEL, because it marks a dialog that the action
// left open.
constexpr int Unanswered = -7;

// Runs a dialog modally through the hook in one language, with an action of the user in it; the
// hook's own answer (Unanswered) shows when the action failed to end the dialog.
class QuestionDialogs : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The hook and the language are globals. Clearing them here keeps one test's hook and its
        // Chinese setting out of the next test.
        CDialog::SetModalHook(nullptr);
        UiChinese = 0;
    }
    int Run(CDialog& dlg, bool chinese, const std::function<void()>& act)
    {
        UiChinese = chinese ? 1 : 0;
        // The hook holds act by reference, which is sound because DoModal calls it before Run
        // returns.
        CDialog::SetModalHook([&](CDialog&) {
            act();
            return Unanswered;
        });
        return dlg.DoModal();
    }
    // The click goes 8 pixels in from the control's left edge, halfway down its height.
    static void Click(CWnd& wnd) { QTest::mouseClick(wnd.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(8, wnd.GetSafeHwnd()->height() / 2)); }
    static void Key(CWnd& focus, Qt::Key key)
    {
        // Focus is set first, so the key event reaches the dialog through the named control.
        focus.SetFocus();
        QTest::keyClick(focus.GetSafeHwnd(), key);
    }
    // The dialog as it looks, kept for a person to look at.
    void Shot(CDialog& dlg, const char* name) { EXPECT_TRUE(m_look.Keep(dlg.GetSafeHwnd()->grab().toImage(), name)); }

    CLookFolder m_look;
};

struct LinkTexts
{
    bool chinese;
    std::string title, prompt, left, right, ok, cancel;
};

TEST_F(QuestionDialogs, LinkDialogShowsItsTextsInEachLanguage)
{
    // The texts are compared exactly, including trailing spaces and the embedded line break.
    const LinkTexts cases[] = {
        {false, "Prompting", "Need to synchronize the data transfer, \nplease select sync mode",
         "Copy from left to right", "Copy from right to left ", "OK", "Cancel"},
        {true, "提示", "联调前需要同步左右通道的数据,\n请选择同步方式", "从左复制到右", "从右复制到左", "确定", "取消"},
    };
    for (const LinkTexts& c : cases) {
        SCOPED_TRACE(c.chinese ? "Chinese" : "English");
        CAll_Link_Dlg dlg;
        Run(dlg, c.chinese, [&] {
            EXPECT_EQ(dlg.GetWindowText(), c.title);
            EXPECT_EQ(dlg.m_stPrompt.GetWindowText(), c.prompt);
            EXPECT_EQ(dlg.m_rdLeftToRight.GetWindowText(), c.left);
            EXPECT_EQ(dlg.m_rdRightToLeft.GetWindowText(), c.right);
            EXPECT_EQ(dlg.m_btnOk.GetWindowText(), c.ok);
            EXPECT_EQ(dlg.m_btnCancel.GetWindowText(), c.cancel);
            // Left to right is the radio checked when the dialog opens.
            EXPECT_TRUE(dlg.m_rdLeftToRight.GetCheck());
            EXPECT_FALSE(dlg.m_rdRightToLeft.GetCheck());
            Shot(dlg, c.chinese ? "all_link_dlg_zh.png" : "all_link_dlg_en.png");
        });
    }
}

TEST_F(QuestionDialogs, LinkDirectionFollowsTheRadioClickedAtOnce)
{
    CAll_Link_Dlg dlg;
    const int result = Run(dlg, false, [&] {
        // Each click updates m_nDirection at once, before OK. The last radio clicked before OK
        // decides the direction the dialog ends with.
        Click(dlg.m_rdRightToLeft);
        EXPECT_EQ(dlg.m_nDirection, CAll_Link_Dlg::RightToLeft);
        Click(dlg.m_rdLeftToRight);
        EXPECT_EQ(dlg.m_nDirection, CAll_Link_Dlg::LeftToRight);
        Click(dlg.m_rdRightToLeft);
        Click(dlg.m_btnOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_nDirection, CAll_Link_Dlg::RightToLeft);
}

TEST_F(QuestionDialogs, LinkDialogEndings)
{
    struct Case
    {
        const char* name;
        std::function<void(CAll_Link_Dlg&)> act;
        int result;
    };
    // Every one of these endings leaves m_nDirection at left to right, even Enter pressed on the
    // right-to-left radio, because focusing a radio does not check it.
    const Case cases[] = {
        {"OK at once", [](CAll_Link_Dlg& d) { Click(d.m_btnOk); }, IDOK},
        {"Enter on a radio", [](CAll_Link_Dlg& d) { Key(d.m_rdRightToLeft, Qt::Key_Return); }, IDOK},
        {"Cancel", [](CAll_Link_Dlg& d) { Click(d.m_btnCancel); }, IDCANCEL},
        {"Escape", [](CAll_Link_Dlg& d) { Key(d.m_rdLeftToRight, Qt::Key_Escape); }, IDCANCEL},
        {"close box", [](CAll_Link_Dlg& d) { d.GetSafeHwnd()->close(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAll_Link_Dlg dlg;
        EXPECT_EQ(Run(dlg, false, [&] { c.act(dlg); }), c.result);
        EXPECT_EQ(dlg.m_nDirection, CAll_Link_Dlg::LeftToRight);
    }
}

TEST_F(QuestionDialogs, ReMapShowsItsTextsInEachLanguage)
{
    struct Texts
    {
        bool chinese;
        std::string title, prompt, empty, def, cancel;
    };
    // The OK button carries the Emptied text, and the choice the dialog opens with is ChoiceEmpty.
    const Texts cases[] = {
        {false, "Prompting", "The output map emptied or restore default", "Emptied", "Default", "Cancel"},
        {true, "提示", "输出配置清空或恢复默认", "清空", "默认", "取消"},
    };
    for (const Texts& c : cases) {
        SCOPED_TRACE(c.chinese ? "Chinese" : "English");
        CReMap_Dlg dlg;
        Run(dlg, c.chinese, [&] {
            EXPECT_EQ(dlg.GetWindowText(), c.title);
            EXPECT_EQ(dlg.m_stPrompt.GetWindowText(), c.prompt);
            EXPECT_EQ(dlg.m_btnOk.GetWindowText(), c.empty);
            EXPECT_EQ(dlg.m_btnDefault.GetWindowText(), c.def);
            EXPECT_EQ(dlg.m_btnCancel.GetWindowText(), c.cancel);
            EXPECT_EQ(dlg.m_nChoice, CReMap_Dlg::ChoiceEmpty);
            Shot(dlg, c.chinese ? "remap_dlg_zh.png" : "remap_dlg_en.png");
        });
    }
}

TEST_F(QuestionDialogs, ReMapAnswers)
{
    struct Case
    {
        const char* name;
        std::function<void(CReMap_Dlg&)> act;
        int result;
        int choice;
    };
    // Enter and the OK button both answer ChoiceEmpty with IDOK. Escape and the close box answer
    // ChoiceCancel with IDCANCEL, just as the Cancel button does.
    const Case cases[] = {
        {"Emptied", [](CReMap_Dlg& d) { Click(d.m_btnOk); }, IDOK, CReMap_Dlg::ChoiceEmpty},
        {"Default", [](CReMap_Dlg& d) { Click(d.m_btnDefault); }, IDOK, CReMap_Dlg::ChoiceDefault},
        {"Cancel", [](CReMap_Dlg& d) { Click(d.m_btnCancel); }, IDCANCEL, CReMap_Dlg::ChoiceCancel},
        {"Enter at once", [](CReMap_Dlg& d) { Key(d.m_stPrompt, Qt::Key_Return); }, IDOK, CReMap_Dlg::ChoiceEmpty},
        {"Escape", [](CReMap_Dlg& d) { Key(d.m_btnDefault, Qt::Key_Escape); }, IDCANCEL, CReMap_Dlg::ChoiceCancel},
        {"close box", [](CReMap_Dlg& d) { d.GetSafeHwnd()->close(); }, IDCANCEL, CReMap_Dlg::ChoiceCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReMap_Dlg dlg;
        EXPECT_EQ(Run(dlg, false, [&] { c.act(dlg); }), c.result);
        EXPECT_EQ(dlg.m_nChoice, c.choice);
    }
}

TEST_F(QuestionDialogs, PairLinkDialogNamesThePairAndKeepsTheChoiceClicked)
{
    struct Case
    {
        int pair;
        std::string title, first, second;
    };
    // Pairs 0 to 2 name their own two channels. Pair 3 falls back to the title Link with the CH1
    // and CH2 texts. Although the dialog runs with Chinese set, these English texts are what the
    // test expects.
    const Case cases[] = {
        {0, "Linking of CH1 and CH2 channel", "CH1 be applied?", "CH2 be applied? "},
        {1, "Linking of CH3 and CH4 channel", "CH3 be applied? ", "CH4 be applied? "},
        {2, "Linking of CH5 and CH6 channel", "CH5 be applied? ", "CH6 be applied? "},
        {3, "Link", "CH1 be applied?", "CH2 be applied? "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        CCH_Link_Dlg dlg;
        dlg.m_nPair = c.pair;
        const int result = Run(dlg, true, [&] {
            EXPECT_EQ(dlg.GetWindowText(), c.title);
            EXPECT_EQ(dlg.m_rdFirst.GetWindowText(), c.first);
            EXPECT_EQ(dlg.m_rdSecond.GetWindowText(), c.second);
            EXPECT_EQ(dlg.m_stPrompt.GetWindowText(), "Which channel data should be applied? ");
            EXPECT_TRUE(dlg.m_rdFirst.GetCheck());
            Click(dlg.m_rdSecond);
            // The choice becomes 1 as soon as the second radio is clicked, and OK keeps it.
            EXPECT_EQ(dlg.m_nChoice, 1);
            if (c.pair == 1)
                Shot(dlg, "ch_link_dlg.png");
            Click(dlg.m_btnOk);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_nChoice, 1);
    }
    CCH_Link_Dlg dlg;
    // Escape pressed on the first radio cancels this dialog too.
    EXPECT_EQ(Run(dlg, false, [&] { Key(dlg.m_rdFirst, Qt::Key_Escape); }), IDCANCEL);
}

TEST_F(QuestionDialogs, JoinGroupDialogTextsInEachLanguage)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        CChangeGroupNum dlg;
        Run(dlg, chinese, [&] {
            EXPECT_EQ(dlg.GetWindowText(), chinese ? "加入联调组" : "Join Group");
            EXPECT_EQ(dlg.m_stPrompt.GetWindowText(),
                      chinese ? "请选择要加入的联调组:" : "Please select the group you want to join:");
            // Only the labels of buttons 1 and 4 are checked.
            EXPECT_EQ(dlg.m_btnGroup1.GetWindowText(), "1");
            EXPECT_EQ(dlg.m_btnGroup4.GetWindowText(), "4");
            Shot(dlg, chinese ? "join_group_dlg_zh.png" : "join_group_dlg_en.png");
        });
    }
}

TEST_F(QuestionDialogs, JoinGroupAnswers)
{
    struct Case
    {
        const char* name;
        int enable4;
        std::function<void(CChangeGroupNum&)> act;
        int result;
        int group;
    };
    // Button 2 is disabled in every case, so clicking it leaves the dialog open with group 0.
    // Enter answers group 4 when 4 is offered and nothing when it is not. Escape and the close box
    // cancel with group 0.
    const Case cases[] = {
        {"1", 1, [](CChangeGroupNum& d) { Click(d.m_btnGroup1); }, IDOK, 1},
        {"2 not offered", 1, [](CChangeGroupNum& d) { Click(d.m_btnGroup2); }, Unanswered, 0},
        {"3", 1, [](CChangeGroupNum& d) { Click(d.m_btnGroup3); }, IDOK, 3},
        {"4", 1, [](CChangeGroupNum& d) { Click(d.m_btnGroup4); }, IDOK, 4},
        {"Enter", 1, [](CChangeGroupNum& d) { Key(d.m_stPrompt, Qt::Key_Return); }, IDOK, 4},
        {"Enter with 4 not offered", 0, [](CChangeGroupNum& d) { Key(d.m_stPrompt, Qt::Key_Return); }, Unanswered, 0},
        {"Escape", 1, [](CChangeGroupNum& d) { Key(d.m_stPrompt, Qt::Key_Escape); }, IDCANCEL, 0},
        {"close box", 1, [](CChangeGroupNum& d) { d.GetSafeHwnd()->close(); }, IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChangeGroupNum dlg;
        dlg.m_bEnable4 = c.enable4;
        dlg.m_bEnable2 = 0;
        const int result = Run(dlg, false, [&] {
            EXPECT_FALSE(dlg.m_btnGroup2.IsWindowEnabled());
            EXPECT_EQ(dlg.m_btnGroup4.IsWindowEnabled(), c.enable4 != 0);
            c.act(dlg);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dlg.m_nGroup, c.group);
    }
}

} // namespace
