/*
 * Drives a bitmap combo button and its drop-down list through the same parent window, using
 * ControlTest's press, move, wheel and key helpers and its screenshots. Each test builds the
 * button with Make, which replaces any earlier one, opens the list with Open and picks rows with
 * Choose. The parent records only the select and mouse-move notifications, so a test compares the
 * button's state with the messages it sent.
 */
#include "controls/ComBoxBtn.h"

#include "controls/DropListBox.h"
#include "controls/DropWnd.h"

#include "ControlHarness.h"

#include <QScreen>

#include <memory>
#include <string>

namespace {

constexpr UINT ButtonId = 4001;
// Face ids are resource numbers. SetUp gives the normal, hover and disabled faces solid images,
// and leaves NoSuch without one so that a face can be seen to fall back.
constexpr UINT FaceNormal = 9870, FaceHover = 9872, FaceDisabled = 9873, NoSuch = 9899;
constexpr int NotifyId = 1100;
const QColor NormalColour(0, 0, 0);
const QColor HoverColour(0, 0, 90);
const QSize FaceSize(100, 24);

class ComboTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        Solid(FaceNormal, FaceSize, NormalColour);
        Solid(FaceHover, FaceSize, HoverColour);
        Solid(FaceDisabled, FaceSize, NormalColour);
        // Only these two notifications are recorded in m_heard, so the expectations below ignore
        // all other traffic to the parent.
        m_top.m_listen = {WM_DROPLIST_SELECT, WM_CTRL_MOUSEMOVE};
    }
    void TearDown() override
    {
        // SourceConflict is process-wide and one test sets it to 1; without this reset, later
        // tests in the same process would draw a red caption.
        SourceConflict = 0;
        ControlTest::TearDown();
    }
    void Make(int items, UINT id = ButtonId, QPoint at = QPoint(20, 20))
    {
        // Resetting first destroys the previous button and its list, so a loop can call Make once
        // per case.
        m_combo = std::make_unique<CComBoxBtn>();
        ASSERT_TRUE(m_combo->Create(&m_top, id, QRect(at, QSize(10, 10)), WS_CHILD | WS_VISIBLE));
        m_combo->SetBitmaps(FaceNormal, FaceHover);
        m_combo->SetDisabledBitmap(FaceDisabled);
        // The list's notifications go to m_top under NotifyId, not under the button's own id.
        ASSERT_TRUE(m_combo->CreateDropList(&m_top, NotifyId));
        for (int i = 0; i < items; ++i)
            m_combo->AddString("Item " + std::to_string(i));
        if (items > 0)
            m_combo->SetCurSel(0);
    }
    CDropWnd* Drop() const { return m_combo->GetDropWnd(); }
    CDropListBox* List() const { return m_combo->GetListBox(); }
    void Open()
    {
        Press(*m_combo, QPoint(5, 5));
        Release(*m_combo, QPoint(5, 5));
        ASSERT_TRUE(Drop()->IsShown());
    }
    // Clicks item i of the open list.
    void Choose(int i)
    {
        // Aims at the middle of row i: with 14-pixel rows, i = 2 gives y = 2*14 + 7 = 35.
        const QPoint at(10, i * List()->GetItemHeight() + List()->GetItemHeight() / 2);
        Move(*List(), at);
        Press(*List(), at);
        Release(*List(), at);
    }
    // Whether a caption of about this grey shows on the black face.
    static bool ShowsColour(const QImage& shot, const std::function<bool(QColor)>& is)
    {
        // Stops at the first matching pixel, so one matching pixel anywhere in the shot is enough.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (is(shot.pixelColor(x, y)))
                    return true;
        return false;
    }

    std::unique_ptr<CComBoxBtn> m_combo;
};

TEST_F(ComboTest, TheListOpensAsTallAsItsItemsUpToTheLimit)
{
    // 3 rows need 42 pixels; 20 rows reach the 130-pixel limit; an empty list also opens at 130.
    // The window is one pixel taller in each case.
    for (const auto& [items, expected] : {std::pair{3, 3 * 14}, std::pair{20, 130}, std::pair{0, 130}}) {
        Make(items);
        EXPECT_EQ(List()->GetItemHeight(), 14);
        Open();
        EXPECT_EQ(Drop()->GetWindowRect().height(), expected + 1) << items;
        // QRect's bottom() is inclusive, so the list's top row lies on the button's last pixel
        // row.
        EXPECT_EQ(Drop()->GetWindowRect().top(), m_combo->GetWindowRect().bottom()) << items;
        // The list is as wide as the face image, not as the 10-pixel-wide rectangle given to
        // Create.
        EXPECT_EQ(Drop()->GetWindowRect().width(), FaceSize.width());
    }
}

