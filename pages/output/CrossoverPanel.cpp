#include "pages/output/CrossoverPanel.h"

#include "controls/SkinMask.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ValueTables.h"
#include "pages/output/CFStatic.h"
#include "pages/output/OutBandColumns.h"
#include "pages/output/OutputDlg.h"
#include "pages/output/OutputPageHost.h"
#include "res/SharedUiResources.h"

#include <algorithm>

namespace {

// Where the panel's controls sit, in page pixels: the high-pass rows above the low-pass rows.
namespace Layout {
const QRect HpfFreq(916, 26, 84, 22);
const QRect HpfSlider(1006, 26, 200, 22);
const QRect HpfAlign(916, 52, 143, 22);
const QRect HpfSlope(1063, 52, 143, 22);
const QRect LpfFreq(916, 98, 84, 22);
const QRect LpfSlider(1006, 98, 200, 22);
const QRect LpfAlign(916, 124, 143, 22);
const QRect LpfSlope(1063, 124, 143, 22);
} // namespace Layout

// Graph numbers of the crossover handles.
constexpr int HpfBand = 31;
constexpr int LpfBand = 32;

// Ranges and value types of the fields.
constexpr int FreqMin = 20, FreqMax = 20000;
constexpr int ValueTypeHz = 8;

// Pictures.
constexpr UINT IDB_THUMB = 611, IDB_THUMB_ACTIVE = 613;
constexpr UINT IDB_DROP_FACE = 701, IDB_DROP_FACE_HOT = 702, IDB_DROP_FACE_OFF = 1328;
constexpr UINT IDB_CROSSOVER_TRACK = 1333;

// The drop lists' texts.
const char* const AlignTexts[2][3] = {{"Link-Ril", "Bessel", "Butter-W"}, {"宁克-锐", "贝塞尔", "巴特沃斯"}};
const char* const SlopeTexts[] = {"6dB/Oct", "12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct",
                                  "36dB/Oct", "42dB/Oct", "48dB/Oct"};
const char* const SlopeOff[2] = {"OFF", "关闭"};
const char* const ThirdOctaveTexts[] = {"20Hz", "25Hz", "32Hz", "40Hz", "50Hz", "63Hz", "80Hz", "100Hz",
                                        "125Hz", "160Hz", "200Hz", "250Hz", "315Hz", "400Hz", "500Hz", "630Hz",
                                        "800Hz", "1.0KHz", "1.25KHz", "1.6KHz", "2.0KHz", "2.5KHz", "3.15KHz",
                                        "4.0KHz", "5.0KHz", "6.3KHz", "8.0KHz", "10.0KHz", "12.5KHz", "16.0KHz",
                                        "20.0KHz"};

int Language()
{
    return UiChinese ? 1 : 0;
}

} // namespace

CCrossoverPanel::CCrossoverPanel(COutputPageHost& host, COutBandColumns& bands) : m_host(host), m_bands(bands)
{
}

CKTV_OutData* CCrossoverPanel::CurrentChannel()
{
    return m_pCurOut = m_host.CurrentChannel();
}

void CCrossoverPanel::CreateControls(CWnd& page)
{
    using Page = COutputDlg;
    constexpr DWORD Shown = WS_CHILD | WS_VISIBLE;
    m_editHpf.Create(&page, Page::IDC_HPF_FREQ, Layout::HpfFreq, Shown);
    m_spinHpf.Create(&page, Page::IDC_HPF_SPIN, QRect(), WS_CHILD);
    m_sliderHpf.Create(&page, Page::IDC_HPF_SLIDER, Layout::HpfSlider, Shown | SS_NOTIFY);
    m_btnHpfAlign.Create(&page, Page::IDC_HPF_ALIGN, Layout::HpfAlign, Shown);
    m_btnHpfSlope.Create(&page, Page::IDC_HPF_SLOPE, Layout::HpfSlope, Shown);
    m_editLpf.Create(&page, Page::IDC_LPF_FREQ, Layout::LpfFreq, Shown);
    m_spinLpf.Create(&page, Page::IDC_LPF_SPIN, QRect(), WS_CHILD);
    m_sliderLpf.Create(&page, Page::IDC_LPF_SLIDER, Layout::LpfSlider, Shown | SS_NOTIFY);
    m_btnLpfAlign.Create(&page, Page::IDC_LPF_ALIGN, Layout::LpfAlign, Shown);
    m_btnLpfSlope.Create(&page, Page::IDC_LPF_SLOPE, Layout::LpfSlope, Shown);
}

