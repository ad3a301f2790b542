/*
 * Drives a real CNumEdit inside the NumControls harness window and checks it as the user and the
 * parent window see it. It covers the text each value type shows, when typed text is committed,
 * read silently or thrown away, and how many WM_COMMAND notifications the parent gets. It also
 * covers click selection, focus painting and colours, language switching, stepping and the step
 * button. Each test sets the field up through Configure and edits it through Retype: a click in,
 * which selects all, typing over, then focus moving away, where commits happen.
 */
#include "controls/NumEdit.h"

#include "NumControlsHarness.h"

#include <QFontInfo>
#include <QImage>

#include <string>
#include <vector>

namespace {

// The parent counts WM_COMMAND messages per control id, and Commands() filters on this one.
constexpr UINT FieldId = 1001;

// A partner that notes each focus mark it is told.
class CMarkRecorder : public CFocusMarkBuddy
{
public:
    // Keeps every mark in order, so a test can compare the whole sequence, e.g. {TRUE, FALSE} for
    // one focus in and out.
    void SetFocusMark(BOOL bOn) override { m_marks.push_back(bOn); }
    std::vector<BOOL> m_marks;
};

class NumEditField : public NumControls
{
protected:
    void SetUp() override
    {
        NumControls::SetUp();
        // ASSERT stops the test here if the window was not made, since every test below uses it.
        ASSERT_TRUE(m_field.Create(&m_top, FieldId, QRect(10, 10, 120, 22), WS_CHILD | WS_VISIBLE));
    }

    // Configures the field as a page does: range, step, offset, value type, then a value.
    void Configure(int type, int min, int max, double step, double offset, const char* unit, int value)
    {
        // Range, step, offset and type go in before the value, so SetValue checks the code against
        // the final range and formats it with the final type.
        m_field.SetRange(min, max);
        m_field.SetStep(step);
        m_field.SetOffset(offset);
        m_field.SetValueType(type, unit);
        m_field.SetValue(value);
    }

    // Focus in by a click (the whole text is selected), type over it, and leave.
    void Retype(const char* text)
    {
        Click(m_field);
        Type(m_field, text);
        FocusAway();
    }

    // Click notifications are counted here too, so most tests compare against a count taken
    // earlier rather than zero.
    int Commands() const { return m_top.Count(WM_COMMAND, FieldId); }

