#include "pages/input/RouteMixCom.h"

#include "controls/NumEditValueType.h"
#include "model/GlobalsUi.h"
#include "model/KTV_OutData.h"
#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "res/InputArt.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// Template 966: a child strip in Arial 7 points; the panel gives it its skin's size.
constexpr int TemplateWidth = 114;
constexpr int TemplateHeight = 440;
constexpr int TemplateFontPoints = 7;

// Each source row: its controls' ids and where the level lives in the channel.
struct RowIds
{
    UINT m_nEdit;
    UINT m_nMute;
    UINT m_nSlider;
    UINT m_nSpin;
    BYTE (CKTV_OutData::*m_pGet)() const;
    void (CKTV_OutData::*m_pSet)(BYTE);
};
const RowIds Rows[CRouteMixCom::SourceCount] = {
    {2818, 2819, 2837, 2838, &CKTV_OutData::GetMixLevel1, &CKTV_OutData::SetMixLevel1},
    {2820, 2821, 2839, 2840, &CKTV_OutData::GetMixLevel2, &CKTV_OutData::SetMixLevel2},
    {2822, 2823, 2841, 2842, &CKTV_OutData::GetMixLevel3, &CKTV_OutData::SetMixLevel3},
    {2824, 2825, 2843, 2844, &CKTV_OutData::GetMixLevel4, &CKTV_OutData::SetMixLevel4},
    {2826, 2827, 2845, 2846, &CKTV_OutData::GetMixLevel5, &CKTV_OutData::SetMixLevel5},
    {2828, 2829, 2847, 2848, &CKTV_OutData::GetMixLevel6, &CKTV_OutData::SetMixLevel6},
    {2830, 2831, 2849, 2850, &CKTV_OutData::GetMixLevel7, &CKTV_OutData::SetMixLevel7},
    {2832, 2833, 2851, 2852, &CKTV_OutData::GetMixLevel8, &CKTV_OutData::SetMixLevel8},
    {2834, 2835, 2853, 2854, &CKTV_OutData::GetMixLevel9, &CKTV_OutData::SetMixLevel9},
    {2836, 2857, 2855, 2856, &CKTV_OutData::GetMixLevel10, &CKTV_OutData::SetMixLevel10},
    {2860, 2861, 2858, 2859, &CKTV_OutData::GetMixLevel11, &CKTV_OutData::SetMixLevel11},
    {2864, 2865, 2862, 2863, &CKTV_OutData::GetMixLevel12, &CKTV_OutData::SetMixLevel12},
    {2868, 2869, 2866, 2867, &CKTV_OutData::GetMixLevel13, &CKTV_OutData::SetMixLevel13},
    {2872, 2873, 2870, 2871, &CKTV_OutData::GetMixLevel14, &CKTV_OutData::SetMixLevel14},
    {2876, 2877, 2874, 2875, &CKTV_OutData::GetMixLevel15, &CKTV_OutData::SetMixLevel15},
    {2880, 2881, 2878, 2879, &CKTV_OutData::GetMixLevel16, &CKTV_OutData::SetMixLevel16},
};

// A level: 0 silences the source, 100 is the model's default; a muted row comes back at 100 when
// it remembers nothing else.
constexpr int LevelMax = 100;

// The slider lies at x 101 units of the template, beyond the strip's 83 pixels.
constexpr int SliderLeft = 126;
constexpr int SliderSize = 14;

enum class Control { Edit, Mute, Slider, Spin };

// The row of a control id of one kind, or -1.
int RowOf(int id, Control kind)
{
    for (int k = 0; k < CRouteMixCom::SourceCount; ++k) {
        const RowIds& r = Rows[k];
        const UINT own = kind == Control::Edit ? r.m_nEdit : kind == Control::Mute ? r.m_nMute
                       : kind == Control::Slider ? r.m_nSlider : r.m_nSpin;
        if (id == int(own))
            return k;
    }
    return -1;
}

} // namespace

