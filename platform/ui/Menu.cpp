#include "platform/ui/Menu.h"

#include "platform/Messages.h"
#include "platform/ui/Wnd.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace {

constexpr const char* IdProperty = "vyjMenuId";
constexpr UINT PopupItemId = 0xFFFFFFFF;

std::map<UINT, CMenu::Builder>& Builders()
{
    static std::map<UINT, CMenu::Builder> builders;
    return builders;
}

CMenu::TrackHook& InstalledTrackHook()
{
    static CMenu::TrackHook hook;
    return hook;
}

} // namespace

CMenu::CMenu() = default;

CMenu::CMenu(QMenu* borrowed) : m_pMenu(borrowed)
{
}

CMenu::~CMenu()
{
    DestroyMenu();
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_pMenu)
        return FALSE;
    m_pMenu = new QMenu;
    m_bOwner = true;
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const auto it = Builders().find(nIDResource);
    if (it == Builders().end() || !CreatePopupMenu())
        return FALSE;
    it->second(*this);
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    m_subMenus.clear();
    if (!m_pMenu)
        return FALSE;
    if (m_bOwner)
        delete m_pMenu.data();
    m_pMenu = nullptr;
    m_bOwner = false;
    return TRUE;
}

void CMenu::DefineMenu(UINT nIDResource, Builder build)
{
    Builders()[nIDResource] = std::move(build);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, const std::string& text)
{
    if (!m_pMenu)
        return FALSE;
    QAction* action = (nFlags & MF_SEPARATOR) ? m_pMenu->addSeparator() : m_pMenu->addAction(QString::fromStdString(text));
    action->setProperty(IdProperty, nFlags & MF_SEPARATOR ? 0u : nIDNewItem);
    SetCheck(action, nFlags & MF_CHECKED);
    action->setEnabled(!(nFlags & (MF_GRAYED | MF_DISABLED)));
    return TRUE;
}

CMenu* CMenu::AppendPopup(const std::string& text)
{
    if (!m_pMenu)
        return nullptr;
    QMenu* sub = m_pMenu->addMenu(QString::fromStdString(text));
    return GetSubMenu(int(m_pMenu->actions().indexOf(sub->menuAction())));
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    QAction* action = FindItem(nPosition, nFlags);
    if (!action)
        return FALSE;
    if (QMenu* sub = action->menu()) {
        m_subMenus.erase(sub);
        delete sub; // takes its item along
    } else {
        delete action;
    }
    return TRUE;
}

int CMenu::GetMenuItemCount() const
{
    return m_pMenu ? int(m_pMenu->actions().size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    const QAction* action = FindItem(UINT(nPos), MF_BYPOSITION);
    return action ? ItemId(action) : MenuItemNotFound;
}

std::string CMenu::GetMenuString(UINT nIDItem, UINT nFlags) const
{
    const QAction* action = FindItem(nIDItem, nFlags);
    return action ? action->text().toStdString() : std::string();
}

BOOL CMenu::SetMenuString(UINT nIDItem, UINT nFlags, const std::string& text)
{
    QAction* action = FindItem(nIDItem, nFlags);
    if (!action)
        return FALSE;
    action->setText(QString::fromStdString(text));
    return TRUE;
}

CMenu* CMenu::GetSubMenu(int nPos)
{
    const QAction* action = FindItem(UINT(nPos), MF_BYPOSITION);
    QMenu* sub = action ? action->menu() : nullptr;
    if (!sub)
        return nullptr;
    std::unique_ptr<CMenu>& wrapper = m_subMenus[sub];
    if (!wrapper)
        wrapper.reset(new CMenu(sub));
    return wrapper.get();
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    QAction* action = FindItem(nIDCheckItem, nCheck);
    if (!action)
        return MenuItemNotFound;
    const UINT previous = action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    SetCheck(action, nCheck & MF_CHECKED);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    QAction* action = FindItem(nIDEnableItem, nEnable);
    if (!action)
        return MenuItemNotFound;
    const UINT previous = action->isEnabled() ? MF_ENABLED : MF_GRAYED;
    action->setEnabled(!(nEnable & (MF_GRAYED | MF_DISABLED)));
    return previous;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    const QAction* action = FindItem(nID, nFlags);
    return action ? StateOf(action) : MenuItemNotFound;
}

UINT CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd)
{
    if (!m_pMenu)
        return 0;
    const TrackHook hook = InstalledTrackHook();
    UINT chosen = 0;
    if (hook) {
        chosen = hook(*this, QPoint(x, y));
        const QAction* action = FindItem(chosen, MF_BYCOMMAND);
        if (!action || !action->isEnabled())
            chosen = 0; // nobody can pick a greyed or missing item
    } else if (QAction* action = m_pMenu->exec(QPoint(x, y))) {
        chosen = ItemId(action);
        // Qt flips a checkable item it triggers; a menu here keeps the check its owner set.
        if (action->isCheckable())
            SetCheck(action, !action->isChecked());
    }
    if (nFlags & TPM_RETURNCMD)
        return chosen;
    if (chosen != 0 && pWnd)
        pWnd->PostMessage(WM_COMMAND, chosen, 0);
    return chosen != 0;
}

CMenu::TrackHook CMenu::SetTrackHook(TrackHook hook)
{
    return std::exchange(InstalledTrackHook(), std::move(hook));
}

QMenu* CMenu::GetSafeHmenu() const
{
    return m_pMenu.data();
}

QAction* CMenu::FindItem(UINT nID, UINT nFlags) const
{
    if (!m_pMenu)
        return nullptr;
    const QList<QAction*> actions = m_pMenu->actions();
    if (nFlags & MF_BYPOSITION)
        return nID < UINT(actions.size()) ? actions[int(nID)] : nullptr;
    // By command: this menu's items first, then every submenu's.
    for (QAction* action : actions)
        if (!action->menu() && !action->isSeparator() && ItemId(action) == nID)
            return action;
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu()) {
            const CMenu view(sub);
            if (QAction* found = view.FindItem(nID, MF_BYCOMMAND))
                return found;
        }
    }
    return nullptr;
}

// Only a checked item is checkable: Qt draws an empty box before every checkable item, where an
// unchecked item here shows nothing at all.
void CMenu::SetCheck(QAction* action, bool checked)
{
    action->setCheckable(checked);
    action->setChecked(checked);
}

UINT CMenu::ItemId(const QAction* action)
{
    if (action->menu())
        return PopupItemId;
    return action->property(IdProperty).toUInt();
}

UINT CMenu::StateOf(const QAction* action)
{
    UINT state = 0;
    if (action->isChecked())
        state |= MF_CHECKED;
    if (!action->isEnabled())
        state |= MF_GRAYED;
    if (action->isSeparator())
        state |= MF_SEPARATOR;
    if (action->menu())
        state |= MF_POPUP;
    return state;
}
