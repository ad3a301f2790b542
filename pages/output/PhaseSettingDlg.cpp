/*
 * Shows and edits one output channel's polarity and phase code. CreateControls places the controls
 * from the template's dialog-unit rectangles. OnInitDialog ties the spin, the field and the slider
 * together and fills them from the channel's model object. Button, field and spin commands arrive
 * through OnCommand, and slider moves through WindowProc. Each edit passes through OnPolarity or
 * OnPhaseCode, which update the controls first and then write the model. Without a model object
 * nothing is shown and no edit is kept.
 */
#include "pages/output/PhaseSettingDlg.h"

#include "controls/NumEditValueType.h"
#include "controls/SkinMask.h"
#include "model/GlobalsUi.h"
#include "model/KTV_OutData.h"
#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "res/DialogArt.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

// Template 1137: Arial 7 points, 324 by 137 dialog units.
constexpr int TemplateWidth = 324;
constexpr int TemplateHeight = 137;
constexpr int TemplateFontPoints = 7;

// The phase field stands level with the polarity button and as tall, so that its digits' line
// fits.
const QRect PolarityRect(70, 17, 34, 12);
const QRect SliderRect(190, 38, 18, 14);
const QRect IndicatorRect(22, 38, 18, 14);
const QRect FieldRect(239, 17, 34, 12);

// The field's line edit is limited to this many characters in OnInitDialog.
constexpr int FieldMaxChars = 6;

// The pictures of one polarity in one language: the button's three faces and the indicator's thumb.
struct PolarityLook
{
    UINT m_nNormal, m_nHover, m_nPressed, m_nThumb;
};

// A normal button's pressed face is already the inverted picture. An inverted button shows the
// same picture on all three faces.
PolarityLook LookOf(bool chinese, bool inverted)
{
    using A = CDialogArt;
    if (chinese)
        return inverted ? PolarityLook{A::IDB_POLARITY_INV_ZH, A::IDB_POLARITY_INV_ZH, A::IDB_POLARITY_INV_ZH, A::IDB_THUMB_INVERTED_ZH}
                        : PolarityLook{A::IDB_POLARITY_ZH, A::IDB_POLARITY_HOT_ZH, A::IDB_POLARITY_INV_ZH, A::IDB_THUMB_NORMAL_ZH};
    return inverted ? PolarityLook{A::IDB_POLARITY_INV_EN, A::IDB_POLARITY_INV_EN, A::IDB_POLARITY_INV_EN, A::IDB_THUMB_INVERTED_EN}
                    : PolarityLook{A::IDB_POLARITY_EN, A::IDB_POLARITY_HOT_EN, A::IDB_POLARITY_INV_EN, A::IDB_THUMB_NORMAL_EN};
}

} // namespace

CPhaseSettingDlg::CPhaseSettingDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    // The template's size and font are set before the dialog is created, so the rectangles in
    // CreateControls are mapped in this font's dialog units.
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CPhaseSettingDlg::CreateControls()
{
    m_btnPolarity.Create(this, IDC_POLARITY, MapDialogRect(PolarityRect));
    m_sliderPhase.Create(this, IDC_PHASE_SLIDER, MapDialogRect(SliderRect));
    m_sliderIndicator.Create(this, IDC_INDICATOR, MapDialogRect(IndicatorRect));
    // The indicator only shows the polarity: disabled, it takes no drag.
    m_sliderIndicator.EnableWindow(FALSE);
    m_editPhase.Create(this, IDC_PHASE_EDIT, MapDialogRect(FieldRect));
    // The spin is created with an empty rectangle and without WS_VISIBLE, so it never shows.
    // UDS_ARROWKEYS lets the arrow keys in its buddy field step the code.
    m_spinPhase.Create(this, IDC_PHASE_SPIN, QRect(), WS_CHILD | UDS_ARROWKEYS);
}

