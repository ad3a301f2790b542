#include "pages/output/OutputDlg.h"

#include "app/MessageBox.h"
#include "app/TRN470App.h"
#include "app/TRN470View.h"
#include "controls/SkinMask.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/SpeakerRoles.h"
#include "model/ValueTables.h"
#include "pages/input/JoDeSet_Dlg.h"
#include "platform/Messages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MsgParams.h"
#include "platform/ui/VirtualKeys.h"
#include "protocol/SendData.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <mutex>
#include <string>

namespace {

// Template 136: a child page in Arial 7 points; the view lays it over its page area.
constexpr int TemplateWidth = 812;
constexpr int TemplateHeight = 247;
constexpr int TemplateFontPoints = 7;

// Where everything sits, in page pixels. The page fills the main form's page area (1220 by 435):
// the graph, the car plan and the crossover panel share the top, the 31 band columns the bottom.
// The background (res/OutputPageArt.cpp, res/RolePlanArt.cpp) frames the same regions and titles
// the band rows.
namespace Layout {
const QRect Graph(6, 4, 690, 196);
const QRect HpfFreq(916, 26, 84, 22);
const QRect HpfSlider(1006, 26, 200, 22);
const QRect HpfAlign(916, 52, 143, 22);
const QRect HpfSlope(1063, 52, 143, 22);
const QRect LpfFreq(916, 98, 84, 22);
const QRect LpfSlider(1006, 98, 200, 22);
const QRect LpfAlign(916, 124, 143, 22);
const QRect LpfSlope(1063, 124, 143, 22);
const QRect AllBypass(916, 160, 94, 30);
const QRect EqMode(1014, 160, 94, 30);
const QRect EqReset(1112, 160, 94, 30);
// The delay-unit panel stays hidden; it is placed inside the page all the same.
const QRect DelayPanel(13, 222, 130, 211);
// Band i's column starts at BandLeft + i x BandPitch; each row spans the column's width unless
// the row names its own width, centred in the column.
constexpr int BandLeft = 36;
constexpr int BandPitch = 38;
constexpr int BandFieldWidth = 37;
struct Row { int m_nTop; int m_nHeight; int m_nWidth; };
constexpr Row LabelRow{206, 16, BandFieldWidth};
constexpr Row FreqRow{224, 18, BandFieldWidth};
constexpr Row QRow{244, 18, BandFieldWidth};
constexpr Row GainRow{264, 18, BandFieldWidth};
constexpr Row SliderRow{286, 116, 20};
constexpr Row BypassRow{408, 18, 30};

QRect BandRect(int i, const Row& row)
{
    const int left = BandLeft + i * BandPitch + (BandFieldWidth - row.m_nWidth) / 2;
    return QRect(left, row.m_nTop, row.m_nWidth, row.m_nHeight);
}
// The car plan (panel 702, 4, 200 by 196) seen from above with the front at the top: each side's
// speakers in an outer and an inner column, the centre speakers across the front, the subwoofers
// across the back. A button takes its picture's size: 34 by 24, woofers 24 by 34, subwoofers 30
// by 30. Role r's button is 4600 + the id offset; the pictures are idle, hot and pressed (the
// pressed one also stands for the three checked looks).
struct RoleSpot { int m_nIdOffset; QPoint m_at; UINT m_images[3]; };
const RoleSpot RoleSpots[24] = {
    {5, {708, 8}, {7100, 7101, 7102}},    // 1 front left tweeter
    {4, {708, 34}, {7103, 7104, 7105}},   // 2 front left midrange
    {3, {713, 60}, {7106, 7107, 7108}},   // 3 front left woofer
    {6, {744, 34}, {7103, 7104, 7105}},   // 4 front left midrange and tweeter
    {7, {744, 86}, {7103, 7104, 7105}},   // 5 front left midrange and woofer
    {8, {744, 60}, {7103, 7104, 7105}},   // 6 front left full range
    {11, {862, 8}, {7110, 7111, 7112}},   // 7 front right tweeter
    {10, {862, 34}, {7113, 7114, 7115}},  // 8 front right midrange
    {9, {867, 60}, {7116, 7117, 7118}},   // 9 front right woofer
    {12, {826, 34}, {7113, 7114, 7115}},  // 10 front right midrange and tweeter
    {13, {826, 86}, {7113, 7114, 7115}},  // 11 front right midrange and woofer
    {14, {826, 60}, {7113, 7114, 7115}},  // 12 front right full range
    {16, {708, 100}, {7100, 7101, 7102}}, // 13 rear left tweeter
    {15, {713, 162}, {7106, 7107, 7108}}, // 14 rear left woofer
    {19, {713, 126}, {7106, 7107, 7108}}, // 15 rear left full range
    {18, {862, 100}, {7110, 7111, 7112}}, // 16 rear right tweeter
    {17, {867, 162}, {7116, 7117, 7118}}, // 17 rear right woofer
    {20, {867, 126}, {7116, 7117, 7118}}, // 18 rear right full range
    {1, {822, 8}, {7120, 7121, 7122}},    // 19 centre tweeter
    {0, {748, 8}, {7123, 7124, 7125}},    // 20 centre woofer
    {2, {785, 8}, {7123, 7124, 7125}},    // 21 centre full range
    {21, {753, 164}, {585, 586, 587}},    // 22 left subwoofer
    {22, {821, 164}, {588, 589, 590}},    // 23 right subwoofer
    {23, {787, 164}, {582, 583, 584}},    // 24 subwoofer
};
} // namespace Layout

// Ranges and value types of the fields.
constexpr int FreqMin = 20, FreqMax = 20000;
constexpr int QStepMax = 295;
constexpr int GainStepMin = 80, GainStepMax = 320, GainStepFlat = 200;
constexpr int BandSliderMax = 240;
constexpr int ValueTypeInteger = 4, ValueTypeHz = 8, ValueTypeGain = 10, ValueTypeQ = 11;
constexpr double GainStep = 0.1, GainOffset = 20.0;

// Pictures.
constexpr UINT IDB_PAGE_BACK_EN = 286, IDB_PAGE_BACK_ZH = 287;
constexpr UINT IDB_BAND_TRACK = 610, IDB_THUMB = 611, IDB_THUMB_GREY = 612, IDB_THUMB_ACTIVE = 613;
constexpr UINT IDB_DROP_FACE = 701, IDB_DROP_FACE_HOT = 702, IDB_DROP_FACE_OFF = 1328;
constexpr UINT IDB_CROSSOVER_TRACK = 1333;
constexpr UINT IDB_BYPASS[] = {8832, 8833, 8833, 8830, 8831, 8831};
struct ButtonFaces { UINT m_ids[6]; };
const ButtonFaces ResetFaces[2] = {{{359, 360, 360, 359, 360, 360}}, {{7004, 7003, 7003, 7004, 7003, 7003}}};
const ButtonFaces AllBypassFaces[2] = {{{8822, 8823, 8823, 8820, 8821, 8821}}, {{7002, 7001, 7001, 7000, 7005, 7005}}};
const ButtonFaces ModeFaces[2] = {{{742, 741, 741, 740, 743, 743}}, {{746, 745, 745, 744, 747, 747}}};

// Band label colours (COLORREF) and size.
constexpr COLORREF LabelNormal = 0xAFAFAF;
constexpr COLORREF LabelLit = 0x16EB11;
constexpr int LabelFontSize = 14;

// The drop lists' texts.
const char* const AlignTexts[2][3] = {{"Link-Ril", "Bessel", "Butter-W"}, {"宁克-锐", "贝塞尔", "巴特沃斯"}};
const char* const SlopeTexts[] = {"6dB/Oct", "12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct",
                                  "36dB/Oct", "42dB/Oct", "48dB/Oct"};
const char* const SlopeOff[2] = {"OFF", "关闭"};

int Language()
{
    return UiChinese ? 1 : 0;
}

void SetFaces(CXPButton& button, const ButtonFaces& faces)
{
    const UINT* f = faces.m_ids;
    button.SetBitmaps(f[0], f[1], f[2], f[3], f[4], f[5]);
}

// A band field is one digit wider than "20000" needs: its text goes edge to edge, centred.
void FitNarrowField(CNumEdit& field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field.GetSafeHwnd())) {
        line->setTextMargins(0, 0, 0, 0);
        line->setAlignment(Qt::AlignCenter);
    }
}

// A reload changes every control of the page, and a slider repaints as soon as it is set: the
// page holds its painting until every control shows the channel, then paints once.
class PaintHold
{
public:
    explicit PaintHold(QWidget* page) : m_pPage(page), m_bHeld(page->updatesEnabled())
    {
        if (m_bHeld)
            m_pPage->setUpdatesEnabled(false);
    }
    ~PaintHold()
    {
        if (m_bHeld)
            m_pPage->setUpdatesEnabled(true);
    }
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

private:
    QWidget* m_pPage;
    bool m_bHeld;
};

// The output channel of a page call, or none for an index outside 0..11.
CKTV_OutData* OutChannel(CKTV_Data* pData, int nChannel)
{
    if (!pData || nChannel < 0 || nChannel >= OUT_CHANNEL_COUNT)
        return nullptr;
    return pData->GetOutData(nChannel);
}

} // namespace