    CNumEdit m_field;
};

TEST_F(NumEditField, SetValueShowsTheCodeAndIgnoresCodesOutsideTheRange)
{
    // Type 0 shows 48 codes per millisecond: 48 gives "1.000MS" and 960 gives "20.000MS".
    // SetValue(961) is above max and changes neither the code nor the text.
    Configure(0, 0, 960, 0, 0, "MS", 48);
    EXPECT_EQ(m_field.GetWindowText(), "1.000MS");
    m_field.SetValue(961);
    EXPECT_EQ(m_field.GetValue(), 48);
    EXPECT_EQ(m_field.GetWindowText(), "1.000MS");
    m_field.SetValue(960);
    EXPECT_EQ(m_field.GetWindowText(), "20.000MS");
}

TEST_F(NumEditField, SetRangeMovesTheCodeToTheBottomButLeavesTheText)
{
    Configure(4, 20, 20000, 0, 0, "", 1000);
    // SetRange puts the code at the new minimum, 30 here, not at the nearer end. It does not
    // redraw, so "1000" stays on screen.
    m_field.SetRange(30, 500);
    EXPECT_EQ(m_field.GetValue(), 30);
    EXPECT_EQ(m_field.GetWindowText(), "1000");
}

TEST_F(NumEditField, TypesWithoutDisplayKeepTheirTextButStoreTheCode)
{
    // These types have no display rule, so SetValue stores the code and leaves whatever text the
    // field held.
    for (int type : {35, 36, 37, 39, 41}) {
        m_field.SetWindowText("keep");
        Configure(type, 0, 100, 1, 0, "", 42);
        EXPECT_EQ(m_field.GetWindowText(), "keep") << type;
        EXPECT_EQ(m_field.GetValue(), 42) << type;
    }
}

TEST_F(NumEditField, TypedTextIsCommittedShownAgainAndReportedOnFocusLoss)
{
    // Type 10 stores (dB + offset) / step. For "-11.9" that is (-11.9 + 20) / 0.1 = 81. Text that
    // is not a number reads as 0 dB, which is code 200 shown as "0.0". "99" clamps to max 320,
    // which is 12.0 dB.
    Configure(10, 80, 320, 0.1, 20.0, "", 200);
    Retype("-11.9");
    EXPECT_EQ(m_field.GetWindowText(), "-11.9");
    EXPECT_EQ(m_field.GetValue(), 81);
    // A click notifies too: one for the click into the field, one for the commit.
    EXPECT_EQ(Commands(), 2);

    Retype("abc");
    EXPECT_EQ(m_field.GetValue(), 200);
    EXPECT_EQ(m_field.GetWindowText(), "0.0");

    Retype("99");
    EXPECT_EQ(m_field.GetValue(), 320);
    EXPECT_EQ(m_field.GetWindowText(), "12.0");
}

TEST_F(NumEditField, RetypingTheShownDelayKeepsTheCode)
{
    for (int type : {0, 1, 2}) {
        Configure(type, 0, 960, 0, 0, "", 5);
        const std::string shown = m_field.GetWindowText();
        Retype(shown.c_str());
        EXPECT_EQ(m_field.GetValue(), 5) << "type " << type << " shows " << shown;
        EXPECT_EQ(m_field.GetWindowText(), shown);
    }
}

TEST_F(NumEditField, UnreadTypedTextIsCommittedAgainAtEveryFocusLoss)
{
    // Until the parent calls GetValue, committed text still counts as typed. Each later focus loss
    // commits it again and adds one notification to the click's.
    Configure(4, 0, 1000, 0, 0, "", 10);
    Retype("500");
    const int afterFirst = Commands();
    Click(m_field);
    FocusAway();
    EXPECT_EQ(Commands(), afterFirst + 2) << "the parent never read the value, so the text counts as typed";

    EXPECT_EQ(m_field.GetValue(), 500);
    Click(m_field);
    FocusAway();
    EXPECT_EQ(Commands(), afterFirst + 3) << "only the click notifies once the value was read";
}

TEST_F(NumEditField, AParentReadingTheValueInItsHandlerEndsThePendingText)
{
    Configure(4, 0, 1000, 0, 0, "", 10);
    // Reading the value inside the notification handler clears the changed state, so the next
    // focus loss sends only the click notification.
    m_top.m_onCommand = [this](UINT id) {
        if (id == FieldId)
            m_field.GetValue();
    };
    Retype("300");
    const int afterFirst = Commands();
    Click(m_field);
    FocusAway();
    EXPECT_EQ(Commands(), afterFirst + 1);
    EXPECT_EQ(m_field.GetValue(), 300);
}

TEST_F(NumEditField, LeavingWithoutTypingSendsNothing)
{
    // SetFocus gives focus without a click, so no click notification is sent, and untyped text is
    // not committed.
    Configure(23, 0, 100, 1.0, 120.0, "", 50);
    m_field.SetFocus();
    FocusAway();
    EXPECT_EQ(Commands(), 0);
    EXPECT_EQ(m_field.GetValue(), 50);
}

TEST_F(NumEditField, EveryClickNotifiesTheParentEvenWithoutTyping)
{
    Configure(4, 0, 1000, 0, 0, "", 10);
    for (int i = 0; i < 3; ++i)
        Click(m_field);
    EXPECT_EQ(Commands(), 3);
    const auto params = m_top.Params(WM_COMMAND);
    // The last notification's lParam carries the field's own pointer.
    EXPECT_EQ(params.back(), reinterpret_cast<LPARAM>(&m_field));
}

TEST_F(NumEditField, AFirstClickSelectsAllAClickWithFocusPlacesTheCaretADoubleClickSelectsAll)
{
    Configure(4, 0, 100000, 0, 0, "", 12345);
    // The first click takes focus and selects all. A second click while focused places the caret
    // and empties the selection. The double-click then selects all again, and Pump waits for it to
    // be handled.
    Click(m_field, QPoint(20, 10));
    EXPECT_EQ(CWnd::GetFocus(), &m_field);
    EXPECT_EQ(SelectedText(m_field), "12345");
    Click(m_field, QPoint(20, 10));
    EXPECT_EQ(SelectedText(m_field), "");
    QTest::mouseDClick(m_field.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(20, 10));
    Pump([this] { return SelectedText(m_field) == "12345"; });
    EXPECT_EQ(SelectedText(m_field), "12345");
}

TEST_F(NumEditField, GetValueReadsPendingTextSilently)
{
    // GetValue reads pending text without notifying and without reformatting: 0.02 ms × 48 = 0.96,
    // which rounds to code 1.
    Configure(0, 0, 960, 0, 0, "", 100);
    m_field.SetFocus();
    Type(m_field, "0.02");
    EXPECT_TRUE(m_field.IsChanged());
    const int before = Commands();
    EXPECT_EQ(m_field.GetValue(), 1);
    EXPECT_FALSE(m_field.IsChanged());
    EXPECT_EQ(Commands(), before);
    EXPECT_EQ(m_field.GetWindowText(), "0.02") << "the silent read shows nothing";

    m_field.SetSel(0, -1);
    Type(m_field, "25");
    // Above the 20 ms limit the silent read keeps the stored code, where a commit would clamp it
    // to 960.
    EXPECT_EQ(m_field.GetValue(), 1) << "a delay above 20 ms read silently leaves the code";
}

TEST_F(NumEditField, DoubleByteCharactersNeverReachTheText)
{
    Configure(4, 0, 1000, 0, 0, "", 10);
    m_field.SetFocus();
    m_field.SetSel(0, -1);
    Type(m_field, "12");
    // Each non-ASCII character is dropped, so only the ASCII digits typed around them stay.
    QTest::sendKeyEvent(QTest::Click, m_field.GetSafeHwnd(), Qt::Key_unknown, QString::fromUtf8("中"), {});
    QTest::sendKeyEvent(QTest::Click, m_field.GetSafeHwnd(), Qt::Key_unknown, QString::fromUtf8("é"), {});
    Type(m_field, "3");
    EXPECT_EQ(m_field.GetWindowText(), "123");
}

// Typed text that stores nothing does not stay on screen as the value.
TEST_F(NumEditField, TextThatStoresNothingGivesWayToTheStoredCode)
{
    struct Case
    {
        int type;
        int min;
        int max;
        int value;
        const char* typed;
        const char* shown;
    };
    // Rows use types that have no reading, plus "OFF" typed into a hertz type. On focus loss the
    // field stores nothing and shows the stored code's text again.
    const Case cases[] = {
        {40, 1, 191, 11, "5.0:1", "2.0:1"},
        {31, 0, 200, 70, "L_20%", "R_30%"},
        {12, 0, 200, 75, "30", "25C(77F)"},
        {8, 20, 20000, 1000, "OFF", "1000Hz"},
    };
    for (const Case& c : cases) {
        Configure(c.type, c.min, c.max, 0, 0, "", c.value);
        const int before = Commands();
        Retype(c.typed);
        EXPECT_EQ(m_field.GetValue(), c.value) << c.type;
        EXPECT_EQ(m_field.GetWindowText(), c.shown) << c.type;
        // The commit sends nothing, so the only new notification is the click's.
        EXPECT_EQ(Commands(), before + 1) << "only the click notifies, type " << c.type;
    }
}

TEST_F(NumEditField, HertzFieldsTakeTheirShownNumberBackEvenWithoutTyping)
{
    Configure(8, 20, 20000, 0, 0, "", 1000);
    // SetRange drops the code to 20 even though 1000 was inside the range, and leaves "1000Hz" on
    // screen.
    m_field.SetRange(20, 20000);
    ASSERT_EQ(m_field.GetValue(), 20);
    m_field.SetFocus();
    // Hertz types commit unchanged text on focus loss, so the stale "1000Hz" becomes code 1000
    // again without a notification.
    FocusAway();
    EXPECT_EQ(m_field.GetValue(), 1000) << "the stale text is read back silently";
    EXPECT_EQ(Commands(), 0) << "a silent read-back tells the parent nothing";
}

TEST_F(NumEditField, LanguageSwitchSwapsTheOffWordAndTheDelayUnits)
{
    Configure(23, 0, 100, 1.0, 120.0, "", 20);
    ASSERT_EQ(m_field.GetWindowText(), "OFF");
    // UiChinese is read by ApplyLanguage, which rewrites only the parts of the text that it knows.
    UiChinese = 1;
    m_field.ApplyLanguage();
    EXPECT_EQ(m_field.GetWindowText(), "关闭");
    UiChinese = 0;
    m_field.ApplyLanguage();
    EXPECT_EQ(m_field.GetWindowText(), "OFF");

    m_field.SetWindowText("OFF dB");
    UiChinese = 1;
    m_field.ApplyLanguage();
    EXPECT_EQ(m_field.GetWindowText(), "OFF dB") << "only a whole OFF word is swapped";

    // UiChinese is still 1 here, so Configure already formats in Chinese: 48 codes at type 1 is 35
    // cm, shown as "35厘米".
    Configure(1, 0, 960, 0, 0, "CM", 48);
    EXPECT_EQ(m_field.GetWindowText(), "35厘米");
    UiChinese = 0;
    m_field.ApplyLanguage();
    EXPECT_EQ(m_field.GetWindowText(), "35CM");
}

TEST_F(NumEditField, FocusLookAndBuddySliderFollowTheFocus)
{
    CMarkRecorder slider;
    // The partner is set before any focus change, so it gets TRUE on focus in and FALSE on focus
    // out.
    m_field.SetBuddySlider(&slider);
    Configure(4, 0, 1000, 0, 0, "", 10);
    Click(m_field);
    FocusAway();
    EXPECT_EQ(slider.m_marks, (std::vector<BOOL>{TRUE, FALSE}));
}

// The field's own pixels: the focus colour behind the text while focused, the parent's background
// through it otherwise.
TEST_F(NumEditField, FocusedFieldIsPaintedInTheFocusColour)
{
    Configure(4, 0, 1000, 0, 0, "", 10);
    QWidget* widget = m_field.GetSafeHwnd();
    // The point is 3 px from the right edge at mid height, past the short text, so it shows only
    // background.
    const QPoint blank(widget->width() - 3, widget->height() / 2);
    m_field.SetFocus();
    // Pump lets the queued repaint run before the widget is grabbed.
    Pump(20);
    EXPECT_EQ(widget->grab().toImage().pixelColor(blank), QColor(0x89, 0xAC, 0xD1));
    FocusAway();
    Pump(20);
    EXPECT_NE(widget->grab().toImage().pixelColor(blank), QColor(0x89, 0xAC, 0xD1));
}

TEST_F(NumEditField, TextIsWhiteOutsideTheAdvancedFieldsAndBlackInThem)
{
    CNumEdit advanced;
    // The text colour follows the control id: FieldId gives white and 3582 gives black. Gaining
    // focus turns the text black as well.
    ASSERT_TRUE(advanced.Create(&m_top, 3582, QRect(10, 40, 120, 22), WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(m_field.GetSafeHwnd()->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(advanced.GetSafeHwnd()->palette().color(QPalette::Text), QColor(Qt::black));
    m_field.SetFocus();
    Pump(20);
    EXPECT_EQ(m_field.GetSafeHwnd()->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(NumEditField, TextIsArialAtNinetySixDpi)
{
    const QFontInfo info(m_field.GetSafeHwnd()->font());
    EXPECT_EQ(info.family(), "Liberation Sans");
    EXPECT_EQ(m_field.GetSafeHwnd()->logicalDpiY(), 96);
}

TEST_F(NumEditField, StepByClampsShowsAndNotifies)
{
    // StepBy clamps at both ends and notifies on each call, even a clamped one: 98 + 5 gives 100,
    // and 100 − 300 gives 0.
    Configure(33, 0, 100, 1, 0, "", 98);
    m_field.StepBy(5);
    EXPECT_EQ(m_field.GetValue(), 100);
    EXPECT_EQ(m_field.GetWindowText(), "100");
    m_field.StepBy(-300);
    EXPECT_EQ(m_field.GetValue(), 0);
    EXPECT_EQ(Commands(), 2);
}

TEST_F(NumEditField, CommitDelayTextCommitsOnlyDelayTypes)
{
    // CommitDelayText reads and shows pending text only for delay types. "1" ms becomes 48 and
    // shows as "1.000", with no unit since the unit is empty. Type 4 returns its stored 7 and
    // ignores "9".
    Configure(0, 0, 960, 0, 0, "", 0);
    m_field.SetFocus();
    Type(m_field, "1");
    EXPECT_EQ(m_field.CommitDelayText(), 48);
    EXPECT_EQ(m_field.GetWindowText(), "1.000");

    Configure(4, 0, 1000, 0, 0, "", 7);
    m_field.SetSel(0, -1);
    Type(m_field, "9");
    EXPECT_EQ(m_field.CommitDelayText(), 7);
}

TEST_F(NumEditField, ReadOnlyFieldShowsItsStepButtonAndHidesItWhenEditable)
{
    Configure(0, 0, 960, 0, 0, "", 48);
    // The step button is a child with id 4016. It is hidden while the field is editable, shown
    // while it is read-only, and its caption follows the field's text: 96 codes give "2.000".
    m_field.CreateSpinButton(4016);
    CWnd* button = m_field.GetDlgItem(4016);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsWindowVisible());
    m_field.SetReadOnly(TRUE);
    EXPECT_TRUE(button->IsWindowVisible());
    EXPECT_TRUE(m_field.IsReadOnly());
    m_field.SetValue(96);
    EXPECT_EQ(button->GetWindowText(), "2.000") << "the button shows the field's text";
    m_field.SetReadOnly(FALSE);
    EXPECT_FALSE(button->IsWindowVisible());
}

} // namespace