void CCrossoverPanel::CreateChoosers(CWnd& page)
{
    m_btnThirdHpf.Create(&page, COutputDlg::IDC_THIRD_HPF, QRect(), WS_CHILD | WS_DISABLED);
    m_btnThirdLpf.Create(&page, COutputDlg::IDC_THIRD_LPF, QRect(), WS_CHILD | WS_DISABLED);
}

void CCrossoverPanel::InitCrossover()
{
    for (CComBoxBtn* button : {&m_btnHpfAlign, &m_btnHpfSlope, &m_btnLpfAlign, &m_btnLpfSlope}) {
        button->SetBitmaps(IDB_DROP_FACE, IDB_DROP_FACE_HOT);
        button->EnableMoveNotify(TRUE);
        button->SetFont(FontArial14);
    }
    CWnd* page = &m_host.PageWindow();
    m_btnHpfAlign.CreateDropList(page, COutputDlg::IDL_HPF_ALIGN);
    m_btnHpfSlope.CreateDropList(page, COutputDlg::IDL_HPF_SLOPE);
    m_btnLpfAlign.CreateDropList(page, COutputDlg::IDL_LPF_ALIGN);
    m_btnLpfSlope.CreateDropList(page, COutputDlg::IDL_LPF_SLOPE);
    for (CComBoxBtn* align : {&m_btnHpfAlign, &m_btnLpfAlign}) {
        align->SetDisabledBitmap(IDB_DROP_FACE_OFF);
        align->SetNullWhenDisabled(1);
    }
    FillDropLists();
    const struct { CNumEdit* m_pEdit; CNumSpin* m_pSpin; CBitmapSlider* m_pSlider; } crossovers[] = {
        {&m_editLpf, &m_spinLpf, &m_sliderLpf}, {&m_editHpf, &m_spinHpf, &m_sliderHpf}};
    for (const auto& x : crossovers) {
        x.m_pSpin->SetBuddy(x.m_pEdit);
        x.m_pSpin->SetRange(FreqMin, FreqMax);
        x.m_pEdit->SetFont(FontArial14);
        x.m_pEdit->SetValueType(ValueTypeHz, "");
        x.m_pEdit->SetLimitText(7);
        x.m_pSlider->SetVertical(FALSE);
        x.m_pSlider->SetChannelBitmaps(IDB_CROSSOVER_TRACK, 0, FALSE, 0, 0, 0);
        x.m_pSlider->SetThumbBitmaps(IDB_THUMB, IDB_THUMB_ACTIVE, TRUE, CSkinMask::KeyFromPixel, 0, 0);
        x.m_pSlider->SetMargins(3, 1, 1, 1);
        x.m_pSlider->SetRange(0, XOVER_FREQS - 1);
        x.m_pSlider->SetValueMode(CBitmapSlider::ModeDirect);
        x.m_pSlider->SetBuddyEdit(x.m_pEdit);
        x.m_pEdit->SetBuddySlider(x.m_pSlider);
    }
}

// The hidden choosers keep their third-octave texts, disabled.
void CCrossoverPanel::InitChoosers()
{
    const struct { CComBoxBtn* m_pButton; UINT m_nList; } choosers[] = {
        {&m_btnThirdHpf, COutputDlg::IDL_THIRD_HPF}, {&m_btnThirdLpf, COutputDlg::IDL_THIRD_LPF}};
    for (const auto& c : choosers) {
        c.m_pButton->SetBitmaps(IDB_DROP_FACE, IDB_DROP_FACE_HOT);
        c.m_pButton->CreateDropList(&m_host.PageWindow(), int(c.m_nList));
        c.m_pButton->EnableMoveNotify(TRUE);
        for (const char* text : ThirdOctaveTexts)
            c.m_pButton->AddString(text);
        c.m_pButton->EnableWindow(FALSE);
    }
}

