// The windows the main view opens from its mixer button and its settings menu, opened with the
// mouse in the real main window: each fits inside the main window, title bar included, keeps its
// size, and the mouse closes it, by the close box of its title bar or, without one, by its own
// close cross.

#include "app/UpgradeDlg.h"
#include "app/VersionDlg.h"
#include "pages/input/DefSourceDlg.h"
#include "pages/input/InputNoise.h"
#include "pages/input/MixInPutCom.h"
#include "res/MainMenus.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/ViewHarness.h"

#include <QTest>

#include <string>
#include <typeinfo>

namespace {

using casenames::PrintTo;
using namespace viewharness;

// More than any window manager's title bar and border take.
constexpr int TitleBarAllowance = 40;

struct OpenedWindowCase
{
    const char* name;
    UINT menuCommand; // 0: the mixer button
    const char* kind;
};

class ViewWindows : public ViewFixture, public testing::WithParamInterface<OpenedWindowCase>
{
protected:
    // What the modal run saw of the window, and whether the mouse closed it.
    struct Seen
    {
        std::string kind;
        QSize size;
        QRect place;
        Qt::WindowFlags flags;
        bool fixed = false; // neither stretched nor maximised by the window manager
        bool closed = false;
        bool hiddenAfter = false;
    };

    static void Click(CWnd& wnd)
    {
        QWidget* w = wnd.GetSafeHwnd();
        const QPoint at = w->rect().center();
        QTest::mouseMove(w, at);
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }

    // Closes the window as the mouse can: its own close cross when it has no title bar, else
    // the close box, which the window system turns into a close request. The cross is control 1, the
// dialog's OK.
    static void CloseWithTheMouse(CDialog& dialog, const Seen& seen)
    {
        if (seen.flags & Qt::FramelessWindowHint) {
            CWnd* cross = dialog.GetDlgItem(IDOK);
            ASSERT_NE(cross, nullptr) << seen.kind << " has neither a title bar nor a close cross";
            ASSERT_TRUE(cross->IsWindowVisible());
            EXPECT_TRUE(dialog.GetSafeHwnd()->rect().contains(cross->GetSafeHwnd()->geometry())) << "inside";
            Click(*cross);
        } else {
            dialog.GetSafeHwnd()->close();
        }
    }
};

TEST_P(ViewWindows, FitInsideTheMainWindowAndCloseWithTheMouse)
{
    const OpenedWindowCase& c = GetParam();
    m_pFrame->GetSafeHwnd()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame->GetSafeHwnd()));
    Seen seen;
    CDialog::SetModalHook([&seen](CDialog& dialog) {
        QWidget* w = dialog.GetSafeHwnd();
        seen.kind = typeid(dialog).name();
        seen.size = w->frameGeometry().size();
        seen.place = w->frameGeometry();
        seen.flags = w->windowFlags();
        seen.fixed = w->minimumSize() == w->size() && w->maximumSize() == w->size();
        CloseWithTheMouse(dialog, seen);
        seen.closed = dialog.IsEnded();
        seen.hiddenAfter = !w->isVisible();
        return IDABORT;
    });
    const CMenu::TrackHook oldTrack = CMenu::SetTrackHook([&c](CMenu&, QPoint) { return c.menuCommand; });
    Click(c.menuCommand ? static_cast<CWnd&>(m_pView->Form().m_btnSettingsMenu) : m_pView->Form().m_btnMixer);
    CMenu::SetTrackHook(oldTrack);

    ASSERT_TRUE(WaitFor([&seen] { return !seen.kind.empty(); }));
    EXPECT_EQ(seen.kind, c.kind);
    const QSize main = m_pFrame->GetSafeHwnd()->frameGeometry().size();
    const bool titled = !(seen.flags & Qt::FramelessWindowHint);
    EXPECT_LE(seen.size.width() + (titled ? TitleBarAllowance : 0), main.width()) << seen.size.width();
    EXPECT_LE(seen.size.height() + (titled ? TitleBarAllowance : 0), main.height()) << seen.size.height();
    EXPECT_TRUE(seen.fixed) << "a maximised window would cover the main window";
    EXPECT_TRUE(m_pFrame->GetSafeHwnd()->frameGeometry().contains(seen.place)) << "opens over the main window";
    if (titled) {
        EXPECT_TRUE(seen.flags & Qt::WindowTitleHint);
        EXPECT_TRUE(seen.flags & Qt::WindowCloseButtonHint) << "a title bar with a close box";
    }
    EXPECT_TRUE(seen.closed) << "the mouse ended the run";
    EXPECT_TRUE(seen.hiddenAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Openers, ViewWindows,
    testing::Values(OpenedWindowCase{"Mixer", 0, typeid(CMixInPutCom).name()},
                    OpenedWindowCase{"Advanced", ID_ADVANCED, typeid(CInputNoise).name()},
                    OpenedWindowCase{"FirmwareUpdate", ID_FIRMWARE_UPDATE, typeid(CUpgradeDlg).name()},
                    OpenedWindowCase{"DefaultSource", ID_DEFAULT_SOURCE, typeid(CDefSourceDlg).name()},
                    OpenedWindowCase{"About", ID_ABOUT, typeid(CVersionDlg).name()}),
    casenames::CaseName());

} // namespace
