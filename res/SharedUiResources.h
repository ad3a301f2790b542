#pragma once
// The window-side shared objects of the program: the eight Arial fonts, the dialog background
// brush and the speaker-role menu. The application's start-up makes them, in its own order, on a
// CSharedUiResources that lives until just before the application object ends; the globals below
// point into it meanwhile, and afterwards back to what they held before (null in the program).

#include "platform/WinTypes.h"

#include <QBrush>
#include <QFont>

#include <memory>

class CMenu;

// Fonts by their cell height and weight (16, 14, 12, 14, 16 bold, 24, 16, 16 in the heaviest
// weight there is).
extern const QFont* FontArial16a;
extern const QFont* FontArial14;
extern const QFont* FontArial12;
extern const QFont* FontArial14b;
extern const QFont* FontArial16Bold;
extern const QFont* FontArial24;
extern const QFont* FontArial16;
extern const QFont* FontArial16Heavy;

// The shared font of texts that follow the interface language: FontArial16Bold while it is
// Chinese, FontArial16 otherwise; the fallback while the shared fonts are not made.
QFont LanguageFont(const QFont& fallback);

// The background of the view and of several dialogs.
constexpr COLORREF DlgBkColor = RGB(227, 228, 238);
extern const QBrush* DlgBkBrush;

// The speaker-role menu (submenu 0: the role pop-up) in the current language.
extern CMenu* SpeakerRoleMenu;

class CSharedUiResources
{
public:
    CSharedUiResources();
    ~CSharedUiResources();
    CSharedUiResources(const CSharedUiResources&) = delete;
    CSharedUiResources& operator=(const CSharedUiResources&) = delete;

    // The start-up steps: the fonts, the brush, the role menu (IDR_ROLE_MENU_CHINESE or _ENGLISH;
    // loading again replaces the menu, as the language switch does).
    void CreateFonts();
    void CreateDlgBkBrush();
    BOOL LoadSpeakerRoleMenu(UINT nIDResource);

private:
    static constexpr int FontCount = 8;

    // The objects the globals point to.
    QFont m_fonts[FontCount];
    QBrush m_dlgBkBrush;
    std::unique_ptr<CMenu> m_pRoleMenu;
    // What the globals held before this set took them.
    const QFont* m_pFontsBefore[FontCount] = {};
    const QBrush* m_pDlgBkBrushBefore = nullptr;
    CMenu* m_pRoleMenuBefore = nullptr;
};
