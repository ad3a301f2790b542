/*
 * Builds the output page's 31 band columns and three band-wide buttons, loads them from the
 * current output channel and writes user edits back into the model. The page hands control ids to
 * OnCommand, OnSliderMoved and OnGraphChanged. These map an id to a band index by its offset in an
 * id family and call one handler per kind of edit. Each handler first refreshes m_pCurOut through
 * CurrentChannel, then reads the control, writes the current channel's band and repeats the write
 * on the same band of every linked channel. It finishes by marking the band's label and field.
 * CreateColumns and CreateButtons must run before InitControls, which binds spins, fields and
 * sliders and resets the mark pointers. The working members m_nFreq, m_nQ, m_nGain and m_bBypass
 * carry a handler's value into its linked-channel lambdas.
 */
#include "pages/output/OutBandColumns.h"

#include "controls/SkinMask.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ValueTables.h"
#include "pages/output/CFStatic.h"
#include "pages/output/OutputDlg.h"
#include "pages/output/OutputPageHost.h"
#include "res/SharedUiResources.h"

#include <QLineEdit>

#include <string>

namespace {

// Band i's column starts at BandLeft + i x BandPitch, in page pixels; each row spans the column's
// width unless the row names its own width, centred in the column. The band-wide buttons sit
// under the crossover panel.
namespace Layout {
// Left edge of band 0's column; band i moves right by BandPitch.
constexpr int BandLeft = 36;
constexpr int BandPitch = 38;
// Width of the text fields; narrower rows are centred inside this width by BandRect.
constexpr int BandFieldWidth = 37;
// Top, height and width of one kind of control in every column, in page pixels.
struct Row { int m_nTop; int m_nHeight; int m_nWidth; };
constexpr Row LabelRow{206, 16, BandFieldWidth};
constexpr Row FreqRow{224, 18, BandFieldWidth};
constexpr Row QRow{244, 18, BandFieldWidth};
constexpr Row GainRow{264, 18, BandFieldWidth};
constexpr Row SliderRow{286, 116, 20};
constexpr Row BypassRow{408, 18, 30};

QRect BandRect(int i, const Row& row)
{
    // The centring offset uses integer division. For band 2's slider this gives 36 + 2 × 38 + (37
    // − 20) / 2 = 36 + 76 + 8 = 120. A bypass button, 30 wide, is offset by 3.
    const int left = BandLeft + i * BandPitch + (BandFieldWidth - row.m_nWidth) / 2;
    return QRect(left, row.m_nTop, row.m_nWidth, row.m_nHeight);
}

// Fixed page rectangles of the three band-wide buttons, side by side 98 pixels apart.
const QRect AllBypass(916, 160, 94, 30);
const QRect EqMode(1014, 160, 94, 30);
const QRect EqReset(1112, 160, 94, 30);
} // namespace Layout

// Ranges and value types of the fields.
constexpr int FreqMin = 20, FreqMax = 20000;
// The bandwidth spin's range is 0..QStepMax in steps, not a Q value.
constexpr int QStepMax = 295;
// Gain spin range in steps. GainStepFlat is the step ShowBandBypass shows together with the text
// "0.0" for a bypassed band.
constexpr int GainStepMin = 80, GainStepMax = 320, GainStepFlat = 200;
// Equals GainStepMax − GainStepMin, the span of the gain steps.
constexpr int BandSliderMax = 240;
constexpr int ValueTypeInteger = 4, ValueTypeGain = 10, ValueTypeQ = 11;
constexpr double GainStep = 0.1, GainOffset = 20.0;

// Pictures.
constexpr UINT IDB_BAND_TRACK = 610, IDB_THUMB = 611, IDB_THUMB_GREY = 612, IDB_THUMB_ACTIVE = 613;
// Six pictures in the order SetBitmaps takes them, the same order as a ButtonFaces entry.
constexpr UINT IDB_BYPASS[] = {8832, 8833, 8833, 8830, 8831, 8831};
struct ButtonFaces { UINT m_ids[6]; };
// Index 0 is used when UiChinese is false and index 1 when it is true, as ApplyLanguage picks
// them.
const ButtonFaces ResetFaces[2] = {{{359, 360, 360, 359, 360, 360}}, {{7004, 7003, 7003, 7004, 7003, 7003}}};
const ButtonFaces AllBypassFaces[2] = {{{8822, 8823, 8823, 8820, 8821, 8821}}, {{7002, 7001, 7001, 7000, 7005, 7005}}};
const ButtonFaces ModeFaces[2] = {{{742, 741, 741, 740, 743, 743}}, {{746, 745, 745, 744, 747, 747}}};

// Band label colours (COLORREF) and size.
constexpr COLORREF LabelNormal = 0xAFAFAF;
// Colour of the one band label HighlightBandLabel lights; every other label keeps LabelNormal.
constexpr COLORREF LabelLit = 0x16EB11;
constexpr int LabelFontSize = 14;

// Passes the six ids to the button in table order.
void SetFaces(CXPButton& button, const ButtonFaces& faces)
{
    const UINT* f = faces.m_ids;
    button.SetBitmaps(f[0], f[1], f[2], f[3], f[4], f[5]);
}

// A band field is one digit wider than "20000" needs: its text goes edge to edge, centred.
void FitNarrowField(CNumEdit& field)
{
    // If the field's widget is not a QLineEdit, the cast yields null and the field is left as it
    // is.
    if (auto* line = qobject_cast<QLineEdit*>(field.GetSafeHwnd())) {
        line->setTextMargins(0, 0, 0, 0);
        line->setAlignment(Qt::AlignCenter);
    }
}

// The band of a control id in the family starting at first, or -1.
int BandOf(int nID, UINT first)
{
    // Both bounds are compared as int, so an id below first yields -1 and never wraps. For
    // example, first + 5 gives band 5, and first + 31 gives -1.
    return nID >= int(first) && nID < int(first) + COutBandColumns::BandCount ? nID - int(first) : -1;
}

} // namespace

