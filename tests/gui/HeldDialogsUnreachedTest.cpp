// The windows the program holds but no command opens stay out of the user's reach: whatever a shown
// control of the main form, an entry of its menus (connection, preset file, settings, the strips'
// role and link menus) or a key sends the view, none of them opens. The walk takes the controls and
// the menu entries from the running form, so a control or an entry added later is walked too; a
// window is known by its template id wherever it comes up (run modally or given a window of its
// own), so the held windows still to come are watched for as well.

#include "ViewHarness.h"

#include "controls/FileDialogST.h"
#include "model/GlobalsLink.h"
#include "model/SpeakerRoles.h"
#include "pages/input/Adv_Seting.h"
#include "tests/doubles/HidFakeDevice.h"
#include "pages/output/CurSYSDlg.h"
#include "pages/output/InPutDlg.h"
#include "pages/output/Level_Delay_Dlg.h"
#include "platform/MessageBoxHook.h"
#include "presets/AddSet_Dlg.h"
#include "presets/Add_PW_Dlg.h"
#include "presets/DataViewDlg.h"
#include "res/MainMenus.h"
#include "tests/gui/RefusingPort.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

namespace {

using viewharness::ViewFixture;

// The held windows, by their templates.
const std::map<UINT, const char*> HeldDialogs{
    {CCurSYSDlg::IDD, "System dialog"},
    {CLevel_Delay_Dlg::IDD, "level and delay panel"},
    {CInPutDlg::IDD, "input equaliser page"},
    {CAddSet_Dlg::IDD, "compact preset panel"},
    {CAdd_PW_Dlg::IDD, "compact panel's password prompt"},
    {CAdv_Seting::IDD, "advanced settings dialog"},
    {CDataViewDlg::IDD, "parameter list"},
};

// A menu's commands, its submenus' too; separators left out.
void CollectCommands(CMenu& menu, std::vector<UINT>& commands)
{
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const UINT id = menu.GetMenuItemID(i);
        if (id == MenuItemNotFound) {
            if (CMenu* sub = menu.GetSubMenu(i))
                CollectCommands(*sub, commands);
        } else if (id != 0) {
            commands.push_back(id);
        }
    }
}

