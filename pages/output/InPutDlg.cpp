/*
 * Runs the input page: an equaliser graph of the current music input over columns of band controls
 * (label, frequency, bandwidth, gain field and spin, slider, bypass), plus buttons for EQ mode,
 * all-bypass, reset, AUX layout, inputs, source choice and one-way/two-way, and the connector
 * panel. State is shared through globals (CurInputSource, AuxChannelMode, system_data, ModeBytes,
 * pc_source_set, SourceMatrix), and the page registers itself in InputPagePtr while alive. A band
 * edit goes from its field, spin or slider into the CFilter of the current music input, then the
 * graph redraws and the band is highlighted; device traffic goes through m_pHost. RefreshInput
 * repaints everything after an input or layout change, and SetData must come first, since without
 * m_pData no music input is found.
 */
#include "pages/output/InPutDlg.h"

#include "controls/MessageBox.h"
#include "controls/NumEditValueType.h"
#include "controls/SkinMask.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/Music_InData.h"
#include "model/SourceMatrix.h"
#include "pages/GlobalsPages.h"
#include "pages/output/InputPageHost.h"
#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "protocol/FrameFormat.h"
#include "res/InputPageArt.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QCursor>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <string>

namespace {

using A = CInputPageArt;

// Template 382 in Arial 7 points; the page takes the size of its background.
constexpr int TemplateWidth = 872;
// Only a placeholder: OnInitDialog resizes the page to its background.
constexpr int TemplateHeight = 470;
constexpr int TemplateFontPoints = 7;

// The system bytes: the input flag (system_data) and the one-way/two-way word (ModeBytes 2..3).
constexpr int InputFlagByte = 4;
// system_data[InputFlagByte] is the input flag; the way word is ModeBytes[WayLowByte] low and
// ModeBytes[WayLowByte + 1] high.
constexpr int WayLowByte = 2;

// Places, in pixels: the graph, the band columns and the buttons on the right.
const QRect GraphPlace(30, 8, 950, 185);
// A band's column is BandLeft + (i % ShownBands) * BandPitch, so band 2 sits at 40 + 2*62 = 164;
// bands past ShownBands fold onto the same columns and stay hidden.
constexpr int BandLeft = 40;
constexpr int BandPitch = 62;
constexpr int BandWidth = 56;
constexpr int LabelTop = 205, FreqTop = 224, QTop = 246, SliderTop = 268, GainTop = 402, BypassTop = 424;
constexpr int FieldHeight = 18;
constexpr int RightColumn = 990;
const QPoint PanelAt(221, 462);
const QRect PictureRect(30, 480, 120, 26);

// Colours of the band labels: at rest and highlighted (red).
constexpr COLORREF LabelInk = 0xDCDCDC;
constexpr COLORREF LabelLit = 0x0000FF;
constexpr int LabelSize = 14;

// Ranges.
constexpr int FreqMin = 20, FreqMax = 20000;
constexpr int QMax = 295;
// Gain is held in steps with GainFlat as the flat value a bypassed band shows; SliderMax equals
// GainMax - GainMin (320 - 80 = 240).
constexpr int GainMin = 80, GainMax = 320, GainFlat = 200;
constexpr int SliderMax = 240;
// Five characters fit the largest frequency, 20000.
constexpr int FieldMaxChars = 5;

// Images by language: normal, hover, pressed, checked normal, hover, pressed; disabled pair.
struct ButtonLook
{
    UINT m_ids[6];
    UINT m_nDisabled, m_nDisabledChecked;
};
// Index 0 is English, 1 Chinese, as LanguageIndex returns.
constexpr ButtonLook EqModeLook[2] = {{{740, 743, 743, 742, 741, 741}, 749, 751}, {{744, 747, 747, 746, 745, 745}, 753, 755}};
constexpr ButtonLook AllBypassLook[2] = {{{8820, 8821, 8821, 8822, 8823, 8823}, 7020, 7021},
                                         {{7000, 7005, 7005, 7002, 7001, 7001}, 7010, 7011}};
constexpr ButtonLook ResetLook[2] = {{{359, 360, 360, 359, 360, 360}, 7022, 7023}, {{7004, 7003, 7003, 7004, 7003, 7003}, 7012, 7013}};
// Layout button m takes three consecutive images from first + 3*m, so English layout 2 starts at
// 679 + 6 = 685; the two-way button starts three after the one-way button.
constexpr UINT AuxLayoutFirst[2] = {679, 4420};
constexpr UINT WayFirst[2] = {3150, 3140};

int LanguageIndex()
{
    return UiChinese ? 1 : 0;
}

void SetLook(CBitButton& button, const ButtonLook& look)
{
    button.SetBitmaps(look.m_ids[0], look.m_ids[1], look.m_ids[2], look.m_ids[3], look.m_ids[4], look.m_ids[5]);
    button.SetDisabledBitmaps(look.m_nDisabled, look.m_nDisabledChecked);
}

// Three images: normal, hover, pressed, the pressed one for every checked state.
void SetThree(CBitButton& button, UINT first)
{
    button.SetBitmaps(first, first + 1, first + 2, first + 2, first + 2, first + 2);
}

} // namespace

CInPutDlg::CInPutDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

CInPutDlg::~CInPutDlg()
{
    // The global is cleared only if it still points to this page, so a page registered later keeps
    // its entry.
    if (InputPagePtr == this)
        InputPagePtr = nullptr;
}

void CInPutDlg::SetData(CKTV_Data* pData)
{
    m_pData = pData;
    // The graph reports band changes to this page as WM_EQGRAPH_CHANGED.
    m_graph.SetNotifyWnd(this);
    m_graph.AttachData(pData, 3);
    m_graph.ShowMusicChannel(0);
    m_graph.SetMode(3);
}