// Only the host is kept; no control exists until CreateColumns and CreateButtons run.
COutBandColumns::COutBandColumns(COutputPageHost& host) : m_host(host)
{
}

CKTV_OutData* COutBandColumns::CurrentChannel()
{
    // Stores the host's channel in m_pCurOut so the caller can use it afterwards; a null result
    // means there is no channel to edit.
    return m_pCurOut = m_host.CurrentChannel();
}

void COutBandColumns::CreateColumns(CWnd& page)
{
    using Layout::BandRect;
    using Page = COutputDlg;
    // Controls created with these styles are visible. The spins get only WS_CHILD and an empty
    // rectangle, so they stay hidden and act only as their fields' buddies.
    constexpr DWORD Shown = WS_CHILD | WS_VISIBLE;
    for (int i = 0; i < BandCount; ++i) {
        BandColumn& band = m_bands[std::size_t(i)];
        // The font is set before Create because the field is made with it.
        for (CNumEdit* field : {&band.m_editFreq, &band.m_editQ, &band.m_editGain})
            field->SetCreationFont(FontArial12);
        band.m_label.Create(&page, Page::IDC_BAND_LABEL + i, BandRect(i, Layout::LabelRow), Shown);
        band.m_editFreq.Create(&page, Page::IDC_BAND_FREQ + i, BandRect(i, Layout::FreqRow), Shown);
        band.m_spinFreq.Create(&page, Page::IDC_BAND_FREQ_SPIN + i, QRect(), WS_CHILD);
        band.m_editQ.Create(&page, Page::IDC_BAND_Q + i, BandRect(i, Layout::QRow), Shown);
        band.m_spinQ.Create(&page, Page::IDC_BAND_Q_SPIN + i, QRect(), WS_CHILD);
        band.m_editGain.Create(&page, Page::IDC_BAND_GAIN + i, BandRect(i, Layout::GainRow), Shown);
        band.m_spinGain.Create(&page, Page::IDC_BAND_GAIN_SPIN + i, QRect(), WS_CHILD);
        // SS_NOTIFY lets the slider report its moves to the page.
        band.m_slider.Create(&page, Page::IDC_BAND_SLIDER + i, BandRect(i, Layout::SliderRow), Shown | SS_NOTIFY);
        band.m_btnBypass.Create(&page, Page::IDC_BAND_BYPASS + i, BandRect(i, Layout::BypassRow), Shown);
    }
}