COutputDlg::COutputDlg() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        m_linkStrips[std::size_t(i)].m_nLinkMask = 1 << i;
}

void COutputDlg::CreateControls()
{
    m_graph.Create(this, IDC_GRAPH, Layout::Graph, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    for (int i = 0; i < BandCount; ++i) {
        BandColumn& band = m_bands[std::size_t(i)];
        band.m_label.Create(this, IDC_BAND_LABEL + i, Layout::BandRect(i, Layout::LabelRow), WS_CHILD | WS_VISIBLE);
        band.m_editFreq.Create(this, IDC_BAND_FREQ + i, Layout::BandRect(i, Layout::FreqRow), WS_CHILD | WS_VISIBLE);
        band.m_spinFreq.Create(this, IDC_BAND_FREQ_SPIN + i, QRect(), WS_CHILD);
        band.m_editQ.Create(this, IDC_BAND_Q + i, Layout::BandRect(i, Layout::QRow), WS_CHILD | WS_VISIBLE);
        band.m_spinQ.Create(this, IDC_BAND_Q_SPIN + i, QRect(), WS_CHILD);
        band.m_editGain.Create(this, IDC_BAND_GAIN + i, Layout::BandRect(i, Layout::GainRow), WS_CHILD | WS_VISIBLE);
        band.m_spinGain.Create(this, IDC_BAND_GAIN_SPIN + i, QRect(), WS_CHILD);
        band.m_slider.Create(this, IDC_BAND_SLIDER + i, Layout::BandRect(i, Layout::SliderRow), WS_CHILD | WS_VISIBLE | SS_NOTIFY);
        band.m_btnBypass.Create(this, IDC_BAND_BYPASS + i, Layout::BandRect(i, Layout::BypassRow), WS_CHILD | WS_VISIBLE);
    }
    m_editHpf.Create(this, IDC_HPF_FREQ, Layout::HpfFreq, WS_CHILD | WS_VISIBLE);
    m_spinHpf.Create(this, IDC_HPF_SPIN, QRect(), WS_CHILD);
    m_sliderHpf.Create(this, IDC_HPF_SLIDER, Layout::HpfSlider, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    m_btnHpfAlign.Create(this, IDC_HPF_ALIGN, Layout::HpfAlign, WS_CHILD | WS_VISIBLE);
    m_btnHpfSlope.Create(this, IDC_HPF_SLOPE, Layout::HpfSlope, WS_CHILD | WS_VISIBLE);
    m_editLpf.Create(this, IDC_LPF_FREQ, Layout::LpfFreq, WS_CHILD | WS_VISIBLE);
    m_spinLpf.Create(this, IDC_LPF_SPIN, QRect(), WS_CHILD);
    m_sliderLpf.Create(this, IDC_LPF_SLIDER, Layout::LpfSlider, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    m_btnLpfAlign.Create(this, IDC_LPF_ALIGN, Layout::LpfAlign, WS_CHILD | WS_VISIBLE);
    m_btnLpfSlope.Create(this, IDC_LPF_SLOPE, Layout::LpfSlope, WS_CHILD | WS_VISIBLE);
    m_btnAllBypass.Create(this, IDC_ALL_BYPASS, Layout::AllBypass, WS_CHILD | WS_VISIBLE);
    m_btnEqMode.Create(this, IDC_EQ_MODE, Layout::EqMode, WS_CHILD | WS_VISIBLE);
    m_btnEqReset.Create(this, IDC_EQ_RESET, Layout::EqReset, WS_CHILD | WS_VISIBLE);
    CreateHiddenControls();
    CreateRoleButtons();
}

BOOL COutputDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pLitLabel = nullptr;
    m_pMarkedEdit = nullptr;
    m_pMarkedSlider = nullptr;
    InitCrossover();
    InitHiddenControls();
    for (int i = 0; i < BandCount; ++i)
        InitBand(i);
    m_dlgDelay.Create(CDelayDlg::IDD, this);
    m_dlgDelay.MoveWindow(Layout::DelayPanel);
    m_dlgDelay.ShowWindow(SW_HIDE);
    m_dlgDelay.SetMsState(1);
    SetFaces(m_btnEqReset, ResetFaces[Language()]);
    SetFaces(m_btnAllBypass, AllBypassFaces[Language()]);
    SetFaces(m_btnEqMode, ModeFaces[Language()]);
    InitRoleButtons();
    return TRUE;
}

void COutputDlg::InitBand(int i)
{
    BandColumn& band = m_bands[std::size_t(i)];
    band.m_spinFreq.SetBuddy(&band.m_editFreq);
    band.m_spinFreq.SetRange(FreqMin, FreqMax);
    band.m_editFreq.SetValueType(ValueTypeInteger, "");
    band.m_editFreq.SetFont(FontArial12);
    band.m_spinQ.SetBuddy(&band.m_editQ);
    band.m_spinQ.SetRange(0, QStepMax);
    band.m_editQ.SetValueType(ValueTypeQ, "");
    band.m_editQ.SetFont(FontArial12);
    band.m_spinGain.SetBuddy(&band.m_editGain);
    band.m_spinGain.SetRange(GainStepMin, GainStepMax);
    band.m_editGain.SetStep(GainStep);
    band.m_editGain.SetOffset(GainOffset);
    band.m_editGain.SetValueType(ValueTypeGain, "");
    band.m_editGain.SetFont(FontArial12);
    band.m_slider.SetChannelBitmaps(IDB_BAND_TRACK, 0, FALSE, 0, 0, 0);
    band.m_slider.SetThumbBitmaps(IDB_THUMB, IDB_THUMB_ACTIVE, TRUE, CSkinMask::KeyFromPixel, 0, 0);
    band.m_slider.SetRange(0, BandSliderMax);
    band.m_slider.SetValueMode(CBitmapSlider::ModeBandGain);
    band.m_slider.SetMargins(1, 1, 1, 1);
    band.m_slider.EnableMoveNotify(TRUE);
    band.m_slider.SetBuddyEdit(&band.m_editGain);
    band.m_editGain.SetBuddySlider(&band.m_slider);
    for (CNumEdit* field : {&band.m_editFreq, &band.m_editQ, &band.m_editGain})
        FitNarrowField(*field);
    band.m_label.SetWindowText(std::to_string(i + 1));
    band.m_label.SetFontStyle("", LabelFontSize, LabelNormal, 1);
    band.m_btnBypass.SetBitmaps(IDB_BYPASS[0], IDB_BYPASS[1], IDB_BYPASS[2], IDB_BYPASS[3], IDB_BYPASS[4], IDB_BYPASS[5]);
    band.m_btnBypass.EnableMoveNotify(TRUE);
}

void COutputDlg::InitCrossover()
{
    for (CComBoxBtn* button : {&m_btnHpfAlign, &m_btnHpfSlope, &m_btnLpfAlign, &m_btnLpfSlope}) {
        button->SetBitmaps(IDB_DROP_FACE, IDB_DROP_FACE_HOT);
        button->EnableMoveNotify(TRUE);
        button->SetFont(FontArial14);
    }
    m_btnHpfAlign.CreateDropList(this, IDL_HPF_ALIGN);
    m_btnHpfSlope.CreateDropList(this, IDL_HPF_SLOPE);
    m_btnLpfAlign.CreateDropList(this, IDL_LPF_ALIGN);
    m_btnLpfSlope.CreateDropList(this, IDL_LPF_SLOPE);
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
        x.m_pEdit->SetValueType(ValueTypeHz, "");
        x.m_pEdit->SetFont(FontArial14);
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

// Refilled in the order low-pass then high-pass, keeping each selection in its member.
void COutputDlg::FillDropLists()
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

void COutputDlg::FillAlignList(CComBoxBtn& button)
{
    button.ResetContent();
    for (const char* text : AlignTexts[Language()])
        button.AddString(text);
}

void COutputDlg::FillSlopeList(CComBoxBtn& button)
{
    button.ResetContent();
    for (const char* text : SlopeTexts)
        button.AddString(text);
    button.AddString(SlopeOff[Language()]);
}

// A stored code beyond the list picks its last item, a negative one its first.
void COutputDlg::SelectClamped(CComBoxBtn& button, int nIndex)
{
    const int last = button.GetCount() - 1;
    if (last >= 0)
        button.SetCurSel(std::clamp(nIndex, 0, last));
}

void COutputDlg::SetData(CKTV_Data* pData)
{
    m_pData = pData;
    m_pGraph = &m_graph;
    m_graph.SetNotifyWnd(this);
    m_graph.AttachData(pData, 4);
    m_graph.ShowOutputChannel(0);
    m_graph.SetMode(4);
}

void COutputDlg::Show(int nCmdShow)
{
    ShowWindow(nCmdShow);
}

CKTV_OutData* COutputDlg::CurrentChannel()
{
    m_pCurOut = OutChannel(m_pData, CurOutChannel);
    return m_pCurOut;
}

void COutputDlg::RefusedValue()
{
    if (m_pView)
        m_pView->SendCurrentPresetNo();
}

BOOL COutputDlg::RefreshChannel()
{
    if (!GetSafeHwnd() || !CurrentChannel())
        return TRUE;
    const PaintHold hold(GetSafeHwnd());
    LightCurrentRoleButton();
    if (!RefreshBands())
        return FALSE;
    if (!LoadCrossover())
        return FALSE;
    LoadHiddenFields();
    HighlightBandLabel(0, FALSE);
    HighlightBandField(0, 0, FALSE);
    m_graph.ShowOutputChannel(CurOutChannel);
    ShowCrossover();
    return TRUE;
}

BOOL COutputDlg::RefreshPage()
{
    if (!RefreshChannel())
        return FALSE;
    RefreshRoleButtons();
    return TRUE;
}

void COutputDlg::RefreshEqBands()
{
    if (!GetSafeHwnd() || !CurrentChannel() || !RefreshBands())
        return;
    HighlightBandLabel(0, FALSE);
    HighlightBandField(0, 0, FALSE);
}

// The bypass of all bands, the equaliser mode and the 31 bands; FALSE at the first refusal.
BOOL COutputDlg::RefreshBands()
{
    m_bAllBypass = m_pCurOut->UpdateAllBypass();
    m_btnAllBypass.SetCheck(m_bAllBypass);
    m_nEqMode = m_pCurOut->GetEqMode();
    m_btnEqMode.SetCheck(m_nEqMode);
    ApplyEqModeLook(m_nEqMode);
    for (int i = 0; i < BandCount; ++i) {
        if (!LoadBand(i)) {
            RefusedValue();
            return FALSE;
        }
    }
    return TRUE;
}

BOOL COutputDlg::LoadBand(int i)
{
    BandColumn& band = m_bands[std::size_t(i)];
    m_pBand = m_pCurOut->GetBand(i);
    m_nFreq = m_pBand->GetFreq();
    m_nQ = m_pBand->GetBandwidthStep();
    m_nGain = m_pBand->GetGainStep();
    if (!band.m_spinFreq.SetValueChecked(m_nFreq) || !band.m_spinQ.SetValueChecked(m_nQ)
        || !band.m_spinGain.SetValueChecked(m_nGain))
        return FALSE;
    band.m_slider.SetValue(m_nGain);
    m_pBand->SetNotifyWnd(&band.m_slider);
    ShowBandBypass(m_pBand->IsBypassed(), i);
    return TRUE;
}

// The crossover fields go through their spins, which may refuse; the lists never refuse.
BOOL COutputDlg::LoadCrossover()
{
    m_pHpf = m_pCurOut->GetHPF();
    m_pLpf = m_pCurOut->GetLPF();
    m_nHpfFreq = m_pHpf->GetFreq();
    m_nHpfAlign = m_pHpf->GetAlign();
    m_nHpfSlope = m_pHpf->GetSlope();
    if (!m_spinHpf.SetValueChecked(m_nHpfFreq)) {
        RefusedValue();
        return FALSE;
    }
    m_nLpfFreq = m_pLpf->GetFreq();
    m_nLpfAlign = m_pLpf->GetAlign();
    m_nLpfSlope = m_pLpf->GetSlope();
    UpdateBandThumbs();
    if (!m_spinLpf.SetValueChecked(m_nLpfFreq)) {
        RefusedValue();
        return FALSE;
    }
    return TRUE;
}

// The current channel's crossovers once more, after a role change loaded a role's default
// crossover; a refused frequency leaves the remaining controls as they are.
void COutputDlg::RefreshCrossover()
{
    if (GetSafeHwnd() && CurrentChannel() && LoadCrossover())
        ShowCrossover();
}

void COutputDlg::SelectChannel(int nChannel)
{
    if (nChannel == CurOutChannel || nChannel < 0 || nChannel >= OUT_CHANNEL_COUNT)
        return;
    CurOutChannel = nChannel;
    RefreshChannel();
}

// The view's Tab: from anywhere but a field the walk starts at the first field of the mode.
void COutputDlg::FocusFirstBandEdit()
{
    if (!GetSafeHwnd())
        return;
    if (const QWidget* focus = QApplication::focusWidget()) {
        if (focus->inherits("QLineEdit") || focus->inherits("QTextEdit") || focus->inherits("QPlainTextEdit"))
            return;
    }
    PostMessage(WM_EDIT_NAVIGATE, WPARAM(m_btnEqMode.GetCheck() ? WalkStartGraphic : WalkStartParametric), VK_RIGHT);
    HighlightBandField(0, 0, FALSE);
}

void COutputDlg::ShowBandBypass(BOOL bBypassed, int nBand)
{
    BandColumn& band = m_bands[std::size_t(nBand)];
    band.m_btnBypass.SetCheck(bBypassed ? 1 : 0);
    if (!bBypassed)
        return;
    band.m_spinGain.SetPos(GainStepFlat);
    band.m_editGain.SetWindowText("0.0");
    band.m_slider.SetValue(GainStepFlat);
}

// In graphic mode the thumbs of the bands the crossovers cut away are grey.
void COutputDlg::UpdateBandThumbs()
{
    if (!CurrentChannel())
        return;
    const bool graphic = m_pCurOut->GetEqMode() != 0;
    const int hpf = m_pCurOut->GetHPF()->GetFreq();
    const int lpf = m_pCurOut->GetLPF()->GetFreq();
    for (int i = 0; i < BandCount; ++i) {
        const int iso = IsoFreqTable[std::size_t(i)];
        const bool cut = graphic && (iso < hpf || iso > lpf);
        CBitmapSlider& slider = m_bands[std::size_t(i)].m_slider;
        slider.SetThumbBitmaps(cut ? IDB_THUMB_GREY : IDB_THUMB, cut ? IDB_THUMB_GREY : IDB_THUMB_ACTIVE, TRUE,
                               CSkinMask::KeyFromPixel, 0, 0);
        slider.Invalidate();
    }
}

void COutputDlg::ApplyEqModeLook(int nMode)
{
    for (BandColumn& band : m_bands) {
        band.m_editFreq.EnableWindow(nMode == 0);
        band.m_editQ.EnableWindow(nMode == 0);
    }
}

void COutputDlg::HighlightBandLabel(int nBand, BOOL bOn)
{
    if (m_pLitLabel)
        m_pLitLabel->SetTextColor(LabelNormal);
    m_pLitLabel = nullptr;
    if (!bOn || nBand < 0 || nBand >= BandCount)
        return;
    m_pLitLabel = &m_bands[std::size_t(nBand)].m_label;
    m_pLitLabel->SetTextColor(LabelLit);
}

void COutputDlg::SelectBandLabel(int nBand)
{
    HighlightBandLabel(nBand, TRUE);
    m_graph.Redraw(nBand);
}

void COutputDlg::HighlightBandField(int nBand, int nField, BOOL bOn)
{
    if (m_pMarkedEdit)
        m_pMarkedEdit->SetFocusMark(FALSE);
    m_pMarkedEdit = nullptr;
    if (bOn && nBand >= 0 && nBand < BandCount) {
        BandColumn& band = m_bands[std::size_t(nBand)];
        m_pMarkedEdit = nField == 0 ? &band.m_editFreq : nField == 1 ? &band.m_editQ : &band.m_editGain;
        m_pMarkedEdit->SetFocusMark(TRUE);
        return;
    }
    if (m_pMarkedSlider)
        m_pMarkedSlider->SetFocusMark(FALSE);
    m_pMarkedSlider = nullptr;
}

void COutputDlg::SetChannelOn(int nChannel, int bOn)
{
    CKTV_OutData* channel = OutChannel(m_pData, nChannel);
    if (channel && channel->GetChannelOn() != BYTE(bOn))
        channel->SetChannelOn(BYTE(bOn));
}

void COutputDlg::SetChannelPolarity(int nChannel, int bPolarity)
{
    CKTV_OutData* channel = OutChannel(m_pData, nChannel);
    if (channel && channel->GetPolarity() != BYTE(bPolarity))
        channel->SetPolarity(BYTE(bPolarity));
}

void COutputDlg::ApplyLanguage()
{
    if (!GetSafeHwnd())
        return;
    FillDropLists();
    SetFaces(m_btnEqReset, ResetFaces[Language()]);
    SetFaces(m_btnAllBypass, AllBypassFaces[Language()]);
    SetFaces(m_btnEqMode, ModeFaces[Language()]);
    m_dlgDelay.SetUnits(m_dlgDelay.GetMsState(), m_dlgDelay.GetCmState(), m_dlgDelay.GetInchState());
    UpdateRoleTips();
    // The speaker-role menu the strips open speaks the new language.
    if (SpeakerRoleMenu) {
        SpeakerRoleMenu->DestroyMenu();
        SpeakerRoleMenu->LoadMenu(UiChinese ? IDR_ROLE_MENU_CHINESE : IDR_ROLE_MENU_ENGLISH);
    }
    Invalidate();
}

void COutputDlg::SetDelayUnit(int nValueType)
{
    m_nDelayUnit = nValueType;
}

int COutputDlg::GetDelayUnit() const
{
    return m_nDelayUnit;
}

void COutputDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(UiChinese ? IDB_PAGE_BACK_ZH : IDB_PAGE_BACK_EN));
}

BOOL COutputDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const auto in = [id](UINT first) { return id >= int(first) && id < int(first) + BandCount; };
    if (in(IDC_BAND_FREQ) || in(IDC_BAND_FREQ_SPIN))
        OnBandFreq(id - int(in(IDC_BAND_FREQ) ? IDC_BAND_FREQ : IDC_BAND_FREQ_SPIN));
    else if (in(IDC_BAND_Q) || in(IDC_BAND_Q_SPIN))
        OnBandQ(id - int(in(IDC_BAND_Q) ? IDC_BAND_Q : IDC_BAND_Q_SPIN));
    else if (in(IDC_BAND_GAIN) || in(IDC_BAND_GAIN_SPIN))
        OnBandGain(id - int(in(IDC_BAND_GAIN) ? IDC_BAND_GAIN : IDC_BAND_GAIN_SPIN));
    else if (in(IDC_BAND_BYPASS))
        OnBandBypass(id - int(IDC_BAND_BYPASS));
    else if (id == int(IDC_ALL_BYPASS))
        ToggleAllBypass();
    else if (id >= int(IDC_ROLE_FIRST) && id < int(IDC_ROLE_FIRST) + RoleCount)
        OnRoleButton(UINT(id));
    else if (id == int(IDC_HPF_FREQ) || id == int(IDC_HPF_SPIN))
        OnHpfFreq();
    else if (id == int(IDC_LPF_FREQ) || id == int(IDC_LPF_SPIN))
        OnLpfFreq();
    else if (id == int(IDC_EQ_MODE))
        OnEqModeButton();
    else if (id == int(IDC_EQ_RESET))
        OnResetAllEq();
    else if (id >= int(IDC_DELAY_MS) && id <= int(IDC_DELAY_INCH_SPIN))
        OnDelayField((id - int(IDC_DELAY_MS)) % 3);
    else if (id == int(IDC_PHASE) || id == int(IDC_PHASE_SPIN))
        OnPhaseCommand();
    else if (id == int(IDC_PHASE_FREQ) || id == int(IDC_PHASE_FREQ_SPIN))
        OnPhaseFreqCommand();
    else
        return CDialog::OnCommand(wParam, lParam);
    return TRUE;
}