void CInPutDlg::CreateControls()
{
    m_graph.Create(this, IDC_GRAPH, GraphPlace);
    for (int i = 0; i < BandCount; ++i) {
        Band& b = m_bands[std::size_t(i)];
        const int x = BandLeft + (i % ShownBands) * BandPitch;
        const UINT u = UINT(i);
        b.m_label.Create(this, IDC_LABEL + u, QRect(x, LabelTop, BandWidth, 16));
        b.m_editFreq.Create(this, IDC_FREQ + u, QRect(x, FreqTop, BandWidth, FieldHeight));
        b.m_editQ.Create(this, IDC_Q + u, QRect(x, QTop, BandWidth, FieldHeight));
        b.m_slider.Create(this, IDC_SLIDER + u, QRect(x, SliderTop, BandWidth, 130));
        b.m_editGain.Create(this, IDC_GAIN + u, QRect(x, GainTop, BandWidth, FieldHeight));
        b.m_btnBypass.Create(this, IDC_BYPASS + u, QRect(x, BypassTop, 30, FieldHeight));
        // The spins get empty rectangles: they are never seen and serve as range-checked values
        // buddied to the fields.
        b.m_spinFreq.Create(this, IDC_FREQ_SPIN + u, QRect(), WS_CHILD | UDS_ARROWKEYS);
        b.m_spinQ.Create(this, IDC_Q_SPIN + u, QRect(), WS_CHILD | UDS_ARROWKEYS);
        b.m_spinGain.Create(this, IDC_GAIN_SPIN + u, QRect(), WS_CHILD | UDS_ARROWKEYS);
        // Bands past ShownBands are still created, so their ids exist for the OnCommand ranges,
        // but are hidden at once.
        if (i >= ShownBands)
            for (CWnd* w : {static_cast<CWnd*>(&b.m_label), static_cast<CWnd*>(&b.m_editFreq), static_cast<CWnd*>(&b.m_editQ),
                            static_cast<CWnd*>(&b.m_slider), static_cast<CWnd*>(&b.m_editGain), static_cast<CWnd*>(&b.m_btnBypass)})
                w->ShowWindow(SW_HIDE);
    }
    m_btnEqMode.Create(this, IDC_EQ_MODE, QRect(RightColumn, 14, 96, 24));
    m_btnAllBypass.Create(this, IDC_ALL_BYPASS, QRect(RightColumn, 44, 96, 24));
    m_btnResetAll.Create(this, IDC_RESET_ALL, QRect(RightColumn, 74, 96, 24));
    m_btnGainScale.Create(this, IDC_GAIN_SCALE, QRect(RightColumn, 104, 40, 16));
    for (int m = 0; m < 3; ++m)
        m_btnAuxLayout[std::size_t(m)].Create(this, IDC_AUX_LAYOUT + UINT(m), QRect(RightColumn, 130 + 28 * m, 96, 24));
    for (int k = 0; k < Inputs; ++k)
        m_btnInputs[std::size_t(k)].Create(this, IDC_INPUT + UINT(k), QRect(RightColumn, 220 + 26 * k, 96, 22));
    m_btnSourceChoice.Create(this, IDC_SOURCE_CHOICE, QRect(RightColumn - 14, 380, 110, 26));
    m_btnOneWay.Create(this, IDC_ONE_WAY, QRect(RightColumn, 412, 96, 24));
    m_btnTwoWay.Create(this, IDC_TWO_WAY, QRect(RightColumn, 440, 96, 24));
    m_picInput.Create(this, IDC_INPUT_PICTURE, PictureRect);
    // These two are only pictures: disabled, they show their disabled images, which the language
    // and input code swap.
    m_btnGainScale.EnableWindow(FALSE);
    m_picInput.EnableWindow(FALSE);
}

BOOL CInPutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetSafeHwnd()->resize(A::BackSize);
    m_pLitLabel = nullptr;
    m_pMarkedEdit = nullptr;
    InputPagePtr = this;
    InitControls();
    return TRUE;
}

void CInPutDlg::InitControls()
{
    m_menuSource.CreatePopupMenu();
    // Items start without text; OnSourcePopup fills the names each time the menu opens.
    for (UINT n = 0; n < UINT(CSourceMatrix::ChoiceCount); ++n)
        m_menuSource.AppendMenu(MF_STRING, ID_SOURCE_CHOICE + n, "");
    m_btnSourceChoice.SetFont(FontArial16Heavy);

    for (int i = 0; i < BandCount; ++i) {
        Band& b = m_bands[std::size_t(i)];
        b.m_spinFreq.SetBuddy(&b.m_editFreq);
        b.m_spinFreq.SetRange(FreqMin, FreqMax);
        b.m_editFreq.SetValueType(int(NumEditValueType::Int), "");
        b.m_spinQ.SetBuddy(&b.m_editQ);
        b.m_spinQ.SetRange(0, QMax);
        b.m_editQ.SetValueType(int(NumEditValueType::Q), "");
        b.m_spinGain.SetBuddy(&b.m_editGain);
        b.m_editGain.SetStep(0.1);
        b.m_editGain.SetOffset(20.0);
        b.m_editGain.SetValueType(int(NumEditValueType::Decimal), "");
        // The gain field steps by 0.1 with an offset of 20.0 while its spin limits the stored
        // value to GainMin..GainMax.
        b.m_spinGain.SetRange(GainMin, GainMax);
        for (CNumEdit* field : {&b.m_editFreq, &b.m_editQ, &b.m_editGain})
            field->SetLimitText(FieldMaxChars);

        b.m_slider.SetChannelBitmaps(A::IDB_BAND_CHANNEL, A::IDB_BAND_CHANNEL, FALSE, 0, 0, 0);
        b.m_slider.SetThumbBitmaps(A::IDB_BAND_THUMB, A::IDB_BAND_THUMB_ACTIVE, TRUE, CSkinMask::KeyFromPixel, 0, 0);
        b.m_slider.SetMarkBitmap(A::IDB_BAND_MARK);
        b.m_slider.SetRange(0, SliderMax);
        b.m_slider.EnableMoveNotify(TRUE);
        // Only the first band's slider has no left margin.
        b.m_slider.SetMargins(i == 0 ? 0 : 15, 1, 1, 1);
        b.m_slider.SetValueMode(CBitmapSlider::ModeBandGain);
        b.m_slider.SetBuddyEdit(&b.m_editGain);
        // Slider and gain field are buddied both ways, so moving one updates the other.
        b.m_editGain.SetBuddySlider(&b.m_slider);

        // The first placements are saved so ApplyEqModeLook can switch between layouts; the raised
        // slider rectangle only moves its top up to the bandwidth field's top.
        b.m_rcFreq = b.m_editFreq.GetSafeHwnd()->geometry();
        b.m_rcGain = b.m_editGain.GetSafeHwnd()->geometry();
        b.m_rcSlider = b.m_slider.GetSafeHwnd()->geometry();
        b.m_rcSliderRaised = b.m_rcSlider;
        b.m_rcSliderRaised.setTop(b.m_editQ.GetSafeHwnd()->geometry().top());

        b.m_label.SetText(std::to_string(i + 1));
        b.m_label.SetFontStyle("", LabelSize, LabelInk, CFontStatic::StyleNotBold);
        b.m_btnBypass.SetBitmaps(IDB_BYPASS_ON, IDB_BYPASS_ON_HOT, IDB_BYPASS_ON_HOT, IDB_BYPASS_OFF, IDB_BYPASS_OFF_HOT,
                                 IDB_BYPASS_OFF_HOT);
        b.m_btnBypass.EnableMoveNotify(TRUE);
        // From band 2 on, the bypass button lines up with its slider, 17 pixels in (18 for band
        // 10).
        if (i >= 2) {
            const QRect slider = b.m_rcSlider;
            const QRect button = b.m_btnBypass.GetSafeHwnd()->geometry();
            b.m_btnBypass.MoveWindow(QRect(slider.left() + (i == 10 ? 18 : 17), button.top(), button.width(), button.height()));
        }
    }

    m_btnGainScale.SetDisabledBitmaps(797, 796);
    m_picInput.SetDisabledBitmaps(452, 452);
    m_btnSourceChoice.SetBitmaps(722, 723, 723);
    for (int k = 0; k < Inputs; ++k) {
        // Input k uses 8100+k normal, 8110+k hover and 8120+k for pressed and every checked state;
        // the rectangles are saved before any move.
        m_btnInputs[std::size_t(k)].SetBitmaps(8100 + UINT(k), 8110 + UINT(k), 8120 + UINT(k), 8120 + UINT(k), 8120 + UINT(k),
                                               8120 + UINT(k));
        m_rcInputs[std::size_t(k)] = m_btnInputs[std::size_t(k)].GetSafeHwnd()->geometry();
    }

    m_panel.Create(CInMode_Dlg::IDD, this);
    m_panel.m_pTarget = this;
    // The panel's target is set only after Create, since the panel's init clears it.
    m_panel.MoveWindow(QRect(PanelAt, A::PanelSize));
    m_panel.ShowWindow(SW_SHOW);
    ArrangeInputButtons();
}