TEST_F(ComboTest, NearTheBottomOfTheScreenTheListOpensUpward)
{
    const QRect work = m_top.GetSafeHwnd()->screen()->availableGeometry();
    // This leaves about 100 pixels below the window's top, too few for a 131-pixel list, so the
    // list must open above the button.
    m_top.GetSafeHwnd()->move(work.right() - 60, work.bottom() - 100);
    Make(20, ButtonId, QPoint(10, 60));
    Open();
    EXPECT_EQ(Drop()->GetWindowRect().bottom() + 1, m_combo->GetWindowRect().top());
    EXPECT_EQ(Drop()->GetWindowRect().left(), m_combo->GetWindowRect().left());
}

TEST_F(ComboTest, ChoosingAnItemShowsItAndTellsTheParent)
{
    Make(5);
    Open();
    Choose(2);
    EXPECT_FALSE(Drop()->IsShown());
    EXPECT_EQ(m_combo->GetWindowText(), "Item 2");
    EXPECT_EQ(m_combo->GetCurSel(), 2);
    EXPECT_EQ(List()->GetStoredSelection(), 2);
    // A single notification, posted rather than sent, carries NotifyId and the chosen row.
    EXPECT_EQ(m_top.m_heard, (std::vector<Heard>{{WM_DROPLIST_SELECT, NotifyId, 2, false}}));
    // A second click on the button opens it again; a click on the button while open closes it.
    Open();
    Press(*m_combo, QPoint(5, 5));
    Release(*m_combo, QPoint(5, 5));
    EXPECT_FALSE(Drop()->IsShown());
}

TEST_F(ComboTest, AKeyboardMoveInTheListIsTakenBackAndReportsNothing)
{
    Make(5);
    List()->SetStoredSelection(1);
    m_combo->SetCurSel(1);
    Open();
    List()->SetFocus();
    // Waits for either outcome, so the test cannot hang if the list closes before it gets focus.
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == List() || !Drop()->IsShown(); }));
    Key(*List(), Qt::Key_Down);
    EXPECT_FALSE(Drop()->IsShown());
    EXPECT_EQ(m_combo->GetCurSel(), 1);
    EXPECT_TRUE(m_top.Of(WM_DROPLIST_SELECT).empty());
}

TEST_F(ComboTest, WheelNotchesStepThroughTheItemsAndReportEveryStep)
{
    Make(5);
    m_combo->SetCurSel(4);
    // At the last row, a downward notch keeps row 4 but still reports it. The upward notch that
    // follows moves to 3. Two half notches of 60 make one step, so only two reports exist after
    // the first half.
    Wheel(*m_combo, -120);
    Wheel(*m_combo, 120);
    Wheel(*m_combo, 60);
    EXPECT_EQ(m_top.m_heard.size(), 2u);
    Wheel(*m_combo, 60);
    const std::vector<Heard> expected = {{WM_DROPLIST_SELECT, NotifyId, 4, false},
                                         {WM_DROPLIST_SELECT, NotifyId, 3, false},
                                         {WM_DROPLIST_SELECT, NotifyId, 2, false}};
    EXPECT_EQ(m_top.m_heard, expected);
    EXPECT_EQ(m_combo->GetWindowText(), "Item 2");
}

TEST_F(ComboTest, OutOfRangeChoicesTakeTheNearestItemSilently)
{
    Make(5);
    EXPECT_EQ(m_combo->GetCount(), 5);
    // Out-of-range rows are clamped to the ends without a notification. Once the list is emptied,
    // any request leaves -1.
    m_combo->SetCurSel(99);
    EXPECT_EQ(m_combo->GetCurSel(), 4);
    m_combo->SetCurSel(-3);
    EXPECT_EQ(m_combo->GetCurSel(), 0);
    EXPECT_TRUE(m_top.m_heard.empty());
    m_combo->ResetContent();
    EXPECT_EQ(m_combo->GetCount(), 0);
    m_combo->SetCurSel(2);
    EXPECT_EQ(m_combo->GetCurSel(), -1);
}

TEST_F(ComboTest, NullModeShowsNullWhileDisabledAndTheChoiceAgainWhenEnabled)
{
    Make(3);
    m_combo->SetCurSel(1);
    m_combo->SetNullWhenDisabled(1);
    m_combo->EnableWindow(FALSE);
    // A grey caption has equal channels above 100, which sets it apart from the black face.
    const auto grey = [](QColor c) { return c.red() > 100 && c.red() == c.green() && c.green() == c.blue(); };
    EXPECT_TRUE(ShowsColour(Shot(*m_combo), grey));
    m_combo->SetNullWhenDisabled(0);
    const QImage plain = Shot(*m_combo);
    m_combo->SetNullWhenDisabled(1);
    EXPECT_NE(Shot(*m_combo), plain);
    // A caption set while disabled does not survive: enabling the button shows the chosen row's
    // text again.
    m_combo->SetWindowText("changed");
    m_combo->EnableWindow(TRUE);
    EXPECT_EQ(m_combo->GetWindowText(), "Item 1");
}

