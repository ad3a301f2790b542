/*
 * Runs the preset panel dialog: a frameless top-level window painted from a skin image, with
 * bitmap buttons for connecting, recalling presets, unlocking, switching between a start screen
 * and a preset screen, and toggling the interface language. Button presses arrive as WM_COMMAND
 * and OnCommand routes them by id; the device side is reached through m_pHost, which may be null,
 * and reports back with WM_READ_LIVE_DONE and WM_DEVICE_DISCONNECTED, handled in WindowProc.
 * m_nCurPreset holds the zero-based index of the lit recall key, which MarkPreset moves and the
 * language and disconnect paths reuse.
 */
#include "presets/AddSet_Dlg.h"

#include "model/DefaultData.h"
#include "model/GlobalsUi.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "presets/Add_PW_Dlg.h"
#include "presets/PresetPanelHost.h"
#include "res/PresetPanelArt.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace {

// Template 874: 187 by 316 dialog units; the window takes the size of its background.
constexpr int TemplateWidth = 187;
constexpr int TemplateHeight = 316;

// Control rectangles in dialog units, converted by MapDialogRect when each control is created.
const QRect ConnectRect(11, 7, 20, 15);
const QRect MinimiseRect(139, 12, 8, 10);
const QRect CloseRect(150, 9, 11, 11);
const QRect UnlockRect(36, 224, 37, 15);
const QRect PresetScreenRect(36, 248, 37, 15);
const QRect BackRect(55, 286, 37, 15);
const QRect LanguageRect(59, 295, 37, 15);
// Recall keys: odd presets on the left, even on the right, a pair a row.
constexpr int PresetColumns[2] = {22, 96};
// Key k sits in column k % 2 and row k / 2: preset 4 (k = 3) lies at (96, 104).
constexpr int PresetRows[5] = {62, 104, 160, 202, 244};
const QSize PresetSize(37, 15);

} // namespace

CAddSet_Dlg::CAddSet_Dlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    // Dialog units are scaled from this template size and font.
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(10));
}

void CAddSet_Dlg::CreateControls()
{
    m_btnConnect.Create(this, IDC_CONNECT, MapDialogRect(ConnectRect));
    m_btnMinimise.Create(this, IDC_MINIMISE, MapDialogRect(MinimiseRect));
    m_btnClose.Create(this, IDC_CLOSE, MapDialogRect(CloseRect));
    // Ids run consecutively from IDC_PRESET_1; OnCommand relies on this to turn an id back into a
    // preset number.
    for (int k = 0; k < PresetKeys; ++k)
        m_btnPresets[std::size_t(k)].Create(this, IDC_PRESET_1 + UINT(k),
                                            MapDialogRect(QRect(QPoint(PresetColumns[k % 2], PresetRows[k / 2]), PresetSize)));
    m_btnUnlock.Create(this, IDC_UNLOCK, MapDialogRect(UnlockRect));
    m_btnPresetScreen.Create(this, IDC_PRESET_SCREEN, MapDialogRect(PresetScreenRect));
    m_btnBack.Create(this, IDC_BACK, MapDialogRect(BackRect));
    m_btnLanguage.Create(this, IDC_LANGUAGE, MapDialogRect(LanguageRect));
    // Keys from DevicePresets on are numbered in text and disabled; SetButtonBitmaps gives them no
    // bitmaps.
    for (int k = DevicePresets; k < PresetKeys; ++k) {
        m_btnPresets[std::size_t(k)].SetWindowText(std::to_string(k + 1));
        m_btnPresets[std::size_t(k)].EnableWindow(FALSE);
    }
}

BOOL CAddSet_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Reset on every opening, so an earlier unlock does not carry over.
    m_bUnlocked = 0;
    m_nCurPreset = 0;
    GetSafeHwnd()->resize(CPresetPanelArt::PanelSize);
    SetButtonBitmaps();
    ApplyWindowStyles(*this);
    ShowModeButtons();
    return TRUE;
}

// A window of its own with a taskbar button, drawn without a caption bar (the panel paints its
// own minimise and close keys), that the taskbar can still minimise and maximise.
void CAddSet_Dlg::ApplyWindowStyles(CDialog& dialog)
{
    dialog.ModifyStyle(WS_CHILD, 0);
    dialog.GetSafeHwnd()->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinMaxButtonsHint);
    dialog.SetWindowText(ProductName);
}