// The page offers inputs 1, 3, 4 and 5 in a packed column; the panel no digital and no phone input.
void CInPutDlg::ArrangeInputButtons()
{
    m_btnInputs[0].ShowWindow(SW_HIDE);
    m_btnInputs[2].ShowWindow(SW_HIDE);
    m_panel.ShowPhoneButton(SW_HIDE);
    m_panel.ShowDigitalButton(SW_HIDE);
    // Each pair is button, slot: input 3's button takes input 1's saved place; reading saved
    // rectangles keeps the moves from chaining.
    const int moves[4][2] = {{1, 0}, {3, 1}, {4, 2}, {5, 3}};
    for (const auto& move : moves)
        m_btnInputs[std::size_t(move[0])].MoveWindow(m_rcInputs[std::size_t(move[1])]);
}

// ---- Refresh ----

// The source choice's row follows the input shown, so the menu never offers what the input forbids.
void CInPutDlg::RefreshInput()
{
    UpdateSourceButton(CurInputSource, AuxChannelMode);
    UpdateSourceBitmap();
    // All layout buttons are cleared, then only the current layout is checked; a mode outside 0..2
    // leaves none checked.
    for (CBitButton& button : m_btnAuxLayout)
        button.SetCheck(0);
    m_panel.ShowForMode();
    // Input 4's button hides in layout 2 and input 5's shows only in layout 0, the same limits
    // SetAuxMode applies.
    m_btnInputs[4].ShowWindow(AuxChannelMode == 2 ? SW_HIDE : SW_SHOW);
    m_btnInputs[5].ShowWindow(AuxChannelMode == 0 ? SW_SHOW : SW_HIDE);
    if (AuxChannelMode >= 0 && AuxChannelMode <= 2)
        m_btnAuxLayout[std::size_t(AuxChannelMode)].SetCheck(1);
    m_panel.CheckCurrentInput();
    CheckInputButtons();
    RefreshEqBands();
}

void CInPutDlg::CheckInputButtons()
{
    // Only the current input is checked; an input of Inputs or above checks none.
    for (int k = 0; k < Inputs; ++k)
        m_btnInputs[std::size_t(k)].SetCheck(k == CurInputSource ? 1 : 0);
}

// Inputs without a music input (4..6) show no equaliser at all.
void CInPutDlg::RefreshEqBands()
{
    // Only inputs 0..3 have a music input, and only once SetData has given the model.
    const bool music = m_pData && CurInputSource >= 0 && CurInputSource < 4;
    // A null m_pCurMusic makes BandOf return nullptr, so every band handler ignores input while no
    // equaliser is shown.
    m_pCurMusic = music ? m_pData->GetMusicIn(CurInputSource) : nullptr;
    m_graph.ShowWindow(music ? SW_SHOW : SW_HIDE);
    for (int i = 0; i < ShownBands; ++i) {
        Band& b = m_bands[std::size_t(i)];
        for (CWnd* w : {static_cast<CWnd*>(&b.m_label), static_cast<CWnd*>(&b.m_slider), static_cast<CWnd*>(&b.m_editGain),
                        static_cast<CWnd*>(&b.m_btnBypass)})
            w->ShowWindow(music ? SW_SHOW : SW_HIDE);
    }
    for (CBitButton* button : {&m_btnEqMode, &m_btnAllBypass, &m_btnResetAll})
        button->ShowWindow(music ? SW_SHOW : SW_HIDE);
    // Without music the frequency and bandwidth fields hide whatever the mode, and any highlight
    // is cleared.
    if (!music) {
        for (int i = 0; i < ShownBands; ++i) {
            m_bands[std::size_t(i)].m_editFreq.ShowWindow(SW_HIDE);
            m_bands[std::size_t(i)].m_editQ.ShowWindow(SW_HIDE);
        }
        m_btnGainScale.ShowWindow(SW_HIDE);
        HighlightBandLabel(-1, FALSE);
        HighlightBandField(-1, 0, FALSE);
        UpdateSourceBitmap();
        UpdateChoiceButton();
        return;
    }
    m_bAllBypass = m_pCurMusic->IsAllBypassed();
    m_btnAllBypass.SetCheck(m_bAllBypass);
    m_nEqMode = m_pCurMusic->GetEqMode();
    m_btnEqMode.SetCheck(m_nEqMode);
    ApplyEqModeLook(m_nEqMode);
    for (int i = 0; i < ShownBands; ++i) {
        Band& b = m_bands[std::size_t(i)];
        CFilter* band = m_pCurMusic->GetBand(i);
        b.m_spinFreq.SetValueChecked(band->GetFreq());
        b.m_spinQ.SetValueChecked(band->GetBandwidthStep());
        b.m_spinGain.SetValueChecked(band->GetGainStep());
        b.m_slider.SetValue(band->GetGainStep());
        // The band reports its own changes to this slider.
        band->SetNotifyWnd(&b.m_slider);
        // A bypassed band then shows the flat gain over the value just loaded.
        ShowBandBypass(band->IsBypassed(), i);
    }
    HighlightBandLabel(-1, FALSE);
    HighlightBandField(-1, 0, FALSE);
    UpdateSourceBitmap();
    UpdateChoiceButton();
    m_graph.ShowMusicChannel(CurInputSource);
    m_graph.SetMode(3);
}