void CCrossoverPanel::ApplyLanguage()
{
    FillDropLists();
}

void CCrossoverPanel::EmptyLists()
{
    for (CComBoxBtn* button : {&m_btnHpfAlign, &m_btnThirdHpf, &m_btnHpfSlope, &m_btnLpfAlign, &m_btnThirdLpf,
                               &m_btnLpfSlope})
        button->ResetContent();
}

// Refilled in the order low-pass then high-pass, keeping each selection in its member.
void CCrossoverPanel::FillDropLists()
{
    FillAlignList(m_btnLpfAlign);
    SelectClamped(m_btnLpfAlign, m_nLpfAlign);
    FillSlopeList(m_btnLpfSlope);
    SelectClamped(m_btnLpfSlope, m_nLpfSlope);
    FillAlignList(m_btnHpfAlign);
    SelectClamped(m_btnHpfAlign, m_nHpfAlign);
    FillSlopeList(m_btnHpfSlope);
    SelectClamped(m_btnHpfSlope, m_nHpfSlope);
}

void CCrossoverPanel::FillAlignList(CComBoxBtn& button)
{
    button.ResetContent();
    for (const char* text : AlignTexts[Language()])
        button.AddString(text);
}

void CCrossoverPanel::FillSlopeList(CComBoxBtn& button)
{
    button.ResetContent();
    for (const char* text : SlopeTexts)
        button.AddString(text);
    button.AddString(SlopeOff[Language()]);
}

// A stored code beyond the list picks its last item, a negative one its first.
void CCrossoverPanel::SelectClamped(CComBoxBtn& button, int nIndex)
{
    const int last = button.GetCount() - 1;
    if (last >= 0)
        button.SetCurSel(std::clamp(nIndex, 0, last));
}

// The crossover fields go through their spins, which may refuse; the lists never refuse.
BOOL CCrossoverPanel::LoadCrossover()
{
    if (!CurrentChannel())
        return TRUE;
    m_pHpf = m_pCurOut->GetHPF();
    m_pLpf = m_pCurOut->GetLPF();
    m_nHpfFreq = m_pHpf->GetFreq();
    m_nHpfAlign = m_pHpf->GetAlign();
    m_nHpfSlope = m_pHpf->GetSlope();
    if (!m_spinHpf.SetValueChecked(m_nHpfFreq)) {
        m_host.RefusedValue();
        return FALSE;
    }
    m_nLpfFreq = m_pLpf->GetFreq();
    m_nLpfAlign = m_pLpf->GetAlign();
    m_nLpfSlope = m_pLpf->GetSlope();
    m_bands.UpdateBandThumbs();
    if (!m_spinLpf.SetValueChecked(m_nLpfFreq)) {
        m_host.RefusedValue();
        return FALSE;
    }
    return TRUE;
}

// The same nine slopes for every role, the last one "off" in the current language.
void CCrossoverPanel::FillHpfSlopeList()
{
    FillSlopeList(m_btnHpfSlope);
}

// A 6 dB/Oct slope has no alignment to choose: its button shows "NULL", disabled.
void CCrossoverPanel::EnableAlignList(int nSlope, CComBoxBtn& button)
{
    button.EnableWindow(nSlope != 0);
}

