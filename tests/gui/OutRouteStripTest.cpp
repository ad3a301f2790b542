// The output channel strip driven as a user drives it: its clicks, typed fields and role menu
// reach its owner as posted messages, its pictures follow its state, and its link menu and link
// button leave links the rest of the program reads the same way. Also the row of twelve strips on
// the real main form.

#include "model/DataDefine.h"
#include "model/GlobalsUi.h"
#include "model/OutputLinks.h"
#include "model/SpeakerRoles.h"
#include "pages/output/JoDeSet_Dlg.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/OutputDlg.h"
#include "platform/Messages.h"
#include "platform/MessageBoxHook.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/ControlHarness.h"
#include "tests/gui/ViewHarness.h"

#include <QDir>
#include <QLineEdit>

#include <cstring>
#include <map>
#include <memory>

namespace {

using casenames::PrintTo;

// SetUp gives the strip this channel, and every message the strip posts carries it as wParam, as
// the Heard values below expect.
constexpr int Channel = 3;

// A strip of channel 3 on a recording owner, with the shared tables it touches saved.
class StripTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The role table, link groups and link slots are globals that the tests change, so copies
        // are kept here and written back in TearDown.
        std::memcpy(m_savedRoles, SpeakerRoleState, sizeof m_savedRoles);
        for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
            m_savedLinks[i] = LinkGroup[i];
        m_savedSlots = OutputLinks;
        // Clearing every channel's edited flag lets IsEdited checks start from 0.
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            OutputLinks.SetEdited(ch, 0);
        ASSERT_TRUE(m_strip.Create(COutRoute_Dlg::IDD, &m_top));
        // The strip's size, 89 by 218, is the rectangle the row test requires every shown control
        // to fit inside.
        m_strip.MoveWindow(QRect(10, 10, 89, 218));
        m_strip.ShowWindow(SW_SHOW);
        m_strip.m_nChannel = Channel;
        m_strip.m_pOwner = &m_top;
        // The mask starts with only this channel's own bit; link tests replace it with several
        // bits.
        m_strip.m_nLinkMask = 1 << Channel;
    }
    void TearDown() override
    {
        m_strip.DestroyWindow();
        std::memcpy(SpeakerRoleState, m_savedRoles, sizeof m_savedRoles);
        for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
            LinkGroup[i] = m_savedLinks[i];
        OutputLinks = m_savedSlots;
        ControlTest::TearDown();
    }

    // Where a control of the strip is, in the strip's own coordinates.
    static QPoint CentreOf(CWnd& control) { return control.GetSafeHwnd()->geometry().center(); }
    // Samples the strip's rendered pixel at a control's centre, so a solid colour shows which
    // picture is drawn there.
    QColor ColourAt(CWnd& control) { return PixelAt(m_strip, CentreOf(control)); }
    std::vector<Heard> Posted(UINT msg) const { return m_top.Of(msg); }
    // qobject_cast returns null if the field's widget is not a QLineEdit, so this is used only on
    // the gain and delay fields.
    static std::string TextOf(CWnd& field) { return qobject_cast<QLineEdit*>(field.GetSafeHwnd())->text().toStdString(); }
    // Types into a field as the user does: click, select everything, type, then a key.
    void TypeInto(CWnd& field, const QString& text, Qt::Key then)
    {
        Click(field, QPoint(5, 5));
        // Ctrl+A selects the existing text, so the typed text replaces it rather than being
        // appended to it.
        QTest::keyClick(field.GetSafeHwnd(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field.GetSafeHwnd(), text);
        QTest::keyClick(field.GetSafeHwnd(), then);
    }

    COutRoute_Dlg m_strip;
    BYTE m_savedRoles[SPEAKER_ROLE_TABLE_SIZE] = {};
    int m_savedLinks[OUT_CHANNEL_COUNT] = {};
    COutputLinks m_savedSlots;
};