void CInPutDlg::ApplyEqModeLook(int nGraphic)
{
    for (int i = 0; i < ShownBands; ++i) {
        Band& b = m_bands[std::size_t(i)];
        // Graphic mode (non-zero) hides frequency and bandwidth, moves the gain field up to the
        // frequency field's place and the slider up to the raised top; parametric mode puts both
        // back; sizes always come from the saved rectangles.
        b.m_editFreq.ShowWindow(nGraphic ? SW_HIDE : SW_SHOW);
        b.m_editQ.ShowWindow(nGraphic ? SW_HIDE : SW_SHOW);
        b.m_editGain.MoveWindow(QRect(nGraphic ? b.m_rcFreq.topLeft() : b.m_rcGain.topLeft(), b.m_rcGain.size()));
        b.m_slider.MoveWindow(QRect(nGraphic ? b.m_rcSliderRaised.topLeft() : b.m_rcSlider.topLeft(), b.m_rcSlider.size()));
        // The first and last visible band get their own channel pictures in each mode.
        const UINT channel = nGraphic ? (i == 0 ? A::IDB_GEQ_CHANNEL_FIRST : i == ShownBands - 1 ? A::IDB_GEQ_CHANNEL_LAST : A::IDB_GEQ_CHANNEL)
                                      : (i == 0 ? A::IDB_PEQ_CHANNEL_FIRST : i == ShownBands - 1 ? A::IDB_PEQ_CHANNEL_LAST : A::IDB_PEQ_CHANNEL);
        b.m_slider.SetChannelBitmaps(channel, channel, FALSE, 0, 0, 0);
        // The thumb pictures are set again after the channel.
        b.m_slider.SetThumbBitmaps(A::IDB_BAND_THUMB, A::IDB_BAND_THUMB_ACTIVE, TRUE, CSkinMask::KeyFromPixel, 0, 0);
    }
    m_btnGainScale.ShowWindow(nGraphic ? SW_SHOW : SW_HIDE);
}

void CInPutDlg::ApplyLanguage()
{
    const int l = LanguageIndex();
    SetLook(m_btnEqMode, EqModeLook[l]);
    SetLook(m_btnAllBypass, AllBypassLook[l]);
    SetLook(m_btnResetAll, ResetLook[l]);
    for (int m = 0; m < 3; ++m)
        SetThree(m_btnAuxLayout[std::size_t(m)], AuxLayoutFirst[l] + UINT(3 * m));
    SetThree(m_btnOneWay, WayFirst[l]);
    SetThree(m_btnTwoWay, WayFirst[l] + 3);
    m_btnGainScale.SetCheck(UiChinese ? 1 : 0);
    UpdateEqEnable();
    UpdateSourceBitmap();
    UpdateChoiceButton();
    m_panel.RedrawButtons();
    Invalidate();
}

void CInPutDlg::UpdateSourceBitmap()
{
    // The picture is the language's base plus the input clamped to 0..6: English input 3 gives 452
    // + 3 = 455.
    const UINT picture = (UiChinese ? 459 : 452) + UINT(std::clamp(CurInputSource, 0, 6));
    m_picInput.SetDisabledBitmaps(picture, picture);
}

void CInPutDlg::UpdateChoiceButton()
{
    // The choice is clamped to 0..ChoiceOff, and its images are the language's bases plus that
    // index.
    const UINT n = UINT(std::clamp(SourceMatrix.m_nChoice, 0, CSourceMatrix::ChoiceOff));
    if (UiChinese)
        m_btnSourceChoice.SetBitmaps(3100 + n, 3110 + n, 3110 + n);
    else
        m_btnSourceChoice.SetBitmaps(3120 + n, 3130 + n, 3130 + n);
    // A way value other than 0 or 1 checks neither button, and neither button is unchecked here.
    if (WayValue() == 0)
        m_btnOneWay.SetCheck(1);
    else if (WayValue() == 1)
        m_btnTwoWay.SetCheck(1);
}

