// The link-group editor with real clicks: what the two lists show at opening in both modes, the
// moves with and without the partner question, "<<", and what OK stores and posts. The links it
// shows come from LinkGroup and the masks it stores describe the same groups.

#include "tests/gui/ControlHarness.h"

#include "model/DataDefine.h"
#include "pages/output/JoDeSet_Dlg.h"
#include "pages/output/OutRoute_Dlg.h"
#include "platform/MessageBoxHook.h"
#include "tests/core/CaseNames.h"

#include <QAbstractScrollArea>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

using casenames::PrintTo;
using Rows = std::vector<std::pair<std::string, std::string>>;

constexpr int Unanswered = -7;
constexpr int Yes = 6;
constexpr int No = 7;

class LinkGroupEditorTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Each channel starts as a group of its own: LinkGroup names itself and the mask holds
        // only its own bit, for example channel 3 gets mask 8. Every strip posts to m_page, so
        // Posted() sees what OK sends.
        for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
            LinkGroup[i] = i;
            m_strips[i].m_nChannel = i;
            m_strips[i].m_nLinkMask = 1 << i;
            m_strips[i].m_pOwner = &m_page;
        }
        // Every partner question the dialog asks is recorded by its text and answered with
        // m_nAnswer. The earlier handler is kept so that TearDown can put it back.
        m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT, int) {
            m_questions.push_back(text);
            return m_nAnswer;
        });
    }
    void TearDown() override
    {
        // The hook captures Run's act and this test by reference, so it must not be left in place
        // for a later dialog.
        CDialog::SetModalHook(nullptr);
        SetMessageBoxHandler(m_oldBox);
        // LinkGroup is global state. Resetting it keeps one test's links out of the next test.
        for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
            LinkGroup[i] = i;
        ControlTest::TearDown();
    }

    // Channels (indices) that follow the first one.
    static void Link(std::initializer_list<int> channels)
    {
        // The first channel listed is the one the others follow, so the list must not be empty.
        // For example, Link({5, 6}) sets LinkGroup[5] and LinkGroup[6] to 5.
        const int first = *channels.begin();
        for (int c : channels)
            LinkGroup[c] = first;
    }

    // Runs the dialog on channel op in a mode, with the user's actions inside.
    int Run(int op, bool join, const std::function<void()>& act)
    {
        // The owner strip and the operated channel both come from op, while the mask strips are
        // the whole array.
        m_dlg.m_pOwnerStrip = &m_strips[op];
        m_dlg.m_pMaskStrips = m_strips.data();
        m_dlg.m_nOperatedChannel = op;
        // The two mode flags are always each other's opposite: new group is 1 and join is 0, or
        // the other way round.
        m_dlg.m_bNewGroup = join ? 0 : 1;
        m_dlg.m_bJoinGroup = join ? 1 : 0;
        // The hook runs while the dialog is modal. A dialog that has already ended returns before
        // act, so act never runs on it. Otherwise the dialog is activated and the hook waits until
        // it is active, so the clicks and keys in act reach it.
        CDialog::SetModalHook([&](CDialog& dlg) {
            if (dlg.IsEnded())
                return Unanswered;
            dlg.GetSafeHwnd()->activateWindow();
            EXPECT_TRUE(WaitFor([&] { return dlg.GetSafeHwnd()->isActiveWindow(); }));
            act();
            return Unanswered;
        });
        return m_dlg.DoModal();
    }

    static Rows RowsOf(const CListCtrl& list)
    {
        Rows rows;
        for (int r = 0; r < list.GetItemCount(); ++r)
            rows.push_back({list.GetItemText(r, 0), list.GetItemText(r, 1)});
        return rows;
    }

    // Clicks rows of a list, the first plainly and the others with Ctrl held, as a user picks several.
    static void ClickRows(CListCtrl& list, std::initializer_list<int> rows)
    {
        // The clicks go to the scroll area's viewport, which is where an item view takes its mouse
        // events.
        QWidget* viewport = qobject_cast<QAbstractScrollArea*>(list.GetSafeHwnd())->viewport();
        Qt::KeyboardModifiers mods;
        for (int row : rows) {
            QTest::mouseClick(viewport, Qt::LeftButton, mods, list.GetItemRect(row).center());
            // Only the rows after the first are clicked with Ctrl, so the first click replaces
            // whatever was selected before.
            mods = Qt::ControlModifier;
        }
    }
    static int RowNamed(const CListCtrl& list, const std::string& name)
    {
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (list.GetItemText(r, 1) == name)
                return r;
        // A missing name fails the test but still returns row 0, so the rest of the test goes on.
        ADD_FAILURE() << name << " is in no row";
        return 0;
    }
    // The point (4, 4) lies inside the button, near its top-left corner.
    static void Press(CBitButton& button) { Click(button, QPoint(4, 4)); }

    std::vector<Heard> Posted() const { return m_page.Of(WM_LINK_GROUP_EDITED); }
    int Mask(int c) const { return m_strips[c].m_nLinkMask; }

    CRecordingParent m_page;
    // There are twelve strips because Run(9, ...) reaches strip 9, past the eight channels the
    // lists show.
    std::array<COutRoute_Dlg, 12> m_strips;
    CJoDeSet_Dlg m_dlg;
    std::vector<std::string> m_questions;
    // Tests that do not set an answer have the partner question answered No.
    int m_nAnswer = No;
    MessageBoxHandler m_oldBox;
};