// Each field takes as many typed characters as its values need: six for the gain, five for the
// delay, whichever field's limit was set first.
TEST_F(StripTest, EachFieldLimitsTypingToItsOwnLength)
{
    const struct
    {
        CWnd& m_field;
        size_t m_nChars;
    } fields[] = {{m_strip.m_editGain, 6}, {m_strip.m_editDelay, 5}};
    for (const auto& field : fields) {
        Click(field.m_field, QPoint(5, 5));
        QTest::keyClick(field.m_field.GetSafeHwnd(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field.m_field.GetSafeHwnd(), "123456789");
        EXPECT_EQ(TextOf(field.m_field), std::string("123456789").substr(0, field.m_nChars));
    }
}

TEST_F(StripTest, MuteClicksPostTheirValuesAndSwitchPictures)
{
    const QColor on(10, 200, 10), onHot(20, 220, 20), muted(200, 10, 10), mutedHot(220, 20, 20);
    // Each picture gets its own solid colour, so ColourAt shows which one the button draws.
    Solid(IDB_STRIP_ON, QSize(31, 13), on);
    Solid(IDB_STRIP_ON_HOT, QSize(31, 13), onHot);
    Solid(IDB_STRIP_MUTED, QSize(31, 13), muted);
    Solid(IDB_STRIP_MUTED_HOT, QSize(31, 13), mutedHot);
    // 1 is the sounding state; the click below posts lParam 0 and sets m_bOn to 0. The hot
    // pictures are also accepted, since the pointer may still be over the button after the click.
    m_strip.SetMute(1);
    EXPECT_EQ(ColourAt(m_strip.m_btnMute), on);

    Click(m_strip.m_btnMute, QPoint(10, 6));
    ASSERT_TRUE(WaitFor([&] { return Posted(WM_STRIP_ON).size() == 1; }));
    EXPECT_EQ(Posted(WM_STRIP_ON)[0], (Heard{WM_STRIP_ON, Channel, 0, false}));
    EXPECT_EQ(m_strip.m_bOn, 0);
    const QColor afterMute = ColourAt(m_strip.m_btnMute);
    EXPECT_TRUE(afterMute == muted || afterMute == mutedHot) << "the muted pictures show";

    Click(m_strip.m_btnMute, QPoint(10, 6));
    ASSERT_TRUE(WaitFor([&] { return Posted(WM_STRIP_ON).size() == 2; }));
    EXPECT_EQ(Posted(WM_STRIP_ON)[1], (Heard{WM_STRIP_ON, Channel, 1, false}));
    const QColor afterOn = ColourAt(m_strip.m_btnMute);
    EXPECT_TRUE(afterOn == on || afterOn == onHot) << "the sounding pictures show again";
}

TEST_F(StripTest, PolarityClickPostsAndTheLanguageSwitchRedrawsAtOnce)
{
    const QColor zh(1, 1, 200), zhInverted(1, 200, 200), en(200, 1, 200), enInverted(200, 200, 1);
    // Ids +1 show the same face as the Chinese base picture, +3 and +4 the inverted Chinese face,
    // and the English ids follow the same pattern.
    for (const auto& [id, colour] : std::map<UINT, QColor>{{IDB_STRIP_POLARITY_ZH, zh},
                                                           {IDB_STRIP_POLARITY_ZH + 1, zh},
                                                           {IDB_STRIP_POLARITY_ZH + 3, zhInverted},
                                                           {IDB_STRIP_POLARITY_ZH + 4, zhInverted},
                                                           {IDB_STRIP_POLARITY_EN, en},
                                                           {IDB_STRIP_POLARITY_EN + 3, enInverted},
                                                           {IDB_STRIP_POLARITY_EN + 4, enInverted}})
        Solid(id, QSize(30, 14), colour);
    // Language 1 selects the Chinese pictures in this test.
    m_strip.SetLanguage(1);
    m_strip.SetPolarity(0);
    EXPECT_EQ(ColourAt(m_strip.m_btnPolarity), zh);

    Click(m_strip.m_btnPolarity, QPoint(8, 7));
    ASSERT_TRUE(WaitFor([&] { return Posted(WM_STRIP_POLARITY).size() == 1; }));
    EXPECT_EQ(Posted(WM_STRIP_POLARITY)[0], (Heard{WM_STRIP_POLARITY, Channel, 1, false}));
    EXPECT_EQ(ColourAt(m_strip.m_btnPolarity), zhInverted);

    // The pointer is moved off the strip before the language switch, so the redraw shows the plain
    // inverted face rather than a hot one.
    Move(m_top, QPoint(500, 380));
    m_strip.SetLanguage(0);
    EXPECT_EQ(ColourAt(m_strip.m_btnPolarity), enInverted) << "no click needed";
}

struct GainTextCase
{
    const char* name;
    int m_nCode;
    const char* m_text;
};

class StripGainText : public StripTest, public ::testing::WithParamInterface<GainTextCase>
{
};

TEST_P(StripGainText, FieldShowsTheCodeAsDecibels)
{
    m_strip.SetGain(GetParam().m_nCode);
    EXPECT_EQ(TextOf(m_strip.m_editGain), GetParam().m_text);
    EXPECT_EQ(m_strip.m_nLastGain, GetParam().m_nCode);
    EXPECT_EQ(m_strip.m_sliderGain.GetValue(), GetParam().m_nCode) << "the slider shows the same gain";
}

// Each code below 600 is a tenth of a decibel less: 540 gives (540-600)/10 = -6.0dB, 1 gives
// -59.9dB, and 0 is shown as OFF.
INSTANTIATE_TEST_SUITE_P(Codes, StripGainText,
                         ::testing::Values(GainTextCase{"Off", 0, "OFF"}, GainTextCase{"Lowest", 1, "-59.9dB"},
                                           GainTextCase{"Top", 600, "0.0dB"}, GainTextCase{"Middle", 540, "-6.0dB"}),
                         casenames::CaseName());

TEST_F(StripTest, AGainOutsideTheRangeIsAskedAboutAndTheClampedGainIsTheLastShown)
{
    std::vector<std::string> asked;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, UINT, int) {
        asked.push_back(text);
        return IDNO;
    });
    // 700 is above the top code of 600. The answer IDNO still leaves 600 in the field, the slider
    // and m_nLastGain.
    m_strip.SetGain(700);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(asked.size(), 1u) << "the user is asked what to do with the code";
    EXPECT_EQ(TextOf(m_strip.m_editGain), "0.0dB");
    EXPECT_EQ(m_strip.m_nLastGain, 600) << "a linked change is taken from what the strip shows";
    EXPECT_EQ(m_strip.m_sliderGain.GetValue(), 600);
}

