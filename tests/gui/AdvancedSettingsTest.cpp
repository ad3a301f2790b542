// The advanced settings dialog on the real main view, its model and its send queue, driven with
// real mouse and key input: the field table, the channel rows with their edit and link marks, the
// limiter of the chosen row and its curve, the port and address fields, the source menu, the auxiliary-display
// switch, the keyboard walk, and what the view tells the dialog (the live read, the worker, the
// Wi-Fi module's reset and its reply).

#include "tests/gui/ViewHarness.h"
#include "tests/gui/LookFolder.h"

#include "app/DisplayDlg.h"
#include "app/GlobalsWindows.h"
#include "controls/NumEditValueType.h"
#include "model/SourceMatrix.h"
#include "model/SpeakerRoles.h"
#include "pages/input/Adv_Seting.h"
#include "platform/ui/VirtualKeys.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>

#include <cmath>
#include <functional>

namespace {

using namespace viewharness;
using A = CAdv_Seting;

class AdvancedSettingsTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // SourceMatrix is reset on both sides of each test, so a choice made through the source
        // menu cannot carry into the next test. SetTrackHook returns the hook it replaces, which
        // is kept in m_oldTrack and put back in TearDown.
        SourceMatrix.Reset();
        m_oldTrack = CMenu::SetTrackHook(nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, before the base fixture tears the view down.
        CMenu::SetTrackHook(m_oldTrack);
        SourceMatrix.Reset();
        ViewFixture::TearDown();
    }

    // Runs the dialog on the view and the model with the user's actions inside; message boxes
    // are recorded and answered with OK.
    int Run(const std::function<void()>& act)
    {
        m_dlg.m_pView = &m_pView->AdvancedSettings();
        m_dlg.m_pModel = m_pData;
        // The hook sees every modal dialog started while Run is active. Any dialog other than
        // m_dlg counts as a message box: its title is recorded and it is closed with IDOK at once.
        CDialog::SetModalHook([&](CDialog& dlg) {
            if (&dlg != &m_dlg) {
                m_boxTexts.push_back(dlg.GetWindowText());
                return IDOK;
            }
            // AdvSetingPtr must point at the dialog while it runs.
            // ThePointerIsClearedWhenTheDialogCloses checks that it is null afterward.
            EXPECT_EQ(AdvSetingPtr, &m_dlg);
            // The dialog is activated, and act waits until it is active, so that act's keys and
            // clicks reach its widgets rather than another window.
            dlg.GetSafeHwnd()->activateWindow();
            EXPECT_TRUE(WaitFor([&] { return dlg.GetSafeHwnd()->isActiveWindow(); }));
            act();
            // IDCANCEL ends the modal loop only after act has finished, and DoModal hands it back
            // as Run's result.
            return IDCANCEL;
        });
        return m_dlg.DoModal();
    }

