/*
 * Drives message boxes through AfxMessageBox and through CMessageDlg::DoModal, using a modal hook
 * in place of each box's own loop: the hook records the box's look in a BoxLook and then ends the
 * box with one Action. MessageBoxRoad installs the dialog in SetUp, and TearDown puts back both
 * the message-box handler and the modal hook found before the test, however many times Drive was
 * called. Parameterized suites check the answer for each button set and way of closing, the
 * caption each selector picks, and the button texts and placement. Single tests cover boxes that
 * close on their own timer, fonts, and boxes asked for from a worker thread.
 */
#include "controls/MessageBox.h"
#include "link/ProgramState.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "platform/MessageBoxHook.h"
#include "tests/gui/EventLoopWait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace {

// What the box showed when it opened.
struct BoxLook
{
    std::string caption;
    std::string text;
    std::string okText;
    std::string cancelText;
    bool okVisible = false;
    bool cancelVisible = false;
    // Geometries are read when the hook runs, before any action, in the box's coordinates;
    // dialogWidth is used to check that a lone button is centred.
    QRect okRect;
    QRect cancelRect;
    int dialogWidth = 0;
};

// Each value is one way of ending a box. Clicks and keys go through QTest as real input.
// WaitForTimer only runs the event loop, so only the box's own timer can end it.
enum class Action { ClickOk, ClickCancel, Enter, Escape, CloseBox, WaitForTimer };

// Runs boxes through the program's road (AfxMessageBox -> the installed dialog), noting what each
// box looked like and ending it with one user action.
class MessageBoxRoad : public ::testing::Test
{
protected:
    // ResetProgramState runs on both sides, so each test starts from the same state and leaves it
    // behind. The handler found is cleared and kept for TearDown. Every box must reach the hook as
    // a CMessageDlg, since the hook casts to that type.
    void SetUp() override
    {
        ResetProgramState();
        m_savedHandler = SetMessageBoxHandler(nullptr);
        InstallMessageDlg();
    }
    void TearDown() override
    {
        if (m_savedHook)
            CDialog::SetModalHook(*m_savedHook);
        SetMessageBoxHandler(m_savedHandler);
        ResetProgramState();
    }

    // Sets the hook for the boxes that follow. It records the look, performs the action, notes
    // whether a WaitForTimer box ended on its own, and returns IDCANCEL. The tests expect answers
    // other than that IDCANCEL, so the answer comes from how the box was ended.
    void Drive(Action action, int waitLimitMs = 1500)
    {
        CDialog::ModalHook previous = CDialog::SetModalHook([this, action, waitLimitMs](CDialog& dialog) {
            auto& box = dynamic_cast<CMessageDlg&>(dialog);
            m_look = Look(box);
            Act(box, action, waitLimitMs);
            // Every box writes m_bEndedAlone, so after several boxes it describes only the last
            // one.
            m_bEndedAlone = action == Action::WaitForTimer && box.IsEnded();
            return IDCANCEL;
        });
        // The hook from before the test, not one of this test's own, which ends with the test.
        if (!m_savedHook)
            m_savedHook = std::move(previous);
    }

    static BoxLook Look(CMessageDlg& box)
    {
        BoxLook look;
        look.caption = box.GetWindowText();
        look.text = box.GetTextControl().GetWindowText();
        look.okText = box.GetOkButton().GetWindowText();
        look.cancelText = box.GetCancelButton().GetWindowText();
        look.okVisible = box.GetOkButton().IsWindowVisible();
        look.cancelVisible = box.GetCancelButton().IsWindowVisible();
        look.okRect = box.GetOkButton().GetSafeHwnd()->geometry();
        look.cancelRect = box.GetCancelButton().GetSafeHwnd()->geometry();
        look.dialogWidth = box.GetSafeHwnd()->width();
        return look;
    }