CRouteMixCom::CRouteMixCom(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

void CRouteMixCom::CreateControls()
{
    for (int k = 0; k < SourceCount; ++k) {
        SourceRow& row = m_Rows[std::size_t(k)];
        const QRect field = CInputArt::StripFieldRect(k);
        row.m_LevelEdit.Create(this, Rows[k].m_nEdit, field, WS_CHILD | WS_VISIBLE);
        row.m_MuteButton.Create(this, Rows[k].m_nMute, CInputArt::StripToggleRect(k), WS_CHILD | WS_VISIBLE);
        row.m_LevelSlider.Create(this, Rows[k].m_nSlider, QRect(SliderLeft, field.top(), SliderSize, SliderSize),
                                 WS_CHILD | WS_VISIBLE | SS_NOTIFY);
        row.m_LevelSpin.Create(this, Rows[k].m_nSpin, QRect(), WS_CHILD | UDS_ARROWKEYS);
    }
}

// A press on the strip takes the focus to it, which commits a field being typed in; the toggles
// and the fields take it themselves when pressed, which commits the same way.
void CRouteMixCom::InitControls()
{
    GetSafeHwnd()->setFocusPolicy(Qt::ClickFocus);
    const bool chinese = UiChinese != 0;
    for (int k = 0; k < SourceCount; ++k) {
        SourceRow& row = m_Rows[std::size_t(k)];
        row.m_MuteButton.SetBitmaps(CInputArt::IDB_MIX_OFF, CInputArt::IDB_MIX_OFF_HOT, CInputArt::IDB_MIX_OFF_HOT,
                                    CInputArt::IDB_MIX_ON, CInputArt::IDB_MIX_ON, CInputArt::IDB_MIX_ON);
        const QString name = CInputArt::SourceName(k, chinese);
        row.m_LevelEdit.GetSafeHwnd()->setToolTip(name);
        row.m_LevelSlider.GetSafeHwnd()->setToolTip(name);
        row.m_LevelSpin.SetBuddy(&row.m_LevelEdit);
        row.m_LevelEdit.SetStep(1.0);
        row.m_LevelEdit.SetValueType(int(NumEditValueType::IntClamped), "");
        row.m_LevelSpin.SetRange(0, LevelMax);
        row.m_LevelEdit.SetBuddySlider(&row.m_LevelSlider);
        row.m_LevelEdit.SetFont(FontArial14);
        if (auto* line = qobject_cast<QLineEdit*>(row.m_LevelEdit.GetSafeHwnd()))
            line->setAlignment(Qt::AlignCenter);
        row.m_LevelSlider.SetValueMode(CBitmapSlider::ModeDirect);
        row.m_LevelSlider.SetVertical(FALSE);
        row.m_LevelSlider.SetRange(0, LevelMax);
        row.m_LevelSlider.SetMargins(2, 2, 1, 2);
        row.m_LevelSlider.SetBuddyEdit(&row.m_LevelEdit);
    }
}

// A level above 100 from the device or a preset file makes the step control ask whether to
// restore the default data; the row shows 100 either way and the model keeps its level until the
// row is changed.
void CRouteMixCom::RefreshLevels()
{
    if (!m_pOutData || !GetSafeHwnd())
        return;
    for (int k = 0; k < SourceCount; ++k) {
        SourceRow& row = m_Rows[std::size_t(k)];
        const int level = (m_pOutData->*Rows[k].m_pGet)();
        m_nLevel[k] = level;
        row.m_LevelSpin.SetValueChecked(level);
        row.m_LevelEdit.SetValue(level);
        row.m_LevelSlider.SetValue(std::min(level, LevelMax));
        ShowSounding(k, level);
    }
    Invalidate();
}

void CRouteMixCom::ReleaseSkin()
{
    for (SourceRow& row : m_Rows) {
        row.m_MuteButton.SetBitmaps(0, 0, 0);
        row.m_LevelSlider.SetChannelBitmaps(0, 0, FALSE, 0, 0, 0);
        row.m_LevelSlider.SetThumbBitmaps(0, 0, FALSE, 0, 0, 0);
    }
}

void CRouteMixCom::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(CInputArt::IDB_MIX_STRIP));
}

