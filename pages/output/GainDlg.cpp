#include "pages/output/GainDlg.h"

#include "controls/NumEditValueType.h"
#include "model/DataDefine.h"
#include "pages/output/GainHost.h"
#include "platform/Messages.h"
#include "platform/ui/MsgParams.h"
#include "platform/ui/VirtualKeys.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <mutex>

namespace {

// Template 737: a child strip in Arial 8 points, 86 by 172 pixels.
constexpr int TemplateWidth = 57;
constexpr int TemplateHeight = 98;
constexpr int TemplateFontPoints = 8;

// The range of the strip's value, held by its spin whatever the slider shows; 60 is 0 dB.
constexpr int MinValue = 0;
constexpr int MaxValue = 66;
constexpr double ZeroDbValue = 60.0;

// Where the controls sit on the strip's picture. The step buttons lie outside what the strip
// shows: they serve the keyboard walk and the view, not the mouse.
const QRect SliderRect(20, 23, 46, 128);
const QRect FieldRect(4, 152, 52, 18);
const QRect MuteRect(58, 151, 24, 20);
const QRect StepDownRect(100, 0, 20, 20);
const QRect StepUpRect(100, 24, 20, 20);
const QRect ListRect(100, 48, 60, 20);

const QColor FieldWell(0x2A, 0x30, 0x39);

// Pictures of the toggle (normal, hover, pressed, and checked: muted) and the step buttons.
constexpr UINT IDB_MUTE_ON = 1007, IDB_MUTE_ON_HOT = 1006, IDB_MUTE_OFF = 1008;
constexpr UINT IDB_STEP_UP = 1208, IDB_STEP_UP_HOT = 1209;
constexpr UINT IDB_STEP_DOWN = 1211, IDB_STEP_DOWN_HOT = 1212;

} // namespace

CGainDlg::CGainDlg() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

void CGainDlg::CreateControls()
{
    m_editGain.Create(this, IDC_GAIN_EDIT, FieldRect, WS_CHILD | WS_VISIBLE);
    m_spinGain.Create(this, IDC_GAIN_SPIN, QRect(), WS_CHILD | UDS_ARROWKEYS);
    m_sliderGain.Create(this, IDC_GAIN_SLIDER, SliderRect, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    m_listUnit.Create(this, IDC_UNIT_LIST, ListRect, WS_CHILD);
    m_btnMute.Create(this, IDC_MUTE, MuteRect, WS_CHILD | WS_VISIBLE);
    m_btnDown.Create(this, IDC_STEP_DOWN, StepDownRect, WS_CHILD | WS_VISIBLE);
    m_btnUp.Create(this, IDC_STEP_UP, StepUpRect, WS_CHILD | WS_VISIBLE);
}

BOOL CGainDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_spinGain.SetBuddy(&m_editGain);
    m_spinGain.SetRange(MinValue, MaxValue);
    m_editGain.SetStep(1.0);
    m_editGain.SetOffset(ZeroDbValue);
    // The font and alignment come before the first text, which is then laid out once.
    m_editGain.SetFont(FontArial14);
    if (auto* line = qobject_cast<QLineEdit*>(m_editGain.GetSafeHwnd()))
        line->setAlignment(Qt::AlignCenter);
    m_editGain.SetValueType(int(NumEditValueType::DbOffMin), "");
    m_editGain.SetBuddySlider(&m_sliderGain);
    m_sliderGain.SetRange(MinValue, MaxValue, FALSE);
    m_sliderGain.SetMargins(3, 5, 3, 6);
    m_sliderGain.SetVertical(TRUE);
    m_btnMute.SetBitmaps(IDB_MUTE_ON, IDB_MUTE_ON_HOT, IDB_MUTE_OFF, IDB_MUTE_OFF, IDB_MUTE_OFF, IDB_MUTE_ON);
    m_listUnit.CreateDropList(this, IDC_UNIT_LIST);
    m_listUnit.EnableMoveNotify(TRUE);
    m_listUnit.EnableWindow(FALSE);
    m_btnUp.SetBitmaps(IDB_STEP_UP, IDB_STEP_UP_HOT, IDB_STEP_UP_HOT);
    m_btnDown.SetBitmaps(IDB_STEP_DOWN, IDB_STEP_DOWN_HOT, IDB_STEP_DOWN_HOT);
    return TRUE;
}

void CGainDlg::SetBackgroundBitmap(UINT nID)
{
    m_nBackBitmap = nID;
    if (GetSafeHwnd())
        Invalidate();
}

void CGainDlg::SetListBitmaps(UINT nNormal, UINT nActive)
{
    m_listUnit.SetBitmaps(nNormal, nActive);
}

void CGainDlg::SetSliderChannelBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crTransparent, int x, int y)
{
    m_sliderGain.SetChannelBitmaps(nID, nActiveID, bTransparent, crTransparent, x, y);
}

void CGainDlg::SetSliderThumbBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crTransparent, int x, int y)
{
    m_sliderGain.SetThumbBitmaps(nID, nActiveID, bTransparent, crTransparent, x, y);
}

void CGainDlg::SetSliderMarkBitmap(UINT nID)
{
    m_sliderGain.SetMarkBitmap(nID);
}