// The first column counts up from 1, and the second names index c as Channel c+1. For example,
// Numbered({0, 3}) gives {"1", "Channel1"} and {"2", "Channel4"}.
Rows Numbered(std::initializer_list<int> channels)
{
    Rows rows;
    int n = 0;
    for (int c : channels)
        rows.push_back({std::to_string(++n), "Channel" + std::to_string(c + 1)});
    return rows;
}

TEST_F(LinkGroupEditorTest, NewGroupOnAnUnlinkedChannelStoresItsOwnBitAtOnce)
{
    const int result = Run(2, false, [&] {
        EXPECT_EQ(RowsOf(m_dlg.m_listRelation), Numbered({2}));
        // The operable list holds the other seven of the eight channels, numbered 1 to 7.
        EXPECT_EQ(RowsOf(m_dlg.m_listOperable), Numbered({0, 1, 3, 4, 5, 6, 7}));
        EXPECT_TRUE(m_dlg.m_btnAddToGroup.IsWindowVisible());
        for (CBitButton& join : m_dlg.m_btnJoinGroup)
            EXPECT_FALSE(join.IsWindowVisible());
        m_strips[2].m_nLinkMask = 0x55; // what OK stores does not depend on a stale mask
        Press(m_dlg.m_btnOk);
    });
    EXPECT_EQ(result, IDOK);
    // The mask is the channel's own bit, 1 << 2 = 4, and not the 0x55 set just before.
    EXPECT_EQ(Mask(2), 1 << 2);
    EXPECT_EQ(Posted(), (std::vector<Heard>{{WM_LINK_GROUP_EDITED, 2, 0, false}}));
}

TEST_F(LinkGroupEditorTest, NewGroupOnALinkedChannelOpensWithItsGroup)
{
    Link({3, 4});
    Run(3, false, [&] {
        // Indices 3 and 4 form group 1, so both relation rows carry "1".
        EXPECT_EQ(RowsOf(m_dlg.m_listRelation), (Rows{{"1", "Channel4"}, {"1", "Channel5"}}));
        // Channels 3 and 4 are left out of the operable list because they are already in a group.
        EXPECT_EQ(RowsOf(m_dlg.m_listOperable), Numbered({0, 1, 2, 5, 6, 7}));
    });
    EXPECT_TRUE(Posted().empty()) << "closed without OK";
}

// Nothing clicked: the move buttons do nothing, and "<<" has nothing to undo.
TEST_F(LinkGroupEditorTest, MovesWithoutAClickedRowChangeNothing)
{
    Link({0, 1});
    // Both modes run on the same fixture. Channel 5 is outside the group {0, 1}.
    for (const bool join : {false, true}) {
        SCOPED_TRACE(join ? "join" : "new");
        Run(5, join, [&] {
            const Rows operable = RowsOf(m_dlg.m_listOperable);
            const Rows relation = RowsOf(m_dlg.m_listRelation);
            Press(join ? m_dlg.m_btnJoinGroup[0] : m_dlg.m_btnAddToGroup);
            // A move with nothing selected leaves the changed flag at 0.
            EXPECT_EQ(m_dlg.m_bChanged, 0);
            Press(m_dlg.m_btnRestore);
            EXPECT_EQ(RowsOf(m_dlg.m_listOperable), operable);
            EXPECT_EQ(RowsOf(m_dlg.m_listRelation), relation);
            EXPECT_TRUE(m_questions.empty());
        });
    }
}

struct PartnerCase
{
    const char* name;
    int answer;
    Rows relation;            // the relation list after ">>"
    std::array<int, 8> masks; // the masks stored at OK
};

class LinkGroupPartnerTest : public LinkGroupEditorTest, public ::testing::WithParamInterface<PartnerCase>
{
};