LRESULT COutputDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int id = int(wParam);
    switch (message) {
    case WM_SLIDER_MOVING:
    case WM_SLIDER_MOVED:
        if (id >= int(IDC_BAND_SLIDER) && id < int(IDC_BAND_SLIDER) + BandCount)
            OnBandSlider(id - int(IDC_BAND_SLIDER), message == WM_SLIDER_MOVED);
        if (id == int(IDC_HPF_SLIDER) || id == int(IDC_LPF_SLIDER))
            return OnCrossoverSlider(id);
        return 0;
    case WM_EQGRAPH_CHANGED:
        if (id >= 0 && id < BandCount)
            OnGraphBandChanged(id);
        else if (id == BandCount || id == BandCount + 1) // the high-pass and low-pass handles
            OnGraphCrossoverChanged(id);
        return 0;
    case WM_EQGRAPH_KILLFOCUS: return 0;
    case WM_DROPLIST_SELECT: OnDropListSelect(id); return 0;
    case WM_LINK_GROUP_EDITED: OnLinkGroupEdited(id); return 0;
    case WM_CTRL_MOUSEMOVE: OnCtrlMouseMove(); return 0;
    case WM_OPTION_SELECTED: OnOptionSelected(); return 0;
    case WM_EDIT_NAVIGATE: OnEditNavigate(id, int(lParam)); return 0;
    case WM_EDIT_ENTER: OnEditEnter(id); return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

// The page never closes: Escape leaves the field for the page; Enter stores what was typed and
// walks on (as Right in graphic mode); Tab and the arrows in a field walk. Every key but Enter
// and Tab in a field reaches the focused control too.
BOOL COutputDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || !GetSafeHwnd())
        return FALSE;
    const UINT key = UINT(pMsg->wParam);
    if (key == VK_ESCAPE) {
        SetFocus();
        return TRUE;
    }
    auto* field = dynamic_cast<CNumEdit*>(pMsg->hwnd);
    if (key == VK_RETURN) {
        // A field stores its text when it loses the focus: it gives the focus up for a moment.
        if (field) {
            SetFocus();
            field->SetFocus();
            const BOOL graphic = m_btnEqMode.GetCheck();
            PostMessage(graphic ? WM_EDIT_NAVIGATE : WM_EDIT_ENTER, WPARAM(field->GetDlgCtrlID()), graphic ? VK_RIGHT : 0);
        }
        return TRUE;
    }
    if (field && (key == VK_TAB || key == VK_RIGHT || key == VK_LEFT))
        PostMessage(WM_EDIT_NAVIGATE, WPARAM(field->GetDlgCtrlID()), key == VK_LEFT ? VK_LEFT : VK_RIGHT);
    return key == VK_TAB && field;
}

