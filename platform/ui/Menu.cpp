/*
 * Holds each menu as a vector of Items and builds Qt menus and actions from them only when the
 * menu is shown or its handle is asked for; after that, appends, captions, checks and greys are
 * written onto the actions as they change. A submenu is a CMenu owned by its parent's item and is
 * built with its top menu, as one tree. FindItem finds items by position or by command id, the
 * latter searching this menu's items before the submenus'. Resource menus come from builders kept
 * in a static map, and a static track hook can choose in place of the user in TrackPopupMenu.
 */
#include "platform/ui/Menu.h"

#include "platform/Messages.h"
#include "platform/ui/Wnd.h"

#include <QAction>
#include <QMenu>

#include <map>
#include <utility>

namespace {

// The id a pop-up entry reports; it equals MenuItemNotFound.
constexpr UINT PopupItemId = 0xFFFFFFFF;

std::map<UINT, CMenu::Builder>& Builders()
{
    // Made on first use, so DefineMenu works even when called from other static initialisers.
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

CMenu::CMenu(CMenu* parent) : m_bCreated(true), m_pParent(parent)
{
}

CMenu::~CMenu()
{
    DestroyMenu();
    // For a top menu DestroyMenu has already deleted the Qt menu and the QPointer reads null; a
    // submenu's Qt menu, only emptied there, goes here.
    delete m_pMenu.data(); // a submenu's pop-up, which its parent's Qt menu lists until now
}

BOOL CMenu::CreatePopupMenu()
{
    // A second create fails, so LoadMenu on a menu that already exists also fails.
    if (m_bCreated)
        return FALSE;
    m_bCreated = true;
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

// A submenu destroyed on its own is emptied; its parent keeps the entry.
BOOL CMenu::DestroyMenu()
{
    m_items.clear();
    if (!m_bCreated)
        return FALSE;
    m_bCreated = false;
    // A submenu keeps its Qt menu, the entry in its parent's, but empties it; a top menu's Qt menu
    // is deleted, its QPointer goes null, and Built makes a new one later.
    if (m_pParent) {
        if (m_pMenu)
            m_pMenu->clear();
    } else {
        delete m_pMenu.data();
    }
    return TRUE;
}

void CMenu::DefineMenu(UINT nIDResource, Builder build)
{
    // Registering an id again replaces the earlier builder.
    Builders()[nIDResource] = std::move(build);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, const std::string& text)
{
    if (!m_bCreated)
        return FALSE;
    Item& item = m_items.emplace_back();
    if (nFlags & MF_SEPARATOR) {
        item.m_nKind = MF_SEPARATOR;
    } else {
        item.m_nID = nIDNewItem;
        item.m_text = QString::fromStdString(text);
    }
    // Flags combine, e.g. MF_CHECKED | MF_GRAYED gives a checked, disabled item.
    item.m_bChecked = nFlags & MF_CHECKED;
    item.m_bEnabled = !(nFlags & (MF_GRAYED | MF_DISABLED));
    // Once the Qt menu exists it is kept in step; before that Built adds every item at once.
    if (m_pMenu)
        AddAction(item);
    return TRUE;
}

CMenu* CMenu::AppendPopup(const std::string& text)
{
    if (!m_bCreated)
        return nullptr;
    Item& item = m_items.emplace_back();
    item.m_nKind = MF_POPUP;
    item.m_text = QString::fromStdString(text);
    // The submenu lives on the heap, so the pointer returned stays valid when later appends grow
    // m_items.
    item.m_pSub.reset(new CMenu(this));
    if (m_pMenu)
        AddAction(item);
    return item.m_pSub.get();
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    CMenu* holder = nullptr;
    Item* item = FindItem(nPosition, nFlags, &holder);
    if (!item)
        return FALSE;
    // A submenu's action belongs to its Qt menu, which the submenu's destructor deletes when the
    // erase destroys the item.
    if (!item->m_pSub)
        delete item->m_pAction.data(); // a submenu's pop-up takes its entry along
    // The position comes from the item's address in holder's vector; holder may be a submenu when
    // the item was found by command.
    holder->m_items.erase(holder->m_items.begin() + (item - holder->m_items.data()));
    return TRUE;
}

int CMenu::GetMenuItemCount() const
{
    return m_bCreated ? int(m_items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    const Item* item = FindItem(UINT(nPos), MF_BYPOSITION);
    return item ? ItemId(*item) : MenuItemNotFound;
}

std::string CMenu::GetMenuString(UINT nIDItem, UINT nFlags) const
{
    const Item* item = FindItem(nIDItem, nFlags);
    return item ? item->m_text.toStdString() : std::string();
}

BOOL CMenu::SetMenuString(UINT nIDItem, UINT nFlags, const std::string& text)
{
    Item* item = FindItem(nIDItem, nFlags);
    if (!item)
        return FALSE;
    item->m_text = QString::fromStdString(text);
    if (item->m_pAction)
        item->m_pAction->setText(item->m_text);
    return TRUE;
}

CMenu* CMenu::GetSubMenu(int nPos)
{
    Item* item = FindItem(UINT(nPos), MF_BYPOSITION);
    return item ? item->m_pSub.get() : nullptr;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    // nCheck gives both the lookup mode and the new state, e.g. MF_BYPOSITION | MF_CHECKED checks
    // the item at position nIDCheckItem.
    Item* item = FindItem(nIDCheckItem, nCheck);
    if (!item)
        return MenuItemNotFound;
    const UINT previous = item->m_bChecked ? MF_CHECKED : MF_UNCHECKED;
    item->m_bChecked = nCheck & MF_CHECKED;
    ShowState(*item);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    Item* item = FindItem(nIDEnableItem, nEnable);
    if (!item)
        return MenuItemNotFound;
    const UINT previous = item->m_bEnabled ? MF_ENABLED : MF_GRAYED;
    item->m_bEnabled = !(nEnable & (MF_GRAYED | MF_DISABLED));
    ShowState(*item);
    return previous;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    const Item* item = FindItem(nID, nFlags);
    return item ? StateOf(*item) : MenuItemNotFound;
}

UINT CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd)
{
    if (!m_bCreated)
        return 0;
    // A copy, so a hook that installs another hook while it runs is not destroyed mid-call.
    const TrackHook hook = InstalledTrackHook();
    UINT chosen = 0;
    if (hook) {
        chosen = hook(*this, QPoint(x, y));
        // A command lookup matches only MF_STRING items, so a hook answering with a pop-up or
        // separator id also yields 0.
        const Item* item = FindItem(chosen, MF_BYCOMMAND);
        if (!item || !item->m_bEnabled)
            chosen = 0; // nobody can pick a greyed or missing item
    } else if (const QAction* action = Built()->exec(QPoint(x, y))) {
        if (const Item* item = ItemOf(action)) {
            chosen = ItemId(*item);
            // Qt flips a checkable item it triggers; a menu here keeps the check its owner set.
            ShowState(*item);
        }
    }
    // With TPM_RETURNCMD the id itself comes back and nothing is posted; otherwise the result is 1
    // or 0.
    if (nFlags & TPM_RETURNCMD)
        return chosen;
    if (chosen != 0 && pWnd)
        pWnd->PostMessage(WM_COMMAND, chosen, 0);
    return chosen != 0;
}

CMenu::TrackHook CMenu::SetTrackHook(TrackHook hook)
{
    // Returns the previous hook so a test can put it back.
    return std::exchange(InstalledTrackHook(), std::move(hook));
}

QMenu* CMenu::GetSafeHmenu() const
{
    return Built();
}

CMenu::Item* CMenu::FindItem(UINT nID, UINT nFlags, CMenu** holder)
{
    if (nFlags & MF_BYPOSITION) {
        // Unsigned, so a negative position passed as UINT is rejected too.
        if (nID >= m_items.size())
            return nullptr;
        if (holder)
            *holder = this;
        return &m_items[nID];
    }
    // By command: this menu's items first, then every submenu's.
    for (Item& item : m_items) {
        if (item.m_nKind == MF_STRING && item.m_nID == nID) {
            if (holder)
                *holder = this;
            return &item;
        }
    }
    // Searched after all own items, so an item in this menu wins over a submenu item with the same
    // id.
    for (Item& item : m_items)
        if (item.m_pSub)
            if (Item* found = item.m_pSub->FindItem(nID, MF_BYCOMMAND, holder))
                return found;
    return nullptr;
}

const CMenu::Item* CMenu::FindItem(UINT nID, UINT nFlags) const
{
    return const_cast<CMenu*>(this)->FindItem(nID, nFlags);
}

const CMenu::Item* CMenu::ItemOf(const QAction* action) const
{
    for (const Item& item : m_items) {
        if (item.m_pAction == action)
            return &item;
        if (item.m_pSub)
            if (const Item* found = item.m_pSub->ItemOf(action))
                return found;
    }
    return nullptr;
}

UINT CMenu::ItemId(const Item& item)
{
    return item.m_nKind == MF_POPUP ? PopupItemId : item.m_nID;
}

UINT CMenu::StateOf(const Item& item)
{
    // E.g. a checked, greyed string item gives MF_CHECKED | MF_GRAYED, 0x0009.
    UINT state = 0;
    if (item.m_bChecked)
        state |= MF_CHECKED;
    if (!item.m_bEnabled)
        state |= MF_GRAYED;
    if (item.m_nKind == MF_SEPARATOR)
        state |= MF_SEPARATOR;
    if (item.m_nKind == MF_POPUP)
        state |= MF_POPUP;
    return state;
}

// A submenu's Qt menu is made with its top menu's, as one tree.
QMenu* CMenu::Built() const
{
    if (!m_bCreated)
        return nullptr;
    if (m_pParent) {
        // Building the parent builds this submenu through AddAction, which sets m_pMenu.
        m_pParent->Built();
    } else if (!m_pMenu) {
        // The top Qt menu has no Qt parent; m_pMenu owns it until DestroyMenu deletes it.
        m_pMenu = new QMenu;
        for (const Item& item : m_items)
            AddAction(item);
    }
    return m_pMenu.data();
}

void CMenu::AddAction(const Item& item) const
{
    if (item.m_nKind == MF_SEPARATOR) {
        item.m_pAction = m_pMenu->addSeparator();
    } else if (item.m_nKind == MF_POPUP) {
        CMenu& sub = *item.m_pSub;
        // addMenu makes the Qt submenu a child of this menu's, and the loop builds its whole
        // subtree.
        sub.m_pMenu = m_pMenu->addMenu(item.m_text);
        for (const Item& subItem : sub.m_items)
            sub.AddAction(subItem);
        // The submenu's own action is the entry in this menu, so captions and states set on the
        // item reach it.
        item.m_pAction = sub.m_pMenu->menuAction();
    } else {
        item.m_pAction = m_pMenu->addAction(item.m_text);
    }
    ShowState(item);
}

// Only a checked item is checkable: Qt draws an empty box before every checkable item, where an
// unchecked item here shows nothing at all.
void CMenu::ShowState(const Item& item)
{
    QAction* action = item.m_pAction.data();
    // Not built yet: AddAction applies the state when the action is made.
    if (!action)
        return;
    action->setCheckable(item.m_bChecked);
    action->setChecked(item.m_bChecked);
    action->setEnabled(item.m_bEnabled);
}