// Channel 5 (index) leaves its group {5, 6} for the new group of channel 0; the partner question
// decides whether channel 6 goes along.
TEST_P(LinkGroupPartnerTest, MovingOutOfAGroupAsksForThePartner)
{
    Link({5, 6});
    m_nAnswer = GetParam().answer;
    Run(0, false, [&] {
        // "Channel6" is index 5, which is linked to index 6, so moving it asks about its partner.
        ClickRows(m_dlg.m_listOperable, {RowNamed(m_dlg.m_listOperable, "Channel6")});
        Press(m_dlg.m_btnAddToGroup);
        EXPECT_EQ(RowsOf(m_dlg.m_listRelation), GetParam().relation);
        Press(m_dlg.m_btnOk);
    });
    EXPECT_EQ(m_questions, std::vector<std::string>{
                               "Channel6与Channel7  joint debugging, whether to add unselected joint debugging item?"});
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Mask(c), GetParam().masks[c]) << c;
    // The post carries channel 0, the operated channel that began the new group.
    EXPECT_EQ(Posted(), (std::vector<Heard>{{WM_LINK_GROUP_EDITED, 0, 0, false}}));
}

// Answering No stores 0x21, which is bits 0 and 5, in both channels 0 and 5, and channel 6 keeps
// its own bit. Answering Yes stores 0x61, which is bits 0, 5 and 6, in channels 0, 5 and 6.
INSTANTIATE_TEST_SUITE_P(
    Answers, LinkGroupPartnerTest,
    ::testing::Values(PartnerCase{"No", No, {{"1", "Channel1"}, {"1", "Channel6"}},
                                  {0x21, 1 << 1, 1 << 2, 1 << 3, 1 << 4, 0x21, 1 << 6, 1 << 7}},
                      PartnerCase{"Yes", Yes, {{"1", "Channel1"}, {"1", "Channel6"}, {"1", "Channel7"}},
                                  {0x61, 1 << 1, 1 << 2, 1 << 3, 1 << 4, 0x61, 0x61, 1 << 7}}),
    casenames::CaseName());