template <typename Edit>
void COutputDlg::ForLinkedBands(int i, Edit edit)
{
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        if (AreChannelsLinked(CurOutChannel, ch))
            edit(*m_pData->GetOutData(ch)->GetBand(i));
    }
}

void COutputDlg::MarkBand(int i, int nField)
{
    m_graph.Redraw(i);
    HighlightBandLabel(i, TRUE);
    HighlightBandField(i, nField, TRUE);
}

void COutputDlg::UpdateAllBypassButton()
{
    if (!CurrentChannel())
        return;
    m_bAllBypass = m_pCurOut->UpdateAllBypass();
    m_btnAllBypass.SetCheck(m_bAllBypass);
}

void COutputDlg::OnBandFreq(int i)
{
    if (!CurrentChannel())
        return;
    m_nFreq = m_bands[std::size_t(i)].m_spinFreq.GetValue();
    m_pBand = m_pCurOut->GetBand(i);
    if (m_pBand->GetFreq() != m_nFreq) {
        m_pBand->SetFreq(m_nFreq, TRUE);
        ForLinkedBands(i, [this](CFilter& band) { band.SetFreq(m_nFreq, TRUE); });
    }
    MarkBand(i, 0);
}

void COutputDlg::OnBandQ(int i)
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

void COutputDlg::OnBandGain(int i)
{
    if (!CurrentChannel())
        return;
    BandColumn& band = m_bands[std::size_t(i)];
    m_nGain = band.m_spinGain.GetValue();
    band.m_slider.SetValue(m_nGain);
    m_pBand = m_pCurOut->GetBand(i);
    if (m_pBand->GetGainStep() != m_nGain) {
        m_pBand->SetGainStep(m_nGain);
        ShowBandBypass(m_pBand->IsBypassed(), i);
        ForLinkedBands(i, [this](CFilter& linked) { linked.SetGainStep(m_nGain); });
        UpdateAllBypassButton();
    }
    MarkBand(i, 2);
}