void COutBandColumns::CreateButtons(CWnd& page)
{
    // Made after the crossover panel's controls, as the header's set-up order says.
    m_btnAllBypass.Create(&page, COutputDlg::IDC_ALL_BYPASS, Layout::AllBypass, WS_CHILD | WS_VISIBLE);
    m_btnEqMode.Create(&page, COutputDlg::IDC_EQ_MODE, Layout::EqMode, WS_CHILD | WS_VISIBLE);
    m_btnEqReset.Create(&page, COutputDlg::IDC_EQ_RESET, Layout::EqReset, WS_CHILD | WS_VISIBLE);
}

void COutBandColumns::InitControls()
{
    // The mark pointers are cleared first, so no highlight call restores a label or field from an
    // earlier set-up.
    m_pLitLabel = nullptr;
    m_pMarkedEdit = nullptr;
    m_pMarkedSlider = nullptr;
    for (int i = 0; i < BandCount; ++i)
        InitBand(i);
    ApplyLanguage();
}

void COutBandColumns::InitBand(int i)
{
    BandColumn& band = m_bands[std::size_t(i)];
    // The fields, made with their font, get their alignment before their first text, which is then
    // laid out once.
    for (CNumEdit* field : {&band.m_editFreq, &band.m_editQ, &band.m_editGain})
        FitNarrowField(*field);
    // Each spin holds the value its field shows. Its range bounds what SetValueChecked later
    // accepts from the model or the slider.
    band.m_spinFreq.SetBuddy(&band.m_editFreq);
    band.m_spinFreq.SetRange(FreqMin, FreqMax);
    band.m_editFreq.SetValueType(ValueTypeInteger, "");
    band.m_spinQ.SetBuddy(&band.m_editQ);
    band.m_spinQ.SetRange(0, QStepMax);
    band.m_editQ.SetValueType(ValueTypeQ, "");
    band.m_spinGain.SetBuddy(&band.m_editGain);
    band.m_spinGain.SetRange(GainStepMin, GainStepMax);
    // The gain field shows steps through this step and offset, with the same 80..320 range as its
    // spin.
    band.m_editGain.SetStep(GainStep);
    band.m_editGain.SetOffset(GainOffset);
    band.m_editGain.SetValueType(ValueTypeGain, "");
    band.m_slider.SetChannelBitmaps(IDB_BAND_TRACK, 0, FALSE, 0, 0, 0);
    band.m_slider.SetThumbBitmaps(IDB_THUMB, IDB_THUMB_ACTIVE, TRUE, CSkinMask::KeyFromPixel, 0, 0);
    band.m_slider.SetRange(0, BandSliderMax);
    band.m_slider.SetValueMode(CBitmapSlider::ModeBandGain);
    band.m_slider.SetMargins(1, 1, 1, 1);
    band.m_slider.EnableMoveNotify(TRUE);
    // The slider and the gain field are made buddies of each other, each naming the other.
    band.m_slider.SetBuddyEdit(&band.m_editGain);
    band.m_editGain.SetBuddySlider(&band.m_slider);
    // Labels count from 1, so band 0 reads "1".
    band.m_label.SetWindowText(std::to_string(i + 1));
    band.m_label.SetFontStyle("", LabelFontSize, LabelNormal, 1);
    const UINT* bypass = IDB_BYPASS;
    band.m_btnBypass.SetBitmaps(bypass[0], bypass[1], bypass[2], bypass[3], bypass[4], bypass[5]);
    band.m_btnBypass.EnableMoveNotify(TRUE);
}

// The band-wide buttons' pictures carry their texts.
void COutBandColumns::ApplyLanguage()
{
    // 1 selects the Chinese pictures and 0 the English ones in the ButtonFaces tables.
    const int language = UiChinese ? 1 : 0;
    SetFaces(m_btnEqReset, ResetFaces[language]);
    SetFaces(m_btnAllBypass, AllBypassFaces[language]);
    SetFaces(m_btnEqMode, ModeFaces[language]);
}

// The bypass of all bands, the equaliser mode and the 31 bands; FALSE at the first refusal.
BOOL COutBandColumns::RefreshBands()
{
    // With no channel there is nothing to refuse, so the result is TRUE.
    if (!CurrentChannel())
        return TRUE;
    m_bAllBypass = m_pCurOut->UpdateAllBypass();
    m_btnAllBypass.SetCheck(m_bAllBypass);
    m_nEqMode = m_pCurOut->GetEqMode();
    m_btnEqMode.SetCheck(m_nEqMode);
    // Frequency and bandwidth fields are enabled or disabled by mode before the bands get their
    // values.
    ApplyEqModeLook(m_nEqMode);
    for (int i = 0; i < BandCount; ++i) {
        // Loading stops at the first band whose value a spin refuses, so later bands keep what
        // they showed. The host is told once.
        if (!LoadBand(i)) {
            m_host.RefusedValue();
            return FALSE;
        }
    }
    return TRUE;
}