TEST_F(LinkGroupEditorTest, JoinWithNoOtherGroupOffersNothingAndPostsNothing)
{
    // With every channel alone there is no group to join, so all the move buttons are hidden and
    // only the operated channel is offered.
    const int result = Run(2, true, [&] {
        EXPECT_FALSE(m_dlg.m_btnAddToGroup.IsWindowVisible());
        for (CBitButton& join : m_dlg.m_btnJoinGroup)
            EXPECT_FALSE(join.IsWindowVisible());
        EXPECT_EQ(RowsOf(m_dlg.m_listRelation), Rows{});
        EXPECT_EQ(RowsOf(m_dlg.m_listOperable), Numbered({2}));
        Press(m_dlg.m_btnOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(Posted().empty());
    // OK in this case changes no mask.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Mask(c), 1 << c);
}

// Groups {0, 1} and {4, 5}; channel 7 joins group 2, which is told by its lowest channel.
TEST_F(LinkGroupEditorTest, JoiningGroupTwoSharesItsMaskAndNamesItsLowestChannel)
{
    Link({0, 1});
    Link({4, 5});
    Run(7, true, [&] {
        // One join button is shown for each existing group: two groups mean buttons 0 and 1 are
        // visible and buttons 2 and 3 are hidden.
        EXPECT_TRUE(m_dlg.m_btnJoinGroup[0].IsWindowVisible());
        EXPECT_TRUE(m_dlg.m_btnJoinGroup[1].IsWindowVisible());
        EXPECT_FALSE(m_dlg.m_btnJoinGroup[2].IsWindowVisible());
        EXPECT_FALSE(m_dlg.m_btnJoinGroup[3].IsWindowVisible());
        EXPECT_EQ(RowsOf(m_dlg.m_listOperable), Numbered({7}));
        ClickRows(m_dlg.m_listOperable, {0});
        Press(m_dlg.m_btnJoinGroup[1]);
        // Channel8, which is index 7, joins group 2 and is listed after Channel5 and Channel6.
        EXPECT_EQ(RowsOf(m_dlg.m_listRelation), (Rows{{"1", "Channel1"},
                                                      {"1", "Channel2"},
                                                      {"2", "Channel5"},
                                                      {"2", "Channel6"},
                                                      {"2", "Channel8"}}));
        EXPECT_EQ(RowsOf(m_dlg.m_listOperable), Rows{});
        Press(m_dlg.m_btnOk);
    });
    // 0xB0 is bits 4, 5 and 7, the three members of group 2.
    for (int c : {4, 5, 7})
        EXPECT_EQ(Mask(c), 0xB0) << c;
    // Channel 0 keeps its own bit, 1, and not the 0x3 of its group, because only group 2's masks
    // are rewritten.
    EXPECT_EQ(Mask(0), 1 << 0) << "the other group's rows are not touched";
    // The post names channel 4, the lowest channel in group 2.
    EXPECT_EQ(Posted(), (std::vector<Heard>{{WM_LINK_GROUP_EDITED, 4, 1, false}}));
}

TEST_F(LinkGroupEditorTest, RestoreBringsBackTheOpeningAndJoinThenPostsNothing)
{
    Link({1, 2});
    Link({3, 6});
    Run(1, true, [&] {
        const Rows operable = RowsOf(m_dlg.m_listOperable);
        const Rows relation = RowsOf(m_dlg.m_listRelation);
        // In join mode the operated channel's whole group, {1, 2}, is offered. The other group,
        // {3, 6}, is shown as group 2.
        EXPECT_EQ(operable, Numbered({1, 2}));
        EXPECT_EQ(relation, (Rows{{"2", "Channel4"}, {"2", "Channel7"}}));
        ClickRows(m_dlg.m_listOperable, {0, 1});
        // Both members of group {1, 2} move together, so group 2 grows to four rows.
        Press(m_dlg.m_btnJoinGroup[1]);
        EXPECT_TRUE(m_questions.empty()) << "both partners move; nobody is left to ask about";
        EXPECT_EQ(RowsOf(m_dlg.m_listRelation).size(), 4u);
        Press(m_dlg.m_btnRestore);
        EXPECT_EQ(RowsOf(m_dlg.m_listOperable), operable);
        EXPECT_EQ(RowsOf(m_dlg.m_listRelation), relation);
        // Restore also clears the target group that the join had chosen.
        EXPECT_EQ(m_dlg.m_strTargetGroup, "");
        Press(m_dlg.m_btnOk);
    });
    // After a restore, OK posts nothing and every mask keeps its own bit.
    EXPECT_TRUE(Posted().empty());
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Mask(c), 1 << c);
}

TEST_F(LinkGroupEditorTest, EscapeStoresAndPostsNothing)
{
    const int result = Run(0, false, [&] {
        ClickRows(m_dlg.m_listOperable, {0, 1});
        Press(m_dlg.m_btnAddToGroup);
        // Escape ends the dialog with IDCANCEL, even after a move has been made.
        Key(m_dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(Posted().empty());
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Mask(c), 1 << c);
}

// The lists carry one digit: an operated channel past output 8 ends the dialog at once.
TEST_F(LinkGroupEditorTest, ChannelPastEightClosesAtOnce)
{
    bool acted = false;
    // Index 9 would be named Channel10, so the dialog ends before the hook reaches act.
    EXPECT_EQ(Run(9, false, [&] { acted = true; }), IDCANCEL);
    EXPECT_FALSE(acted);
    EXPECT_TRUE(Posted().empty());
}

// What the dialog shows in each language, grabbed for a look.
TEST_F(LinkGroupEditorTest, ShowsItsTextsInBothLanguages)
{
    Link({3, 4});
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        UiChinese = chinese;
        Run(3, false, [&] {
            EXPECT_EQ(m_dlg.GetWindowText(), chinese ? "联调设置" : "Joint Debug Settings");
            EXPECT_EQ(m_dlg.m_stOperable.GetWindowText(), chinese ? "可操作通道:" : "Operable channel:");
            EXPECT_EQ(m_dlg.m_listOperable.GetColumnHeading(1), chinese ? "通道名:" : "Channel Name:");
            EXPECT_EQ(m_dlg.m_listRelation.GetItemText(0, 1), chinese ? "通道4" : "Channel4");
            EXPECT_EQ(m_dlg.m_btnOk.GetWindowText(), chinese ? "确定" : "OK");
            EXPECT_TRUE(KeepForALook(Shot(m_dlg), chinese ? "jodeset_dlg_zh.png" : "jodeset_dlg_en.png"));
        });
        // The same dialog object runs again in join mode, from channel 0, while the group {3, 4}
        // still exists.
        Run(0, true, [&] {
            EXPECT_EQ(m_dlg.m_listRelation.GetItemText(0, 1), chinese ? "通道4" : "Channel4");
            EXPECT_EQ(m_dlg.m_stRelation.GetWindowText(), chinese ? "联调关系:" : "joint debug relations:")
                << "the same dialog object run again";
            EXPECT_TRUE(KeepForALook(Shot(m_dlg), chinese ? "jodeset_join_zh.png" : "jodeset_join_en.png"));
        });
    }
}

} // namespace