void COutputDlg::OnBandSlider(int i, BOOL bReleased)
{
    if (!CurrentChannel())
        return;
    BandColumn& band = m_bands[std::size_t(i)];
    m_nGain = band.m_slider.GetValue();
    m_pBand = m_pCurOut->GetBand(i);
    if (!band.m_spinGain.SetValueChecked(m_nGain)) {
        RefusedValue();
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
    if (bReleased && m_pMarkedEdit)
        m_pMarkedEdit->SetFocus();
}

void COutputDlg::OnBandBypass(int i)
{
    if (!CurrentChannel())
        return;
    BandColumn& band = m_bands[std::size_t(i)];
    m_bBypass = band.m_btnBypass.GetCheck() ? 0 : 1;
    m_pBand = m_pCurOut->GetBand(i);
    m_pBand->SetBypass(m_bBypass);
    m_bBypass = m_pBand->IsBypassed();
    if (m_bBypass) {
        ShowBandBypass(TRUE, i);
    } else {
        if (!band.m_spinGain.SetValueChecked(m_pBand->GetGainStep())) {
            RefusedValue();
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
void COutputDlg::OnGraphBandChanged(int nBand)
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
        RefusedValue();
        return;
    }
    band.m_slider.SetValue(m_nGain);
    ShowBandBypass(m_bBypass, nBand);
    ForLinkedBands(nBand, [this](CFilter& linked) {
        linked.SetFreq(m_nFreq, TRUE);
        linked.SetBandwidthStep(m_nQ);
        linked.SetGainStep(m_nGain);
    });
    m_graph.Redraw(-1);
    UpdateAllBypassButton();
    HighlightBandLabel(nBand, TRUE);
    HighlightBandField(nBand, 2, TRUE);
    if (m_graph.m_bReleased) {
        m_graph.m_bReleased = FALSE;
        if (m_pMarkedEdit)
            m_pMarkedEdit->SetFocus();
    }
}

void COutputDlg::ClearBandMarks()
{
    HighlightBandLabel(0, FALSE);
    HighlightBandField(0, 0, FALSE);
    m_graph.Redraw(-1);
}

// Bypassing every band, or giving the bands back their own state, is asked first; on Yes the
// current channel's and the linked channels' whole blocks go to the device.
void COutputDlg::ToggleAllBypass()
{
    ClearBandMarks();
    if (!CurrentChannel())
        return;
    m_bAllBypass = m_btnAllBypass.GetCheck() ? 0 : 1;
    m_pCurOut->SetAllBypass(m_bAllBypass);
    if (!m_bAllBypass && m_pCurOut->UpdateAllBypass()) {
        // Every filter is bypassed on its own: there is nothing to give back.
        m_pCurOut->SetAllBypass(TRUE);
        m_btnAllBypass.SetCheck(1);
        return;
    }
    m_bAllBypass = m_pCurOut->UpdateAllBypass();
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
    if (m_pView) {
        m_pView->SendOutputMute(CurOutChannel);
        m_pView->SendOutputBlock(CurOutChannel);
    }
    CopyAllBypassToLinked();
    m_btnAllBypass.SetCheck(m_bAllBypass);
    m_graph.Redraw(-1);
}

BOOL COutputDlg::AskAllBypass(int bBypass)
{
    const bool chinese = UiChinese != 0;
    const char* text = bBypass ? (chinese ? "是否直通所有均衡?" : "Whether ByPass All EQ?")
                               : (chinese ? "是否恢复所有均衡?" : "Whether Restore All EQ?");
    CMessageDlg box(text, MB_YESNO, chinese ? "提示" : "Prompting", 0);
    return box.DoModal() == IDYES;
}

// The bands' own gains come back into the fields; FALSE at the first refusal.
BOOL COutputDlg::ReloadBandGains()
{
    for (int i = 0; i < BandCount; ++i) {
        BandColumn& band = m_bands[std::size_t(i)];
        CFilter* filter = m_pCurOut->GetBand(i);
        if (!band.m_spinGain.SetValueChecked(filter->GetGainStep())) {
            RefusedValue();
            return FALSE;
        }
        band.m_slider.SetValue(filter->GetGainStep());
        ShowBandBypass(filter->IsBypassed(), i);
    }
    return TRUE;
}

// Every channel of the current one's group, itself included, gets its whole block queued.
void COutputDlg::CopyAllBypassToLinked()
{
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        const bool current = ch == CurOutChannel;
        if (!current && !AreChannelsLinked(CurOutChannel, ch))
            continue;
        if (!current)
            m_pData->GetOutData(ch)->SetAllBypass(m_bAllBypass);
        if (m_pView)
            m_pView->SendOutputBlockLocked(ch, 0);
    }
}

void COutputDlg::OnOK()
{
}

void COutputDlg::OnCancel()
{
}

// ---- Crossover editing, equaliser mode and reset, delay fields and the held operations ----

namespace {

// Graph numbers of the crossover handles.
constexpr int HpfBand = 31;
constexpr int LpfBand = 32;

// The hidden fields' set-up.
constexpr int DelayCodeMax = 960;
constexpr int ValueTypePhase = 34;
constexpr int PhaseCodeMin = 20, PhaseCodeMax = 200;
constexpr int HiddenFieldChars = 6, DelayFieldChars = 10;
const char* const DelayUnits[3] = {"MS", "CM", "INCH"};
const char* const ThirdOctaveTexts[] = {"20Hz", "25Hz", "32Hz", "40Hz", "50Hz", "63Hz", "80Hz", "100Hz",
                                        "125Hz", "160Hz", "200Hz", "250Hz", "315Hz", "400Hz", "500Hz", "630Hz",
                                        "800Hz", "1.0KHz", "1.25KHz", "1.6KHz", "2.0KHz", "2.5KHz", "3.15KHz",
                                        "4.0KHz", "5.0KHz", "6.3KHz", "8.0KHz", "10.0KHz", "12.5KHz", "16.0KHz",
                                        "20.0KHz"};

// Link masks only carry output channels.
constexpr int ChannelBits = (1 << OUT_CHANNEL_COUNT) - 1;

// A hidden field nobody sees never asks about its value: it shows the value held in its range.
void ShowHidden(CNumSpin& spin, int nCode)
{
    int low = 0, high = 0;
    spin.GetRange32(low, high);
    spin.SetValueChecked(std::clamp(nCode, low, high));
}

} // namespace

COutputDlg::~COutputDlg()
{
    OnDestroy();
}

void COutputDlg::CreateHiddenControls()
{
    for (int k = 0; k < 3; ++k) {
        m_editDelay[std::size_t(k)].Create(this, IDC_DELAY_MS + UINT(k), QRect(), WS_CHILD);
        m_spinDelay[std::size_t(k)].Create(this, IDC_DELAY_MS_SPIN + UINT(k), QRect(), WS_CHILD);
    }
    m_editPhase.Create(this, IDC_PHASE, QRect(), WS_CHILD);
    m_spinPhase.Create(this, IDC_PHASE_SPIN, QRect(), WS_CHILD);
    m_editPhaseFreq.Create(this, IDC_PHASE_FREQ, QRect(), WS_CHILD);
    m_spinPhaseFreq.Create(this, IDC_PHASE_FREQ_SPIN, QRect(), WS_CHILD);
    m_btnThirdHpf.Create(this, IDC_THIRD_HPF, QRect(), WS_CHILD | WS_DISABLED);
    m_btnThirdLpf.Create(this, IDC_THIRD_LPF, QRect(), WS_CHILD | WS_DISABLED);
}

void COutputDlg::InitHiddenControls()
{
    const struct { CNumEdit* m_pEdit; CNumSpin* m_pSpin; int m_nType; double m_dStep; int m_nMax; } limiter[] = {
        {&m_editPhase, &m_spinPhase, ValueTypePhase, 1.0, PhaseCodeMax},
        {&m_editPhaseFreq, &m_spinPhaseFreq, ValueTypeHz, 20.0, FreqMax}};
    for (const auto& f : limiter) {
        f.m_pSpin->SetBuddy(f.m_pEdit);
        f.m_pSpin->SetRange(PhaseCodeMin, f.m_nMax);
        f.m_pEdit->SetValueType(f.m_nType, "");
        f.m_pEdit->SetStep(f.m_dStep);
        f.m_pEdit->SetOffset(GainOffset);
        f.m_pEdit->SetLimitText(HiddenFieldChars);
        f.m_pEdit->SetFont(FontArial14);
    }
    for (int k = 0; k < 3; ++k) {
        CNumEdit& field = m_editDelay[std::size_t(k)];
        CNumSpin& spin = m_spinDelay[std::size_t(k)];
        spin.SetBuddy(&field);
        spin.SetRange(0, DelayCodeMax);
        spin.SetStepMode(NUMSPIN_STEP_DELAY);
        field.SetValueType(k, DelayUnits[k]);
        field.SetFont(FontArial14);
        field.SetLimitText(DelayFieldChars);
    }
    const struct { CComBoxBtn* m_pButton; UINT m_nList; } choosers[] = {
        {&m_btnThirdHpf, IDL_THIRD_HPF}, {&m_btnThirdLpf, IDL_THIRD_LPF}};
    for (const auto& c : choosers) {
        c.m_pButton->SetBitmaps(IDB_DROP_FACE, IDB_DROP_FACE_HOT);
        c.m_pButton->CreateDropList(this, int(c.m_nList));
        c.m_pButton->EnableMoveNotify(TRUE);
        for (const char* text : ThirdOctaveTexts)
            c.m_pButton->AddString(text);
        c.m_pButton->EnableWindow(FALSE);
    }
}

// The limiter codes behind the hidden phase fields.
void COutputDlg::LoadHiddenFields()
{
    ShowHidden(m_spinPhase, m_pCurOut->GetLimitAttack());
    ShowHidden(m_spinPhaseFreq, m_pCurOut->GetLimitRelease());
}

template <typename Edit>
void COutputDlg::ForLinkedChannels(Edit edit)
{
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        if (AreChannelsLinked(CurOutChannel, ch))
            edit(*m_pData->GetOutData(ch));
    }
}

void COutputDlg::MarkChannelEdited()
{
    if (CurOutChannel >= 0 && CurOutChannel < CTRN470App::LinkTableSize)
        theApp.ChannelEditedFlags[CurOutChannel] = 1;
}

void COutputDlg::OnDropListSelect(int nListId)
{
    switch (nListId) {
    case IDL_HPF_ALIGN: OnHpfAlignChosen(); break;
    case IDL_HPF_SLOPE: OnHpfSlopeChosen(); break;
    case IDL_LPF_ALIGN: OnLpfAlignChosen(); break;
    case IDL_LPF_SLOPE: OnLpfSlopeChosen(); break;
    case IDL_THIRD_HPF: OnThirdOctaveHpf(); break;
    case IDL_THIRD_LPF: OnThirdOctaveLpf(); break;
    default: break;
    }
    HighlightBandLabel(-1, FALSE);
}

// Every crossover handler starts from the channel shown now: a channel the view touched in
// between (its on/mute and polarity setters) is never the one edited. The high-pass and low-pass
// handlers are one road each, told apart by the side.
void COutputDlg::OnHpfAlignChosen()
{
    OnAlignChosen(TRUE);
}

void COutputDlg::OnLpfAlignChosen()
{
    OnAlignChosen(FALSE);
}