void CAddSet_Dlg::SetButtonBitmaps()
{
    // Called again on each language switch; every button is rebuilt for the current language and
    // its check cleared.
    const bool zh = UiChinese != 0;
    if (zh)
        m_btnConnect.SetBitmaps(884, 885, 885, 886, 887, 887);
    else
        m_btnConnect.SetBitmaps(890, 891, 891, 892, 893, 893);
    m_btnMinimise.SetBitmaps(934, 935, 935);
    m_btnClose.SetBitmaps(936, 937, 937);
    for (UINT k = 0; k < UINT(DevicePresets); ++k) {
        // Under Chinese every recall key uses the first id range; under English only the first
        // four use the second range. In English key 2 (k = 1) gets 917 and 921, key 5 (k = 4) gets
        // 900 and 910.
        const UINT normal = zh || k >= 4 ? 896 + k : 916 + k;
        const UINT lit = zh || k >= 4 ? 906 + k : 920 + k;
        m_btnPresets[k].SetBitmaps(normal, lit, lit, lit, lit, lit);
        m_btnPresets[k].SetCheck(0);
    }
    if (zh) {
        m_btnUnlock.SetBitmaps(924, 925, 926);
        m_btnPresetScreen.SetBitmaps(930, 931, 931);
        m_btnBack.SetBitmaps(888, 889, 889);
    } else {
        m_btnUnlock.SetBitmaps(927, 928, 929);
        m_btnPresetScreen.SetBitmaps(932, 933, 933);
        m_btnBack.SetBitmaps(894, 895, 895);
    }
    m_btnLanguage.SetBitmaps(878, 879, 880, 881, 882, 883);
    for (CBitButton* button : {&m_btnUnlock, &m_btnPresetScreen, &m_btnMinimise, &m_btnClose})
        button->SetCheck(0);
}

// The recall keys of presets the device does not hold show only on the preset screen, disabled.
void CAddSet_Dlg::ShowModeButtons()
{
    // presets is the show command for the preset-screen controls, start its opposite for the
    // start-screen ones.
    const int presets = m_nMode == PresetScreen ? SW_SHOW : SW_HIDE;
    const int start = m_nMode == PresetScreen ? SW_HIDE : SW_SHOW;
    for (CBitButton& button : m_btnPresets)
        button.ShowWindow(presets);
    m_btnBack.ShowWindow(presets);
    for (CBitButton* button : {&m_btnUnlock, &m_btnPresetScreen, &m_btnLanguage})
        button->ShowWindow(start);
    // The language key stays checked while Chinese is in use.
    m_btnLanguage.SetCheck(UiChinese ? 1 : 0);
}

void CAddSet_Dlg::OnPaint()
{
    // The background follows the mode, and on the preset screen also the language.
    const UINT back = m_nMode == PresetScreen ? (UiChinese ? CPresetPanelArt::IDB_PRESETS_ZH : CPresetPanelArt::IDB_PRESETS_EN)
                                              : CPresetPanelArt::IDB_START;
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(back));
}

// A press anywhere on the panel moves the window.
void CAddSet_Dlg::OnLButtonDown(UINT nFlags, QPoint point)
{
    // startSystemMove hands the drag of the frameless window to the window system; without a
    // native window the press only reaches the base handler.
    if (QWindow* window = GetSafeHwnd()->window()->windowHandle())
        window->startSystemMove();
    CDialog::OnLButtonDown(nFlags, point);
}

void CAddSet_Dlg::MarkPreset(int n)
{
    // Unlights the old key before lighting key n; n is one-based and becomes index n - 1.
    m_btnPresets[std::size_t(m_nCurPreset)].SetCheck(0);
    m_nCurPreset = n - 1;
    m_btnPresets[std::size_t(m_nCurPreset)].SetCheck(1);
}