TEST_F(StripTest, TypingADelayPostsItsCodeAndMovesTheSliderWithoutMarkingAnEdit)
{
    m_strip.SetDelay(0);
    TypeInto(m_strip.m_editDelay, "10", Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !Posted(WM_STRIP_DELAY).empty(); }));
    // The typed value is taken in milliseconds and posted in samples: 10 ms gives 480, and 960
    // (the right end of the slider, below) shows as 20.000, i.e. 48 per millisecond.
    EXPECT_EQ(Posted(WM_STRIP_DELAY).back(), (Heard{WM_STRIP_DELAY, Channel, 480, false})) << "10 ms is 480 samples";
    EXPECT_EQ(m_strip.m_sliderDelay.GetPos(), 480);
    EXPECT_EQ(TextOf(m_strip.m_editDelay), "10.000");
    EXPECT_EQ(OutputLinks.IsEdited(Channel), 0) << "only sliders and the gain controls mark an edit";
}

TEST_F(StripTest, EnterCommitsATypedGainWithoutClosingAnything)
{
    m_strip.SetGain(600);
    // "-6" committed with Return is posted as code 540 and, unlike a typed delay, marks the
    // channel as edited.
    TypeInto(m_strip.m_editGain, "-6", Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !Posted(WM_STRIP_GAIN).empty(); }));
    EXPECT_EQ(Posted(WM_STRIP_GAIN).back(), (Heard{WM_STRIP_GAIN, Channel, 540, false}));
    EXPECT_EQ(OutputLinks.IsEdited(Channel), 1);
    EXPECT_TRUE(m_strip.IsWindowVisible()) << "Enter closes nothing";
    EXPECT_TRUE(m_strip.GetSafeHwnd()->hasFocus()) << "the focus went to the strip";

    // Everything the owner has recorded so far is counted, so any later message, of any kind,
    // would show up as a difference.
    const size_t before = m_top.m_heard.size();
    Key(m_strip.m_editDelay, Qt::Key_Escape);
    Key(m_strip, Qt::Key_Tab);
    Pump(100);
    EXPECT_EQ(m_top.m_heard.size(), before) << "Escape and Tab do nothing more";
    EXPECT_TRUE(m_strip.IsWindowVisible());
}