void COutBandColumns::RefreshEqBands()
{
    // The checks short-circuit in order: page window, channel, then a full reload. The marks are
    // cleared only after a reload in which nothing was refused.
    if (!m_host.PageWindow().GetSafeHwnd() || !CurrentChannel() || !RefreshBands())
        return;
    // Band 0 with FALSE only clears the marks; no band is lit.
    HighlightBandLabel(0, FALSE);
    HighlightBandField(0, 0, FALSE);
}

BOOL COutBandColumns::LoadBand(int i)
{
    BandColumn& band = m_bands[std::size_t(i)];
    // LoadBand works through the shared members, as the editing handlers do.
    m_pBand = m_pCurOut->GetBand(i);
    m_nFreq = m_pBand->GetFreq();
    m_nQ = m_pBand->GetBandwidthStep();
    m_nGain = m_pBand->GetGainStep();
    // The checks short-circuit, so a refused frequency leaves the bandwidth and gain spins unset.
    if (!band.m_spinFreq.SetValueChecked(m_nFreq) || !band.m_spinQ.SetValueChecked(m_nQ)
        || !band.m_spinGain.SetValueChecked(m_nGain))
        return FALSE;
    band.m_slider.SetValue(m_nGain);
    // Makes this column's slider the band's notify window.
    m_pBand->SetNotifyWnd(&band.m_slider);
    // Runs after the gain is loaded, so a bypassed band ends up showing the flat gain instead of
    // its stored one.
    ShowBandBypass(m_pBand->IsBypassed(), i);
    return TRUE;
}

// A field and its spin are one road; the bypass buttons and the band-wide buttons each their own.
BOOL COutBandColumns::OnCommand(int nID)
{
    using Page = COutputDlg;
    // The field family is tried first and then the spin family; both lead to the same handler.
    const auto fieldOrSpin = [nID](UINT field, UINT spin) {
        const int i = BandOf(nID, field);
        return i >= 0 ? i : BandOf(nID, spin);
    };
    const int freq = fieldOrSpin(Page::IDC_BAND_FREQ, Page::IDC_BAND_FREQ_SPIN);
    const int q = fieldOrSpin(Page::IDC_BAND_Q, Page::IDC_BAND_Q_SPIN);
    const int gain = fieldOrSpin(Page::IDC_BAND_GAIN, Page::IDC_BAND_GAIN_SPIN);
    const int bypass = BandOf(nID, Page::IDC_BAND_BYPASS);
    // The first family that claims the id wins. Ids in none of them fall through to the three
    // band-wide buttons, and then to FALSE.
    if (freq >= 0)
        OnBandFreq(freq);
    else if (q >= 0)
        OnBandQ(q);
    else if (gain >= 0)
        OnBandGain(gain);
    else if (bypass >= 0)
        OnBandBypass(bypass);
    else if (nID == int(Page::IDC_ALL_BYPASS))
        ToggleAllBypass();
    else if (nID == int(Page::IDC_EQ_MODE))
        OnEqModeButton();
    else if (nID == int(Page::IDC_EQ_RESET))
        OnResetAllEq();
    else
        return FALSE;
    return TRUE;
}

BOOL COutBandColumns::OnSliderMoved(int nID, BOOL bReleased)
{
    // FALSE tells the page that the slider is not one of the band sliders.
    const int i = BandOf(nID, COutputDlg::IDC_BAND_SLIDER);
    if (i < 0)
        return FALSE;
    OnBandSlider(i, bReleased);
    return TRUE;
}

BOOL COutBandColumns::OnGraphChanged(int nBand)
{
    // Band numbers outside 0..30 are left to the caller.
    if (nBand < 0 || nBand >= BandCount)
        return FALSE;
    OnGraphBandChanged(nBand);
    return TRUE;
}