// The lists, the alignment buttons and the sliders from the values LoadCrossover read. The
// sliders follow the fields here too, so a role's default crossover never leaves a thumb behind.
void CCrossoverPanel::ShowCrossover()
{
    FillHpfSlopeList();
    SelectClamped(m_btnHpfAlign, m_nHpfAlign);
    SelectClamped(m_btnHpfSlope, m_nHpfSlope);
    EnableAlignList(m_nHpfSlope, m_btnHpfAlign);
    SelectClamped(m_btnLpfAlign, m_nLpfAlign);
    SelectClamped(m_btnLpfSlope, m_nLpfSlope);
    EnableAlignList(m_nLpfSlope, m_btnLpfAlign);
    m_sliderHpf.SetPos(XoverFreqIndex(m_nHpfFreq));
    m_sliderLpf.SetPos(XoverFreqIndex(m_nLpfFreq));
    m_host.Graph().Redraw(-1);
}

BOOL CCrossoverPanel::OnCommand(int nID)
{
    if (nID == int(COutputDlg::IDC_HPF_FREQ) || nID == int(COutputDlg::IDC_HPF_SPIN))
        OnHpfFreq();
    else if (nID == int(COutputDlg::IDC_LPF_FREQ) || nID == int(COutputDlg::IDC_LPF_SPIN))
        OnLpfFreq();
    else
        return FALSE;
    return TRUE;
}

LRESULT CCrossoverPanel::OnSliderMoved(int nID)
{
    if (nID == int(COutputDlg::IDC_HPF_SLIDER) || nID == int(COutputDlg::IDC_LPF_SLIDER))
        return OnCrossoverSlider(nID);
    return 0;
}

BOOL CCrossoverPanel::OnGraphChanged(int nBand)
{
    if (nBand != HpfBand && nBand != LpfBand)
        return FALSE;
    OnGraphCrossoverChanged(nBand);
    return TRUE;
}

void CCrossoverPanel::OnDropListSelect(int nListId)
{
    switch (nListId) {
    case COutputDlg::IDL_HPF_ALIGN: OnHpfAlignChosen(); break;
    case COutputDlg::IDL_HPF_SLOPE: OnHpfSlopeChosen(); break;
    case COutputDlg::IDL_LPF_ALIGN: OnLpfAlignChosen(); break;
    case COutputDlg::IDL_LPF_SLOPE: OnLpfSlopeChosen(); break;
    case COutputDlg::IDL_THIRD_HPF: OnThirdOctaveHpf(); break;
    case COutputDlg::IDL_THIRD_LPF: OnThirdOctaveLpf(); break;
    default: break;
    }
    m_bands.HighlightBandLabel(-1, FALSE);
}

// Every crossover handler starts from the channel shown now: a channel the view touched in
// between (its on/mute and polarity setters) is never the one edited.
void CCrossoverPanel::OnHpfAlignChosen()
{
    OnAlignChosen(TRUE);
}

void CCrossoverPanel::OnLpfAlignChosen()
{
    OnAlignChosen(FALSE);
}

void CCrossoverPanel::OnHpfSlopeChosen()
{
    OnSlopeChosen(TRUE);
}

void CCrossoverPanel::OnLpfSlopeChosen()
{
    OnSlopeChosen(FALSE);
}

void CCrossoverPanel::OnHpfFreq()
{
    OnCrossoverFreq(TRUE);
}

void CCrossoverPanel::OnLpfFreq()
{
    OnCrossoverFreq(FALSE);
}

// The current channel's filter of the side; the panel's working pointers follow it.
CFilter* CCrossoverPanel::CrossoverFilter(BOOL bHigh)
{
    m_pHpf = m_pCurOut->GetHPF();
    m_pLpf = m_pCurOut->GetLPF();
    return bHigh ? m_pHpf : m_pLpf;
}

void CCrossoverPanel::OnAlignChosen(BOOL bHigh)
{
    int& align = bHigh ? m_nHpfAlign : m_nLpfAlign;
    align = (bHigh ? m_btnHpfAlign : m_btnLpfAlign).GetCurSel();
    if (!CurrentChannel() || align < 0)
        return;
    CFilter* filter = CrossoverFilter(bHigh);
    if (filter->GetAlign() != align) {
        filter->SetAlign(align, TRUE);
        bHigh ? CopyHpfAlignToLinked() : CopyLpfAlignToLinked();
    }
    m_host.Graph().Redraw(bHigh ? HpfBand : LpfBand);
    m_host.MarkChannelEdited();
}