TEST_F(StripTest, APressOnAnotherControlCommitsTheTypedGainFirst)
{
    m_strip.SetGain(600);
    Click(m_strip.m_editGain, QPoint(5, 5));
    QTest::keyClick(m_strip.m_editGain.GetSafeHwnd(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(m_strip.m_editGain.GetSafeHwnd(), "-6");
    // The gain is typed without a committing key; pressing mute must post the gain first, so
    // exactly two messages arrive in that order.
    Click(m_strip.m_btnMute, QPoint(10, 6));
    ASSERT_TRUE(WaitFor([&] { return !Posted(WM_STRIP_ON).empty(); }));
    const std::vector<Heard> heard = m_top.m_heard;
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (Heard{WM_STRIP_GAIN, Channel, 540, false})) << "the typed gain goes first";
    EXPECT_EQ(heard[1].m_nMsg, WM_STRIP_ON);
}

TEST_F(StripTest, AClickInTheGainFieldIsNoChange)
{
    m_strip.SetGain(540);
    Click(m_strip.m_editGain, QPoint(5, 5));
    // The text is unchanged from the last shown gain, so Return here posts no gain and marks no
    // edit.
    Key(m_strip.m_editGain, Qt::Key_Return);
    Pump(100);
    EXPECT_EQ(Posted(WM_STRIP_GAIN), std::vector<Heard>{}) << "the view would switch the linked channels on";
    EXPECT_EQ(OutputLinks.IsEdited(Channel), 0);
}

TEST_F(StripTest, DraggingTheDelaySliderPostsTheCodeAndMarksAnEdit)
{
    m_strip.SetDelay(0);
    const QRect slider = m_strip.m_sliderDelay.GetSafeHwnd()->geometry();
    // The press starts exactly at the pixel of position 0, and the drag ends at the slider's last
    // pixel column, which is taken as the longest delay.
    Press(m_strip.m_sliderDelay, QPoint(m_strip.m_sliderDelay.PosToPixel(0), slider.height() / 2));
    MoveHeld(m_strip.m_sliderDelay, QPoint(slider.width() - 1, slider.height() / 2));
    Release(m_strip.m_sliderDelay, QPoint(slider.width() - 1, slider.height() / 2));
    ASSERT_TRUE(WaitFor([&] { return !Posted(WM_STRIP_DELAY).empty(); }));
    EXPECT_EQ(Posted(WM_STRIP_DELAY).back().m_lParam, 960) << "the right end is the longest delay";
    EXPECT_EQ(TextOf(m_strip.m_editDelay), "20.000");
    EXPECT_EQ(OutputLinks.IsEdited(Channel), 1);
}

TEST_F(StripTest, DraggingTheGainSliderToTheBottomPostsTheOffCode)
{
    m_strip.SetGainSliderChannelBitmaps(IDB_STRIP_SLIDER, IDB_STRIP_SLIDER, FALSE, 0, 0, 0);
    m_strip.SetGainSliderThumbBitmaps(IDB_SLIDER_THUMB, IDB_STRIP_THUMB_ACTIVE, FALSE, 0, 0, 0);
    m_strip.SetGain(600);
    const QRect slider = m_strip.m_sliderGain.GetSafeHwnd()->geometry();
    const int x = slider.width() / 2;
    Press(m_strip.m_sliderGain, QPoint(x, m_strip.m_sliderGain.PosToPixel(0)));
    MoveHeld(m_strip.m_sliderGain, QPoint(x, slider.height() - 1));
    Release(m_strip.m_sliderGain, QPoint(x, slider.height() - 1));
    // A drag may post intermediate gains on the way, so the wait is for the last posted gain to be
    // 0 rather than for the first post.
    ASSERT_TRUE(WaitFor([&] { return !Posted(WM_STRIP_GAIN).empty() && Posted(WM_STRIP_GAIN).back().m_lParam == 0; }));
    EXPECT_EQ(Posted(WM_STRIP_GAIN).back().m_wParam, WPARAM(Channel));
    EXPECT_EQ(OutputLinks.IsEdited(Channel), 1);
    // The strip does not show OFF on its own; SetGain(0) stands in for the view answering the
    // posted code.
    m_strip.SetGain(0);
    EXPECT_EQ(TextOf(m_strip.m_editGain), "OFF") << "the view's answer shows the off text";
}

TEST_F(StripTest, SelectClickPostsAndLeavesTheCheckToTheView)
{
    m_strip.SetSelected(FALSE);
    Click(m_strip.m_btnSelect, QPoint(10, 6));
    ASSERT_TRUE(WaitFor([&] { return !Posted(WM_STRIP_SELECT).empty(); }));
    // An unselected strip posts lParam 0 and does not change its own check; IsSelected stays false
    // until the view sets it.
    EXPECT_EQ(Posted(WM_STRIP_SELECT), (std::vector<Heard>{{WM_STRIP_SELECT, Channel, 0, false}}));
    EXPECT_FALSE(m_strip.IsSelected());
}

TEST_F(StripTest, RouteTogglesFlipTheirStateAndPostTheirOwnMessage)
{
    // Command 2831 acts on toggle index 6, whose state GetRouteState reads as route 7, and 2840 on
    // index 15, read as route 16. Toggled twice, route 7 posts 1 then 0 and ends at 0.
    m_strip.SendMessage(WM_COMMAND, 2831);
    m_strip.SendMessage(WM_COMMAND, 2831);
    m_strip.SendMessage(WM_COMMAND, 2840);
    // Posts arrive in order, so waiting for the last one, on route 16, means the two earlier ones
    // are in.
    ASSERT_TRUE(WaitFor([&] { return Posted(WM_STRIP_ROUTE + 15).size() == 1; }));
    EXPECT_EQ(Posted(WM_STRIP_ROUTE + 6), (std::vector<Heard>{{WM_STRIP_ROUTE + 6, Channel, 1, false},
                                                               {WM_STRIP_ROUTE + 6, Channel, 0, false}}));
    EXPECT_EQ(m_strip.GetRouteState(7), 0);
    EXPECT_EQ(m_strip.GetRouteState(16), 1);
    EXPECT_FALSE(m_strip.m_btnRoute[15].IsWindowVisible()) << "the toggles stay hidden";
}

// A toggle given a state has its window at its place in the strip, hidden and disabled, with the
// pictures of the state it was given last.
TEST_F(StripTest, ARouteToggleShowsTheStateItWasGivenLast)
{
    const QColor on(10, 200, 10), off(200, 10, 10);
    // The on and off pictures get distinct solid colours, so the sampled pixel shows which state's
    // face is drawn.
    Solid(1078, QSize(14, 11), on);
    Solid(1088, QSize(14, 11), off);
    CBitButton& toggle = m_strip.m_btnRoute[6];
    for (const auto& [state, face] : {std::pair{1, on}, std::pair{0, off}, std::pair{1, on}}) {
        m_strip.SetRouteState(7, state);
        ASSERT_NE(toggle.GetSafeHwnd(), nullptr);
        // The place is outside the strip's 89-pixel width; the row test checks visible controls
        // only, and the toggle stays hidden.
        EXPECT_EQ(toggle.GetSafeHwnd()->geometry(), QRect(101, 173, 14, 11));
        EXPECT_FALSE(toggle.IsWindowVisible());
        EXPECT_FALSE(toggle.IsWindowEnabled());
        // A disabled button draws its disabled look: enabled, it shows the face of its state.
        toggle.EnableWindow(TRUE);
        // Pixel (7,5) is near the centre of the 14 by 11 toggle.
        EXPECT_EQ(toggle.GetSafeHwnd()->grab().toImage().pixelColor(7, 5), face) << "state " << state;
        toggle.EnableWindow(FALSE);
    }
}

// What the role menu showed when the strip opened it, and the command a test picks in it.
class RoleMenuChooser
{
public:
    explicit RoleMenuChooser(UINT nPick) : m_nPick(nPick)
    {
        // Installed for the chooser's lifetime and restored in the destructor. Each time a menu
        // opens it records where it was placed and each role entry's state, and returns m_nPick as
        // the chosen command; 0 chooses nothing, as the first menu test shows.
        m_old = CMenu::SetTrackHook([this](CMenu& menu, QPoint at) {
            m_at = at;
            for (int role = 0; role < SPEAKER_ROLE_COUNT; ++role)
                m_states[role] = menu.GetMenuState(SPEAKER_ROLE_MENU_ID_BASE + UINT(role), MF_BYCOMMAND);
            ++m_nOpened;
            return m_nPick;
        });
    }
    ~RoleMenuChooser() { CMenu::SetTrackHook(m_old); }
    // at() throws if no menu was opened, so these are read only after m_nOpened shows the menu
    // opened.
    bool Checked(int role) const { return (m_states.at(role) & MF_CHECKED) != 0; }
    bool Greyed(int role) const { return (m_states.at(role) & (MF_GRAYED | MF_DISABLED)) != 0; }

    UINT m_nPick;
    QPoint m_at;
    int m_nOpened = 0;
    std::map<int, UINT> m_states;

private:
    CMenu::TrackHook m_old;
};

// Channel 3 holds front-left tweeter, channel 5 the left subwoofer.
class StripRoleMenu : public StripTest
{
protected:
    void SetUp() override
    {
        StripTest::SetUp();
        GiveRoles(1);
        // The role menu as start-up loads it, whatever earlier tests left.
        m_pSavedMenu = SpeakerRoleMenu;
        // The English role menu is loaded for each test; TearDown releases it before putting back
        // the menu pointer that was saved.
        m_pShared = std::make_unique<CSharedUiResources>();
        ASSERT_TRUE(m_pShared->LoadSpeakerRoleMenu(IDR_ROLE_MENU_ENGLISH));
    }
    void TearDown() override
    {
        m_pShared.reset();
        SpeakerRoleMenu = m_pSavedMenu;
        StripTest::TearDown();
    }
    void OpenMenu() { Click(m_strip.m_btnRole, QPoint(10, 6)); }
    // Channel 3 gets its role, channel 5 the left subwoofer, the others none.
    void GiveRoles(int nOwn)
    {
        ResetSpeakerRoleStates();
        // Only the per-channel role bytes are cleared before the two channels are given roles;
        // RecomputeSpeakerRoles then derives the rest of the table from them.
        std::memset(SpeakerRoleState + SPEAKER_ROLE_OF_CHANNEL, 0, SPEAKER_ROLE_CHANNELS);
        SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + Channel] = BYTE(nOwn);
        SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + 5] = 22;
        RecomputeSpeakerRoles();
        m_strip.UpdateRoleText();
    }

    CMenu* m_pSavedMenu = nullptr;
    std::unique_ptr<CSharedUiResources> m_pShared;
};