void COutBandColumns::ShowBandBypass(BOOL bBypassed, int nBand)
{
    BandColumn& band = m_bands[std::size_t(nBand)];
    band.m_btnBypass.SetCheck(bBypassed ? 1 : 0);
    // An active band returns here with its gain display untouched; the callers set it themselves.
    if (!bBypassed)
        return;
    // Only the display goes flat. The band's stored gain step is not changed, so ReloadBandGains
    // or LoadBand can show it again.
    band.m_spinGain.SetPos(GainStepFlat);
    band.m_editGain.SetWindowText("0.0");
    band.m_slider.SetValue(GainStepFlat);
}

// In graphic mode the thumbs of the bands the crossovers cut away are grey.
void COutBandColumns::UpdateBandThumbs()
{
    if (!CurrentChannel())
        return;
    // A nonzero equaliser mode is graphic; in parametric mode no thumb is greyed.
    const bool graphic = m_pCurOut->GetEqMode() != 0;
    const int hpf = m_pCurOut->GetHPF()->GetFreq();
    const int lpf = m_pCurOut->GetLPF()->GetFreq();
    for (int i = 0; i < BandCount; ++i) {
        const int iso = IsoFreqTable[std::size_t(i)];
        // For example, with the high-pass at 100 and a band's table frequency of 50, that band is
        // cut and its thumb turns grey.
        const bool cut = graphic && (iso < hpf || iso > lpf);
        CBitmapSlider& slider = m_bands[std::size_t(i)].m_slider;
        // A cut band gets the grey picture for both its normal and its active thumb.
        slider.SetThumbBitmaps(cut ? IDB_THUMB_GREY : IDB_THUMB, cut ? IDB_THUMB_GREY : IDB_THUMB_ACTIVE, TRUE,
                               CSkinMask::KeyFromPixel, 0, 0);
        // Forces a repaint so the new thumb shows at once.
        slider.Invalidate();
    }
}

void COutBandColumns::ApplyEqModeLook(int nMode)
{
    for (BandColumn& band : m_bands) {
        // Parametric mode (0) enables frequency and bandwidth editing; graphic mode leaves only
        // gain and bypass editable.
        band.m_editFreq.EnableWindow(nMode == 0);
        band.m_editQ.EnableWindow(nMode == 0);
    }
}

void COutBandColumns::HighlightBandLabel(int nBand, BOOL bOn)
{
    // Only one label is lit at a time; the previous one gets its normal colour back first.
    if (m_pLitLabel)
        m_pLitLabel->SetTextColor(LabelNormal);
    m_pLitLabel = nullptr;
    // FALSE or an out-of-range band leaves no label lit.
    if (!bOn || nBand < 0 || nBand >= BandCount)
        return;
    m_pLitLabel = &m_bands[std::size_t(nBand)].m_label;
    m_pLitLabel->SetTextColor(LabelLit);
}

void COutBandColumns::SelectBandLabel(int nBand)
{
    HighlightBandLabel(nBand, TRUE);
    m_host.Graph().Redraw(nBand);
}

void COutBandColumns::HighlightBandField(int nBand, int nField, BOOL bOn)
{
    // The previously marked field loses its mark before any new one is set.
    if (m_pMarkedEdit)
        m_pMarkedEdit->SetFocusMark(FALSE);
    m_pMarkedEdit = nullptr;
    if (bOn && nBand >= 0 && nBand < BandCount) {
        BandColumn& band = m_bands[std::size_t(nBand)];
        // nField 0 is frequency, 1 is bandwidth and any other value is gain.
        m_pMarkedEdit = nField == 0 ? &band.m_editFreq : nField == 1 ? &band.m_editQ : &band.m_editGain;
        m_pMarkedEdit->SetFocusMark(TRUE);
        // When a field is marked, the function returns here and m_pMarkedSlider is left as it is.
        return;
    }
    if (m_pMarkedSlider)
        m_pMarkedSlider->SetFocusMark(FALSE);
    m_pMarkedSlider = nullptr;
}

void COutBandColumns::ClearBandMarks()
{
    HighlightBandLabel(0, FALSE);
    HighlightBandField(0, 0, FALSE);
    // The graph is redrawn with -1, not a band index.
    m_host.Graph().Redraw(-1);
}

// A field outside the columns (a crossover frequency) takes the mark of the field being edited.
void COutBandColumns::MarkField(CNumEdit& field)
{
    // Only the field mark moves; the lit label is left alone.
    if (m_pMarkedEdit)
        m_pMarkedEdit->SetFocusMark(FALSE);
    m_pMarkedEdit = &field;
    field.SetFocusMark(TRUE);
}