    static void Act(CMessageDlg& box, Action action, int waitLimitMs)
    {
        QWidget* widget = box.GetSafeHwnd();
        switch (action) {
        case Action::ClickOk: QTest::mouseClick(box.GetOkButton().GetSafeHwnd(), Qt::LeftButton); break;
        case Action::ClickCancel: QTest::mouseClick(box.GetCancelButton().GetSafeHwnd(), Qt::LeftButton); break;
        case Action::Enter: QTest::keyClick(widget, Qt::Key_Return); break;
        case Action::Escape: QTest::keyClick(widget, Qt::Key_Escape); break;
        // close() delivers a close event to the box's window, without going through either button.
        case Action::CloseBox: widget->close(); break;
        case Action::WaitForTimer: {
            // A close timer of the box's own, set before the box was shown and due sooner, goes
            // off before this one however slow the machine: the loop hands out overdue timers in
            // the order they fell due.
            QTimer due;
            due.setSingleShot(true);
            due.start(waitLimitMs);
            // Runs the loop in slices of at most 5 ms until the box ends or waitLimitMs passes.
            // Nothing here ends the box, so a box without a timer of its own is still open when
            // the hook returns.
            while (!box.IsEnded() && due.isActive())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            break;
        }
        }
    }

    BoxLook m_look;
    bool m_bEndedAlone = false;
    // Empty until the first Drive of a test, then holds the hook that was in place before the
    // test.
    std::optional<CDialog::ModalHook> m_savedHook;
    MessageBoxHandler m_savedHandler;
};

// A test that drives several boxes leaves the hook it found, not one that calls into the test.
TEST(MessageBoxRoadEnd, TheHookFromBeforeTheTestIsInPlaceAfterIt)
{
    // A captureless lambda has a type of its own, so target<> can recognise it in the hook found
    // after the test.
    const auto before = [](CDialog&) { return IDCANCEL; };
    const CDialog::ModalHook outside = CDialog::SetModalHook(before);
    // Runs the fixture by hand instead of through gtest's runner, so this test can inspect the
    // hook after TearDown.
    struct CTwoBoxes : MessageBoxRoad
    {
        void TestBody() override
        {
            Drive(Action::Escape);
            Drive(Action::Enter);
        }
        void Run()
        {
            SetUp();
            TestBody();
            TearDown();
        }
    } test;
    test.Run();
    const CDialog::ModalHook after = CDialog::SetModalHook(outside);
    // target<decltype(before)> is non-null only if the hook now in place holds that very lambda,
    // meaning neither hook set by Drive was left behind.
    EXPECT_NE(after.target<decltype(before)>(), nullptr);
}

struct ResultCase
{
    UINT type;
    Action action;
    // The answer that AfxMessageBox, and DoModal in the second test, must return.
    int expected;
};

// Readable case names: the button set, then what tells the cases of one set apart.
std::string ButtonSetName(UINT type)
{
    // Types without a name fall to the default: type 6 becomes Type6, so with Enter the case is
    // named Type6_Enter.
    switch (type) {
    case MB_OK:
        return "Ok";
    case MB_OKCANCEL:
        return "OkCancel";
    case MB_YESNO:
        return "YesNo";
    case MB_YESNOCANCEL:
        return "YesNoCancel";
    case MB_RETRYCANCEL:
        return "RetryCancel";
    case MB_ABORTRETRYIGNORE:
        return "AbortRetryIgnore";
    case MB_ICONASTERISK | MB_OK:
        return "IconOk";
    default:
        return "Type" + std::to_string(type);
    }
}

std::string ActionName(Action action)
{
    switch (action) {
    case Action::ClickOk:
        return "ClickOk";
    case Action::ClickCancel:
        return "ClickCancel";
    case Action::Enter:
        return "Enter";
    case Action::Escape:
        return "Escape";
    case Action::CloseBox:
        return "CloseBox";
    case Action::WaitForTimer:
        return "WaitForTimer";
    }
    return "Unknown";
}

std::string LanguageOf(int chinese)
{
    return chinese ? "Chinese" : "English";
}

std::string CaseText(const ResultCase& c)
{
    // gtest needs case names that are unique and made only of letters, digits and underscores; the
    // button set together with the action keeps every ResultCase name apart.
    return ButtonSetName(c.type) + "_" + ActionName(c.action);
}

// gtest uses this to print the parameter in failure messages instead of dumping its bytes.
void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << CaseText(c);
}

// Names instantiations by CaseText of their case.
struct CaseTextName
{
    // Info is gtest's TestParamInfo for the suite's parameter type; overload resolution on
    // CaseText picks the wording for each kind of case.
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return CaseText(info.param);
    }
};