// While the input flag is set the equaliser is greyed and the inputs show their flagged look.
void CInPutDlg::UpdateEqEnable()
{
    const bool flagged = system_data[InputFlagByte] != 0;
    // The music input and its mode are re-read only for inputs 0..3; otherwise m_pCurMusic keeps
    // its last value.
    if (m_pData && CurInputSource >= 0 && CurInputSource < 4) {
        m_pCurMusic = m_pData->GetMusicIn(CurInputSource);
        m_nEqMode = m_pCurMusic->GetEqMode();
    }
    for (CBitButton* button : {&m_btnAllBypass, &m_btnEqMode, &m_btnResetAll})
        button->EnableWindow(!flagged);
    // Every band, hidden ones included, follows the flag.
    for (Band& b : m_bands) {
        for (CWnd* w : {static_cast<CWnd*>(&b.m_editFreq), static_cast<CWnd*>(&b.m_editQ), static_cast<CWnd*>(&b.m_editGain),
                        static_cast<CWnd*>(&b.m_btnBypass)})
            w->EnableWindow(!flagged);
        b.m_slider.Enable(!flagged);
    }
    const bool zh = UiChinese != 0;
    for (int k = 0; k < Inputs; ++k) {
        const UINT u = UINT(k);
        const UINT normal = (zh ? 8130 : 8100) + u, hover = (zh ? 8140 : 8110) + u;
        // While flagged, the checked face of each input uses the flagged images of the current
        // language.
        const UINT checked = flagged ? (zh ? 8200 : 8210) + u : (zh ? 8150 : 8120) + u;
        m_btnInputs[std::size_t(k)].SetBitmaps(normal, hover, checked, checked, checked, checked);
    }
    if (flagged) {
        HighlightBandLabel(-1, FALSE);
        HighlightBandField(-1, 0, FALSE);
    }
    m_graph.EnableAndRepaint(!flagged);
}

void CInPutDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(UiChinese ? A::IDB_BACK_ZH : A::IDB_BACK_EN));
}

// ---- Band editing ----

CFilter* CInPutDlg::BandOf(int i) const
{
    // Gives nullptr when no music input is shown or the index is outside 0..BandCount-1; every
    // band handler returns early on it.
    return m_pCurMusic && i >= 0 && i < BandCount ? m_pCurMusic->GetBand(i) : nullptr;
}

void CInPutDlg::EndBandEdit(int i, int nField)
{
    // nField picks the marked field: 0 frequency, 1 bandwidth, 2 gain.
    m_graph.Redraw(i);
    HighlightBandLabel(i, TRUE);
    HighlightBandField(i, nField, TRUE);
}

void CInPutDlg::OnBandFreq(int i)
{
    CFilter* band = BandOf(i);
    if (!band)
        return;
    // The value comes from the buddied spin, which holds the field's range-checked number.
    const int freq = m_bands[std::size_t(i)].m_spinFreq.GetValue();
    // The band is written only when the value differs; the graph and highlight follow either way.
    if (freq != band->GetFreq())
        band->SetFreq(freq, 1);
    EndBandEdit(i, 0);
}

void CInPutDlg::OnBandQ(int i)
{
    CFilter* band = BandOf(i);
    if (!band)
        return;
    const int q = m_bands[std::size_t(i)].m_spinQ.GetValue();
    if (q != band->GetBandwidthStep())
        band->SetBandwidthStep(q);
    EndBandEdit(i, 1);
}

void CInPutDlg::OnBandGain(int i)
{
    CFilter* band = BandOf(i);
    if (!band)
        return;
    Band& b = m_bands[std::size_t(i)];
    const int gain = b.m_spinGain.GetValue();
    // The slider follows the field even when the gain is unchanged.
    b.m_slider.SetValue(gain);
    if (gain != band->GetGainStep()) {
        band->SetGainStep(gain);
        // After a new gain is stored, the bypass look and the all-bypass button are read back from
        // the model.
        ShowBandBypass(band->IsBypassed(), i);
        UpdateAllBypassButton();
    }
    EndBandEdit(i, 2);
}

void CInPutDlg::OnBandSlider(int i)
{
    CFilter* band = BandOf(i);
    if (!band)
        return;
    Band& b = m_bands[std::size_t(i)];
    const int gain = b.m_slider.GetValue();
    if (gain != band->GetGainStep()) {
        // The gain spin is set before the band is written, so field and band end up with the
        // slider's value.
        b.m_spinGain.SetValueChecked(gain);
        band->SetGainStep(gain);
        ShowBandBypass(band->IsBypassed(), i);
        UpdateAllBypassButton();
    }
    EndBandEdit(i, 2);
}

void CInPutDlg::OnBandBypass(int i)
{
    CFilter* band = BandOf(i);
    if (!band)
        return;
    Band& b = m_bands[std::size_t(i)];
    // The new bypass is the inverse of what the button shows, so clicking a checked button clears
    // the bypass.
    band->SetBypass(b.m_btnBypass.GetCheck() ? 0 : 1);
    if (band->IsBypassed()) {
        ShowBandBypass(1, i);
    } else {
        // Leaving bypass puts the band's own gain back into field and slider, since ShowBandBypass
        // had shown the flat value.
        b.m_spinGain.SetValueChecked(band->GetGainStep());
        b.m_slider.SetValue(band->GetGainStep());
        b.m_btnBypass.SetCheck(0);
    }
    UpdateAllBypassButton();
    EndBandEdit(i, 2);
    // Focus returns to the marked field so the keyboard walk goes on from there.
    if (m_pMarkedEdit)
        m_pMarkedEdit->SetFocus();
}

void CInPutDlg::OnGraphBandChanged(int nBand)
{
    CFilter* band = BandOf(nBand);
    // BandOf already rejects indexes of BandCount and above.
    if (!band || nBand >= BandCount)
        return;
    Band& b = m_bands[std::size_t(nBand)];
    b.m_spinFreq.SetValueChecked(band->GetFreq());
    b.m_spinQ.SetValueChecked(band->GetBandwidthStep());
    b.m_spinGain.SetValueChecked(band->GetGainStep());
    b.m_slider.SetValue(band->GetGainStep());
    ShowBandBypass(band->IsBypassed(), nBand);
    UpdateAllBypassButton();
    HighlightBandLabel(nBand, TRUE);
    HighlightBandField(nBand, 2, TRUE);
    // The graph's m_bReleased flag is consumed once here, returning focus to the marked field.
    if (m_graph.m_bReleased) {
        m_graph.m_bReleased = FALSE;
        if (m_pMarkedEdit)
            m_pMarkedEdit->SetFocus();
    }
}

BOOL CInPutDlg::Ask(const char* chinese, const char* english) const
{
    const bool zh = UiChinese != 0;
    // The box uses the prompt in the UI language; only Yes returns TRUE.
    CMessageDlg box(zh ? chinese : english, MB_YESNO, zh ? "提示" : "Prompting", 0);
    return box.DoModal() == IDYES;
}