TEST_F(ComboTest, ASourceConflictTurnsTheWatchedCaptionRed)
{
    Make(3, CComBoxBtn::DefaultConflictId);
    const auto red = [](QColor c) { return c.red() > 150 && c.green() < 60; };
    EXPECT_FALSE(ShowsColour(Shot(*m_combo), red));
    SourceConflict = 1;
    EXPECT_TRUE(ShowsColour(Shot(*m_combo), red));
    Move(*m_combo, QPoint(5, 5));
    // While the pointer hovers, the hover face is drawn and the red caption is gone.
    EXPECT_EQ(PixelAt(*m_combo, QPoint(1, 1)), HoverColour);
    EXPECT_FALSE(ShowsColour(Shot(*m_combo), red));
}

TEST_F(ComboTest, HeadingsAreNotChosenAndItemsOfAGroupGoWithTheirHeading)
{
    Make(0);
    // This group-3 entry is refused with -1 and never enters the list, which then holds Group, a,
    // Second, b.
    EXPECT_EQ(List()->AddColoredItem("Group", 3, RGB(255, 200, 0), RGB(255, 255, 255)), -1);
    List()->AddColoredItem("Group", 1, RGB(255, 200, 0), RGB(255, 255, 255));
    List()->AddColoredItem("a", 1, RGB(255, 255, 255), RGB(255, 255, 255));
    List()->AddColoredItem("Second", 2, RGB(255, 200, 0), RGB(255, 255, 255));
    List()->AddColoredItem("b", 2, RGB(255, 255, 255), RGB(255, 255, 255));
    Open();
    Choose(0);
    EXPECT_TRUE(Drop()->IsShown());
    EXPECT_TRUE(m_top.Of(WM_DROPLIST_SELECT).empty());
    Choose(1);
    EXPECT_EQ(m_top.Of(WM_DROPLIST_SELECT), (std::vector<Heard>{{WM_DROPLIST_SELECT, NotifyId, 1, false}}));
    // Deleting the heading also takes its item "a", so "Second" moves to row 0.
    EXPECT_EQ(List()->DeleteItem(0), 2);
    EXPECT_EQ(List()->GetText(0), "Second");
    EXPECT_EQ(List()->DeleteItem(7), -1);
}

TEST_F(ComboTest, MovesAreSentWithMinusOneWhileTheListIsOpen)
{
    Make(3);
    m_combo->EnableMoveNotify(TRUE);
    Move(*m_combo, QPoint(3, 3));
    Open();
    Move(*m_combo, QPoint(4, 3));
    const auto heard = m_top.Of(WM_CTRL_MOUSEMOVE);
    ASSERT_EQ(heard.size(), 2u) << ::testing::PrintToString(heard);
    // Moves reported while the list is open are sent, carry -1 in wParam and the button's id in
    // lParam.
    EXPECT_EQ(heard[1].m_wParam, WPARAM(-1));
    EXPECT_EQ(heard[1].m_lParam, LPARAM(ButtonId));
    EXPECT_TRUE(heard[1].m_bSent);
}

TEST_F(ComboTest, AnUnknownFaceShowsTheFaceColourAndAMissingListIsHarmless)
{
    CComBoxBtn bare;
    ASSERT_TRUE(bare.Create(&m_top, 4002, QRect(200, 20, 80, 24), WS_CHILD | WS_VISIBLE));
    bare.SetBitmaps(NoSuch, NoSuch);
    EXPECT_EQ(PixelAt(bare, QPoint(1, 1)), bare.GetSafeHwnd()->palette().color(QPalette::Button));
    // No drop list was made for this button, so adding, clicking and the wheel change nothing.
    EXPECT_EQ(bare.AddString("x"), -1);
    bare.SetCurSel(0);
    Press(bare, QPoint(5, 5));
    Release(bare, QPoint(5, 5));
    Wheel(bare, -120);
    EXPECT_EQ(bare.GetCurSel(), -1);
}

TEST_F(ComboTest, AListWhoseWindowsGoWhileOpenLeavesTheButtonSafe)
{
    Make(5);
    Open();
    // The drop window is taken down under the open list.
    Drop()->DestroyWindow();
    // Once the drop window is gone the button reports no list box, and the calls below leave the
    // selection at -1.
    EXPECT_EQ(m_combo->GetListBox(), nullptr);
    m_combo->SetCurSel(2);
    Press(*m_combo, QPoint(5, 5));
    Release(*m_combo, QPoint(5, 5));
    Wheel(*m_combo, -120);
    EXPECT_EQ(m_combo->GetCurSel(), -1);
    // And a button destroyed while its list is open takes the list with it.
    Make(5);
    Open();
    m_combo.reset();
    // Pumping events after the button is gone runs anything still queued for its list; the test
    // passes if that does not crash.
    Pump(20);
}

} // namespace
