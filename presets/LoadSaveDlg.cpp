/*
 * Six bitmap buttons in a child bar hand their left clicks and right presses to the CPresetBarHost
 * owner held in m_pHost. The constructor builds the template, CreateControls places the buttons,
 * and OnInitDialog gives them fonts, bitmaps, digit captions and colours. OnCommand sends button
 * ids to OnPresetButton, which passes the mode set by SetMode to the host. WindowProc sends right
 * presses to OnPresetRightClick, which asks the host to delete the name and restores the digit
 * caption.
 */
#include "presets/LoadSaveDlg.h"

#include "model/GlobalsTexts.h"
#include "platform/Messages.h"
#include "platform/MessageBoxHook.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/VirtualKeys.h"
#include "presets/PresetBarHost.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QString>
#include <QWidget>

namespace {

// Template 1221: a child bar in Arial 8 points, 471 by 27 pixels.
constexpr int TemplateWidth = 314;
constexpr int TemplateHeight = 15;
constexpr int TemplateFontPoints = 8;

constexpr UINT BarBackground = 1272;

// The buttons in dialog units, preset 1 first.
constexpr int ButtonLeft[CLoadSaveDlg::PresetCount] = {4, 32, 60, 88, 117, 145};
constexpr int ButtonTop = 1;
constexpr int ButtonWidth = 21;
constexpr int ButtonHeight = 14;

const COLORREF CaptionWhite = RGB(255, 255, 255);
const COLORREF CaptionBlack = RGB(0, 0, 0);

// The option that comes with the white caption.
constexpr int WhiteTextOption = 4;

} // namespace

CLoadSaveDlg::CLoadSaveDlg(CWnd* pParentWnd) : CDialog(IDD, pParentWnd), m_nBackBitmap(BarBackground)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
    m_nWrapWidth = CaptionWrapWidth;
    // From now on the buttons report right presses.
    PresetBarReady = 1;
}

void CLoadSaveDlg::SetMode(int nMode)
{
    m_nMode = nMode;
}

int CLoadSaveDlg::GetMode() const
{
    return m_nMode;
}

// Counts QString characters, not bytes, so a Chinese character is one. Example: a 17-character
// caption with width 13 becomes its first 13 characters, a newline, then the last 4.
std::string CLoadSaveDlg::WrapCaption(const std::string& caption, int nWidth)
{
    const QString text = QString::fromStdString(caption);
    if (nWidth <= 0 || text.size() <= nWidth)
        return caption;
    QString wrapped;
    for (qsizetype at = 0; at < text.size(); at += nWidth) {
        if (at > 0)
            wrapped += QLatin1Char('\n');
        wrapped += text.mid(at, nWidth);
    }
    return wrapped.toStdString();
}

void CLoadSaveDlg::CreateControls()
{
    for (int i = 0; i < PresetCount; ++i) {
        const QRect dlu(ButtonLeft[i], ButtonTop, ButtonWidth, ButtonHeight);
        // Ids start at IDC_PRESET_BASE + 1, so preset 1 gets 2819; OnCommand's range check relies
        // on this.
        m_btnPresets[i].Create(this, IDC_PRESET_BASE + UINT(i + 1), MapDialogRect(dlu), WS_CHILD | WS_VISIBLE);
    }
}

// White captions "1" to "6", black while the pointer is over a button or presses it.
BOOL CLoadSaveDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Each initialisation forgets the previous store's name.
    m_strLastName.clear();
    for (int i = 0; i < PresetCount; ++i) {
        CBitButton& button = m_btnPresets[i];
        button.SetFonts(FontArial16a, FontArial16a, FontArial16a, FontArial16a, FontArial16a, FontArial16a);
        button.SetWhiteText(TRUE, WhiteTextOption);
        button.SetBitmaps(IDB_PRESET_BUTTON, IDB_PRESET_BUTTON_HOT, IDB_PRESET_BUTTON_HOT);
        button.SetWindowText(std::to_string(i + 1));
        button.SetTextColors(CaptionWhite, CaptionBlack, CaptionBlack, CaptionWhite, CaptionWhite, CaptionWhite);
    }
    return TRUE;
}

BOOL CLoadSaveDlg::PreTranslateMessage(MSG* pMsg)
{
    // Every key-down, not only Enter and Escape, bypasses CDialog::PreTranslateMessage.
    if (pMsg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(pMsg);
    return FocusDialogOnEnterOrEscape(pMsg);
}

BOOL CLoadSaveDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The base id itself is no button; 2819..2824 map to presets 1..6, for example 2821 to preset
    // 3.
    if (id > IDC_PRESET_BASE && id <= IDC_PRESET_BASE + PresetCount) {
        OnPresetButton(int(id - IDC_PRESET_BASE));
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CLoadSaveDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_BITBUTTON_RCLICK)
        return OnPresetRightClick(wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}

void CLoadSaveDlg::OnPresetButton(int n)
{
    // Without a host the click is ignored; otherwise the host's answer replaces m_strLastName even
    // when it is empty.
    if (m_pHost)
        m_strLastName = m_pHost->LoadOrSaveMachinePreset(m_nMode, n);
}

// Only the name goes: the button shows its digit again.
LRESULT CLoadSaveDlg::OnPresetRightClick(WPARAM, LPARAM lParam)
{
    // lParam carries the button's control id, not its number: 2824 gives preset 6.
    const int n = int(lParam) - int(IDC_PRESET_BASE);
    if (n < 1 || n > PresetCount || !m_pHost)
        return 0;
    if (!m_pHost->IsDeviceConnected()) {
        // With no device connected nothing is deleted; only the message is shown.
        AfxMessageBox(UiText(DeviceNotConnectedText), MB_OK, 0);
        return 0;
    }
    CBitButton& button = m_btnPresets[n - 1];
    // The host gets the caption as currently shown; on success a single digit fits within the wrap
    // width, so it comes back unchanged.
    if (m_pHost->DeleteMachinePreset(button.GetWindowText(), n))
        button.SetWindowText(WrapCaption(std::to_string(n), m_nWrapWidth));
    return 0;
}

void CLoadSaveDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    // The whole background is the skin image chosen in the constructor, drawn at the top left
    // corner.
    dc.drawImage(0, 0, CSkinStore::Instance().Image(m_nBackBitmap));
}

void CLoadSaveDlg::OnOK()
{
}

void CLoadSaveDlg::OnCancel()
{
}