TEST_F(StripRoleMenu, ShowsThePresentRoleCheckedAndRolesTakenElsewhereGreyed)
{
    ASSERT_NE(SpeakerRoleMenu, nullptr);
    BYTE before[SPEAKER_ROLE_TABLE_SIZE];
    std::memcpy(before, SpeakerRoleState, sizeof before);
    RoleMenuChooser chooser(0);
    OpenMenu();
    ASSERT_TRUE(WaitFor([&] { return chooser.m_nOpened == 1; }));

    EXPECT_TRUE(chooser.Checked(1)) << "the channel's own role";
    EXPECT_FALSE(chooser.Greyed(1)) << "its own role stays enabled although it is taken";
    EXPECT_TRUE(chooser.Checked(22)) << "taken by channel 5";
    EXPECT_TRUE(chooser.Greyed(22));
    EXPECT_FALSE(chooser.Checked(0));
    EXPECT_FALSE(chooser.Greyed(0)) << "no role is always there to go back to";
    EXPECT_FALSE(chooser.Checked(19));
    EXPECT_FALSE(chooser.Greyed(19)) << "the centre tweeter is free";
    const QRect button = m_strip.m_btnRole.GetWindowRect();
    // QRect::bottom() is top + height - 1, so bottom() + 3 places the menu two pixels below the
    // button's lower edge.
    EXPECT_EQ(chooser.m_at, QPoint(button.left(), button.bottom() + 3)) << "2 pixels under the role button";
    // The whole role table is compared byte for byte, so any write made while the menu was open
    // would fail this check.
    EXPECT_EQ(0, std::memcmp(before, SpeakerRoleState, sizeof before)) << "opening the menu changes no role";
    Pump(50);
    EXPECT_TRUE(Posted(WM_STRIP_ROLE).empty());
}

struct RoleChoiceCase
{
    const char* name;
    int m_nOwnRole;
    int m_nPick;
    bool m_bPosts;
};

class StripRoleChoice : public StripRoleMenu, public ::testing::WithParamInterface<RoleChoiceCase>
{
};