BOOL CPhaseSettingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_spinPhase.SetBuddy(&m_editPhase);
    m_spinPhase.SetRange(MinCode, MaxCode);

    m_editPhase.SetStep(1.0);
    m_editPhase.SetOffset(double(MinCode));
    m_editPhase.SetValueType(int(NumEditValueType::Phase), "");
    m_editPhase.SetFont(FontArial14);
    // The length limit and centring apply only when the field's widget is a QLineEdit; otherwise
    // they are skipped.
    if (auto* line = qobject_cast<QLineEdit*>(m_editPhase.GetSafeHwnd())) {
        line->setMaxLength(FieldMaxChars);
        line->setAlignment(Qt::AlignCenter);
    }

    m_sliderPhase.SetChannelBitmaps(CDialogArt::IDB_PHASE_CHANNEL, 0, FALSE, 0, 0, 0);
    m_sliderPhase.SetThumbBitmaps(CDialogArt::IDB_THUMB_NORMAL_EN, 0, TRUE, CSkinMask::KeyFromPixel, 0, 0);
    // The slider's range is the count of codes above the lowest: 200 − 20 = 180.
    m_sliderPhase.SetRange(0, MaxCode - MinCode);
    m_sliderPhase.SetValueMode(CBitmapSlider::ModePhase);
    m_sliderPhase.SetMargins(28, 42, 42, 0);
    // Each control is the other's buddy, so dragging the slider rewrites the field and typing in
    // the field moves the slider.
    m_sliderPhase.SetBuddyEdit(&m_editPhase);
    m_editPhase.SetBuddySlider(&m_sliderPhase);
    m_sliderPhase.SetVertical(FALSE);
    m_sliderPhase.EnableMoveNotify(TRUE);

    m_sliderIndicator.SetChannelBitmaps(CDialogArt::IDB_PHASE_INDICATOR, 0, FALSE, 0, 0, 0);
    m_sliderIndicator.SetVertical(FALSE);
    m_sliderIndicator.SetMargins(28, 42, 15, 0);

    char title[16];
    // The channel number is shown one-based; channel 0 gives "CH1  ", followed by the name.
    std::snprintf(title, sizeof title, "CH%d  ", m_nChannel + 1);
    SetWindowText(title + m_strName);
    ShowDeviceValues();
    return TRUE;
}

// A stored code outside the range is clamped by the spin (after asking); everything shows the
// clamped code, so the slider's thumb never leaves its track.
void CPhaseSettingDlg::ShowDeviceValues()
{
    if (!m_pOutData)
        return;
    ShowPolarity(m_pOutData->GetPolarity());
    m_spinPhase.SetValueChecked(m_pOutData->GetLimitAttack());
    ShowCode(m_spinPhase.GetValue());
}

void CPhaseSettingDlg::ShowPolarity(int nInverted)
{
    const PolarityLook look = LookOf(UiChinese != 0, nInverted != 0);
    m_sliderIndicator.SetThumbBitmaps(0, 0, FALSE, 0, 0, 0);
    m_btnPolarity.SetBitmaps(look.m_nNormal, look.m_nHover, look.m_nPressed);
    m_sliderIndicator.SetThumbBitmaps(look.m_nThumb, 0, TRUE, CSkinMask::KeyFromPixel, 0, 0);
}

void CPhaseSettingDlg::ShowCode(int nCode)
{
    // The spin writes the code into its field.
    m_spinPhase.SetValueChecked(nCode);
    m_sliderPhase.SetValue(nCode);
}

void CPhaseSettingDlg::OnPolarity()
{
    if (!m_pOutData)
        return;
    // This toggles the polarity: a stored nonzero value becomes 0 and a 0 becomes 1. The picture
    // changes before the model is written.
    const BYTE inverted = m_pOutData->GetPolarity() ? 0 : 1;
    ShowPolarity(inverted);
    m_pOutData->SetPolarity(inverted);
}

void CPhaseSettingDlg::OnPhaseCode(int nCode)
{
    // A code equal to the stored one returns at once, so repeated notices of an unchanged value
    // write nothing to the model.
    if (!m_pOutData || nCode == m_pOutData->GetLimitAttack())
        return;
    ShowCode(nCode);
    // Codes 20 to 200 fit the 16-bit value.
    m_pOutData->SetLimitAttack(std::int16_t(nCode));
}

BOOL CPhaseSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_POLARITY: OnPolarity(); return TRUE;
    case IDC_PHASE_EDIT:
    // The field and the spin both report through the spin's value, because the spin holds its
    // buddy field's code.
    case IDC_PHASE_SPIN: OnPhaseCode(m_spinPhase.GetValue()); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CPhaseSettingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the phase slider's move messages are taken; their wParam carries the slider's id.
    // Returning 1 keeps them from the default handling.
    if ((message == WM_SLIDER_MOVED || message == WM_SLIDER_MOVING) && wParam == IDC_PHASE_SLIDER) {
        OnPhaseCode(m_sliderPhase.GetValue());
        return 1;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Enter and Escape move the focus to the dialog, so a field being typed in commits its value, and
// neither key closes the dialog.
BOOL CPhaseSettingDlg::PreTranslateMessage(MSG* pMsg)
{
    return FocusDialogOnEnterOrEscape(pMsg) || CDialog::PreTranslateMessage(pMsg);
}

void CPhaseSettingDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(UiChinese ? CDialogArt::IDB_PHASE_BACK_ZH : CDialogArt::IDB_PHASE_BACK_EN));
}