class MessageBoxResults : public MessageBoxRoad, public ::testing::WithParamInterface<ResultCase>
{
};

} // namespace

TEST_P(MessageBoxResults, ReportsTheAnswerOfTheButtonSetForEachWayOfClosing)
{
    const ResultCase c = GetParam();
    // A short auto-close time for the timer cases; the others wait for the user.
    const int selector = c.action == Action::WaitForTimer ? 120 : 0;
    // Drive comes first, because the hook must be in place before the box opens.
    Drive(c.action);
    EXPECT_EQ(AfxMessageBox("question", c.type, selector), c.expected);
}

// Pages that ask a question show the box themselves and read DoModal's answer.
TEST_P(MessageBoxResults, ABoxShownByItselfAnswersTheSameFromDoModal)
{
    const ResultCase c = GetParam();
    const int selector = c.action == Action::WaitForTimer ? 120 : 0;
    Drive(c.action);
    CMessageDlg box("question", c.type, "Prompting", selector);
    // DoModal's return and GetResult must agree, so a page can read either one once the box has
    // closed.
    EXPECT_EQ(box.DoModal(), c.expected);
    EXPECT_EQ(box.GetResult(), c.expected);
}

// For MB_OK every way of closing answers IDOK. YesNo maps the left button and Enter to IDYES, and
// everything else to IDNO. Type 6 answers IDCANCEL even to Enter.
INSTANTIATE_TEST_SUITE_P(
    EveryButtonSet, MessageBoxResults,
    ::testing::Values(
        ResultCase{MB_OK, Action::ClickOk, IDOK}, ResultCase{MB_OK, Action::Enter, IDOK},
        ResultCase{MB_OK, Action::Escape, IDOK}, ResultCase{MB_OK, Action::CloseBox, IDOK},
        ResultCase{MB_OK, Action::WaitForTimer, IDOK},
        ResultCase{MB_OKCANCEL, Action::ClickOk, IDOK}, ResultCase{MB_OKCANCEL, Action::ClickCancel, IDCANCEL},
        ResultCase{MB_OKCANCEL, Action::Escape, IDCANCEL}, ResultCase{MB_OKCANCEL, Action::WaitForTimer, IDCANCEL},
        ResultCase{MB_YESNO, Action::ClickOk, IDYES}, ResultCase{MB_YESNO, Action::Enter, IDYES},
        ResultCase{MB_YESNO, Action::ClickCancel, IDNO}, ResultCase{MB_YESNO, Action::Escape, IDNO},
        ResultCase{MB_YESNO, Action::CloseBox, IDNO}, ResultCase{MB_YESNO, Action::WaitForTimer, IDNO},
        ResultCase{6, Action::ClickCancel, IDCANCEL}, ResultCase{6, Action::Enter, IDCANCEL},
        ResultCase{6, Action::Escape, IDCANCEL},
        // Boxes outside the program's own sets answer with the button that closed them.
        ResultCase{MB_ICONEXCLAMATION | MB_YESNO, Action::ClickOk, IDOK},
        ResultCase{MB_ICONEXCLAMATION | MB_YESNO, Action::Escape, IDCANCEL},
        ResultCase{MB_ICONQUESTION | MB_OK, Action::WaitForTimer, IDCANCEL},
        ResultCase{MB_YESNOCANCEL, Action::ClickOk, IDOK}, ResultCase{MB_YESNOCANCEL, Action::CloseBox, IDCANCEL},
        ResultCase{MB_RETRYCANCEL, Action::Enter, IDOK}),
    CaseTextName());

struct CaptionCase
{
    int selector;
    int chinese;
    // The title the box must show for this selector and language.
    const char* caption;
};

std::string CaseText(const CaptionCase& c)
{
    // Names cannot hold a minus sign, so -2 becomes Minus2; selector -2 in English is named
    // SelectorMinus2_English.
    const std::string selector = c.selector < 0 ? "Minus" + std::to_string(-c.selector) : std::to_string(c.selector);
    return "Selector" + selector + "_" + LanguageOf(c.chinese);
}

void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << CaseText(c);
}

class MessageBoxCaptions : public MessageBoxRoad, public ::testing::WithParamInterface<CaptionCase>
{
};