// At 6 dB/Oct a filter has no alignment to choose: its button shows "NULL".
void CCrossoverPanel::OnSlopeChosen(BOOL bHigh)
{
    int& slope = bHigh ? m_nHpfSlope : m_nLpfSlope;
    slope = (bHigh ? m_btnHpfSlope : m_btnLpfSlope).GetCurSel();
    if (!CurrentChannel() || slope < 0)
        return;
    CFilter* filter = CrossoverFilter(bHigh);
    if (filter->GetSlope() != slope) {
        (bHigh ? m_btnHpfAlign : m_btnLpfAlign).EnableWindow(slope != 0);
        filter->SetSlope(slope, TRUE);
        bHigh ? CopyHpfSlopeToLinked() : CopyLpfSlopeToLinked();
    }
    m_host.Graph().Redraw(bHigh ? HpfBand : LpfBand);
    m_host.MarkChannelEdited();
}

// A high-pass frequency above the low-pass one (or a low-pass one below the high-pass one) is
// moved to the partner's before anything is stored.
void CCrossoverPanel::OnCrossoverFreq(BOOL bHigh)
{
    if (!CurrentChannel())
        return;
    CFilter* filter = CrossoverFilter(bHigh);
    CNumSpin& spin = bHigh ? m_spinHpf : m_spinLpf;
    int& freq = bHigh ? m_nHpfFreq : m_nLpfFreq;
    freq = spin.GetValue();
    if (freq != filter->GetFreq()) {
        const int partner = (bHigh ? m_pLpf : m_pHpf)->GetFrequency();
        if (bHigh ? freq > partner : freq < partner) {
            freq = partner;
            if (!spin.SetValueChecked(freq)) {
                m_host.RefusedValue();
                return;
            }
        }
        (bHigh ? m_sliderHpf : m_sliderLpf).SetPos(XoverFreqIndex(freq));
        filter->SetFreq(freq, TRUE);
        m_bands.UpdateBandThumbs();
        bHigh ? CopyHpfFreqToLinked() : CopyLpfFreqToLinked();
    }
    m_host.Graph().Redraw(bHigh ? HpfBand : LpfBand);
    m_bands.HighlightBandLabel(-1, FALSE);
    m_host.MarkChannelEdited();
}

// The slider stands for a table frequency; it stops at the partner filter's frequency, which the
// model holds (a half-typed partner field is not read here). The slider also reports a press, a
// release and its taking the focus: a thumb still where the filter's own frequency puts it stands
// for that frequency, table entry or not, and a frequency the filter already has is not stored,
// so it is not sent again.
LRESULT CCrossoverPanel::OnCrossoverSlider(int nSliderId)
{
    if (!CurrentChannel())
        return 1;
    const bool high = nSliderId == int(COutputDlg::IDC_HPF_SLIDER);
    CBitmapSlider& slider = high ? m_sliderHpf : m_sliderLpf;
    CNumSpin& spin = high ? m_spinHpf : m_spinLpf;
    m_pHpf = m_pCurOut->GetHPF();
    m_pLpf = m_pCurOut->GetLPF();
    CFilter* filter = high ? m_pHpf : m_pLpf;
    int& freq = high ? m_nHpfFreq : m_nLpfFreq;
    const int pos = std::clamp(slider.GetPos(), 0, XOVER_FREQS - 1);
    freq = pos == XoverFreqIndex(filter->GetFreq()) ? filter->GetFreq() : XoverFreqTable[std::size_t(pos)];
    const int partner = high ? m_pLpf->GetFrequency() : m_pHpf->GetFrequency();
    if (high ? freq > partner : freq < partner) {
        freq = partner;
        slider.SetPos(XoverFreqIndex(freq));
    }
    spin.SetValueChecked(freq);
    if (freq != filter->GetFreq()) {
        filter->SetFreq(freq, TRUE);
        if (high)
            CopyHpfFreqToLinked();
        else
            CopyLpfFreqToLinked();
    }
    m_host.Graph().Redraw(high ? HpfBand : LpfBand);
    m_host.MarkChannelEdited();
    return 1;
}