    // Gives null when the field's widget is not a QLineEdit.
    static QLineEdit* Line(CWnd& field) { return qobject_cast<QLineEdit*>(field.GetSafeHwnd()); }
    // Gives a field the focus with a click and types into it.
    static void TypeInto(CWnd& field, const QString& text, bool clear = true)
    {
        // The click at (4, 4) lands inside the field. Focus is waited for because it may arrive
        // later, and an ASSERT failure here returns from TypeInto only.
        QTest::mouseClick(field.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_TRUE(WaitFor([&] { return field.GetSafeHwnd()->hasFocus(); }));
        // Selecting everything first makes the typed text replace the old text. With clear false,
        // the text goes in wherever the click put the cursor.
        if (clear)
            Line(field)->selectAll();
        QTest::keyClicks(field.GetSafeHwnd(), text);
    }
    static void PressKey(CWnd& wnd, Qt::Key key) { QTest::keyClick(wnd.GetSafeHwnd(), key); }
    void ClickRow(int row)
    {
        // The click goes to the viewport because GetItemRect gives the row in the viewport's
        // coordinates.
        QWidget* rows = qobject_cast<QAbstractScrollArea*>(m_dlg.m_listChannels.GetSafeHwnd())->viewport();
        QTest::mouseClick(rows, Qt::LeftButton, {}, m_dlg.m_listChannels.GetItemRect(row).center());
    }
    static void Press(CWnd& button) { QTest::mouseClick(button.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(4, 4)); }
    std::string Cell(int row, int col) const { return m_dlg.m_listChannels.GetItemText(row, col); }
    // The marks of the eight rows, columns 2 and 3.
    std::vector<std::string> Marks() const
    {
        // Each entry reads like "Edit/Link": the edit mark, a slash, then the link mark. A row
        // with neither mark gives "/".
        std::vector<std::string> marks;
        for (int r = 0; r < A::Channels; ++r)
            marks.push_back(Cell(r, 2) + "/" + Cell(r, 3));
        return marks;
    }
    std::vector<int> ItemsOf(const std::vector<QueuedFrame>& frames, int type)
    {
        // Keeps the item numbers of the frames of the given type, in queue order.
        std::vector<int> items;
        for (const QueuedFrame& f : frames)
            if (f.m_nType == type)
                items.push_back(f.m_nItem);
        return items;
    }

    // Keeps the dialog's picture for a person to look at.
    void KeepALook(const char* name) { EXPECT_TRUE(m_look.Keep(m_dlg.GetSafeHwnd()->grab().toImage(), name)); }

    CAdv_Seting m_dlg;
    CMenu::TrackHook m_oldTrack;
    CLookFolder m_look;
};

// ---- the field table ----

struct FieldRow
{
    UINT field, spin;
    int min, max;
    NumEditValueType type;
    // 32767 is QLineEdit's default maxLength, so a field with that value sets no length of its
    // own.
    int maxChars; // 32767: no limit
    bool shown;
};

TEST_F(AdvancedSettingsTest, FieldsTakeTheirRangesTypesAndLengths)
{
    // The first four fields exist but are hidden, and the last five show. Every spin stays hidden,
    // yet its range still bounds its field.
    const FieldRow rows[] = {
        {A::IDC_MODE_6, A::IDC_MODE_6_SPIN, 0, 120, NumEditValueType::DbuClamped, 8, false},
        {A::IDC_MODE_7, A::IDC_MODE_7_SPIN, 0, 120, NumEditValueType::DbuClamped, 8, false},
        {A::IDC_SYSTEM_2, A::IDC_SYSTEM_2_SPIN, 0, 100, NumEditValueType::Hundredths, 6, false},
        {A::IDC_MODE_1, A::IDC_MODE_1_SPIN, 2, 30, NumEditValueType::IntStep, 6, false},
        {A::IDC_LEVEL, A::IDC_LEVEL_SPIN, 0, 100, NumEditValueType::GainDbOff20, 8, true},
        {A::IDC_THRESHOLD, A::IDC_THRESHOLD_SPIN, 0, 420, NumEditValueType::DbuOffMax, 7, true},
        {A::IDC_THRESHOLD_VPP, A::IDC_THRESHOLD_VPP_SPIN, 0, 420, NumEditValueType::Vpp, 32767, true},
        {A::IDC_ATTACK, A::IDC_ATTACK_SPIN, 0, 206, NumEditValueType::TimeMs, 7, true},
        {A::IDC_RELEASE, A::IDC_RELEASE_SPIN, 50, 5000, NumEditValueType::IntUnit, 7, true},
    };
    Run([&] {
        for (const FieldRow& row : rows) {
            // Labels any failure with the field's id, since all the rows are checked inside one
            // act.
            SCOPED_TRACE(row.field);
            CNumEdit* field = m_dlg.Field(row.field);
            CNumSpin* spin = m_dlg.Spin(row.spin);
            ASSERT_TRUE(field && spin);
            EXPECT_EQ(spin->GetBuddy(), field);
            int lower = -1, upper = -1;
            spin->GetRange32(lower, upper);
            EXPECT_EQ(lower, row.min);
            EXPECT_EQ(upper, row.max);
            // GetValueType returns an int, hence the cast of the enum.
            EXPECT_EQ(field->GetValueType(), int(row.type));
            EXPECT_EQ(Line(*field)->maxLength(), row.maxChars);
            EXPECT_EQ(bool(field->IsWindowVisible()), row.shown);
            EXPECT_FALSE(spin->IsWindowVisible());
        }
        // The port field shows, while the source button and the description stay hidden.
        EXPECT_TRUE(m_dlg.m_editPort.IsWindowVisible());
        EXPECT_FALSE(m_dlg.m_btnSource.IsWindowVisible());
        EXPECT_FALSE(m_dlg.m_stDescription.IsWindowVisible());
    });
}

TEST_F(AdvancedSettingsTest, OpeningLoadsTheDeviceWideBytes)
{
    // Each byte gets a distinct value, so a field that loads the wrong byte shows it. ModeBytes 6,
    // 7 and 1 feed the MODE fields, system_data[2] feeds SYSTEM_2, and system_data[3] feeds the
    // level field.
    ModeBytes[6] = 33;
    ModeBytes[7] = 44;
    ModeBytes[1] = 12;
    system_data[2] = 55;
    system_data[3] = 66;
    Run([&] {
        EXPECT_EQ(m_dlg.Spin(A::IDC_MODE_6)->GetValue(), 33);
        EXPECT_EQ(m_dlg.Spin(A::IDC_MODE_7)->GetValue(), 44);
        EXPECT_EQ(m_dlg.Spin(A::IDC_MODE_1)->GetValue(), 12);
        EXPECT_EQ(m_dlg.Spin(A::IDC_SYSTEM_2)->GetValue(), 55);
        EXPECT_EQ(m_dlg.Spin(A::IDC_LEVEL)->GetValue(), 66);
        // The level is kept in m_nLevelValue as well as shown in its field.
        EXPECT_EQ(m_dlg.m_nLevelValue, 66);
        EXPECT_EQ(m_dlg.m_editAddress.GetWindowText(), DeviceIp);
        EXPECT_EQ(m_dlg.m_editPort.GetWindowText(), std::to_string(DevicePort));
        // Apply starts disabled. Typing into the port field enables it, as
        // APortAbove65535IsCutWhileTypingAndEnablesApply shows.
        EXPECT_FALSE(m_dlg.m_btnApply.IsWindowEnabled());
    });
}

// A refresh after the live read shows system_data byte 5 in field 2731 and enables it only while
// byte 4 is set; fields 2791 and 2792 keep what they showed.
TEST_F(AdvancedSettingsTest, TheLiveReadRefreshesTheOpenDialog)
{
    ModeBytes[6] = 10;
    ModeBytes[7] = 20;
    Run([&] {
        // These values change after opening. With byte 4 at 0, the MODE_6 field must show byte 5
        // (77) and be disabled; MODE_7 must keep 20 even though ModeBytes[7] becomes 90; the level
        // follows byte 3 to 40.
        system_data[4] = 0;
        system_data[5] = 77;
        system_data[3] = 40;
        ModeBytes[7] = 90;
        m_pView->AdvancedSettings().AfterLiveRead();
        EXPECT_EQ(m_dlg.Spin(A::IDC_MODE_6)->GetValue(), 77);
        EXPECT_FALSE(m_dlg.Field(A::IDC_MODE_6)->IsWindowEnabled());
        EXPECT_EQ(m_dlg.Spin(A::IDC_MODE_7)->GetValue(), 20);
        EXPECT_EQ(m_dlg.Spin(A::IDC_LEVEL)->GetValue(), 40);
        // With byte 4 set, the next refresh enables the field again.
        system_data[4] = 1;
        m_pView->AdvancedSettings().AfterLiveRead();
        EXPECT_TRUE(m_dlg.Field(A::IDC_MODE_6)->IsWindowEnabled());
    });
}

TEST_F(AdvancedSettingsTest, TheLevelFieldWritesBothBytesAndMarksTheItem)
{
    GoOnline();
    system_data[3] = 50;
    Run([&] {
        // One Up step on the level field turns 50 into 51, written to both system_data[3] and
        // system_data[7], and AdvancedPending becomes 1.
        PressKey(*m_dlg.Field(A::IDC_LEVEL), Qt::Key_Up);
        EXPECT_EQ(system_data[3], 51);
        EXPECT_EQ(system_data[7], 51);
        EXPECT_EQ(AdvancedPending.load(), 1);
    });
}

// ---- the channel list ----

TEST_F(AdvancedSettingsTest, ChannelRowsShowTheRolesAndTheFirstRowIsEdited)
{
    // Row i takes role i + 1 from SpeakerRoleState, starting at index 26, so row 3 shows role 4.
    for (int i = 0; i < A::Channels; ++i)
        SpeakerRoleState[26 + i] = BYTE(i + 1);
    Run([&] {
        ASSERT_EQ(m_dlg.m_listChannels.GetItemCount(), A::Channels);
        EXPECT_EQ(Cell(3, 1), "FL-M & T");
        for (int i = 0; i < A::Channels; ++i) {
            EXPECT_EQ(Cell(i, 0), "CH" + std::to_string(i + 1));
            // The role table writes an ampersand as "&&", which the cell shows as one.
            EXPECT_EQ(QString::fromStdString(Cell(i, 1)),
                      QString::fromUtf8(SpeakerRoleName(i + 1).English).replace("&&", "&"));
        }
        EXPECT_EQ(m_dlg.m_listChannels.GetColumnHeading(0), "Channel");
        EXPECT_EQ(m_dlg.m_listChannels.GetColumnHeading(1), "Channel Map");
        EXPECT_EQ(m_dlg.m_listChannels.GetColumnHeading(2), "Edit");
        EXPECT_EQ(m_dlg.m_listChannels.GetColumnHeading(3), "");
        EXPECT_EQ(m_dlg.GetWindowText(), "Advanced Setting");
        // At opening the first row is chosen and carries the Edit mark.
        EXPECT_TRUE(m_dlg.m_listChannels.IsItemSelected(0));
        EXPECT_EQ(Cell(0, 2), "Edit");
        KeepALook("english.png");
    });
}

TEST_F(AdvancedSettingsTest, TheListSpeaksChineseWhenTheProgramDoes)
{
    UiChinese = 1;
    Run([&] {
        EXPECT_EQ(m_dlg.GetWindowText(), "高级");
        EXPECT_EQ(m_dlg.m_listChannels.GetColumnHeading(0), "通道");
        EXPECT_EQ(m_dlg.m_listChannels.GetColumnHeading(1), "通道设置");
        EXPECT_EQ(Cell(0, 2), "编辑");
        KeepALook("chinese.png");
    });
    // Set back so that later tests read the English texts.
    UiChinese = 0;
}

struct MarkCase
{
    const char* name;
    // The value given to LRLinkActive for this case.
    int lrLink;
    // Rows clicked in order. The last one becomes the chosen row.
    std::vector<int> clicks;
    // The expected Marks() after the clicks, one entry per row.
    std::vector<std::string> marks;
};

class ChannelMarks : public AdvancedSettingsTest, public ::testing::WithParamInterface<MarkCase>
{
};

// Channels 4 and 5 (rows 3 and 4) share a link group; rows 6 and 7 another.
TEST_P(ChannelMarks, AClickMarksTheRowAndItsLinkedRowsOnlyUnderTheLink)
{
    const MarkCase& c = GetParam();
    LRLinkActive = c.lrLink;
    // LinkGroup[4] = 3 and LinkGroup[7] = 6 pair row 4 with row 3 and row 7 with row 6.
    LinkGroup[4] = 3;
    LinkGroup[7] = 6;
    Run([&] {
        for (int row : c.clicks)
            ClickRow(row);
        EXPECT_EQ(Marks(), c.marks);
        // With no clicks, the first row stays chosen.
        const int last = c.clicks.empty() ? 0 : c.clicks.back();
        EXPECT_EQ(m_dlg.m_nRow, last);
        EXPECT_TRUE(m_dlg.m_listChannels.IsItemSelected(last));
    });
    // Reset so that other tests run with the link off.
    LRLinkActive = 0;
}

// E marks the chosen row, L a row linked to it, and N a row with neither mark.
const std::string E = "Edit/";
const std::string L = "Edit/Link";
const std::string N = "/";
// In LinkOnBackToAnUnlinkedRow, row 7 gets a Link mark from the click on row 6. That mark goes
// when row 1, which has no partner, is chosen.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChannelMarks,
    ::testing::Values(MarkCase{"AtOpening", 1, {}, {E, N, N, N, N, N, N, N}},
                      MarkCase{"LinkOffOnlyTheRow", 0, {3}, {N, N, N, E, N, N, N, N}},
                      MarkCase{"LinkOnTheLinkedRowToo", 1, {3}, {N, N, N, E, L, N, N, N}},
                      MarkCase{"LinkOnFromTheOtherMember", 1, {4}, {N, N, N, L, E, N, N, N}},
                      MarkCase{"LinkOnMarksGoWithTheRow", 1, {3, 7}, {N, N, N, N, N, N, L, E}},
                      MarkCase{"LinkOnBackToAnUnlinkedRow", 1, {6, 1}, {N, E, N, N, N, N, N, N}}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

TEST_F(AdvancedSettingsTest, TheChosenRowsLimiterIsShownAndEdited)
{
    GoOnline();
    Out(5).SetLimiter({250, 30, 700});
    Run([&] {
        ClickRow(5);
        EXPECT_EQ(m_dlg.m_pRowChannel, &Out(5));
        EXPECT_EQ(m_dlg.Spin(A::IDC_THRESHOLD)->GetValue(), 250);
        EXPECT_EQ(m_dlg.Spin(A::IDC_THRESHOLD_VPP)->GetValue(), 250);
        EXPECT_EQ(m_dlg.Spin(A::IDC_ATTACK)->GetValue(), 30);
        EXPECT_EQ(m_dlg.Spin(A::IDC_RELEASE)->GetValue(), 700);

        // Both threshold fields edit one value. An Up on the first field makes 251 and updates the
        // Vpp field; two Downs on the Vpp field then give 249 and update the first field.
        PressKey(*m_dlg.Field(A::IDC_THRESHOLD), Qt::Key_Up);
        EXPECT_EQ(Out(5).GetLimitThreshold(), 251);
        EXPECT_EQ(m_dlg.Spin(A::IDC_THRESHOLD_VPP)->GetValue(), 251);
        PressKey(*m_dlg.Field(A::IDC_THRESHOLD_VPP), Qt::Key_Down);
        PressKey(*m_dlg.Field(A::IDC_THRESHOLD_VPP), Qt::Key_Down);
        EXPECT_EQ(Out(5).GetLimitThreshold(), 249);
        EXPECT_EQ(m_dlg.Spin(A::IDC_THRESHOLD)->GetValue(), 249);
        // Attack and release each move one code per key: 30 to 31 and 700 to 701.
        PressKey(*m_dlg.Field(A::IDC_ATTACK), Qt::Key_Up);
        EXPECT_EQ(Out(5).GetLimitAttack(), 31);
        PressKey(*m_dlg.Field(A::IDC_RELEASE), Qt::Key_Up);
        EXPECT_EQ(Out(5).GetLimitRelease(), 701);
        // These edits leave the channel's limiter marked pending.
        EXPECT_TRUE(Out(5).IsLimiterPending());
    });
}

// ---- the limiter curve ----

const QColor Yellow(255, 255, 0);
// The threshold fields wear this while a drag of the curve's dot has set them.
const QColor FocusMarkBase(0x89, 0xAC, 0xD1);

// Where the curve's dot belongs for a threshold code: both axes run over the plot in 420 codes.
QPointF DotOf(const COM_EXT_LIMStatic& curve, int code)
{
    // The dot's place is computed in fractional pixels, so it can be compared with
    // GetThresholdPoint to within Near's tolerance.
    const QRectF plot = curve.GetPlotRect();
    // x grows and y falls as the code rises. Code 0 is the plot's bottom-left corner, 420 its
    // top-right corner, and 210 its centre.
    return {plot.left() + code * plot.width() / 420.0, plot.top() + plot.height() - code * plot.height() / 420.0};
}

bool Near(QPointF a, QPointF b)
{
    // A hundredth of a pixel on each axis allows only for floating-point rounding.
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01;
}

// The curve as it is on the screen now.
QImage ShotOf(CWnd& wnd)
{
    // grab renders the widget as it stands, so a repaint that is still pending is not in the
    // picture. Callers wait for the colour with WaitFor.
    return wnd.GetSafeHwnd()->grab().toImage();
}

// A pointer move over the curve, with or without the left button held.
void MoveOver(CWnd& wnd, QPoint at, Qt::MouseButtons held)
{
    QWidget* w = wnd.GetSafeHwnd();
    // A move event's own button is NoButton; the held buttons go in the buttons argument.
    // sendEvent delivers the event at once on this thread.
    QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(AdvancedSettingsTest, TheLimiterCurveFillsTheEmptyAreaBesideTheList)
{
    Run([&] {
        COM_EXT_LIMStatic& curve = m_dlg.m_limiterCurve;
        EXPECT_EQ(m_dlg.GetDlgItem(A::IDC_LIMITER_CURVE), &curve);
        EXPECT_TRUE(curve.IsWindowVisible());
        const QRect place = curve.GetSafeHwnd()->geometry();
        // MapDialogRect turns the dialog units 340, 28, 240, 130 into the pixel rectangle the
        // curve must occupy.
        EXPECT_EQ(place, m_dlg.MapDialogRect(QRect(340, 28, 240, 130)));
        // The curve must overlap neither the list nor any of the four limiter fields.
        EXPECT_FALSE(place.intersects(m_dlg.m_listChannels.GetSafeHwnd()->geometry()));
        for (UINT id : {A::IDC_THRESHOLD, A::IDC_THRESHOLD_VPP, A::IDC_ATTACK, A::IDC_RELEASE})
            EXPECT_FALSE(place.intersects(m_dlg.Field(id)->GetSafeHwnd()->geometry())) << id;
    });
}

TEST_F(AdvancedSettingsTest, ChoosingARowShowsThatChannelsLimiterOnTheCurve)
{
    Out(0).SetLimiter({300, 20, 200});
    Out(5).SetLimiter({100, 20, 200});
    Run([&] {
        COM_EXT_LIMStatic& curve = m_dlg.m_limiterCurve;
        // The first row is chosen at opening, so the curve starts on Out(0)'s threshold of 300.
        EXPECT_EQ(curve.GetShownThreshold(), 300) << "the first row at opening";
        const QPoint before = DotOf(curve, 300).toPoint();
        // The repaint may come after the call, so the dot's yellow is waited for.
        ASSERT_TRUE(WaitFor([&] { return ShotOf(curve).pixelColor(before) == Yellow; }));

        ClickRow(5);
        EXPECT_EQ(curve.GetShownThreshold(), 100);
        EXPECT_TRUE(Near(curve.GetThresholdPoint(), DotOf(curve, 100)));
        const QPoint after = DotOf(curve, 100).toPoint();
        ASSERT_TRUE(WaitFor([&] { return ShotOf(curve).pixelColor(after) == Yellow; }));
        // After the click, the old spot is repainted without the dot.
        EXPECT_NE(ShotOf(curve).pixelColor(before), Yellow) << "the first row's dot is gone";
        KeepALook("limiter_curve_row6.png");
    });
}

TEST_F(AdvancedSettingsTest, EditingEitherThresholdFieldMovesTheDot)
{
    Out(0).SetLimiter({300, 20, 200});
    Run([&] {
        COM_EXT_LIMStatic& curve = m_dlg.m_limiterCurve;
        // Twenty Up presses move the threshold from 300 to 320, one code each.
        for (int i = 0; i < 20; ++i)
            PressKey(*m_dlg.Field(A::IDC_THRESHOLD), Qt::Key_Up);
        EXPECT_EQ(Out(0).GetLimitThreshold(), 320);
        EXPECT_EQ(curve.GetShownThreshold(), 320);
        EXPECT_TRUE(Near(curve.GetThresholdPoint(), DotOf(curve, 320)));
        ASSERT_TRUE(WaitFor([&] { return ShotOf(curve).pixelColor(DotOf(curve, 320).toPoint()) == Yellow; }));

        // Sixty Down presses on the Vpp field take the threshold from 320 to 260, and the curve
        // follows either field.
        for (int i = 0; i < 60; ++i)
            PressKey(*m_dlg.Field(A::IDC_THRESHOLD_VPP), Qt::Key_Down);
        EXPECT_EQ(Out(0).GetLimitThreshold(), 260);
        EXPECT_EQ(curve.GetShownThreshold(), 260);
        EXPECT_TRUE(Near(curve.GetThresholdPoint(), DotOf(curve, 260)));
        ASSERT_TRUE(WaitFor([&] { return ShotOf(curve).pixelColor(DotOf(curve, 260).toPoint()) == Yellow; }));
    });
}

// The dialog gives the curve both threshold fields: a drag of the dot sets them, marks them and
// stores the threshold of the chosen channel.
TEST_F(AdvancedSettingsTest, DraggingTheDotSetsBothThresholdFieldsAndTheModel)
{
    GoOnline();
    Out(0).SetLimiter({300, 20, 200});
    Out(2).SetLimiter({300, 20, 200});
    // Cleared, so the pending mark checked later can only come from the drag.
    Out(2).SetLimiterPending(0);
    Run([&] {
        ClickRow(2);
        COM_EXT_LIMStatic& curve = m_dlg.m_limiterCurve;
        const QString shownBefore = QString::fromStdString(m_dlg.Field(A::IDC_THRESHOLD)->GetWindowText());
        const QPoint dot = curve.GetThresholdPoint().toPoint();
        // The pointer hovers first, so the curve notices it over the dot; the press then turns
        // that into a drag.
        MoveOver(curve, dot, Qt::NoButton);
        ASSERT_TRUE(curve.IsOverThreshold());
        QTest::mousePress(curve.GetSafeHwnd(), Qt::LeftButton, {}, dot);
        ASSERT_TRUE(curve.IsDragging());

        const QPoint down = DotOf(curve, 200).toPoint();
        // With the button held, the pointer moves to where code 200 is drawn.
        MoveOver(curve, down, Qt::LeftButton);
        const int code = Out(2).GetLimitThreshold();
        // Allowed to be off by one code, because toPoint rounds the spot to whole pixels.
        EXPECT_NEAR(code, 200, 1);
        EXPECT_EQ(m_dlg.Spin(A::IDC_THRESHOLD)->GetValue(), code);
        EXPECT_EQ(m_dlg.Spin(A::IDC_THRESHOLD_VPP)->GetValue(), code);
        // The field's text must change, not only the spin's value.
        EXPECT_NE(QString::fromStdString(m_dlg.Field(A::IDC_THRESHOLD)->GetWindowText()), shownBefore);
        for (UINT id : {A::IDC_THRESHOLD, A::IDC_THRESHOLD_VPP})
            EXPECT_EQ(Line(*m_dlg.Field(id))->palette().color(QPalette::Base), FocusMarkBase) << id;
        EXPECT_TRUE(Out(2).IsLimiterPending());
        // Only row 2's channel takes the new threshold.
        EXPECT_EQ(Out(0).GetLimitThreshold(), 300) << "only the chosen channel";

        // The pointer goes 40 pixels above the widget, where the threshold stops at 420.
        MoveOver(curve, QPoint(dot.x(), -40), Qt::LeftButton);
        QTest::mouseRelease(curve.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(dot.x(), -40));
        EXPECT_FALSE(curve.IsDragging());
        EXPECT_EQ(Out(2).GetLimitThreshold(), 420) << "above the plot";
        EXPECT_EQ(m_dlg.Spin(A::IDC_THRESHOLD)->GetValue(), 420);
        EXPECT_EQ(m_dlg.Spin(A::IDC_THRESHOLD_VPP)->GetValue(), 420);

        // The field carries on from where the drag left it.
        PressKey(*m_dlg.Field(A::IDC_THRESHOLD), Qt::Key_Down);
        // 420 minus one step gives 419, which the curve shows as well.
        EXPECT_EQ(Out(2).GetLimitThreshold(), 419);
        EXPECT_EQ(curve.GetShownThreshold(), 419);
    });
}

// The list paints its own heading; a second run builds it for the new window.
TEST_F(AdvancedSettingsTest, TheDialogRunsAgainWithItsListWhole)
{
    // The same m_dlg object runs twice, and each run must again have its heading, eight rows and a
    // working row click.
    for (int run = 0; run < 2; ++run)
        Run([&] {
            EXPECT_EQ(m_dlg.m_listChannels.GetColumnHeading(1), "Channel Map");
            EXPECT_EQ(Cell(7, 0), "CH8");
            ClickRow(2);
            EXPECT_EQ(m_dlg.m_nRow, 2);
        });
}

// ---- the network address ----

TEST_F(AdvancedSettingsTest, APortAbove65535IsCutWhileTypingAndEnablesApply)
{
    Run([&] {
        // 70000 is cut to 65535 while it is typed, and the edit enables Apply.
        TypeInto(m_dlg.m_editPort, "70000");
        EXPECT_EQ(m_dlg.m_editPort.GetWindowText(), "65535");
        EXPECT_TRUE(m_dlg.m_btnApply.IsWindowEnabled());
    });
}

TEST_F(AdvancedSettingsTest, AnEmptiedPortBecomesOneWhenLeft)
{
    Run([&] {
        // Typing nothing after the select-all leaves the text selected, and Backspace then empties
        // the field.
        TypeInto(m_dlg.m_editPort, "");
        PressKey(m_dlg.m_editPort, Qt::Key_Backspace);
        // Moving the focus away is what turns the empty port into "1", with the cursor placed
        // after it.
        m_dlg.m_editAddress.SetFocus();
        ASSERT_TRUE(WaitFor([&] { return m_dlg.m_editAddress.GetSafeHwnd()->hasFocus(); }));
        EXPECT_EQ(m_dlg.m_editPort.GetWindowText(), "1");
        EXPECT_EQ(Line(m_dlg.m_editPort)->cursorPosition(), 1);
    });
}

struct AddressCase
{
    const char* name;
    // Typed into the address field with its old text selected.
    QString typed;
    std::string shown;   // what the field holds once typed
    std::string applied; // DeviceIp after Apply
};

class AddressField : public AdvancedSettingsTest, public ::testing::WithParamInterface<AddressCase>
{
};

TEST_P(AddressField, OnlyAWholeIpv4AddressIsTaken)
{
    const AddressCase& c = GetParam();
    // The field opens with this address, which stays when the typed one is not whole.
    DeviceIp = "127.0.0.1";
    Run([&] {
        TypeInto(m_dlg.m_editAddress, c.typed);
        // What the field holds after typing. In ThreeParts the incomplete text stays shown, but
        // Apply puts the old address back.
        EXPECT_EQ(m_dlg.m_editAddress.GetWindowText(), c.shown);
        Press(m_dlg.m_btnApply);
        EXPECT_EQ(DeviceIp, c.applied);
        EXPECT_EQ(m_dlg.m_editAddress.GetWindowText(), c.applied);
    });
}

// In Letters each key is refused, so the field keeps 127.0.0.1. In PartAbove255 the last 0 of 300
// is refused, giving 127.0.0.30. In Ipv6 the colons are refused, leaving 1, which Apply replaces
// with the old address.
INSTANTIATE_TEST_SUITE_P(
    Typed, AddressField,
    ::testing::Values(AddressCase{"Whole", "127.0.0.9", "127.0.0.9", "127.0.0.9"},
                      AddressCase{"ThreeParts", "127.0.0", "127.0.0", "127.0.0.1"},
                      AddressCase{"Letters", "abc", "127.0.0.1", "127.0.0.1"},
                      AddressCase{"PartAbove255", "127.0.0.300", "127.0.0.30", "127.0.0.30"},
                      AddressCase{"Ipv6", "::1", "1", "127.0.0.1"}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

TEST_F(AdvancedSettingsTest, ApplyTakesThePort)
{
    // 8899 is the port before typing. Apply must replace it with 9000 in both DevicePort and the
    // dialog's m_nPort.
    DevicePort = 8899;
    Run([&] {
        TypeInto(m_dlg.m_editPort, "9000");
        Press(m_dlg.m_btnApply);
        EXPECT_EQ(DevicePort, 9000);
        EXPECT_EQ(m_dlg.m_nPort, 9000);
        // Apply stays enabled after it is used, unlike at opening.
        EXPECT_TRUE(m_dlg.m_btnApply.IsWindowEnabled());
    });
}

// ---- the input source ----

struct SourceCase
{
    const char* name;
    // The SourceMatrix choice before the press.
    int current;
    int allowedMask; // bit k: entry k may be chosen
    // The command the menu hook returns. 0 means the menu closed without a choice.
    UINT chosen;
    // choiceAfter and modeByteAfter are the expected values afterward, and sent tells whether one
    // SYS_SOURCE frame is queued.
    int choiceAfter;
    int modeByteAfter;
    bool sent;
};

class SourceMenu : public AdvancedSettingsTest, public ::testing::WithParamInterface<SourceCase>
{
};

TEST_P(SourceMenu, ChoosingASourceSetsAndSendsItOnce)
{
    const SourceCase& c = GetParam();
    GoOnline();
    SourceMatrix.m_nChoice = c.current;
    // Bit k of the case's mask sets m_row[k], which decides whether entry k can be chosen.
    for (int k = 0; k < CSourceMatrix::ChoiceCount; ++k)
        SourceMatrix.m_row[k] = (c.allowedMask >> k) & 1;
    // 99 marks ModeBytes[5] as untouched in the cases that send nothing.
    ModeBytes[5] = 99;
    std::vector<UINT> greyed;
    // The hook takes the menu's place: it records the greyed entries and returns the case's
    // command without showing anything.
    CMenu::SetTrackHook([&](CMenu& menu, QPoint) {
        for (int k = 0; k < CSourceMatrix::ChoiceCount; ++k)
            if (menu.GetMenuState(A::ID_SOURCE_FIRST + k, MF_BYCOMMAND) & MF_GRAYED)
                greyed.push_back(A::ID_SOURCE_FIRST + k);
        return c.chosen;
    });
    Run([&] {
        // Empties the queue, so the next TakeQueue sees only what the press queued.
        TakeQueue();
        Press(m_dlg.m_cbSource);
        EXPECT_EQ(SourceMatrix.m_nChoice, c.choiceAfter);
        EXPECT_EQ(ModeBytes[5], c.modeByteAfter);
        // A send queues exactly one TYPE_SYSTEM frame, for SYS_SOURCE; otherwise none is queued.
        EXPECT_EQ(ItemsOf(TakeQueue(), TYPE_SYSTEM), c.sent ? std::vector<int>{SYS_SOURCE} : std::vector<int>{});
        EXPECT_EQ(m_dlg.m_cbSource.GetCurText(), c.choiceAfter == 6 ? "OFF" : c.choiceAfter == 0 ? "S/PDIF" : "AUX2");
    });
    // Each disallowed entry is greyed once, for the single press, and allowed entries never are.
    for (int k = 0; k < CSourceMatrix::ChoiceCount; ++k)
        EXPECT_EQ(std::count(greyed.begin(), greyed.end(), A::ID_SOURCE_FIRST + k), (c.allowedMask >> k) & 1 ? 0 : 1);
}

// In AGreyedOneCannotBeChosen the mask 0x6F leaves bit 4 clear, so 178, which picks choice 4 in
// Aux2Chosen, is refused and choice 6 stays. In TheCurrentOneSendsNothing, 178 picks the choice
// that is already set.
INSTANTIATE_TEST_SUITE_P(
    Entries, SourceMenu,
    ::testing::Values(SourceCase{"OffChosen", 0, 0x7F, 180, 6, 255, true},
                      SourceCase{"Aux2Chosen", 6, 0x7F, 178, 4, 4, true},
                      SourceCase{"TheCurrentOneSendsNothing", 4, 0x7F, 178, 4, 99, false},
                      SourceCase{"AGreyedOneCannotBeChosen", 6, 0x6F, 178, 6, 99, false},
                      SourceCase{"NothingChosen", 0, 0x7F, 0, 0, 99, false}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return info.param.name; });

TEST_F(AdvancedSettingsTest, TheMenuSpeaksTheLanguageOfTheProgram)
{
    std::vector<std::string> texts;
    // The hook reads the seven entry texts and returns 0u, so nothing is chosen.
    CMenu::SetTrackHook([&](CMenu& menu, QPoint) {
        for (int k = 0; k < CSourceMatrix::ChoiceCount; ++k)
            texts.push_back(menu.GetMenuString(A::ID_SOURCE_FIRST + k, MF_BYCOMMAND));
        return 0u;
    });
    // Chinese runs first and English second, so the fourteen texts arrive in that order.
    UiChinese = 1;
    Run([&] { Press(m_dlg.m_cbSource); });
    UiChinese = 0;
    Run([&] { Press(m_dlg.m_cbSource); });
    EXPECT_EQ(texts, (std::vector<std::string>{"数字", "高电平", "蓝牙", "AUX1", "AUX2", "AUX3", "关闭", "S/PDIF",
                                               "Hi.Level", "Phone", "AUX1", "AUX2", "AUX3", "OFF"}));
}

// ---- the other device-wide settings ----

TEST_F(AdvancedSettingsTest, TheAuxiliaryDisplaySwitchIsStored)
{
    LineSetting = 1;
    Run([&] {
        // LineSetting 1 shows the switch checked, and each press flips both the global and the
        // check.
        EXPECT_EQ(m_dlg.m_btnAuxDisplay.GetCheck(), 1);
        Press(m_dlg.m_btnAuxDisplay);
        EXPECT_EQ(LineSetting, 0);
        EXPECT_EQ(m_dlg.m_btnAuxDisplay.GetCheck(), 0);
        // The switch's value is stored as text in the test's settings, under the key and name
        // Line_Set.
        std::string stored;
        EXPECT_TRUE(m_settings.ReadValue("Line_Set", "Line_Set", stored));
        EXPECT_EQ(stored, "0");
        Press(m_dlg.m_btnAuxDisplay);
        EXPECT_EQ(LineSetting, 1);
    });
    // Set back to 1 for the tests that follow.
    LineSetting = 1;
}

TEST_F(AdvancedSettingsTest, LoadDefaultIsOffWhileOffline)
{
    // With OnlineFlag as the fixture leaves it, the button is disabled. After OnlineFlag is set to
    // 1, the next run enables it.
    Run([&] { EXPECT_FALSE(m_dlg.m_btnLoadDefault.IsWindowEnabled()); });
    OnlineFlag = 1;
    Run([&] { EXPECT_TRUE(m_dlg.m_btnLoadDefault.IsWindowEnabled()); });
}

// Load Default resets the Wi-Fi module: the item goes with a reply notice, the progress covers the
// dialog, and the reply brings the factory address back into the dialog.
TEST_F(AdvancedSettingsTest, LoadDefaultResetsTheModuleAndItsReplyShowsTheFactoryAddress)
{
    GoOnline();
    DeviceIp = "127.0.0.7";
    DevicePort = 9100;
    Run([&] {
        TakeQueue();
        Press(m_dlg.m_btnLoadDefault);
        // The reset item is at the head of the command queue and asks for a reply notice.
        auto head = m_pView->Link().m_KTVCommand.GetHead();
        ASSERT_TRUE(head);
        EXPECT_EQ(head->GetBuf()[FRAME_ITEM], SYS_WIFI_RESET);
        EXPECT_EQ(head->GetNotify(), 1);
        EXPECT_EQ(TransferActive.load(), 1);
        ASSERT_TRUE(ProgressDlgPtr);
        EXPECT_TRUE(ProgressDlgPtr->IsWindowVisible());
        EXPECT_TRUE(ProgressDlgPtr->IsFactoryReset());
        // The progress covers the dialog: the dialog is disabled while the view stays enabled.
        EXPECT_FALSE(m_dlg.IsWindowEnabled());
        EXPECT_TRUE(m_pView->IsWindowEnabled());

        // Posts the reset's reply to the view. The event loop handles it later, so the address is
        // waited for.
        m_pView->PostMessage(WM_PACKET_REPLY, SYS_WIFI_RESET, 0);
        ASSERT_TRUE(WaitFor([&] { return m_dlg.m_editAddress.GetWindowText() == DefaultDeviceIp; }));
        EXPECT_EQ(DeviceIp, DefaultDeviceIp);
        EXPECT_EQ(DevicePort, DefaultDevicePort);
        EXPECT_EQ(m_dlg.m_editPort.GetWindowText(), std::to_string(DefaultDevicePort));
        // After the reply, Apply is disabled and the transfer flag clears. Once the progress
        // hides, the dialog is enabled again and the progress leaves factory-reset mode.
        EXPECT_FALSE(m_dlg.m_btnApply.IsWindowEnabled());
        EXPECT_EQ(TransferActive.load(), 0);
        ASSERT_TRUE(WaitFor([&] { return !ProgressDlgPtr->IsWindowVisible(); }));
        EXPECT_TRUE(m_dlg.IsWindowEnabled());
        EXPECT_FALSE(ProgressDlgPtr->IsFactoryReset());
    });
}

TEST_F(AdvancedSettingsTest, LoadDefaultOfflineSendsNothing)
{
    // OnlineFlag alone, without GoOnline, enables the button, yet the press queues nothing and
    // starts no transfer.
    OnlineFlag = 1;
    Run([&] {
        Press(m_dlg.m_btnLoadDefault);
        EXPECT_FALSE(m_pView->Link().m_KTVCommand.GetHead());
        EXPECT_EQ(TransferActive.load(), 0);
    });
}

TEST_F(AdvancedSettingsTest, StoppingTheWorkerTurnsLoadDefaultOff)
{
    OnlineFlag = 1;
    Run([&] {
        EXPECT_TRUE(m_dlg.m_btnLoadDefault.IsWindowEnabled());
        // The button follows the worker: stopping the worker disables it, and StartTransfer
        // enables it again.
        m_pView->Link().StopIoThread(TRUE);
        EXPECT_FALSE(m_dlg.m_btnLoadDefault.IsWindowEnabled());
        m_pView->Link().StartTransfer(TRUE);
        EXPECT_TRUE(m_dlg.m_btnLoadDefault.IsWindowEnabled());
        // Stopped again so that no worker runs past the test.
        m_pView->Link().StopIoThread(TRUE);
    });
}

// A held skin button's tick shares the reply's number; it carries the button's id and changes
// nothing.
TEST_F(AdvancedSettingsTest, OnlyTheResetsReplyResetsTheAddress)
{
    DeviceIp = "127.0.0.7";
    // 2830 with 77 is the held button's tick, and SYS_SOURCE is the reply of another item.
    m_pView->PostMessage(WM_PACKET_REPLY, 2830, 77);
    m_pView->PostMessage(WM_PACKET_REPLY, SYS_SOURCE, 0);
    // Delivers both posted messages now, so the address is checked after both were handled.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(DeviceIp, "127.0.0.7");
    m_pView->PostMessage(WM_PACKET_REPLY, SYS_WIFI_RESET, 0);
    // Only the reset's reply brings back the factory address.
    EXPECT_TRUE(WaitFor([] { return DeviceIp == DefaultDeviceIp; }));
}

// Nothing reaches a closed dialog: the pointer goes with the run, so the view's calls skip it.
TEST_F(AdvancedSettingsTest, ThePointerIsClearedWhenTheDialogCloses)
{
    // An empty act opens the dialog and closes it at once.
    Run([] {});
    EXPECT_EQ(AdvSetingPtr, nullptr);
    // These calls run with no dialog open, and the reply still sets the factory address.
    m_pView->AdvancedSettings().AfterLiveRead();
    m_pView->PostMessage(WM_PACKET_REPLY, SYS_WIFI_RESET, 0);
    EXPECT_TRUE(WaitFor([] { return DeviceIp == DefaultDeviceIp; }));
}

// ---- the keyboard ----

TEST_F(AdvancedSettingsTest, EnterWalksTheFieldsAndNeverClosesTheDialog)
{
    Run([&] {
        // Focus moves through the event loop, so each step waits for it.
        const auto focused = [&](CWnd& wnd) { return WaitFor([&] { return wnd.GetSafeHwnd()->hasFocus(); }); };
        m_dlg.Field(A::IDC_LEVEL)->SetFocus();
        ASSERT_TRUE(focused(*m_dlg.Field(A::IDC_LEVEL)));
        // Return moves on from the level field to the address and from the address to the port.
        // Tab then goes from the port to attack.
        PressKey(*m_dlg.Field(A::IDC_LEVEL), Qt::Key_Return);
        EXPECT_TRUE(focused(m_dlg.m_editAddress));
        PressKey(m_dlg.m_editAddress, Qt::Key_Return);
        EXPECT_TRUE(focused(m_dlg.m_editPort));
        PressKey(m_dlg.m_editPort, Qt::Key_Tab);
        EXPECT_TRUE(focused(*m_dlg.Field(A::IDC_ATTACK)));
        PressKey(*m_dlg.Field(A::IDC_ATTACK), Qt::Key_Return);
        EXPECT_TRUE(focused(*m_dlg.Field(A::IDC_RELEASE)));
        // Escape leaves the focus on the dialog itself and must not end it.
        PressKey(*m_dlg.Field(A::IDC_RELEASE), Qt::Key_Escape);
        EXPECT_TRUE(focused(m_dlg));
        EXPECT_FALSE(m_dlg.IsEnded());
    });
}

TEST_F(AdvancedSettingsTest, ArrowNavigationWrapsAroundTheOrder)
{
    Run([&] {
        // WM_EDIT_NAVIGATE takes the field the move starts from and the arrow key.
        m_dlg.SendMessage(WM_EDIT_NAVIGATE, A::IDC_THRESHOLD_VPP, VK_RIGHT);
        // The walk's first field is MODE_6.
        EXPECT_EQ(m_dlg.m_nFieldOrder[0], UINT(A::IDC_MODE_6));
        // Left from the attack field lands on the port field.
        m_dlg.SendMessage(WM_EDIT_NAVIGATE, A::IDC_ATTACK, VK_LEFT);
        EXPECT_TRUE(WaitFor([&] { return m_dlg.m_editPort.GetSafeHwnd()->hasFocus(); }));
        // Right from the release field comes to the threshold field.
        m_dlg.SendMessage(WM_EDIT_NAVIGATE, A::IDC_RELEASE, VK_RIGHT);
        EXPECT_TRUE(WaitFor([&] { return m_dlg.Field(A::IDC_THRESHOLD)->GetSafeHwnd()->hasFocus(); }));
    });
}

} // namespace