BOOL COutBandColumns::GraphicMode()
{
    // The mode is read from the button's check, not from the model.
    return m_btnEqMode.GetCheck() ? TRUE : FALSE;
}

template <typename Edit>
void COutBandColumns::ForLinkedChannels(Edit edit)
{
    // The callers write the current channel's band themselves before calling this.
    CKTV_Data* data = m_host.Data();
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        if (AreChannelsLinked(CurOutChannel, ch))
            edit(*data->GetOutData(ch));
    }
}

template <typename Edit>
void COutBandColumns::ForLinkedBands(int i, Edit edit)
{
    // The edit is captured by reference and runs inside this call.
    ForLinkedChannels([i, &edit](CKTV_OutData& out) { edit(*out.GetBand(i)); });
}

void COutBandColumns::MarkBand(int i, int nField)
{
    // The graph redraws the band before its label and field are marked.
    m_host.Graph().Redraw(i);
    HighlightBandLabel(i, TRUE);
    HighlightBandField(i, nField, TRUE);
}

void COutBandColumns::UpdateAllBypassButton()
{
    if (!CurrentChannel())
        return;
    // Recomputed after any gain or bypass change that can alter whether all bands are bypassed.
    m_bAllBypass = m_pCurOut->UpdateAllBypass();
    m_btnAllBypass.SetCheck(m_bAllBypass);
}

void COutBandColumns::OnBandFreq(int i)
{
    if (!CurrentChannel())
        return;
    m_nFreq = m_bands[std::size_t(i)].m_spinFreq.GetValue();
    m_pBand = m_pCurOut->GetBand(i);
    // Nothing is written when the value is unchanged, so a repeated notice leaves the model and
    // linked channels alone. The mark still moves.
    if (m_pBand->GetFreq() != m_nFreq) {
        m_pBand->SetFreq(m_nFreq, TRUE);
        // The lambda reads m_nFreq, just set from the spin.
        ForLinkedBands(i, [this](CFilter& band) { band.SetFreq(m_nFreq, TRUE); });
    }
    MarkBand(i, 0);
}

void COutBandColumns::OnBandQ(int i)
{
    if (!CurrentChannel())
        return;
    m_nQ = m_bands[std::size_t(i)].m_spinQ.GetValue();
    m_pBand = m_pCurOut->GetBand(i);
    if (m_pBand->GetBandwidthStep() != m_nQ) {
        m_pBand->SetBandwidthStep(m_nQ);
        ForLinkedBands(i, [this](CFilter& band) { band.SetBandwidthStep(m_nQ); });
    }
    MarkBand(i, 1);
}

void COutBandColumns::OnBandGain(int i)
{
    if (!CurrentChannel())
        return;
    BandColumn& band = m_bands[std::size_t(i)];
    m_nGain = band.m_spinGain.GetValue();
    // The slider follows the spin even when the model needs no write.
    band.m_slider.SetValue(m_nGain);
    m_pBand = m_pCurOut->GetBand(i);
    if (m_pBand->GetGainStep() != m_nGain) {
        m_pBand->SetGainStep(m_nGain);
        // The band's bypass is read back after the gain is written, and a bypassed band's display
        // goes flat.
        ShowBandBypass(m_pBand->IsBypassed(), i);
        ForLinkedBands(i, [this](CFilter& linked) { linked.SetGainStep(m_nGain); });
        UpdateAllBypassButton();
    }
    MarkBand(i, 2);
}

void COutBandColumns::OnBandSlider(int i, BOOL bReleased)
{
    if (!CurrentChannel())
        return;
    BandColumn& band = m_bands[std::size_t(i)];
    m_nGain = band.m_slider.GetValue();
    m_pBand = m_pCurOut->GetBand(i);
    // A refusal tells the host and puts the thumb back on the spin's value; the model is not
    // touched.
    if (!band.m_spinGain.SetValueChecked(m_nGain)) {
        m_host.RefusedValue();
        // The user kept the field's range: the thumb goes back to what the field holds.
        band.m_slider.SetValue(band.m_spinGain.GetValue());
        return;
    }
    // After a No the field kept its range: the band takes the clamped value, never the thumb's.
    m_nGain = band.m_spinGain.GetValue();
    if (m_pBand->GetGainStep() != m_nGain) {
        m_pBand->SetGainStep(m_nGain);
        ShowBandBypass(m_pBand->IsBypassed(), i);
        ForLinkedBands(i, [this](CFilter& linked) { linked.SetGainStep(m_nGain); });
        UpdateAllBypassButton();
    }
    MarkBand(i, 2);
    // On release the focus goes to the marked field, the gain field MarkBand has just marked.
    if (bReleased && m_pMarkedEdit)
        m_pMarkedEdit->SetFocus();
}