// The graph has already moved the handle in the model; the field, the slider and the linked
// channels follow, and the field is marked as the one being edited.
void CCrossoverPanel::OnGraphCrossoverChanged(int nBand)
{
    if (!CurrentChannel())
        return;
    const bool high = nBand == HpfBand;
    m_bands.HighlightBandLabel(-1, FALSE);
    const CFilter* filter = high ? m_pCurOut->GetHPF() : m_pCurOut->GetLPF();
    int& freq = high ? m_nHpfFreq : m_nLpfFreq;
    freq = filter->GetFreq();
    if (!(high ? m_spinHpf : m_spinLpf).SetValueChecked(freq)) {
        m_host.RefusedValue();
        return;
    }
    (high ? m_sliderHpf : m_sliderLpf).SetPos(XoverFreqIndex(freq));
    if (high)
        CopyHpfFreqToLinked();
    else
        CopyLpfFreqToLinked();
    m_bands.UpdateBandThumbs();
    CFStatic& graph = m_host.Graph();
    graph.Redraw(nBand);
    CNumEdit& field = high ? m_editHpf : m_editLpf;
    m_bands.MarkField(field);
    if (graph.m_bReleased) {
        graph.m_bReleased = FALSE;
        field.SetFocus();
    }
}

// A third-octave choice moves the crossover like a typed frequency: the field and the slider show
// it, so that the next click in the field does not put the old frequency back.
void CCrossoverPanel::OnThirdOctaveHpf()
{
    const int sel = m_btnThirdHpf.GetCurSel();
    if (!CurrentChannel() || sel < 0 || sel >= ISO_BANDS)
        return;
    m_pHpf = m_pCurOut->GetHPF();
    const int freq = std::min(IsoFreqTable[std::size_t(sel)], m_pCurOut->GetLPF()->GetFrequency());
    if (m_pHpf->GetFreq() != freq) {
        m_nHpfFreq = freq;
        m_pHpf->SetFreq(freq, TRUE);
        m_spinHpf.SetValueChecked(freq);
        m_sliderHpf.SetPos(XoverFreqIndex(freq));
        m_bands.UpdateBandThumbs();
        CopyHpfFreqToLinked();
    }
    m_host.Graph().Redraw(HpfBand);
    m_bands.HighlightBandLabel(-1, FALSE);
    m_host.MarkChannelEdited();
}

// The low-pass chooser was never given a road of its own: its choice changes nothing.
void CCrossoverPanel::OnThirdOctaveLpf()
{
}

template <typename Edit>
void CCrossoverPanel::ForLinkedChannels(Edit edit)
{
    CKTV_Data* data = m_host.Data();
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        if (AreChannelsLinked(CurOutChannel, ch))
            edit(*data->GetOutData(ch));
    }
}

void CCrossoverPanel::CopyHpfAlignToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) { out.GetHPF()->SetAlign(m_nHpfAlign, TRUE); });
}

void CCrossoverPanel::CopyLpfAlignToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) { out.GetLPF()->SetAlign(m_nLpfAlign, TRUE); });
}

void CCrossoverPanel::CopyHpfSlopeToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) { out.GetHPF()->SetSlope(m_nHpfSlope, TRUE); });
}

void CCrossoverPanel::CopyLpfSlopeToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) { out.GetLPF()->SetSlope(m_nLpfSlope, TRUE); });
}

// A linked channel keeps its own pass band the right way round as well.
void CCrossoverPanel::CopyHpfFreqToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) {
        out.GetHPF()->SetFreq(std::min(m_nHpfFreq, out.GetLPF()->GetFrequency()), TRUE);
    });
}

void CCrossoverPanel::CopyLpfFreqToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) {
        out.GetLPF()->SetFreq(std::max(m_nLpfFreq, out.GetHPF()->GetFrequency()), TRUE);
    });
}