TEST_P(StripRoleChoice, PostsOnlyAChangeOfRole)
{
    const RoleChoiceCase& c = GetParam();
    GiveRoles(c.m_nOwnRole);
    RoleMenuChooser chooser(SPEAKER_ROLE_MENU_ID_BASE + UINT(c.m_nPick));
    OpenMenu();
    ASSERT_TRUE(WaitFor([&] { return chooser.m_nOpened == 1; }));
    if (c.m_bPosts) {
        ASSERT_TRUE(WaitFor([&] { return !Posted(WM_STRIP_ROLE).empty(); }));
        EXPECT_EQ(Posted(WM_STRIP_ROLE), (std::vector<Heard>{{WM_STRIP_ROLE, Channel, LPARAM(c.m_nPick), false}}));
    } else {
        // 100 ms gives a post that should not happen time to arrive before the empty check.
        Pump(100);
        EXPECT_EQ(Posted(WM_STRIP_ROLE), std::vector<Heard>{});
    }
}

// A free role or going back to no role posts the pick. Picking the present role again, no role
// again, or a role that is greyed because channel 5 holds it posts nothing.
INSTANTIATE_TEST_SUITE_P(Choices, StripRoleChoice,
                         ::testing::Values(RoleChoiceCase{"FreeRole", 1, 19, true},
                                           RoleChoiceCase{"BackToNoRole", 1, 0, true},
                                           RoleChoiceCase{"SameRole", 1, 1, false},
                                           RoleChoiceCase{"NoRoleAgain", 0, 0, false},
                                           RoleChoiceCase{"RoleTakenElsewhere", 1, 22, false}),
                         casenames::CaseName());

// Links made at the strip's edge are the links the rest of the program reads.
class StripLinks : public StripTest
{
protected:
    void SetUp() override
    {
        StripTest::SetUp();
        // Each channel starts in its own group, which is how IsChannelLinked sees an unlinked
        // channel.
        for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
            LinkGroup[i] = i;
    }
    static std::vector<int> Groups()
    {
        std::vector<int> groups;
        for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
            groups.push_back(LinkGroup[i]);
        return groups;
    }
};

TEST_F(StripLinks, LeavingAGroupLeavesTheOthersLinkedToEachOther)
{
    // Channels 3, 6 and 10 follow channel 3.
    for (int ch : {3, 6, 10})
        LinkGroup[ch] = 3;
    // The mask has bits for 3, 6 and 10: 8 + 64 + 1024 = 1096. After leaving, only bit 3 remains
    // and channels 6 and 10 form a group led by 6.
    m_strip.m_nLinkMask = (1 << 3) | (1 << 6) | (1 << 10);
    m_strip.OnLinkMenuCommand(COutRoute_Dlg::ID_LINK_LEAVE_GROUP);
    EXPECT_FALSE(IsChannelLinked(3));
    EXPECT_TRUE(AreChannelsLinked(6, 10)) << "channel 10 lies beyond the first eight and stays with 6";
    EXPECT_EQ(LinkGroup[6], 6);
    EXPECT_EQ(m_strip.m_nLinkMask, 1 << 3);
}

TEST_F(StripLinks, DissolvingAGroupUnlinksEveryMember)
{
    for (int ch : {3, 6, 10})
        LinkGroup[ch] = 3;
    m_strip.m_nLinkMask = (1 << 3) | (1 << 6) | (1 << 10);
    m_strip.OnLinkMenuCommand(COutRoute_Dlg::ID_LINK_DISSOLVE_GROUP);
    std::vector<int> own;
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        own.push_back(i);
    // Dissolving puts every channel back in its own group, the same as the starting table.
    EXPECT_EQ(Groups(), own);
}

TEST_F(StripLinks, TheNewAndJoinCommandsOpenTheGroupEditorForThisChannel)
{
    std::vector<std::pair<int, int>> opened;
    const auto old = COutRoute_Dlg::SetLinkEditorRunner(
        [&](COutRoute_Dlg& strip, int ch, int mode) { opened.emplace_back(&strip == &m_strip ? ch : -1, mode); });
    m_strip.OnLinkMenuCommand(COutRoute_Dlg::ID_LINK_NEW_GROUP);
    m_strip.OnLinkMenuCommand(COutRoute_Dlg::ID_LINK_JOIN_GROUP);
    COutRoute_Dlg::SetLinkEditorRunner(old);
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{Channel, 0}, {Channel, 1}}));
}

// The link button's slot tables start empty, with channel 0 current; a second strip for channel 7.
class StripLinkButton : public StripLinks
{
protected:
    void SetUp() override
    {
        StripLinks::SetUp();
        // Clears the slot tables, so the first click on any strip opens slot 0.
        OutputLinks.Reset();
        ASSERT_TRUE(m_other.Create(COutRoute_Dlg::IDD, &m_top));
        // The second strip is given channel 7 but never shown or placed, since only its link
        // button is used.
        m_other.m_nChannel = 7;
        m_nSavedCurrent = CurOutChannel;
        CurOutChannel = 0;
    }
    void TearDown() override
    {
        // Both channels leave whatever slot they stand in.
        for (COutRoute_Dlg* strip : {&m_strip, &m_other})
            strip->OnLinkButton(516);
        m_other.DestroyWindow();
        CurOutChannel = m_nSavedCurrent;
        StripLinks::TearDown();
    }