void COutBandColumns::OnBandBypass(int i)
{
    if (!CurrentChannel())
        return;
    BandColumn& band = m_bands[std::size_t(i)];
    // The requested state is the opposite of the button's current check.
    m_bBypass = band.m_btnBypass.GetCheck() ? 0 : 1;
    m_pBand = m_pCurOut->GetBand(i);
    m_pBand->SetBypass(m_bBypass);
    // The state is read back from the model, and both the display and the linked channels follow
    // it.
    m_bBypass = m_pBand->IsBypassed();
    if (m_bBypass) {
        ShowBandBypass(TRUE, i);
    } else {
        // If the spin refuses the band's stored gain, the handler returns before the linked
        // channels get the bypass change.
        if (!band.m_spinGain.SetValueChecked(m_pBand->GetGainStep())) {
            m_host.RefusedValue();
            return;
        }
        band.m_slider.SetValue(m_pBand->GetGainStep());
        band.m_btnBypass.SetCheck(0);
    }
    ForLinkedBands(i, [this](CFilter& linked) { linked.SetBypass(m_bBypass); });
    UpdateAllBypassButton();
    MarkBand(i, 2);
    if (m_pMarkedEdit)
        m_pMarkedEdit->SetFocus();
}

// The graph has already written the band into the model; the fields follow and the linked
// channels take the band's values on every notice.
void COutBandColumns::OnGraphBandChanged(int nBand)
{
    if (!CurrentChannel())
        return;
    BandColumn& band = m_bands[std::size_t(nBand)];
    m_pBand = m_pCurOut->GetBand(nBand);
    m_nFreq = m_pBand->GetFreq();
    m_nQ = m_pBand->GetBandwidthStep();
    m_nGain = m_pBand->GetGainStep();
    m_bBypass = m_pBand->IsBypassed();
    if (!band.m_spinFreq.SetValueChecked(m_nFreq) || !band.m_spinQ.SetValueChecked(m_nQ)
        || !band.m_spinGain.SetValueChecked(m_nGain)) {
        m_host.RefusedValue();
        return;
    }
    band.m_slider.SetValue(m_nGain);
    ShowBandBypass(m_bBypass, nBand);
    // Frequency, bandwidth and gain are copied to linked channels; the bypass is only shown.
    ForLinkedBands(nBand, [this](CFilter& linked) {
        linked.SetFreq(m_nFreq, TRUE);
        linked.SetBandwidthStep(m_nQ);
        linked.SetGainStep(m_nGain);
    });
    CFStatic& graph = m_host.Graph();
    graph.Redraw(-1);
    UpdateAllBypassButton();
    HighlightBandLabel(nBand, TRUE);
    HighlightBandField(nBand, 2, TRUE);
    // The graph's release flag is consumed here, so the focus moves once per release.
    if (graph.m_bReleased) {
        graph.m_bReleased = FALSE;
        if (m_pMarkedEdit)
            m_pMarkedEdit->SetFocus();
    }
}