void CGainDlg::SetSliderRange(int nMin, int nMax, BOOL bRedraw)
{
    m_sliderGain.SetRange(nMin, nMax, bRedraw);
}

void CGainDlg::AddListItem(const std::string& text)
{
    m_listUnit.AddString(text);
}

void CGainDlg::SetListSel(int nIndex)
{
    m_listUnit.SetCurSel(nIndex);
}

int CGainDlg::GetListSel() const
{
    return m_listUnit.GetCurSel();
}

void CGainDlg::ResetList()
{
    m_listUnit.ResetContent();
}

// A level from the device outside the range is not shown: loading asks the user nothing, and the
// strip keeps what it showed.
void CGainDlg::SetValue(int nValue)
{
    if (nValue < MinValue || nValue > MaxValue)
        return;
    m_sliderGain.SetValue(nValue);
    m_spinGain.SetValueChecked(nValue);
}

int CGainDlg::GetValue()
{
    return m_spinGain.GetValue();
}

void CGainDlg::ShowMuted(BOOL bMuted)
{
    m_btnMute.SetCheck(bMuted ? 1 : 0);
}

void CGainDlg::ApplyLanguage()
{
}

void CGainDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(m_nBackBitmap));
    // The field draws its light text without a background of its own: it sits in a dark well.
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setPen(Qt::NoPen);
    dc.setBrush(FieldWell);
    dc.drawRoundedRect(QRectF(FieldRect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

BOOL CGainDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_GAIN_EDIT:
    case IDC_GAIN_SPIN: OnFieldOrSpin(); return TRUE;
    case IDC_STEP_DOWN: OnStep(-1); return TRUE;
    case IDC_STEP_UP: OnStep(1); return TRUE;
    case IDC_MUTE: OnMuteToggle(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CGainDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SLIDER_MOVED:
    case WM_SLIDER_MOVING: OnSlider(message, int(wParam)); return 0;
    case WM_DROPLIST_SELECT:
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_OPTION_SELECTED, GetDlgCtrlID(), LPARAM(GetListSel() + 1));
        return 0;
    case WM_EDIT_NAVIGATE:
        if (lParam == VK_RIGHT)
            FocusHighPassField();
        return 0;
    case WM_EDIT_ENTER: FocusHighPassField(); return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

// Enter, Tab and Right in the field walk on to the output page; Escape only leaves the field.
BOOL CGainDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || !GetSafeHwnd())
        return FALSE;
    const UINT key = UINT(pMsg->wParam);
    if (key == VK_ESCAPE) {
        SetFocus();
        return TRUE;
    }
    const bool inField = pMsg->hwnd && dynamic_cast<CEdit*>(pMsg->hwnd) != nullptr;
    if (inField && (key == VK_RETURN || key == VK_TAB || key == VK_RIGHT)) {
        PostMessage(WM_EDIT_NAVIGATE, pMsg->hwnd->GetDlgCtrlID(), VK_RIGHT);
        return key != VK_RIGHT;
    }
    if (inField && key == VK_LEFT)
        PostMessage(WM_EDIT_NAVIGATE, pMsg->hwnd->GetDlgCtrlID(), VK_LEFT);
    return key == VK_RETURN;
}

void CGainDlg::OnFieldOrSpin()
{
    const int value = m_spinGain.GetValue();
    m_sliderGain.SetValue(value);
    PostGain(value);
}

void CGainDlg::OnSlider(UINT message, int nId)
{
    if (nId != int(IDC_GAIN_SLIDER))
        return;
    const int value = m_sliderGain.GetValue();
    // Only a refused value the user chose to restore sends the preset number again.
    if (!m_spinGain.SetValueChecked(value)) {
        if (m_pHost)
            m_pHost->RestorePresetNo();
        return;
    }
    if (message == WM_SLIDER_MOVED)
        m_editGain.SetFocus();
    PostGain(m_sliderGain.GetValue());
}

void CGainDlg::OnStep(int nDelta)
{
    m_nCurValue = std::clamp(m_sliderGain.GetValue() + nDelta, MinValue, MaxValue);
    if (!m_spinGain.SetValueChecked(m_nCurValue)) {
        if (m_pHost)
            m_pHost->RestorePresetNo();
        return;
    }
    m_sliderGain.SetValue(m_nCurValue);
    PostGain(m_nCurValue);
}

void CGainDlg::OnMuteToggle()
{
    // First the view holds back its item-list refreshes, so the device's old byte does not flip
    // the toggle back before the change has gone out.
    if (m_pHost)
        m_pHost->HoldItemListRefresh();
    const int muted = m_btnMute.GetCheck() ? 0 : 1;
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        system_data[SYSTEM_MASTER_SWITCH] = BYTE(muted ? 0 : 1);
    }
    if (m_pHost)
        m_pHost->MarkSystemPending();
    ShowMuted(muted);
}

void CGainDlg::FocusHighPassField()
{
    if (m_pHost)
        m_pHost->FocusHighPassField();
}

void CGainDlg::PostGain(int nValue)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_GAIN_CHANGED, GetDlgCtrlID(), LPARAM(nValue));
}

void CGainDlg::OnOK()
{
}

void CGainDlg::OnCancel()
{
}