    COutRoute_Dlg m_other;
    int m_nSavedCurrent = 0;
};

TEST_F(StripLinkButton, TwoClicksOnOneStripOpenASlotAndGiveItUpForGood)
{
    m_strip.OnLinkButton(513);
    EXPECT_EQ(m_strip.m_btnLink.GetCheck(), 1);
    EXPECT_EQ(OutputLinks.IsGroupUsed(0), 1);
    m_strip.OnLinkButton(513);
    EXPECT_EQ(m_strip.m_btnLink.GetCheck(), 0);
    EXPECT_EQ(OutputLinks.IsGroupUsed(0), 0);
    // Once slot 0 is no longer in use, the channel's slot state returns to 0 rather than leaving
    // it parked waiting to rejoin.
    EXPECT_EQ(OutputLinks.ChannelLink(Channel).m_nState, 0) << "no slot in use: nobody stays parked";
    m_strip.OnLinkButton(513);
    EXPECT_EQ(OutputLinks.IsGroupUsed(0), 1) << "the third click opens a slot rather than rejoining one";
}

struct RejoinCase
{
    const char* name;
    int m_nEdited;
    bool m_bRejoins;
};

class StripRejoin : public StripLinkButton, public ::testing::WithParamInterface<RejoinCase>
{
};

TEST_P(StripRejoin, AParkedChannelRejoinsOnlyWhenNotEditedMeanwhile)
{
    m_strip.OnLinkButton(513);
    m_other.OnLinkButton(513);
    // Channel 7's second click takes it out of the slot that channel 3 still holds, so it is
    // parked in state 1.
    m_other.OnLinkButton(513);
    ASSERT_EQ(OutputLinks.ChannelLink(7).m_nState, 1) << "channel 7 is parked";
    ASSERT_FALSE(IsChannelLinked(7));
    // Marking the parked channel as edited decides whether its next click rejoins channel 3 or, as
    // the button check below shows, is checked without linking.
    OutputLinks.SetEdited(7, GetParam().m_nEdited);
    m_other.OnLinkButton(513);
    EXPECT_EQ(AreChannelsLinked(Channel, 7), GetParam().m_bRejoins);
    EXPECT_EQ(m_other.m_btnLink.GetCheck(), 1);
}

INSTANTIATE_TEST_SUITE_P(Edits, StripRejoin,
                         ::testing::Values(RejoinCase{"Untouched", 0, true}, RejoinCase{"Edited", 1, false}),
                         casenames::CaseName());

// Clicks open a slot and join it; leaving it makes the one left follow itself.
TEST_F(StripLinkButton, LinkButtonClicksMakeLinksTheModelSees)
{
    COutRoute_Dlg& other = m_other;

    m_strip.OnLinkButton(513);
    other.OnLinkButton(513);
    EXPECT_TRUE(AreChannelsLinked(Channel, 7)) << "the second click joins the slot the first opened";
    EXPECT_EQ(m_strip.m_btnLink.GetCheck(), 1);
    EXPECT_EQ(other.m_btnLink.GetCheck(), 1);
    EXPECT_EQ(OutputLinks.GroupSize(0), 2);
    EXPECT_EQ(other.GetLinkSlot(), 0);
    // Slot 0's checked picture has a different id for each UI language.
    EXPECT_EQ(other.GetLinkCheckedBitmap(), UiChinese ? 1020u : 1028u) << "the picture of slot 1";

    m_strip.OnLinkButton(516);
    EXPECT_FALSE(IsChannelLinked(Channel));
    EXPECT_FALSE(IsChannelLinked(7));
    EXPECT_EQ(LinkGroup[7], 7) << "the one left in the slot follows itself";
    EXPECT_EQ(m_strip.m_btnLink.GetCheck(), 0);

    const std::vector<int> before = Groups();
    m_strip.OnLinkButton(516);
    EXPECT_EQ(Groups(), before) << "a right press on an unchecked button changes nothing";

}

// The twelve strips on the real main form, in both languages.
// The real view, with the role menu loaded as start-up loads it.
class StripRow : public viewharness::ViewFixture
{
protected:
    void SetUp() override
    {
        m_pSavedMenu = SpeakerRoleMenu;
        m_pShared = std::make_unique<CSharedUiResources>();
        // The Chinese role menu is loaded before the view is set up, and TearDown undoes the two
        // steps in reverse order.
        ASSERT_TRUE(m_pShared->LoadSpeakerRoleMenu(IDR_ROLE_MENU_CHINESE));
        viewharness::ViewFixture::SetUp();
    }
    void TearDown() override
    {
        viewharness::ViewFixture::TearDown();
        m_pShared.reset();
        SpeakerRoleMenu = m_pSavedMenu;
    }

    CMenu* m_pSavedMenu = nullptr;
    std::unique_ptr<CSharedUiResources> m_pShared;
};

