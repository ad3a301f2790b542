#include "pages/input/DefSourceDlg.h"

#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "pages/input/SystemHost.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "protocol/FrameFormat.h"
#include "res/FormArt.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/UiFonts.h"

#include <QPalette>
#include <QWidget>

#include <iterator>
#include <mutex>

namespace {

// Template 1327: a pop-up with caption and close box in Arial 7 points; it has no buttons.
constexpr int TemplateWidth = 188;
constexpr int TemplateHeight = 75;
constexpr int TemplateFontPoints = 7;
// The prompt holds its two English lines in its 14-pixel font above the source button.
const QRect PromptRect(0, 15, 187, 24);
const QRect SourceRect(62, 42, 50, 14);

const TextPair TitleText{"开机默认音源", "Boot default source"};
const TextPair PromptText{"请选择开机默认音源：", "Please select the default source \nfor powering up:"};
constexpr COLORREF PromptInk = 0x484849;
// The source button's caption on its light face, as the form's own selectors write theirs.
constexpr COLORREF SourceText = RGB(46, 52, 71);
constexpr COLORREF SourceHoverText = RGB(38, 100, 153);

// The list in its order, with the code each entry stores in byte 0 of ModeBytes.
struct SourceEntry
{
    TextPair m_text;
    int m_nCode;
};
const SourceEntry Entries[] = {
    {{"数字", "S/PDIF"}, 0},
    {{"播放器", "Player"}, 5},
    {{"低电平", "AUX"}, 3},
    {{"高电平", "Hi.Level"}, 1},
};
constexpr int EntryCount = int(std::size(Entries));
constexpr int SourceByte = 0;

} // namespace

CDefSourceDlg::CDefSourceDlg() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

int CDefSourceDlg::CodeOfEntry(int nIndex)
{
    return nIndex >= 0 && nIndex < EntryCount ? Entries[nIndex].m_nCode : nIndex;
}

int CDefSourceDlg::EntryOfCode(int nCode)
{
    for (int i = 0; i < EntryCount; ++i)
        if (Entries[i].m_nCode == nCode)
            return i;
    return -1;
}

void CDefSourceDlg::CreateControls()
{
    m_stPrompt.Create(this, IDC_PROMPT, MapDialogRect(PromptRect), WS_CHILD | WS_VISIBLE | SS_CENTER);
    m_btnSource.Create(this, IDC_SOURCE, MapDialogRect(SourceRect), WS_CHILD | WS_VISIBLE);
}

BOOL CDefSourceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The form's own source selector's faces, wide enough for every entry's name.
    m_btnSource.SetBitmaps(IDB_SOURCE_LIST, IDB_SOURCE_LIST_ACTIVE);
    m_btnSource.SetTextColors(SourceText, SourceHoverText);
    m_btnSource.SetCaptionInsets(CFormArt::DropCaptionLeft, CFormArt::DropCaptionRight);
    m_btnSource.SetFonts(FontArial12, FontArial12);
    m_btnSource.CreateDropList(this, IDL_SOURCE);
    m_btnSource.ResetContent();
    m_btnSource.EnableMoveNotify(TRUE);
    m_stPrompt.SetFont(FontArial14);
    QPalette ink = m_stPrompt.GetSafeHwnd()->palette();
    ink.setColor(QPalette::WindowText, ColorFromRef(PromptInk));
    m_stPrompt.GetSafeHwnd()->setPalette(ink);
    SetWindowText(UiText(TitleText));
    m_stPrompt.SetWindowText(UiText(PromptText));
    for (const SourceEntry& entry : Entries)
        m_btnSource.AddString(UiText(entry.m_text));
    ShowDeviceValues();
    return TRUE;
}

// A code the list does not hold leaves the button as it was: without a choice when it opens.
void CDefSourceDlg::ShowDeviceValues()
{
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    if (const int entry = EntryOfCode(ModeBytes[SourceByte]); entry >= 0)
        m_btnSource.SetCurSel(entry);
}

LRESULT CDefSourceDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPLIST_SELECT) {
        if (wParam == IDL_SOURCE)
            OnSourceChosen(int(lParam));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDefSourceDlg::OnSourceChosen(int nIndex)
{
    const int code = CodeOfEntry(nIndex);
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        if (code == ModeBytes[SourceByte])
            return;
        ModeBytes[SourceByte] = BYTE(code);
    }
    if (m_pView)
        m_pView->SendSystemCommand(SYS_MODE, 0);
}