void CAddSet_Dlg::RecallPreset(int n)
{
    // Only presets the device holds can be recalled.
    if (n < 1 || n > DevicePresets)
        return;
    // Without a host or a connection, a failure message in the current language is shown and
    // nothing is read or marked.
    if (!m_pHost || !m_pHost->IsConnected()) {
        AfxMessageBox(UiChinese ? "连接失败  请检查USB线缆是否插好或重启计算机和设备后再尝试连接!" : "Connection failure!", MB_OK, 0);
        return;
    }
    // The key is marked at once; OnPresetRead marks it again if WM_READ_LIVE_DONE arrives for it.
    m_pHost->ReadPresetFromDevice(n);
    MarkPreset(n);
}

void CAddSet_Dlg::OnConnect()
{
    // The connect key stays checked only when the host reports a connection; otherwise the lit
    // preset key is cleared as well.
    if (m_pHost && m_pHost->PromptConnection()) {
        m_btnConnect.SetCheck(1);
        return;
    }
    m_btnConnect.SetCheck(0);
    m_btnPresets[std::size_t(m_nCurPreset)].SetCheck(0);
}

// While a transfer runs the panel stays; the progress window is the view's and stays with it.
void CAddSet_Dlg::OnClose()
{
    if (m_pHost && m_pHost->IsTransferShowing())
        return;
    EndDialog(IDCANCEL);
}

void CAddSet_Dlg::OnUnlock()
{
    CAdd_PW_Dlg prompt(this);
    // The prompt runs modally; only m_bPassed equal to 1 unlocks and ends the panel with IDOK,
    // which the caller can tell apart from IDCANCEL.
    prompt.DoModal();
    if (prompt.m_bPassed != 1)
        return;
    m_bUnlocked = 1;
    EndDialog(IDOK);
}

void CAddSet_Dlg::OnLanguage()
{
    // Flips the shared language flag; the host is told below through ApplyLanguage.
    UiChinese = UiChinese ? 0 : 1;
    m_btnLanguage.SetCheck(UiChinese ? 1 : 0);
    SetButtonBitmaps();
    // SetButtonBitmaps cleared every check, so the current preset key is lit again.
    MarkPreset(m_nCurPreset + 1);
    if (m_pHost)
        m_pHost->ApplyLanguage();
    // Repaints for the background of the new language.
    Invalidate();
}

void CAddSet_Dlg::SetMode(int nMode)
{
    m_nMode = nMode;
    ShowModeButtons();
    Invalidate();
}

void CAddSet_Dlg::OnPresetRead(int n)
{
    // Accepts any key number up to PresetKeys, a wider range than RecallPreset's.
    if (n >= 1 && n <= PresetKeys)
        MarkPreset(n);
}

void CAddSet_Dlg::OnDisconnected()
{
    m_btnConnect.SetCheck(0);
    m_btnPresets[std::size_t(m_nCurPreset)].SetCheck(0);
}

BOOL CAddSet_Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // id - IDC_PRESET_1 gives the zero-based key: IDC_PRESET_1 + 2 recalls preset 3.
    if (id >= IDC_PRESET_1 && id < IDC_PRESET_1 + PresetKeys) {
        RecallPreset(int(id - IDC_PRESET_1) + 1);
        return TRUE;
    }
    switch (id) {
    case IDC_CONNECT: OnConnect(); return TRUE;
    case IDC_MINIMISE: GetSafeHwnd()->showMinimized(); return TRUE;
    case IDC_CLOSE: OnClose(); return TRUE;
    case IDC_UNLOCK: OnUnlock(); return TRUE;
    case IDC_PRESET_SCREEN: SetMode(PresetScreen); return TRUE;
    case IDC_BACK: SetMode(StartScreen); return TRUE;
    case IDC_LANGUAGE: OnLanguage(); return TRUE;
    // Unknown ids go to CDialog, whose answer is passed back.
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CAddSet_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // wParam carries the one-based preset number.
    case WM_READ_LIVE_DONE: OnPresetRead(int(wParam)); return 0;
    case WM_DEVICE_DISCONNECTED: OnDisconnected(); return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

// Enter and Escape only move the focus to the panel.
BOOL CAddSet_Dlg::PreTranslateMessage(MSG* pMsg)
{
    // CDialog's pre-translation runs only when FocusDialogOnEnterOrEscape answers FALSE, since ||
    // stops at the first true operand.
    return FocusDialogOnEnterOrEscape(pMsg) || CDialog::PreTranslateMessage(pMsg);
}