class HeldDialogsUnreached : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The network the walk may choose is a loopback port that refuses.
        ASSERT_NE(m_noDevice.Port(), 0);
        DeviceIp = "127.0.0.1";
        DevicePort = m_noDevice.Port();
        // Every window the user is asked in is answered yes: the walk goes as far as it can.
        CDialog::SetModalHook([this](CDialog& dialog) {
            Note(dialog.GetDlgCtrlID(), m_strStep);
            return IDOK;
        });
        m_oldBox = SetMessageBoxHandler([](const std::string&, UINT type, int) { return type == MB_YESNO ? IDYES : IDOK; });
        m_oldFile = CFileDialogST::SetFileHook([](const CFileDialogST&, std::vector<std::string>&) { return IDCANCEL; });
        m_oldFolder = CFileDialogST::SetFolderHook([](const std::string&, const std::string&, std::string&) { return IDCANCEL; });
        m_oldTrack = CMenu::SetTrackHook([this](CMenu& menu, QPoint) {
            std::vector<UINT> commands;
            CollectCommands(menu, commands);
            m_menusSeen.push_back(commands);
            const UINT choice = m_nChoice;
            m_nChoice = 0;
            return choice;
        });
        m_pFrame->GetSafeHwnd()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame->GetSafeHwnd()));
    }

    void TearDown() override
    {
        CMenu::SetTrackHook(m_oldTrack);
        CFileDialogST::SetFolderHook(m_oldFolder);
        CFileDialogST::SetFileHook(m_oldFile);
        SetMessageBoxHandler(m_oldBox);
        ViewFixture::TearDown();
    }

    void Note(UINT templateId, const std::string& step) { m_reached.insert({templateId, step}); }

    // What the step posted, handled; and any held window that came up with a window of its own.
    void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (QWidget* widget : QApplication::allWidgets()) {
            const auto* dialog = dynamic_cast<const CDialog*>(CWnd::FromWidget(widget));
            // Named once, by the step that gave it its window.
            if (dialog && HeldDialogs.count(dialog->GetDlgCtrlID()) && m_windowsSeen.insert(dialog->GetDlgCtrlID()).second)
                Note(dialog->GetDlgCtrlID(), m_strStep + " (window)");
        }
    }

    // The controls of the form a user can press: every shown window of the program on it.
    std::vector<CWnd*> ShownControls() const
    {
        std::vector<CWnd*> controls;
        for (QWidget* widget : m_pView->GetSafeHwnd()->findChildren<QWidget*>()) {
            CWnd* wnd = CWnd::FromWidget(widget);
            if (wnd && widget->isVisible() && widget->window() == m_pFrame->GetSafeHwnd())
                controls.push_back(wnd);
        }
        return controls;
    }

    static std::string NameOf(const CWnd& wnd)
    {
        return std::string(typeid(wnd).name()) + " " + std::to_string(wnd.GetDlgCtrlID());
    }

    // Left and right presses on the control; each menu they open is walked entry by entry, each
    // entry chosen with the press that opened it.
    void PressAndWalkMenus(CWnd& control)
    {
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            const std::size_t menusBefore = m_menusSeen.size();
            Press(control, button, 0);
            if (m_menusSeen.size() == menusBefore)
                continue;
            const std::vector<UINT> entries = m_menusSeen[menusBefore];
            for (const UINT entry : entries) {
                Press(control, button, entry);
                ++m_nEntriesWalked;
            }
        }
    }

    void Press(CWnd& control, Qt::MouseButton button, UINT menuChoice)
    {
        QWidget* widget = control.GetSafeHwnd();
        if (!widget || !widget->isVisible())
            return;
        m_strStep = NameOf(control) + (button == Qt::LeftButton ? " left" : " right");
        if (menuChoice)
            m_strStep += " menu entry " + std::to_string(menuChoice);
        m_nChoice = menuChoice;
        QTest::mouseClick(widget, button, {}, widget->rect().center());
        m_nChoice = 0;
        Settle();
    }

    // Each of the view's three pages shown in turn, and every control it leaves shown pressed.
    void WalkTheForm()
    {
        for (int page = 0; page < 3; ++page) {
            m_pView->SelectPage(page, TRUE);
            Settle();
            for (CWnd* control : ShownControls()) {
                const UINT id = control->GetDlgCtrlID();
                // The window's own buttons end the walk; they are sent last.
                if (control->GetParent() == m_pView &&
                    (id == CTRN470View::IDC_EXIT || id == CTRN470View::IDC_MINIMISE))
                    continue;
                ++m_nControlsPressed;
                if (auto* list = dynamic_cast<CComBoxBtn*>(control))
                    ChooseEveryItem(*list);
                PressAndWalkMenus(*control);
            }
        }
    }

    // Every item of a drop-down list chosen as the user chooses it.
    void ChooseEveryItem(CComBoxBtn& list)
    {
        for (int i = 0; i < list.GetCount(); ++i) {
            if (!list.GetSafeHwnd()->isVisible() || !list.IsWindowEnabled() || list.GetDropWnd()->IsShown())
                return;
            m_strStep = NameOf(list) + " item " + std::to_string(i);
            viewharness::ChooseFromDropList(list, i);
            Settle();
            ++m_nItemsChosen;
        }
    }

    // The strips' link menu is never shown, yet its commands are the strips' own: each is sent to
    // every strip, and to the view.
    void SendStripLinkMenus()
    {
        for (COutRoute_Dlg& strip : m_pView->Form().m_OutRouteDlg) {
            std::vector<UINT> commands;
            CollectCommands(strip.m_menuLink, commands);
            ASSERT_FALSE(commands.empty());
            for (const UINT id : commands) {
                m_strStep = NameOf(strip) + " link menu command " + std::to_string(id);
                strip.SendMessage(WM_COMMAND, id, 0);
                m_pView->SendMessage(WM_COMMAND, id, 0);
                Settle();
                ++m_nEntriesWalked;
            }
        }
    }

    std::string HeldReached() const
    {
        std::string text;
        for (const auto& [id, step] : m_reached)
            if (HeldDialogs.count(id))
                text += std::string(HeldDialogs.at(id)) + " by " + step + "\n";
        return text;
    }

    std::set<UINT> TemplatesReached() const
    {
        std::set<UINT> ids;
        for (const auto& reached : m_reached)
            ids.insert(reached.first);
        return ids;
    }

    CRefusingPort m_noDevice;
    MessageBoxHandler m_oldBox;
    CFileDialogST::FileHook m_oldFile;
    CFileDialogST::FolderHook m_oldFolder;
    CMenu::TrackHook m_oldTrack;
    std::set<std::pair<UINT, std::string>> m_reached;
    std::set<UINT> m_windowsSeen;
    std::vector<std::vector<UINT>> m_menusSeen;
    std::string m_strStep;
    UINT m_nChoice = 0;
    int m_nControlsPressed = 0;
    int m_nEntriesWalked = 0;
    int m_nItemsChosen = 0;
};

// The detection itself: the hidden System button's command does open the System dialog.
TEST_F(HeldDialogsUnreached, HiddenSystemCommandOpensTheSystemDialog)
{
    EXPECT_FALSE(m_pView->Form().m_btnSystem.GetSafeHwnd()->isVisible()) << "the button is not on the form";
    m_strStep = "command 8803";
    m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_SYSTEM, 0);
    Settle();
    EXPECT_EQ(HeldReached(), "System dialog by command 8803\n");
}