void COutputDlg::OnHpfSlopeChosen()
{
    OnSlopeChosen(TRUE);
}

void COutputDlg::OnLpfSlopeChosen()
{
    OnSlopeChosen(FALSE);
}

void COutputDlg::OnHpfFreq()
{
    OnCrossoverFreq(TRUE);
}

void COutputDlg::OnLpfFreq()
{
    OnCrossoverFreq(FALSE);
}

// The current channel's filter of the side; the page's working pointers follow it.
CFilter* COutputDlg::CrossoverFilter(BOOL bHigh)
{
    m_pHpf = m_pCurOut->GetHPF();
    m_pLpf = m_pCurOut->GetLPF();
    return m_pBand = bHigh ? m_pHpf : m_pLpf;
}

void COutputDlg::OnAlignChosen(BOOL bHigh)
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
    m_graph.Redraw(bHigh ? HpfBand : LpfBand);
    MarkChannelEdited();
}

// At 6 dB/Oct a filter has no alignment to choose: its button shows "NULL".
void COutputDlg::OnSlopeChosen(BOOL bHigh)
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
    m_graph.Redraw(bHigh ? HpfBand : LpfBand);
    MarkChannelEdited();
}

// A high-pass frequency above the low-pass one (or a low-pass one below the high-pass one) is
// moved to the partner's before anything is stored.
void COutputDlg::OnCrossoverFreq(BOOL bHigh)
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
                RefusedValue();
                return;
            }
        }
        (bHigh ? m_sliderHpf : m_sliderLpf).SetPos(XoverFreqIndex(freq));
        filter->SetFreq(freq, TRUE);
        UpdateBandThumbs();
        bHigh ? CopyHpfFreqToLinked() : CopyLpfFreqToLinked();
    }
    m_graph.Redraw(bHigh ? HpfBand : LpfBand);
    HighlightBandLabel(-1, FALSE);
    MarkChannelEdited();
}

// The slider stands for a table frequency; it stops at the partner filter's frequency, which the
// model holds (a half-typed partner field is not read here). The slider also reports a press, a
// release and its taking the focus: a thumb still where the filter's own frequency puts it stands
// for that frequency, table entry or not, and a frequency the filter already has is not stored,
// so it is not sent again.
LRESULT COutputDlg::OnCrossoverSlider(int nSliderId)
{
    if (!CurrentChannel())
        return 1;
    const bool high = nSliderId == int(IDC_HPF_SLIDER);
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
    m_graph.Redraw(high ? HpfBand : LpfBand);
    MarkChannelEdited();
    return 1;
}

// The graph has already moved the handle in the model; the field, the slider and the linked
// channels follow, and the field is marked as the one being edited.
void COutputDlg::OnGraphCrossoverChanged(int nBand)
{
    if (!CurrentChannel())
        return;
    const bool high = nBand == HpfBand;
    HighlightBandLabel(-1, FALSE);
    m_pBand = high ? m_pCurOut->GetHPF() : m_pCurOut->GetLPF();
    int& freq = high ? m_nHpfFreq : m_nLpfFreq;
    freq = m_pBand->GetFreq();
    if (!(high ? m_spinHpf : m_spinLpf).SetValueChecked(freq)) {
        RefusedValue();
        return;
    }
    (high ? m_sliderHpf : m_sliderLpf).SetPos(XoverFreqIndex(freq));
    if (high)
        CopyHpfFreqToLinked();
    else
        CopyLpfFreqToLinked();
    UpdateBandThumbs();
    m_graph.Redraw(nBand);
    CNumEdit& field = high ? m_editHpf : m_editLpf;
    if (m_pMarkedEdit)
        m_pMarkedEdit->SetFocusMark(FALSE);
    m_pMarkedEdit = &field;
    field.SetFocusMark(TRUE);
    if (m_graph.m_bReleased) {
        m_graph.m_bReleased = FALSE;
        field.SetFocus();
    }
}

void COutputDlg::CopyHpfAlignToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) { out.GetHPF()->SetAlign(m_nHpfAlign, TRUE); });
}

void COutputDlg::CopyLpfAlignToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) { out.GetLPF()->SetAlign(m_nLpfAlign, TRUE); });
}

void COutputDlg::CopyHpfSlopeToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) { out.GetHPF()->SetSlope(m_nHpfSlope, TRUE); });
}

void COutputDlg::CopyLpfSlopeToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) { out.GetLPF()->SetSlope(m_nLpfSlope, TRUE); });
}

// A linked channel keeps its own pass band the right way round as well.
void COutputDlg::CopyHpfFreqToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) {
        out.GetHPF()->SetFreq(std::min(m_nHpfFreq, out.GetLPF()->GetFrequency()), TRUE);
    });
}

void COutputDlg::CopyLpfFreqToLinked()
{
    ForLinkedChannels([this](CKTV_OutData& out) {
        out.GetLPF()->SetFreq(std::max(m_nLpfFreq, out.GetHPF()->GetFrequency()), TRUE);
    });
}

BOOL COutputDlg::AskQuestion(const char* chinese, const char* english)
{
    const bool zh = UiChinese != 0;
    CMessageDlg box(zh ? chinese : english, MB_YESNO, zh ? "提示" : "Prompting", 0);
    return box.DoModal() == IDYES;
}

// The mode is the page's and the model's only once the user has said Yes.
void COutputDlg::OnEqModeButton()
{
    const int mode = m_btnEqMode.GetCheck() ? 0 : 1;
    const char* chinese = mode ? "是否把参量均衡模式转换为图示均衡模式?" : "是否把图示均衡模式转换为参量均衡模式?";
    const char* english = mode ? "Whether the P.EQ Mode convert to G.EQ Mode?" : "Whether the G.EQ Mode convert to P.EQ Mode?";
    if (!AskQuestion(chinese, english))
        return;
    if (!CurrentChannel())
        return;
    m_nEqMode = mode;
    m_btnEqMode.SetCheck(mode);
    ApplyEqModeLook(mode);
    m_pCurOut->SetEqMode(BYTE(mode));
    UpdateBandThumbs();
    ForLinkedChannels([mode](CKTV_OutData& out) { out.SetEqMode(BYTE(mode)); });
    ResetEqBands();
}

void COutputDlg::OnResetAllEq()
{
    if (AskQuestion("是否重置所有均衡?", "Whether the reset All EQ?"))
        ResetEqBands();
}

// The view puts the group's bands on the third-octave frequencies and sends the blocks; the page
// shows the bands again.
void COutputDlg::ResetEqBands()
{
    if (m_pView)
        m_pView->ResetOutputEqFreqs();
    RefreshEqBands();
    m_graph.Redraw(-1);
}

// The three fields hold one delay code; only its text differs.
void COutputDlg::OnDelayField(int nUnit)
{
    if (!CurrentChannel() || nUnit < 0 || nUnit > 2)
        return;
    CNumSpin& own = m_spinDelay[std::size_t(nUnit)];
    m_nDelay = std::clamp(own.GetValue(), 0, DelayCodeMax);
    // The field itself shows the code in its unit again, then the other two follow.
    own.SetValueChecked(m_nDelay);
    for (int k = 0; k < 3; ++k) {
        if (k != nUnit && !m_spinDelay[std::size_t(k)].SetValueChecked(m_nDelay)) {
            RefusedValue();
            return;
        }
    }
    if (m_nDelay != m_pCurOut->GetDelay())
        m_pCurOut->SetDelay(std::int16_t(m_nDelay));
}

// Link masks become the model's groups: a channel follows the lowest channel whose mask equals
// its own, so channels with equal masks are linked and a channel alone follows itself.
void COutputDlg::TakeLinkMasks(const std::array<COutRoute_Dlg, 12>& strips)
{
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
        const int mask = strips[std::size_t(i)].m_nLinkMask & ChannelBits;
        int leader = i;
        for (int j = 0; j < i; ++j) {
            if ((strips[std::size_t(j)].m_nLinkMask & ChannelBits) == mask) {
                leader = j;
                break;
            }
        }
        SetLinkLeader(i, leader);
    }
}

int COutputDlg::GroupMask(int nChannel)
{
    int mask = 1 << nChannel;
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
        if (AreChannelsLinked(nChannel, j))
            mask |= 1 << j;
    }
    return mask;
}

// The strips' link menu opens the editor over the page's own link masks (mode 0 new group, 1 join
// group); the editor's result comes back to this page as WM_LINK_GROUP_EDITED.
void COutputDlg::RunLinkEditor(int nChannel, int nMode)
{
    if (nChannel < 0 || nChannel >= OUT_CHANNEL_COUNT)
        return;
    COutRoute_Dlg& maskStrip = m_linkStrips[std::size_t(nChannel)];
    maskStrip.m_pOwner = this;
    maskStrip.m_nChannel = nChannel;
    CJoDeSet_Dlg dialog(this);
    dialog.m_pOwnerStrip = &maskStrip;
    dialog.m_pMaskStrips = m_linkStrips.data();
    dialog.m_nOperatedChannel = nChannel;
    dialog.m_bNewGroup = nMode == 0;
    dialog.m_bJoinGroup = nMode != 0;
    dialog.DoModal();
}

