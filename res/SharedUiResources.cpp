#include "res/SharedUiResources.h"

#include "model/GlobalsUi.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/Menu.h"
#include "res/LinkMenu.h"
#include "res/SpeakerRoleMenus.h"
#include "res/UiFonts.h"

#include <iterator>

const QFont* FontArial16a = nullptr;
const QFont* FontArial14 = nullptr;
const QFont* FontArial12 = nullptr;
const QFont* FontArial14b = nullptr;
const QFont* FontArial16Bold = nullptr;
const QFont* FontArial24 = nullptr;
const QFont* FontArial16 = nullptr;
const QFont* FontArial16Heavy = nullptr;
const QBrush* DlgBkBrush = nullptr;
CMenu* SpeakerRoleMenu = nullptr;

namespace {

struct FontSpec
{
    const QFont** global;
    int cellHeight;
    int weight;
};

// In the order the start-up creates them. The heavy font asks for the heaviest weight there is;
// the face that serves it is the heaviest one installed.
const FontSpec SharedFonts[] = {
    {&FontArial16a, 16, 400},    {&FontArial14, 14, 400}, {&FontArial12, 12, 400}, {&FontArial14b, 14, 400},
    {&FontArial16Bold, 16, 700}, {&FontArial24, 24, 400}, {&FontArial16, 16, 400}, {&FontArial16Heavy, 16, HeaviestWeight},
};

// A set made while another stands (a second application object in one process) hands the
// globals back to the one before it when it goes.
template <typename Global, typename Mine>
void RestoreIfMine(Global*& global, const Mine* mine, Global* before)
{
    if (global == mine)
        global = before;
}

} // namespace

QFont LanguageFont(const QFont& fallback)
{
    const QFont* shared = UiChinese ? FontArial16Bold : FontArial16;
    return shared ? *shared : fallback;
}

CSharedUiResources::CSharedUiResources()
{
    DefineSpeakerRoleMenus();
    DefineLinkMenu();
}

CSharedUiResources::~CSharedUiResources()
{
    // Only the globals that point here go back; a newer set made meanwhile stays in place.
    for (int i = 0; i < FontCount; ++i)
        RestoreIfMine(*SharedFonts[i].global, &m_fonts[i], m_pFontsBefore[i]);
    RestoreIfMine(DlgBkBrush, &m_dlgBkBrush, m_pDlgBkBrushBefore);
    RestoreIfMine(SpeakerRoleMenu, m_pRoleMenu.get(), m_pRoleMenuBefore);
}

void CSharedUiResources::CreateFonts()
{
    static_assert(std::size(SharedFonts) == FontCount);
    for (int i = 0; i < FontCount; ++i) {
        m_fonts[i] = ArialCellFont(SharedFonts[i].cellHeight, SharedFonts[i].weight);
        if (*SharedFonts[i].global != &m_fonts[i])
            m_pFontsBefore[i] = *SharedFonts[i].global;
        *SharedFonts[i].global = &m_fonts[i];
    }
}

void CSharedUiResources::CreateDlgBkBrush()
{
    m_dlgBkBrush = QBrush(ColorFromRef(DlgBkColor));
    if (DlgBkBrush != &m_dlgBkBrush)
        m_pDlgBkBrushBefore = DlgBkBrush;
    DlgBkBrush = &m_dlgBkBrush;
}

BOOL CSharedUiResources::LoadSpeakerRoleMenu(UINT nIDResource)
{
    auto menu = std::make_unique<CMenu>();
    if (!menu->LoadMenu(nIDResource))
        return FALSE;
    if (!m_pRoleMenu)
        m_pRoleMenuBefore = SpeakerRoleMenu;
    m_pRoleMenu = std::move(menu);
    SpeakerRoleMenu = m_pRoleMenu.get();
    return TRUE;
}