TEST_F(HeldDialogsUnreached, NoControlMenuEntryOrCommandOfTheFormOpensAHeldDialog)
{
    // Two devices that cannot be opened and a reachable network: the connect button offers its menu,
    // and whatever is chosen the program stays offline.
    for (const char* path : {"/dev/hidraw7", "/dev/hidraw8"}) {
        auto device = std::make_shared<CHidFakeDevice>(path);
        device->FailOpens(EACCES);
        m_hid.Plug(device);
    }
    m_pView->Link().m_netSocket.m_bReachable = TRUE;
    WalkTheForm();
    SendStripLinkMenus();
    // The commands of the form's own shown controls and of every menu seen, sent straight to the
    // view as well; the window's buttons last.
    std::set<UINT> commands;
    for (QWidget* widget : m_pView->GetSafeHwnd()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const CWnd* wnd = CWnd::FromWidget(widget);
        if (wnd && widget->isVisible() && wnd->GetDlgCtrlID() != 0)
            commands.insert(wnd->GetDlgCtrlID());
    }
    for (const std::vector<UINT>& menu : m_menusSeen)
        commands.insert(menu.begin(), menu.end());
    for (const UINT id : commands) {
        if (id == CTRN470View::IDC_EXIT || id == CTRN470View::IDC_MINIMISE)
            continue;
        m_strStep = "command " + std::to_string(id);
        m_pView->SendMessage(WM_COMMAND, id, 0);
        Settle();
    }
    for (const UINT id : {UINT(CTRN470View::IDC_MINIMISE), UINT(CTRN470View::IDC_EXIT)}) {
        m_strStep = "command " + std::to_string(id);
        m_pView->SendMessage(WM_COMMAND, id, 0);
        Settle();
    }

    EXPECT_EQ(HeldReached(), "");
    EXPECT_EQ(m_pView->Form().m_InPutDlg.GetSafeHwnd(), nullptr) << "the input page never gets a window";
    // The walk reached what the form does open: it was not blind.
    EXPECT_GT(m_nControlsPressed, 100);
    EXPECT_GT(m_nEntriesWalked, 20);
    EXPECT_GT(m_nItemsChosen, 5) << "the drop-down lists' items";
    const std::set<UINT> reached = TemplatesReached();
    EXPECT_TRUE(reached.count(CMixInPutCom::IDD)) << "the mixer button's panel";
    EXPECT_EQ(DeviceIp, "127.0.0.1");
    const auto menuHas = [this](UINT command) {
        for (const std::vector<UINT>& menu : m_menusSeen)
            if (std::find(menu.begin(), menu.end(), command) != menu.end())
                return true;
        return false;
    };
    for (const UINT command : {ID_ADVANCED, ID_LOAD_PRESET_FILE, CConnectionManager::UsbChoiceFirstId,
                               UINT(SPEAKER_ROLE_MENU_ID_BASE)})
        EXPECT_TRUE(menuHas(command)) << command << ": the settings, preset-file, connection and role menus were walked";
    EXPECT_FALSE(menuHas(ID_MACHINE_PRESET_LOAD)) << "the form's preset menu has lost the machine-preset entries";
}

// Every key, alone and with each modifier, on the form as it starts.
TEST_F(HeldDialogsUnreached, NoKeyOpensAHeldDialog)
{
    std::vector<int> keys;
    for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key)
        keys.push_back(key);
    for (int key = Qt::Key_Escape; key <= Qt::Key_Direction_R; ++key)
        keys.push_back(key);
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier,
                                               Qt::ControlModifier | Qt::AltModifier};
    int sent = 0;
    for (int page = 0; page < 3; ++page) {
        m_pView->SelectPage(page, TRUE);
        m_pView->SetFocus();
        Settle();
        for (const Qt::KeyboardModifiers mods : modifiers) {
            for (const int key : keys) {
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_pView->GetSafeHwnd();
                m_strStep = "key " + std::to_string(key) + " modifiers " + std::to_string(int(mods)) + " on page " +
                            std::to_string(page);
                const QString text = key < Qt::Key_Escape && mods == Qt::NoModifier ? QString(QChar(key)) : QString();
                QKeyEvent press(QEvent::KeyPress, key, mods, text);
                QKeyEvent release(QEvent::KeyRelease, key, mods, text);
                QApplication::sendEvent(target, &press);
                QApplication::sendEvent(target, &release);
                Settle();
                ++sent;
            }
        }
    }
    EXPECT_GT(sent, 1000);
    EXPECT_EQ(HeldReached(), "");
}

} // namespace