void COutputDlg::OnLinkGroupEdited(int nChannel)
{
    if (!m_pData || nChannel < 0 || nChannel >= OUT_CHANNEL_COUNT)
        return;
    TakeLinkMasks(m_linkStrips);
    const int mask = GroupMask(nChannel);
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        HoldLinkedOutputs(mask, TRUE);
        CopyToGroupMates(nChannel);
        HoldLinkedOutputs(mask, FALSE);
    }
    // The shown channel may have taken another's settings: the page shows what it holds now.
    if (mask & (1 << CurOutChannel))
        RefreshChannel();
}

// The group is silent while its settings are replaced: each output's on state is kept, sent off,
// and later sent back.
void COutputDlg::HoldLinkedOutputs(int nMask, BOOL bHold)
{
    if (!OnlineFlag || !m_pView)
        return;
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
        if (!(nMask & (1 << j)))
            continue;
        CKTV_OutData* out = m_pData->GetOutData(j);
        if (bHold) {
            m_nHeldOn[j] = out->GetChannelOn();
            out->SetChannelOn(0);
        } else {
            out->SetChannelOn(BYTE(m_nHeldOn[j]));
        }
        out->SetMainPending(0);
        if (auto packet = out->WriteMainParams(TRUE))
            m_pView->m_KTVCommand.AddPacket(std::move(packet));
    }
}

void COutputDlg::CopyToGroupMates(int nChannel)
{
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
        if (!AreChannelsLinked(nChannel, j))
            continue;
        if (m_pView)
            m_pView->CopyChannelSettings(nChannel, j);
        LRLinkActive = 1;
    }
}

void COutputDlg::ShowPhaseDialog()
{
    if (!CurrentChannel())
        return;
    m_dlgPhase.m_nChannel = CurOutChannel;
    m_dlgPhase.m_pOutData = m_pCurOut;
    m_dlgPhase.m_strName = m_pCurOut->GetName();
    m_dlgPhase.DoModal();
}

void COutputDlg::OnPhaseCommand()
{
    OnLimiterField(m_editPhase, m_spinPhase, &CKTV_OutData::GetLimitAttack, &CKTV_OutData::SetLimitAttack);
}

void COutputDlg::OnPhaseFreqCommand()
{
    OnLimiterField(m_editPhaseFreq, m_spinPhaseFreq, &CKTV_OutData::GetLimitRelease, &CKTV_OutData::SetLimitRelease);
}

// A hidden limiter field's value goes to the current channel only when it differs and the spin
// takes it.
void COutputDlg::OnLimiterField(CNumEdit& edit, CNumSpin& spin, std::int16_t (CKTV_OutData::*get)() const,
                                void (CKTV_OutData::*set)(std::int16_t))
{
    if (!CurrentChannel())
        return;
    const int code = spin.GetValue();
    if (code == (m_pCurOut->*get)())
        return;
    edit.SetValue(code);
    if (!spin.SetValueChecked(code)) {
        RefusedValue();
        return;
    }
    (m_pCurOut->*set)(std::int16_t(code));
}

// A third-octave choice moves the crossover like a typed frequency: the field and the slider show
// it, so that the next click in the field does not put the old frequency back.
void COutputDlg::OnThirdOctaveHpf()
{
    const int sel = m_btnThirdHpf.GetCurSel();
    if (!CurrentChannel() || sel < 0 || sel >= ISO_BANDS)
        return;
    m_pBand = m_pHpf = m_pCurOut->GetHPF();
    const int freq = std::min(IsoFreqTable[std::size_t(sel)], m_pCurOut->GetLPF()->GetFrequency());
    if (m_pHpf->GetFreq() != freq) {
        m_nHpfFreq = freq;
        m_pHpf->SetFreq(freq, TRUE);
        m_spinHpf.SetValueChecked(freq);
        m_sliderHpf.SetPos(XoverFreqIndex(freq));
        UpdateBandThumbs();
        CopyHpfFreqToLinked();
    }
    m_graph.Redraw(HpfBand);
    HighlightBandLabel(-1, FALSE);
    MarkChannelEdited();
}

// The low-pass chooser was never given a road of its own: its choice changes nothing.
void COutputDlg::OnThirdOctaveLpf()
{
}

// The page paints its whole background: nothing is erased before it paints.
void COutputDlg::PreSubclassWindow()
{
    CDialog::PreSubclassWindow();
    OnEraseBkgnd();
}

BOOL COutputDlg::OnEraseBkgnd()
{
    if (GetSafeHwnd())
        GetSafeHwnd()->setAttribute(Qt::WA_OpaquePaintEvent);
    return TRUE;
}

void COutputDlg::OnDestroy()
{
    for (CComBoxBtn* button : {&m_btnHpfAlign, &m_btnThirdHpf, &m_btnHpfSlope, &m_btnLpfAlign, &m_btnThirdLpf,
                               &m_btnLpfSlope})
        button->ResetContent();
}

// Mouse moves over the page's controls and the delay-unit choice mean nothing to the page.
void COutputDlg::OnCtrlMouseMove()
{
}

void COutputDlg::OnOptionSelected()
{
}

// ---- The car plan's speaker-position buttons ------------------------------------------------

UINT COutputDlg::RoleButtonId(int nRole)
{
    if (nRole < 1 || nRole > RoleCount)
        return 0;
    return IDC_ROLE_FIRST + UINT(Layout::RoleSpots[nRole - 1].m_nIdOffset);
}

CBtnPng* COutputDlg::RoleButton(int nRole)
{
    const UINT id = RoleButtonId(nRole);
    return id ? &m_btnRoles[std::size_t(id - IDC_ROLE_FIRST)] : nullptr;
}

// Created visible, as the page first comes; the first RefreshPage keeps only the held roles.
void COutputDlg::CreateRoleButtons()
{
    for (int role = 1; role <= RoleCount; ++role) {
        const Layout::RoleSpot& spot = Layout::RoleSpots[role - 1];
        RoleButton(role)->Create(this, RoleButtonId(role), QRect(spot.m_at, QSize(1, 1)), WS_CHILD | WS_VISIBLE);
    }
}

// Each button takes its pictures' size; checked, it shows its pressed picture.
void COutputDlg::InitRoleButtons()
{
    for (int role = 1; role <= RoleCount; ++role) {
        const UINT* images = Layout::RoleSpots[role - 1].m_images;
        CBtnPng* button = RoleButton(role);
        button->SetImages(images[0], images[1], images[2]);
        button->SetCheckedImages(images[2], images[2], images[2]);
    }
}

void COutputDlg::ShowRoleButton(int nRole, BOOL bSelected, int nChannel)
{
    CBtnPng* button = RoleButton(nRole);
    if (!button || !button->GetSafeHwnd())
        return;
    button->SetCheck(bSelected ? 1 : 0);
    button->SetUserValue(nChannel);
    button->SetPartners(nullptr, nullptr);
    button->ShowWindow(SW_SHOW);
    UpdateRoleTips();
}

void COutputDlg::HideRoleButton(int nRole)
{
    CBtnPng* button = RoleButton(nRole);
    if (button && button->GetSafeHwnd())
        button->ShowWindow(SW_HIDE);
}

void COutputDlg::RedrawRoleButtons(int nRole, int nState)
{
    CBtnPng* button = RoleButton(nRole);
    if (button && button->GetSafeHwnd())
        button->SetCheck(nState ? 1 : 0);
}

// Only the roles some channel holds stay on the plan; of two channels with one role the higher
// one owns the button.
void COutputDlg::RefreshRoleButtons()
{
    if (!GetSafeHwnd())
        return;
    for (CBtnPng& button : m_btnRoles) {
        button.SetCheck(0);
        button.ShowWindow(SW_HIDE);
    }
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        ShowRoleButton(ChannelSpeakerRole(ch), ch == CurOutChannel, ch);
}

// Every road that makes a channel current reloads the page, and so comes here: the button that
// stands for the current channel lights and the buttons of channels outside its link group go
// dark. The buttons of the other group members stay as the road left them, for a strip marks the
// whole group and a click on the plan only the channel clicked.
void COutputDlg::LightCurrentRoleButton()
{
    for (CBtnPng& button : m_btnRoles) {
        const int ch = button.GetUserValue();
        if (ch == CurOutChannel)
            button.SetCheck(1);
        else if (!AreChannelsLinked(CurOutChannel, ch))
            button.SetCheck(0);
    }
}

// Each shown button names its role and the channel it stands for, in the current language.
void COutputDlg::UpdateRoleTips()
{
    for (int role = 1; role <= RoleCount; ++role) {
        CBtnPng* button = RoleButton(role);
        QWidget* widget = button->GetSafeHwnd();
        if (!widget)
            continue;
        const TextPair& name = SpeakerRoleName(role);
        widget->setToolTip(QStringLiteral("CH%1 %2").arg(button->GetUserValue() + 1).arg(
            QString::fromUtf8(UiChinese ? name.Chinese : name.English)));
    }
}