TEST_P(MessageBoxCaptions, SelectorPicksTheCaption)
{
    const CaptionCase c = GetParam();
    // UiChinese is set before the box opens, because the caption is read from the open box.
    UiChinese = c.chinese;
    Drive(Action::Escape);
    AfxMessageBox("text", MB_OK, c.selector);
    EXPECT_EQ(m_look.caption, c.caption);
}

// Selector 0 and selectors outside the listed ones (1500, -1, -6) fall back to AppTitle. -2 and -4
// show the Chinese caption whatever the language, -3 and -5 show the English one, and 2000 and
// 2001 follow UiChinese.
INSTANTIATE_TEST_SUITE_P(
    EverySelector, MessageBoxCaptions,
    ::testing::Values(CaptionCase{0, 1, AppTitle}, CaptionCase{-2, 0, "提示"}, CaptionCase{-3, 1, "Prompting"},
                      CaptionCase{-4, 0, "警告"}, CaptionCase{-5, 1, "Warning"}, CaptionCase{2000, 1, "提示"},
                      CaptionCase{2000, 0, "Prompting"}, CaptionCase{2001, 1, "警告"},
                      CaptionCase{2001, 0, "Warning"}, CaptionCase{1500, 1, AppTitle},
                      CaptionCase{-1, 0, AppTitle}, CaptionCase{-6, 1, AppTitle}),
    CaseTextName());

TEST_F(MessageBoxRoad, WaitingSelectorsNeverCloseByThemselves)
{
    // Selectors that only pick a caption, plus -9, which is outside all of them, open boxes with
    // no close timer. Each box waits 350 ms and is still open when it is ended without a button,
    // which gives 0.
    for (int selector : {0, -2, -3, -4, -5, -9}) {
        Drive(Action::WaitForTimer, 350);
        EXPECT_EQ(AfxMessageBox("wait", MB_YESNO, selector), 0) << "no answer without a user";
        EXPECT_FALSE(m_bEndedAlone) << "selector " << selector;
    }
}