// Bypassing every band, or giving the bands back their own state, is asked first; on Yes the
// current channel's and the linked channels' whole blocks go to the device.
void COutBandColumns::ToggleAllBypass()
{
    // Marks are cleared even when there is no channel.
    ClearBandMarks();
    if (!CurrentChannel())
        return;
    m_bAllBypass = m_btnAllBypass.GetCheck() ? 0 : 1;
    m_pCurOut->SetAllBypass(m_bAllBypass);
    // A restore request while every band is still bypassed on its own sets the model and the
    // button back to all-bypassed, without asking.
    if (!m_bAllBypass && m_pCurOut->UpdateAllBypass()) {
        // Every filter is bypassed on its own: there is nothing to give back.
        m_pCurOut->SetAllBypass(TRUE);
        m_btnAllBypass.SetCheck(1);
        return;
    }
    m_bAllBypass = m_pCurOut->UpdateAllBypass();
    // On No, the model and the button return to the opposite of the asked state. Asking to bypass
    // (1) and answering No leaves all-bypass at 0 with the button unchecked.
    if (!AskAllBypass(m_bAllBypass)) {
        m_pCurOut->SetAllBypass(!m_bAllBypass);
        m_btnAllBypass.SetCheck(!m_bAllBypass);
        return;
    }
    if (m_bAllBypass) {
        for (int i = 0; i < BandCount; ++i)
            ShowBandBypass(m_pCurOut->GetBand(i)->IsBypassed(), i);
    } else if (!ReloadBandGains()) {
        return;
    }
    m_host.SendChannelBlock(CurOutChannel);
    // The linked channels get the same all-bypass state, and each channel of the group has its
    // block queued.
    CopyAllBypassToLinked();
    m_btnAllBypass.SetCheck(m_bAllBypass);
    m_host.Graph().Redraw(-1);
}

BOOL COutBandColumns::AskAllBypass(int bBypass)
{
    // Both texts are handed to the host's question; the host decides which one to show.
    return bBypass ? m_host.AskQuestion("是否直通所有均衡?", "Whether ByPass All EQ?")
                   : m_host.AskQuestion("是否恢复所有均衡?", "Whether Restore All EQ?");
}

// The bands' own gains come back into the fields; FALSE at the first refusal.
BOOL COutBandColumns::ReloadBandGains()
{
    for (int i = 0; i < BandCount; ++i) {
        BandColumn& band = m_bands[std::size_t(i)];
        CFilter* filter = m_pCurOut->GetBand(i);
        // The first refused gain stops the reload; earlier bands keep their new values.
        if (!band.m_spinGain.SetValueChecked(filter->GetGainStep())) {
            m_host.RefusedValue();
            return FALSE;
        }
        band.m_slider.SetValue(filter->GetGainStep());
        ShowBandBypass(filter->IsBypassed(), i);
    }
    return TRUE;
}

// Every channel of the current one's group, itself included, gets its whole block queued.
void COutBandColumns::CopyAllBypassToLinked()
{
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        const bool current = ch == CurOutChannel;
        if (!current && !AreChannelsLinked(CurOutChannel, ch))
            continue;
        // The current channel's model was already set by ToggleAllBypass; here only its block is
        // queued.
        if (!current)
            m_host.Data()->GetOutData(ch)->SetAllBypass(m_bAllBypass);
        m_host.SendChannelBlockLocked(ch);
    }
}

// The mode is the page's and the model's only once the user has said Yes.
void COutBandColumns::OnEqModeButton()
{
    // The requested mode is the opposite of the button's check, where 1 is graphic.
    const int mode = m_btnEqMode.GetCheck() ? 0 : 1;
    const char* chinese = mode ? "是否把参量均衡模式转换为图示均衡模式?" : "是否把图示均衡模式转换为参量均衡模式?";
    const char* english = mode ? "Whether the P.EQ Mode convert to G.EQ Mode?" : "Whether the G.EQ Mode convert to P.EQ Mode?";
    if (!m_host.AskQuestion(chinese, english))
        return;
    if (!CurrentChannel())
        return;
    m_nEqMode = mode;
    m_btnEqMode.SetCheck(mode);
    // SetEqMode runs before UpdateBandThumbs, because UpdateBandThumbs reads the mode from the
    // model.
    ApplyEqModeLook(mode);
    m_pCurOut->SetEqMode(BYTE(mode));
    UpdateBandThumbs();
    ForLinkedChannels([mode](CKTV_OutData& out) { out.SetEqMode(BYTE(mode)); });
    // Every mode change ends with a band reset, the same one the reset button runs.
    ResetEqBands();
}

void COutBandColumns::OnResetAllEq()
{
    // The reset happens only when the user answers Yes.
    if (m_host.AskQuestion("是否重置所有均衡?", "Whether the reset All EQ?"))
        ResetEqBands();
}

// The view puts the group's bands on the third-octave frequencies and sends the blocks; the
// columns show the bands again.
void COutBandColumns::ResetEqBands()
{
    // After the host has moved the bands, RefreshEqBands reloads every column from the model and
    // the graph is redrawn.
    m_host.ResetOutputEqFreqs();
    RefreshEqBands();
    m_host.Graph().Redraw(-1);
}