// The link menu's group commands open the link-group editor over the output page's mask strips,
// and what the editor posts on OK reaches the page, which links the channels.
TEST_F(StripRow, GroupCommandsOpenTheLinkEditorWhoseResultLinksTheChannels)
{
    COutputDlg& page = m_pView->Form().m_OutputDlg;
    for (const UINT command : {COutRoute_Dlg::ID_LINK_NEW_GROUP, COutRoute_Dlg::ID_LINK_JOIN_GROUP}) {
        SCOPED_TRACE(command);
        const CJoDeSet_Dlg* opened = nullptr;
        int channel = -1, newGroup = -1, joinGroup = -1;
        // The hook catches the editor when it opens modally, records what the strip gave it, and
        // returns IDCANCEL, so no result comes from this part of the test.
        const CDialog::ModalHook old = CDialog::SetModalHook([&](CDialog& dialog) {
            if (auto* editor = dynamic_cast<CJoDeSet_Dlg*>(&dialog)) {
                opened = editor;
                channel = editor->m_nOperatedChannel;
                newGroup = editor->m_bNewGroup;
                joinGroup = editor->m_bJoinGroup;
                EXPECT_EQ(editor->m_pMaskStrips, page.m_linkStrips.data());
                EXPECT_EQ(editor->m_pOwnerStrip->m_pOwner, &page) << "the result goes to the page";
            }
            return IDCANCEL;
        });
        // SendMessage runs the command synchronously, so the hook has already run when it is
        // removed on the next line.
        m_pView->Form().m_OutRouteDlg[3].SendMessage(WM_COMMAND, command, 0);
        CDialog::SetModalHook(old);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(channel, 3);
        EXPECT_EQ(newGroup, command == COutRoute_Dlg::ID_LINK_NEW_GROUP);
        EXPECT_EQ(joinGroup, command == COutRoute_Dlg::ID_LINK_JOIN_GROUP);
    }

    const int mask = (1 << 3) | (1 << 5);
    page.m_linkStrips[3].m_nLinkMask = mask;
    page.m_linkStrips[5].m_nLinkMask = mask;
    // Setting the masks of strips 3 and 5 and posting to the page stands in for the editor's OK;
    // the page must then link 3 and 5 and leave 4 unlinked.
    page.m_linkStrips[3].m_pOwner->PostMessage(WM_LINK_GROUP_EDITED, 3, 0);
    EXPECT_TRUE(viewharness::WaitFor([] { return AreChannelsLinked(3, 5); }));
    EXPECT_FALSE(AreChannelsLinked(3, 4));
}

TEST_F(StripRow, TheRoleMenuFollowsTheLanguage)
{
    std::vector<std::string> shown;
    const auto old = CMenu::SetTrackHook([&](CMenu& menu, QPoint) {
        shown.push_back(menu.GetMenuString(SPEAKER_ROLE_MENU_ID_BASE + 19, MF_BYCOMMAND));
        // Returning 0 chooses nothing, so the menu only records the text of role entry 19 in each
        // language.
        return 0u;
    });
    for (const int chinese : {0, 1}) {
        UiChinese = chinese;
        m_pView->ApplyFormLanguage();
        QTest::mouseClick(m_pView->Form().m_OutRouteDlg[4].m_btnRole.GetSafeHwnd(), Qt::LeftButton, {}, QPoint(10, 6));
    }
    CMenu::SetTrackHook(old);
    EXPECT_EQ(shown, (std::vector<std::string>{"Tweeter", "高频"}));
}

TEST_F(StripRow, EveryShownControlLiesInsideItsStripInBothLanguages)
{
    // If the variable is unset, no screenshots are written.
    const QString shots = qEnvironmentVariable("VYJ_SHOT_DIR");
    for (const int chinese : {1, 0}) {
        UiChinese = chinese;
        m_pView->ApplyFormLanguage();
        for (int i = 0; i < 12; ++i) {
            COutRoute_Dlg& strip = m_pView->Form().m_OutRouteDlg[i];
            const QRect inside(0, 0, 89, 218);
            // Only visible direct children are checked, so hidden route toggles placed beyond the
            // strip's width are skipped.
            for (QWidget* child : strip.GetSafeHwnd()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!child->isVisible())
                    continue;
                EXPECT_TRUE(inside.contains(child->geometry()))
                    << "strip " << i << " child " << child->metaObject()->className() << " at "
                    << child->geometry().x() << "," << child->geometry().y();
            }
            EXPECT_EQ(strip.m_btnRole.GetWindowText(), strip.GetRoleText());
            EXPECT_FALSE(strip.m_btnLink.IsWindowVisible());
        }
        if (!shots.isEmpty()) {
            const QImage form = m_pView->GetSafeHwnd()->grab().toImage();
            const QString language = chinese ? "zh" : "en";
            form.save(QDir(shots).filePath("strips-" + language + ".png"));
            // The close-up is an area of 380 by 226 pixels scaled three times, to 1140 by 678.
            form.copy(QRect(100, 66, 380, 226)).scaled(1140, 678).save(QDir(shots).filePath("strips-near-" + language + ".png"));
        }
    }
}

} // namespace