void CInPutDlg::OnAllBypass()
{
    if (!m_pCurMusic)
        return;
    HighlightBandLabel(-1, FALSE);
    HighlightBandField(-1, 0, FALSE);
    // The graph's selection is dropped before the bypass changes.
    m_graph.m_pSelBand = nullptr;
    m_graph.Redraw(-1);
    // The requested state is the inverse of the button's check.
    m_bAllBypass = m_btnAllBypass.GetCheck() ? 0 : 1;
    m_pCurMusic->SetBypassAll(m_bAllBypass);
    // Every band bypassed on its own: restoring them all is not this button's to do.
    if (!m_bAllBypass && m_pCurMusic->IsAllBypassed()) {
        m_pCurMusic->SetBypassAll(1);
        m_btnAllBypass.SetCheck(1);
        return;
    }
    // The change is applied before asking and read back from the model, so the prompt matches what
    // is now in effect.
    m_bAllBypass = m_pCurMusic->IsAllBypassed();
    const BOOL yes = m_bAllBypass ? Ask("是否直通所有均衡?", "Whether ByPass All EQ?") : Ask("是否恢复所有均衡?", "Whether Restore All EQ?");
    if (!yes) {
        // On No the bypass is flipped back and the button shows the old state.
        m_pCurMusic->SetBypassAll(!m_bAllBypass);
        m_bAllBypass = !m_bAllBypass;
        m_btnAllBypass.SetCheck(m_bAllBypass);
        return;
    }
    // Restoring shows each band's own gain; every visible band gets its bypass look.
    for (int i = 0; i < ShownBands; ++i) {
        CFilter* band = m_pCurMusic->GetBand(i);
        if (!m_bAllBypass) {
            m_bands[std::size_t(i)].m_spinGain.SetValueChecked(band->GetGainStep());
            m_bands[std::size_t(i)].m_slider.SetValue(band->GetGainStep());
        }
        ShowBandBypass(band->IsBypassed(), i);
    }
    // The whole music input block goes to the device only after Yes.
    if (m_pHost)
        m_pHost->SendMusicInputBlock(CurInputSource);
    m_btnAllBypass.SetCheck(m_bAllBypass);
    m_graph.Redraw(-1);
}

void CInPutDlg::OnResetAllEq()
{
    // The prompt appears only with a music input shown, and the host resets that input's
    // frequencies only on Yes.
    if (m_pCurMusic && Ask("是否重置所有均衡?", "Whether the reset All EQ?") && m_pHost)
        m_pHost->ResetMusicInputEqFreqs(CurInputSource);
}

void CInPutDlg::OnEqModeButton()
{
    if (!m_pCurMusic)
        return;
    // The new mode is the inverse of the check: 1 graphic, 0 parametric.
    const int mode = m_btnEqMode.GetCheck() ? 0 : 1;
    const BOOL yes = mode ? Ask("是否把参量均衡模式转换为图示均衡模式?", "Whether the P.EQ Mode convert to G.EQ Mode?")
                          : Ask("是否把图示均衡模式转换为参量均衡模式?", "Whether the G.EQ Mode convert to P.EQ Mode?");
    if (!yes)
        return;
    m_nEqMode = mode;
    m_btnEqMode.SetCheck(mode);
    ApplyEqModeLook(mode);
    // The model takes the mode before the host resets the frequencies; nothing changes on No.
    m_pCurMusic->SetEqMode(mode);
    if (m_pHost)
        m_pHost->ResetMusicInputEqFreqs(CurInputSource);
    m_graph.m_pSelBand = nullptr;
    m_graph.Redraw(-1);
}

void CInPutDlg::HighlightBandLabel(int nBand, BOOL bOn)
{
    // At most one label is lit: the previous one goes back to the rest colour first, so -1 or
    // FALSE just clears.
    if (m_pLitLabel)
        m_pLitLabel->SetTextColor(LabelInk);
    m_pLitLabel = nullptr;
    if (bOn && nBand >= 0 && nBand < BandCount) {
        m_pLitLabel = &m_bands[std::size_t(nBand)].m_label;
        m_pLitLabel->SetTextColor(LabelLit);
    }
}

void CInPutDlg::SelectBandLabel(int nBand)
{
    HighlightBandLabel(nBand, TRUE);
    m_graph.Redraw(nBand);
}

void CInPutDlg::HighlightBandField(int nBand, int nField, BOOL bOn)
{
    if (m_pMarkedEdit)
        m_pMarkedEdit->SetFocusMark(FALSE);
    m_pMarkedEdit = nullptr;
    if (!bOn || nBand < 0 || nBand >= BandCount)
        return;
    Band& b = m_bands[std::size_t(nBand)];
    // Field 0 is frequency, 1 bandwidth, any other value gain.
    m_pMarkedEdit = nField == 0 ? &b.m_editFreq : nField == 1 ? &b.m_editQ : &b.m_editGain;
    m_pMarkedEdit->SetFocusMark(TRUE);
}

// A bypassed band shows a flat gain while keeping its own.
void CInPutDlg::ShowBandBypass(int bBypassed, int nBand)
{
    Band& b = m_bands[std::size_t(nBand)];
    b.m_btnBypass.SetCheck(bBypassed ? 1 : 0);
    if (!bBypassed)
        return;
    b.m_spinGain.SetValueChecked(GainFlat);
    b.m_slider.SetValue(GainFlat);
}

void CInPutDlg::UpdateAllBypassButton()
{
    // Nothing happens without a music input.
    if (!m_pCurMusic)
        return;
    m_bAllBypass = m_pCurMusic->IsAllBypassed();
    m_btnAllBypass.SetCheck(m_bAllBypass);
}

// ---- The keyboard walk (visible bands only) ----

void CInPutDlg::FocusField(UINT nId)
{
    if (CWnd* field = GetDlgItem(nId)) {
        field->SetFocus();
        // The band is taken as nId % 50, which holds only while each row's first id is a multiple
        // of 50.
        SelectBandLabel(int(nId % 50));
    }
}

