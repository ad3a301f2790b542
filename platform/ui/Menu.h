#pragma once
// A menu: items with command ids, pop-up submenus, check and grey states, shown as a pop-up that
// hands the chosen command to its owner window. Menus with a resource id are built by code
// registered for that id (DefineMenu) and loaded by LoadMenu.
//
// Tests never block on a pop-up: a track hook, when installed, picks the command instead of the
// user (a greyed item cannot be picked, as on screen).

#include "platform/WinTypes.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWnd;
class QAction;
class QMenu;

// Item flags: kind, state and how an item is named (by command id or by position).
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MenuItemNotFound = 0xFFFFFFFF;

// Pop-up tracking flags.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu
{
public:
    using Builder = std::function<void(CMenu& menu)>;
    using TrackHook = std::function<UINT(CMenu& menu, QPoint screenPos)>;

    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Creating, loading by resource id, destroying.
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();
    static void DefineMenu(UINT nIDResource, Builder build);

    // Items.
    BOOL AppendMenu(UINT nFlags, UINT nIDNewItem = 0, const std::string& text = std::string());
    CMenu* AppendPopup(const std::string& text);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const; // 0xFFFFFFFF for a pop-up, 0 for a separator
    std::string GetMenuString(UINT nIDItem, UINT nFlags) const;
    // Recaptions an item in place (kind, state and command stay); FALSE when there is no such item.
    BOOL SetMenuString(UINT nIDItem, UINT nFlags, const std::string& text);
    CMenu* GetSubMenu(int nPos);

    // States; each setter returns the previous state, or 0xFFFFFFFF when there is no such item.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT GetMenuState(UINT nID, UINT nFlags) const;

    // Showing: the chosen command is posted to pWnd as WM_COMMAND, or returned with TPM_RETURNCMD.
    UINT TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd);
    static TrackHook SetTrackHook(TrackHook hook);

    QMenu* GetSafeHmenu() const;

private:
    // One item as the menu holds it; its action exists once the menu's Qt menu is made.
    struct Item
    {
        UINT m_nKind = MF_STRING; // MF_STRING, MF_SEPARATOR or MF_POPUP
        UINT m_nID = 0;
        QString m_text;
        bool m_bChecked = false;
        bool m_bEnabled = true;
        std::unique_ptr<CMenu> m_pSub;
        mutable QPointer<QAction> m_pAction;
    };

    // A submenu, which lives as long as its parent's item.
    explicit CMenu(CMenu* parent);

    // Finding an item by command (through the submenus) or by position, and its menu.
    Item* FindItem(UINT nID, UINT nFlags, CMenu** holder = nullptr);
    const Item* FindItem(UINT nID, UINT nFlags) const;
    const Item* ItemOf(const QAction* action) const;
    static UINT ItemId(const Item& item);
    static UINT StateOf(const Item& item);

    // The Qt menu: made from the items on demand (a submenu's with its top menu's), then kept in step.
    QMenu* Built() const;
    void AddAction(const Item& item) const;
    static void ShowState(const Item& item);

    // The items, whether the menu exists (created, loaded, or a submenu), the parent of a submenu,
    // and the Qt menu once made (a submenu's is a child of its parent's, and goes with its item).
    std::vector<Item> m_items;
    bool m_bCreated = false;
    CMenu* m_pParent = nullptr;
    mutable QPointer<QMenu> m_pMenu;
};