TEST_F(MessageBoxRoad, NoticeOf2000MsClosesItselfAfterTwoSecondsWithOk)
{
    UiChinese = 1;
    // Drive waits up to 4000 ms, so the box's own timer at 2000 ms is what ends it. The clock must
    // show at least 1900 ms, which leaves room for coarse timers.
    Drive(Action::WaitForTimer, 4000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(AfxMessageBox("saved", MB_OK, 2000), IDOK);
    EXPECT_TRUE(m_bEndedAlone);
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_EQ(m_look.caption, "提示");
}

TEST_F(MessageBoxRoad, ShimIgnoresItsCaptionAndShowsTheWarningCaptionOfTheLanguage)
{
    UiChinese = 0;
    Drive(Action::WaitForTimer, 4000);
    // The caption argument is not shown. 2001 acts as the selector of the same value does for
    // AfxMessageBox: in English it gives Warning, and the box closes itself with IDOK.
    EXPECT_EQ(MessageBoxTimeoutShim(nullptr, "link lost", "Some caption", MB_OK, 0, 2001), IDOK);
    EXPECT_EQ(m_look.caption, "Warning");
    EXPECT_EQ(m_look.text, "link lost");
}

struct LookCase
{
    UINT type;
    int chinese;
    const char* ok;      // nullptr: hidden
    const char* cancel;  // nullptr: hidden
};

std::string CaseText(const LookCase& c)
{
    // MB_OK with chinese 1 is named Ok_Chinese.
    return ButtonSetName(c.type) + "_" + LanguageOf(c.chinese);
}

void PrintTo(const LookCase& c, std::ostream* os)
{
    *os << CaseText(c);
}

class MessageBoxButtons : public MessageBoxRoad, public ::testing::WithParamInterface<LookCase>
{
};

TEST_P(MessageBoxButtons, ButtonSetGivesTextsAndPlaces)
{
    const LookCase c = GetParam();
    UiChinese = c.chinese;
    Drive(Action::Escape);
    AfxMessageBox("look", c.type, 0);
    EXPECT_EQ(m_look.okVisible, c.ok != nullptr);
    EXPECT_EQ(m_look.cancelVisible, c.cancel != nullptr);
    if (c.ok) {
        EXPECT_EQ(m_look.okText, c.ok);
    }
    if (c.cancel) {
        EXPECT_EQ(m_look.cancelText, c.cancel);
    }
    // single holds when exactly one button is visible, and shown is then that button's rect. For
    // example, a dialog 300 wide with a button 80 wide must put the button at x 110.
    const bool single = (c.ok == nullptr) != (c.cancel == nullptr);
    const QRect shown = c.ok ? m_look.okRect : m_look.cancelRect;
    if (single) {
        EXPECT_EQ(shown.x(), (m_look.dialogWidth - shown.width()) / 2) << "a lone button is centred";
    } else {
        EXPECT_LT(m_look.okRect.right(), m_look.cancelRect.left()) << "both buttons keep their places";
        EXPECT_EQ(m_look.okRect.y(), m_look.cancelRect.y());
    }
}

// The icon set and the abort set keep the English OK and Cancel even with UiChinese 1, and show
// both buttons.
INSTANTIATE_TEST_SUITE_P(
    EveryButtonSet, MessageBoxButtons,
    ::testing::Values(LookCase{MB_OK, 1, "确定", nullptr}, LookCase{MB_OK, 0, "OK", nullptr},
                      LookCase{MB_OKCANCEL, 1, "确定", "取消"}, LookCase{MB_OKCANCEL, 0, "OK", "Cancel"},
                      LookCase{MB_YESNO, 1, "是", "否"}, LookCase{MB_YESNO, 0, "YES", "NO"},
                      LookCase{6, 1, nullptr, "退出"}, LookCase{6, 0, nullptr, "Quit"},
                      LookCase{MB_ICONASTERISK | MB_OK, 1, "OK", "Cancel"},
                      LookCase{MB_ABORTRETRYIGNORE, 1, "OK", "Cancel"}),
    CaseTextName());

TEST_F(MessageBoxRoad, TextIsCentredInTheProgramsFontsAt96Dpi)
{
    const std::string text = "连接失败 Connection failure!";
    QFont textFont;
    int dpi = 0;
    Qt::Alignment alignment;
    // The font, DPI and alignment are taken inside the hook while the box is open, and are checked
    // after the hook returns IDOK.
    m_savedHook = CDialog::SetModalHook([&](CDialog& dialog) {
        auto& box = dynamic_cast<CMessageDlg&>(dialog);
        auto* label = qobject_cast<QLabel*>(box.GetTextControl().GetSafeHwnd());
        textFont = label->font();
        dpi = label->logicalDpiY();
        alignment = label->alignment();
        return IDOK;
    });
    AfxMessageBox(text, MB_OK, 0);
    EXPECT_EQ(dpi, 96);
    EXPECT_TRUE(alignment & Qt::AlignHCenter);
    EXPECT_EQ(QFontInfo(textFont).family(), "Liberation Sans");
    // At 96 DPI, 9 points is 9 × 96 / 72 = 12 pixels.
    EXPECT_EQ(QFontInfo(textFont).pixelSize(), 12) << "Arial 9 points at 96 DPI";

    // Laying out the mixed text in the label's font shows which fonts render it: the Latin part in
    // the main family and the Chinese part in a fallback, and exactly these two families must
    // appear.
    QTextLayout layout(QString::fromStdString(text), textFont);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::set<std::string> families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families.insert(run.rawFont().familyName().toStdString());
    EXPECT_EQ(families, (std::set<std::string>{"Liberation Sans", "WenQuanYi Micro Hei"}));
}

TEST_F(MessageBoxRoad, BoxAskedForOffTheUiThreadShowsLaterAndAnswersOkAtOnce)
{
    // The hook is set on this thread before the worker asks for a box.
    Drive(Action::Escape);
    int answer = 0;
    // Off the UI thread, AfxMessageBox returns IDOK without waiting. The join therefore ends
    // before any box has been shown, as the empty m_look.text confirms.
    std::thread worker([&] { answer = AfxMessageBox("from the worker", MB_YESNO, 0); });
    worker.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(m_look.text.empty());
    // PumpUntil runs this thread's event loop until the box has opened later and the hook has
    // recorded its text, or until WaitLimitMs passes.
    EXPECT_TRUE(PumpUntil([this] { return !m_look.text.empty(); }, WaitLimitMs));
    EXPECT_EQ(m_look.text, "from the worker");
}