void CInPutDlg::FocusNextField(UINT nId)
{
    const bool graphic = m_btnEqMode.GetCheck() != 0;
    // Graphic mode walks only the gain row, wrapping the last band to the first.
    if (graphic) {
        if (nId >= IDC_GAIN && nId < IDC_GAIN + ShownBands)
            FocusField(nId == IDC_GAIN + ShownBands - 1 ? UINT(IDC_GAIN) : nId + 1);
        return;
    }
    // Parametric mode walks along a row; its end goes to the next row's first band, frequency to
    // bandwidth to gain and back to frequency.
    for (UINT row : {UINT(IDC_FREQ), UINT(IDC_Q), UINT(IDC_GAIN)}) {
        if (nId < row || nId >= row + ShownBands)
            continue;
        if (nId + 1 < row + ShownBands)
            FocusField(nId + 1);
        else
            FocusField(row == IDC_FREQ ? UINT(IDC_Q) : row == IDC_Q ? UINT(IDC_GAIN) : UINT(IDC_FREQ));
        return;
    }
}

void CInPutDlg::OnEditNavigate(UINT nId)
{
    FocusNextField(nId);
    // A cursor resting over the graph is moved to the graph's left edge.
    const QRect graph = m_graph.GetWindowRect();
    if (graph.contains(QCursor::pos()))
        QCursor::setPos(graph.left(), m_graph.GetClientRect().height());
}

// Parametric mode: down the band, frequency, bandwidth, gain, then the next band's frequency.
void CInPutDlg::OnEditEnter(UINT nId)
{
    // The last gain wraps to the first frequency; band 3's gain goes to band 4's frequency.
    if (nId >= IDC_FREQ && nId < IDC_FREQ + ShownBands)
        FocusField(nId - IDC_FREQ + IDC_Q);
    else if (nId >= IDC_Q && nId < IDC_Q + ShownBands)
        FocusField(nId - IDC_Q + IDC_GAIN);
    else if (nId >= IDC_GAIN && nId < IDC_GAIN + ShownBands)
        FocusField(nId == IDC_GAIN + ShownBands - 1 ? UINT(IDC_FREQ) : nId - IDC_GAIN + IDC_FREQ + 1);
}

BOOL CInPutDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || !GetSafeHwnd())
        return CDialog::PreTranslateMessage(pMsg);
    CWnd* focus = GetFocus();
    // Only an edit control starts the walk, but Enter and Tab are consumed either way.
    auto* field = focus ? dynamic_cast<CEdit*>(focus) : nullptr;
    switch (pMsg->wParam) {
    case VK_RETURN:
        // In graphic mode Enter walks like Tab; posting lets the current key finish first.
        if (field)
            PostMessage(m_btnEqMode.GetCheck() ? WM_EDIT_NAVIGATE : WM_EDIT_ENTER, field->GetDlgCtrlID(),
                        m_btnEqMode.GetCheck() ? VK_RIGHT : 0);
        return TRUE;
    case VK_TAB:
        if (field)
            PostMessage(WM_EDIT_NAVIGATE, field->GetDlgCtrlID(), VK_RIGHT);
        return TRUE;
    case VK_ESCAPE:
        // Escape moves focus to the page and goes no further.
        SetFocus();
        return TRUE;
    default:
        return CDialog::PreTranslateMessage(pMsg);
    }
}

// ---- Input, AUX layout, source choice, one-way/two-way ----

// Every input and layout change first tells the level/delay panel and lifts the input flag.
void CInPutDlg::ReleaseEqLock()
{
    // The level/delay panel is told the flag and the input as they stand before the change.
    if (LevelDelayDlgPtr)
        LevelDelayDlgPtr->PeerWindow()->PostMessage(WM_INPUT_SOURCE_CHANGED, system_data[InputFlagByte], LPARAM(CurInputSource));
    if (!system_data[InputFlagByte])
        return;
    // A set flag is cleared, the choice button unchecked, the change sent to the device and the
    // equaliser enabled again.
    system_data[InputFlagByte] = 0;
    m_btnSourceChoice.SetCheck(0);
    if (m_pHost)
        m_pHost->SendSystemItem(SYS_ADVANCED);
    UpdateEqEnable();
}

void CInPutDlg::SetInput(int nInput, BOOL bUncheckOld)
{
    // The old input's button is unchecked before the global changes.
    if (bUncheckOld && CurInputSource >= 0 && CurInputSource < Inputs)
        m_btnInputs[std::size_t(CurInputSource)].SetCheck(0);
    CurInputSource = nInput;
    // pc_source_set[0] mirrors the input.
    pc_source_set[0] = BYTE(nInput);
    UpdateSourceButton(nInput, AuxChannelMode);
    if (m_pHost)
        m_pHost->SendSystemItem(SYS_SOURCE);
    RefreshInput();
}

void CInPutDlg::OnInputButton(int k)
{
    ReleaseEqLock();
    // Clicking the current input only releases the lock.
    if (k != CurInputSource)
        SetInput(k, TRUE);
}

void CInPutDlg::OnInputModeChosen(int nKind)
{
    ReleaseEqLock();
    // A panel choice always refreshes, but unchecks the old button only when the input changes.
    SetInput(nKind, nKind != CurInputSource);
}

void CInPutDlg::SetAuxMode(int nMode)
{
    ReleaseEqLock();
    // The lock is released even when the layout is unchanged.
    if (nMode == AuxChannelMode)
        return;
    AuxChannelMode = nMode;
    for (CBitButton& button : m_btnAuxLayout)
        button.SetCheck(0);
    int input = CurInputSource;
    // Layout 1 has no input 5 and layout 2 neither 4 nor 5, so these fall back to input 3: input 5
    // in layout 2 becomes 3.
    if ((nMode == 1 && input >= 5) || (nMode == 2 && input >= 4))
        input = 3;
    SetInput(input, TRUE);
}

// The choice keeps its picture while the new input allows it; otherwise it is off.
void CInPutDlg::UpdateSourceButton(int nSource, int nMode)
{
    // When SelectRow reports success the picture stays; otherwise the button shows its off images.
    if (SourceMatrix.SelectRow(nSource, nMode))
        return;
    if (UiChinese)
        m_btnSourceChoice.SetBitmaps(3106, 3116, 3116);
    else
        m_btnSourceChoice.SetBitmaps(3126, 3136, 3136);
}