// A click makes the button's channel current and selects the strips of its link group. The
// subwoofer button, checked, is left alone whatever channel it stands for.
void COutputDlg::OnRoleButton(UINT nID)
{
    if (nID < IDC_ROLE_FIRST || nID >= IDC_ROLE_FIRST + RoleCount)
        return;
    CBtnPng& button = m_btnRoles[std::size_t(nID - IDC_ROLE_FIRST)];
    const int ch = button.GetUserValue();
    if (button.GetCheck() && (ch == CurOutChannel || nID == RoleButtonId(24)))
        return;
    if (ch < 0 || ch >= OUT_CHANNEL_COUNT)
        return;
    SelectGroupStrips(-1, FALSE);
    if (CurOutChannel >= 0 && CurOutChannel < OUT_CHANNEL_COUNT) {
        RedrawRoleButtons(ChannelSpeakerRole(CurOutChannel), FALSE);
        UncheckGroupRoleButtons(CurOutChannel);
    }
    CurOutChannel = ch;
    RefreshChannel();
    SelectGroupStrips(ch, TRUE);
}

void COutputDlg::UncheckGroupRoleButtons(int nChannel)
{
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
        if (!AreChannelsLinked(nChannel, j))
            continue;
        m_graph.Redraw(-1);
        RedrawRoleButtons(ChannelSpeakerRole(j), FALSE);
    }
}

// The view's strips of nChannel's link group (itself included), or all twelve for -1.
void COutputDlg::SelectGroupStrips(int nChannel, BOOL bSelected)
{
    if (!m_pView)
        return;
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
        if (nChannel >= 0 && j != nChannel && !AreChannelsLinked(nChannel, j))
            continue;
        m_pView->m_OutRouteDlg[std::size_t(j)].SetSelected(bSelected);
        m_pView->m_OutRouteDlg[std::size_t(j)].SetHighlight(bSelected);
    }
}

// After a preset load: with the L&R link on, the link goes off when no channel has a role left,
// and a current channel without a role gives way to the lowest channel with one.
void COutputDlg::CheckRoleView()
{
    if (!LRLinkLit)
        return;
    if (!AnyChannelHasRole()) {
        LRLinkLit = 0;
        if (m_dlgDelay.m_btnSpare.GetSafeHwnd())
            m_dlgDelay.m_btnSpare.SetCheck(0);
        return;
    }
    if (CurOutChannel >= 0 && CurOutChannel < OUT_CHANNEL_COUNT && ChannelSpeakerRole(CurOutChannel) != 0)
        return;
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        if (ChannelSpeakerRole(ch) != 0) {
            SelectChannel(ch);
            return;
        }
    }
}

// The same nine slopes for every role, the last one "off" in the current language.
void COutputDlg::FillHpfSlopeList()
{
    FillSlopeList(m_btnHpfSlope);
}

// A 6 dB/Oct slope has no alignment to choose: its button shows "NULL", disabled.
void COutputDlg::EnableAlignList(int nSlope, CComBoxBtn& button)
{
    button.EnableWindow(nSlope != 0);
}

// The lists, the alignment buttons and the sliders from the values LoadCrossover read. The
// sliders follow the fields here too, so a role's default crossover never leaves a thumb behind.
void COutputDlg::ShowCrossover()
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
    m_graph.Redraw(-1);
}

// ---- Channel setters and the left/right pair query ------------------------------------------

// The left (0) or right (1) channel's on/mute state of each pair in use; nothing changes.
void COutputDlg::ReadPairOnState(int nDirection)
{
    if (!m_pData || (nDirection != 0 && nDirection != 1))
        return;
    for (const ChannelPairRec& pair : OrderedChannelPairs) {
        if (!pair.m_nUsed)
            continue;
        if (CKTV_OutData* channel = OutChannel(m_pData, nDirection == 0 ? pair.m_nChannel : pair.m_nPartner))
            m_nPairOn = channel->GetChannelOn();
    }
}

// ---- The keyboard walk -----------------------------------------------------------------------

namespace {

// The walk's fields in order: parametric mode the 31 frequencies, the 31 bandwidths, the 31
// gains; graphic mode the gains alone. Position -1 is the start, before the first field.
constexpr int WalkLength[2] = {3 * COutputDlg::BandCount, COutputDlg::BandCount};

int WalkPosition(int nID, bool graphic)
{
    const auto in = [nID](UINT first) { return nID >= int(first) && nID < int(first) + COutputDlg::BandCount; };
    if (nID == (graphic ? COutputDlg::WalkStartGraphic : COutputDlg::WalkStartParametric))
        return -1;
    if (in(COutputDlg::IDC_BAND_GAIN))
        return (graphic ? 0 : 2 * COutputDlg::BandCount) + nID - int(COutputDlg::IDC_BAND_GAIN);
    if (!graphic && in(COutputDlg::IDC_BAND_FREQ))
        return nID - int(COutputDlg::IDC_BAND_FREQ);
    if (!graphic && in(COutputDlg::IDC_BAND_Q))
        return COutputDlg::BandCount + nID - int(COutputDlg::IDC_BAND_Q);
    return -2;
}

int WalkField(int nPosition, bool graphic)
{
    if (nPosition < 0 || nPosition >= WalkLength[graphic ? 1 : 0])
        return 0;
    if (graphic)
        return int(COutputDlg::IDC_BAND_GAIN) + nPosition;
    const UINT rows[3] = {COutputDlg::IDC_BAND_FREQ, COutputDlg::IDC_BAND_Q, COutputDlg::IDC_BAND_GAIN};
    return int(rows[nPosition / COutputDlg::BandCount]) + nPosition % COutputDlg::BandCount;
}

int BandOfPosition(int nPosition)
{
    return nPosition % COutputDlg::BandCount;
}

bool PointerMovable()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

void COutputDlg::OnEditNavigate(int nID, int nKey)
{
    if (nKey == VK_LEFT)
        NavigateLeft(nID);
    else if (nKey == VK_RIGHT)
        NavigateRight(nID);
    MovePointerOffGraph();
}

void COutputDlg::NavigateRight(int nID)
{
    if (nID == int(IDC_HPF_FREQ)) {
        FocusField(IDC_LPF_FREQ);
        m_graph.Redraw(32);
        return;
    }
    if (nID == int(IDC_LPF_FREQ)) {
        ClearBandMarks();
        return;
    }
    const bool graphic = m_btnEqMode.GetCheck() != 0;
    const int from = WalkPosition(nID, graphic);
    const int to = from < -1 ? 0 : WalkField(from + 1, graphic);
    if (!to)
        return;
    FocusField(to);
    SelectBandLabel(BandOfPosition(from + 1));
}

void COutputDlg::NavigateLeft(int nID)
{
    if (nID == int(IDC_HPF_FREQ)) {
        ClearBandMarks();
        if (m_pView)
            m_pView->m_GainDlg.m_editGain.SetFocus();
        return;
    }
    if (nID == int(IDC_LPF_FREQ)) {
        FocusField(IDC_HPF_FREQ);
        m_graph.Redraw(31);
        return;
    }
    const bool graphic = m_btnEqMode.GetCheck() != 0;
    const int from = WalkPosition(nID, graphic);
    const int to = from < 0 ? 0 : WalkField(from - 1, graphic);
    if (!to)
        return;
    FocusField(to);
    SelectBandLabel(BandOfPosition(from - 1));
}

// Enter in parametric mode goes down the band's column, from its gain to the next band's
// frequency; anywhere else it walks as Right.
void COutputDlg::OnEditEnter(int nID)
{
    const auto in = [nID](UINT first) { return nID >= int(first) && nID < int(first) + BandCount; };
    if (m_btnEqMode.GetCheck()) {
        NavigateRight(nID);
    } else if (in(IDC_BAND_FREQ)) {
        FocusField(IDC_BAND_Q + UINT(nID) - IDC_BAND_FREQ);
        SelectBandLabel(nID - int(IDC_BAND_FREQ));
    } else if (in(IDC_BAND_Q)) {
        FocusField(IDC_BAND_GAIN + UINT(nID) - IDC_BAND_Q);
        SelectBandLabel(nID - int(IDC_BAND_Q));
    } else if (in(IDC_BAND_GAIN) && nID < int(IDC_BAND_GAIN) + BandCount - 1) {
        FocusField(IDC_BAND_FREQ + 1 + UINT(nID) - IDC_BAND_GAIN);
        SelectBandLabel(nID - int(IDC_BAND_GAIN) + 1);
    } else {
        NavigateRight(nID);
    }
}

void COutputDlg::FocusField(UINT nID)
{
    if (CWnd* field = GetDlgItem(nID))
        field->SetFocus();
}

// A pointer resting on the graph would keep lighting the band under it while the keys walk
// the fields: it goes to the graph's left edge just below it. Where the platform does not let a
// program move the pointer (Wayland), it stays.
void COutputDlg::MovePointerOffGraph()
{
    QWidget* graph = m_graph.GetSafeHwnd();
    if (!graph || !PointerMovable())
        return;
    const QRect onScreen(graph->mapToGlobal(QPoint(0, 0)), graph->size());
    if (onScreen.contains(QCursor::pos()))
        QCursor::setPos(onScreen.left(), onScreen.bottom() + 1);
}