BOOL CRouteMixCom::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int editRow = RowOf(id, Control::Edit);
    const int spinRow = RowOf(id, Control::Spin);
    const int muteRow = RowOf(id, Control::Mute);
    if (editRow >= 0)
        OnLevelEdit(editRow);
    else if (spinRow >= 0)
        OnLevelSpin(spinRow);
    else if (muteRow >= 0)
        OnMute(muteRow);
    else
        return CDialog::OnCommand(wParam, lParam);
    return TRUE;
}

LRESULT CRouteMixCom::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SLIDER_MOVED || message == WM_SLIDER_MOVING) {
        OnSliderMoved(int(wParam));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Enter, Escape and Tab commit the field being typed in and are left to the panel.
BOOL CRouteMixCom::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_TAB))
        SetFocus();
    return FALSE;
}

void CRouteMixCom::OnOK()
{
}

void CRouteMixCom::OnCancel()
{
}

void CRouteMixCom::OnLevelEdit(int nRow)
{
    SourceRow& row = m_Rows[std::size_t(nRow)];
    const int level = row.m_LevelEdit.GetValue();
    row.m_LevelSpin.SetValueChecked(level);
    ApplyLevel(nRow, level);
}

void CRouteMixCom::OnLevelSpin(int nRow)
{
    SourceRow& row = m_Rows[std::size_t(nRow)];
    const int level = row.m_LevelSpin.GetValue();
    row.m_LevelEdit.SetValue(level);
    ApplyLevel(nRow, level);
}

// The rest of a new level, whichever field brought it: the slider, the model, the level a mute
// remembers and the toggle.
void CRouteMixCom::ApplyLevel(int nRow, int nLevel)
{
    m_Rows[std::size_t(nRow)].m_LevelSlider.SetValue(nLevel);
    StoreLevel(nRow, nLevel);
    m_nLevel[nRow] = nLevel;
    ShowSounding(nRow, nLevel);
}

// A sounding source falls silent and remembers its level; a silent one comes back at what it
// remembers, or at 100 when that is nothing.
void CRouteMixCom::OnMute(int nRow)
{
    SourceRow& row = m_Rows[std::size_t(nRow)];
    if (row.m_MuteButton.GetCheck()) {
        m_nLevel[nRow] = row.m_LevelSpin.GetValue();
        row.m_LevelEdit.SetValue(0);
        row.m_LevelSpin.SetValueChecked(0);
        row.m_MuteButton.SetCheck(0);
        StoreLevel(nRow, 0);
        return;
    }
    if (m_nLevel[nRow] == 0)
        m_nLevel[nRow] = LevelMax;
    row.m_LevelEdit.SetValue(m_nLevel[nRow]);
    row.m_LevelSpin.SetValueChecked(m_nLevel[nRow]);
    row.m_MuteButton.SetCheck(1);
    StoreLevel(nRow, m_nLevel[nRow]);
}

// The slider leaves the toggle as it is.
void CRouteMixCom::OnSliderMoved(int nSliderId)
{
    const int nRow = RowOf(nSliderId, Control::Slider);
    if (nRow < 0)
        return;
    SourceRow& row = m_Rows[std::size_t(nRow)];
    const int level = std::clamp(row.m_LevelSlider.GetValue(), 0, LevelMax);
    m_nLevel[nRow] = level;
    row.m_LevelEdit.SetValue(level);
    row.m_LevelSpin.SetValueChecked(level);
    StoreLevel(nRow, level);
}

void CRouteMixCom::StoreLevel(int nRow, int nLevel)
{
    const auto set = Rows[nRow].m_pSet;
    if (m_pOutData)
        (m_pOutData->*set)(BYTE(nLevel));
}

void CRouteMixCom::ShowSounding(int nRow, int nLevel)
{
    m_Rows[std::size_t(nRow)].m_MuteButton.SetCheck(nLevel != 0 ? 1 : 0);
}