void CInPutDlg::OnSourcePopup()
{
    const bool zh = UiChinese != 0;
    const char* names[CSourceMatrix::ChoiceCount] = {zh ? "数字" : "S/PDIF", zh ? "高电平" : "Hi.Level", zh ? "蓝牙" : "Phone", "AUX1",
                                                 "AUX2", "AUX3", zh ? "关闭" : "OFF"};
    for (UINT n = 0; n < UINT(CSourceMatrix::ChoiceCount); ++n) {
        m_menuSource.SetMenuString(ID_SOURCE_CHOICE + n, MF_BYCOMMAND, names[n]);
        // Items are appended in command order, so position n is command ID_SOURCE_CHOICE + n; a
        // zero m_row entry disables that item.
        m_menuSource.EnableMenuItem(n, MF_BYPOSITION | (SourceMatrix.m_row[n] ? MF_ENABLED : MF_DISABLED));
    }
    const QRect button = m_btnSourceChoice.GetWindowRect();
    // TPM_RETURNCMD returns the chosen command, 0 when dismissed, which the range check rejects.
    const UINT command = m_menuSource.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, button.left(),
                                                     button.bottom() + 1 + 2, this);
    if (command >= ID_SOURCE_CHOICE && command < ID_SOURCE_CHOICE + UINT(CSourceMatrix::ChoiceCount))
        SelectSourceChoice(int(command - ID_SOURCE_CHOICE));
}

void CInPutDlg::SelectSourceChoice(int n)
{
    // Choosing the current entry sends nothing.
    if (n == SourceMatrix.m_nChoice)
        return;
    SourceMatrix.m_nChoice = n;
    UpdateChoiceButton();
    if (m_pHost)
        m_pHost->SendSystemItem(SYS_SOURCE);
}

int CInPutDlg::WayValue() const
{
    // ModeBytes[2] is the low byte and [3] the high: 0x01, 0x00 gives 1.
    return ModeBytes[WayLowByte] | (ModeBytes[WayLowByte + 1] << 8);
}

void CInPutDlg::SetWayValue(int nValue)
{
    ModeBytes[WayLowByte] = BYTE(nValue & 0xFF);
    ModeBytes[WayLowByte + 1] = BYTE(nValue >> 8);
}

void CInPutDlg::OnOneWay()
{
    // Already one-way: no checks change and nothing is sent.
    if (WayValue() == 0)
        return;
    m_btnOneWay.SetCheck(1);
    m_btnTwoWay.SetCheck(0);
    SetWayValue(0);
    if (m_pHost)
        m_pHost->SendSystemItem(SYS_SOURCE);
}

void CInPutDlg::OnTwoWay()
{
    // Already two-way: no checks change and nothing is sent.
    if (WayValue() == 1)
        return;
    m_btnOneWay.SetCheck(0);
    m_btnTwoWay.SetCheck(1);
    SetWayValue(1);
    if (m_pHost)
        m_pHost->SendSystemItem(SYS_SOURCE);
}

void CInPutDlg::OnInputSourceChanged(int nFlag, int nSource)
{
    // Sources above 6 are ignored.
    if (nSource > 6)
        return;
    // A set flag unchecks the choice button and greys the equaliser through UpdateEqEnable.
    if (nFlag) {
        m_btnSourceChoice.SetCheck(0);
        UpdateEqEnable();
    }
    if (nSource != CurInputSource) {
        // A source outside the button range unchecks nothing before the refresh.
        if (nSource < Inputs)
            m_btnInputs[std::size_t(nSource)].SetCheck(0);
        RefreshInput();
    }
}

// ---- Message map ----

BOOL CInPutDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // True when id lies in first..first+count-1.
    const auto in = [id](UINT first, int count) { return id >= first && id < first + UINT(count); };
    // A band's field and its spin lead to the same handler, with the band as the offset from the
    // row's first id.
    if (in(IDC_FREQ, BandCount))
        OnBandFreq(int(id - IDC_FREQ));
    else if (in(IDC_FREQ_SPIN, BandCount))
        OnBandFreq(int(id - IDC_FREQ_SPIN));
    else if (in(IDC_Q, BandCount))
        OnBandQ(int(id - IDC_Q));
    else if (in(IDC_Q_SPIN, BandCount))
        OnBandQ(int(id - IDC_Q_SPIN));
    else if (in(IDC_GAIN, BandCount))
        OnBandGain(int(id - IDC_GAIN));
    else if (in(IDC_GAIN_SPIN, BandCount))
        OnBandGain(int(id - IDC_GAIN_SPIN));
    else if (in(IDC_BYPASS, BandCount))
        OnBandBypass(int(id - IDC_BYPASS));
    else if (id == IDC_ALL_BYPASS)
        OnAllBypass();
    else if (id == IDC_RESET_ALL)
        OnResetAllEq();
    else if (id == IDC_EQ_MODE)
        OnEqModeButton();
    else if (in(IDC_AUX_LAYOUT, 3))
        SetAuxMode(int(id - IDC_AUX_LAYOUT));
    else if (in(IDC_INPUT, Inputs))
        OnInputButton(int(id - IDC_INPUT));
    else if (id == IDC_SOURCE_CHOICE)
        OnSourcePopup();
    else if (id == IDC_ONE_WAY)
        OnOneWay();
    else if (id == IDC_TWO_WAY)
        OnTwoWay();
    else
        return CDialog::OnCommand(wParam, lParam);
    return TRUE;
}

LRESULT CInPutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SLIDER_MOVING:
    case WM_SLIDER_MOVED:
        // wParam is the slider's id; slider messages return 1 whether or not it belongs to a band.
        if (wParam >= IDC_SLIDER && wParam < IDC_SLIDER + BandCount) {
            OnBandSlider(int(wParam - IDC_SLIDER));
            // Only the end of a drag returns focus to the marked field.
            if (message == WM_SLIDER_MOVED && m_pMarkedEdit)
                m_pMarkedEdit->SetFocus();
        }
        return 1;
    case WM_EQGRAPH_CHANGED:
        // Graph changes for any input but the current one are ignored.
        if (int(lParam) == CurInputSource)
            OnGraphBandChanged(int(wParam));
        return 0;
    case WM_EDIT_NAVIGATE: OnEditNavigate(UINT(wParam)); return 0;
    case WM_EDIT_ENTER: OnEditEnter(UINT(wParam)); return 0;
    case WM_INPUT_MODE_CHOSEN: OnInputModeChosen(int(lParam)); return 0;
    case WM_INPUT_SOURCE_CHANGED: OnInputSourceChanged(int(wParam), int(lParam)); return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}
