/*
 * Lays out a System dialog of eight channel groups, each with limiter and compressor fields and a
 * curve, plus a noise-gate field and a source list, all on a dialog-unit grid. CreateControls
 * places every control from the layout tables. OnInitDialog styles the labels, InitFields gives
 * each edit and spin its type and range from Specs, and LoadValues then fills them, in that order,
 * because the spins clamp against their ranges. OnCommand turns a control id back into a family
 * and channel, and the handlers write limiter and noise-gate values into m_pData and mirror
 * changes onto linked channels. OnPaint draws the group frames and titles behind the controls.
 */
#include "pages/output/CurSYSDlg.h"

#include "controls/NumEditValueType.h"
#include "model/DataDefine.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "res/UiFonts.h"

#include <QLineEdit>
#include <QPainter>
#include <QWidget>

namespace {

// Template 108: Arial 8 points, 730 by 271 dialog units.
constexpr int TemplateWidth = 730;
constexpr int TemplateHeight = 271;
constexpr int TemplateFontPoints = 8;

// The channel groups: two rows of four, each with a titled frame.
constexpr int GroupLeft = 50;
// The pitch is 4 units more than GroupWidth, which leaves a gap between neighbouring groups.
constexpr int GroupPitch = 170;
constexpr int GroupTops[2] = {35, 153};
constexpr int GroupWidth = 166;
constexpr int GroupHeight = 108;

// Inside a group: the rows (Level, Ratio, At.Time, Re.Time), the limiter column on the left, the
// curve in the middle and the compressor column on the right.
constexpr int RowOffsets[4] = {16, 38, 60, 82};
constexpr int FieldHeight = 11;
constexpr int LimiterColumn = 4;
constexpr int LimiterWidth = 38;
const QRect CurveInGroup(46, 12, 67, 90);
constexpr int CompColumn = 118;
constexpr int CompWidth = 44;
constexpr int RowLabelLeft = 4;
constexpr int RowLabelWidth = 44;

// The device-wide row at the top.
const QRect SourceLabelRect(50, 12, 40, 10);
const QRect SourceListRect(92, 10, 56, 12);
const QRect NoiseGateLabelRect(160, 12, 44, 10);
const QRect NoiseGateFieldRect(206, 11, 44, 11);

constexpr int LabelFontSize = 15;
constexpr int NoiseGateMaxChars = 8;
// The dark face the fields' light text stands on, the frames and the texts.
const QColor FaceColour(38, 42, 48);
const QColor GroupInk(110, 118, 128);
const QColor TitleInk(220, 220, 220);
constexpr COLORREF LabelInk = 0xDCDCDC;

// Where each family stands in a group: its row and whether it is the limiter's column.
struct FamilyPlace
{
    int m_nRow;
    bool m_bLimiter;
};
// Indexed by Family. The limiter column uses rows 0, 2 and 3 and leaves the Ratio row empty, while
// the compressor column fills all four rows.
constexpr FamilyPlace Places[CCurSYSDlg::FamilyCount] = {
    {0, true}, {2, true}, {3, true}, {0, false}, {1, false}, {2, false}, {3, false},
};

// The ids, value type, scale, unit and range of each family.
struct FamilySpec
{
    UINT m_nEdit;
    UINT m_nSpin;
    NumEditValueType m_type;
    double m_dStep;
    double m_dOffset;
    const char* m_unit;
    int m_nMin;
    int m_nMax;
};
// Indexed by Family. Each id is a base to which the channel 0..7 is added, and the bases lie 10
// apart, so the eight channels of one family never reach the next family's ids.
constexpr FamilySpec Specs[CCurSYSDlg::FamilyCount] = {
    {CCurSYSDlg::IDC_LIM_THRESHOLD, CCurSYSDlg::IDC_LIM_THRESHOLD_SPIN, NumEditValueType::GainDbOffMin, 0.1, 30.0, "", 0, 420},
    {CCurSYSDlg::IDC_LIM_ATTACK, CCurSYSDlg::IDC_LIM_ATTACK_SPIN, NumEditValueType::TimeMs, 0.0, 0.0, "", 0, 206},
    {CCurSYSDlg::IDC_LIM_RELEASE, CCurSYSDlg::IDC_LIM_RELEASE_SPIN, NumEditValueType::IntUnit, 0.0, 0.0, "ms", 50, 5000},
    {CCurSYSDlg::IDC_COMP_THRESHOLD, CCurSYSDlg::IDC_COMP_THRESHOLD_SPIN, NumEditValueType::GainDbOffMin, 0.1, 30.0, "", 0, 360},
    {CCurSYSDlg::IDC_COMP_RATIO, CCurSYSDlg::IDC_COMP_RATIO_SPIN, NumEditValueType::Ratio, 0.0, 0.0, "", 1, 191},
    {CCurSYSDlg::IDC_COMP_ATTACK, CCurSYSDlg::IDC_COMP_ATTACK_SPIN, NumEditValueType::TimeMs, 0.0, 0.0, "", 0, 206},
    {CCurSYSDlg::IDC_COMP_RELEASE, CCurSYSDlg::IDC_COMP_RELEASE_SPIN, NumEditValueType::IntUnit, 0.0, 0.0, "ms", 50, 5000},
};

// The release fields show milliseconds; the model keeps milliseconds - 50.
constexpr int ReleaseBase = 50;

// The row labels' texts and ids, row of groups by row of fields.
constexpr const char* RowTexts[4] = {"Level", "Ratio", "At.Time", "Re.Time"};
constexpr UINT RowLabelIds[2][4] = {{5600, 9136, 5601, 5602}, {5603, 9137, 5604, 5605}};

QRect GroupRect(int n)
{
    // Groups 0..3 fill the top row and 4..7 the bottom one. For example, n = 5 gives x = 50 + 1 *
    // 170 = 220 and top 153.
    return QRect(GroupLeft + (n % 4) * GroupPitch, GroupTops[n / 4], GroupWidth, GroupHeight);
}

// The group titles as the frames show them (the first with its own spacing).
std::string GroupTitle(int n)
{
    return "CH" + std::to_string(n + 1) + (n == 0 ? "  Limiter &Compression" : "  Limiter & Compression");
}

void CentreText(CNumEdit& field)
{
    // A handle that is not a QLineEdit makes the cast yield null, and the alignment is then left
    // alone.
    if (auto* line = qobject_cast<QLineEdit*>(field.GetSafeHwnd()))
        line->setAlignment(Qt::AlignCenter);
}

} // namespace

CCurSYSDlg::CCurSYSDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    // The template is sized in dialog units; every rect below goes through MapDialogRect to reach
    // pixels.
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CCurSYSDlg::CreateControls()
{
    for (int n = 0; n < ChannelCount; ++n) {
        const QRect group = GroupRect(n);
        for (int f = 0; f < FamilyCount; ++f) {
            const FamilyPlace place = Places[f];
            const int left = group.x() + (place.m_bLimiter ? LimiterColumn : CompColumn);
            // For example, channel 0's LimAttack gives left 50 + 4 = 54, top 35 + 60 = 95, and a
            // size of 38 by 11.
            const QRect rect(left, group.y() + RowOffsets[place.m_nRow], place.m_bLimiter ? LimiterWidth : CompWidth, FieldHeight);
            NumPair& pair = Field(n, Family(f));
            pair.m_edit.Create(this, Specs[f].m_nEdit + UINT(n), MapDialogRect(rect));
            // The spin has an empty rect and no WS_VISIBLE, so it is never seen. It holds the
            // value and range behind its buddy edit.
            pair.m_spin.Create(this, Specs[f].m_nSpin + UINT(n), QRect(), WS_CHILD | UDS_ARROWKEYS);
        }
        // The curve rect is relative to its group. For channel 0 it becomes (96, 47, 67, 90).
        m_channels[std::size_t(n)].m_curve.Create(this, IDC_CURVE + UINT(n), MapDialogRect(CurveInGroup.translated(group.topLeft())));
    }
    m_labelSource.Create(this, IDC_SOURCE_LABEL, MapDialogRect(SourceLabelRect));
    m_listSource.Create(this, IDC_SOURCE_LIST, MapDialogRect(SourceListRect));
    m_labelNoiseGate.Create(this, IDC_NOISE_GATE_LABEL, MapDialogRect(NoiseGateLabelRect));
    m_noiseGate.m_edit.Create(this, IDC_NOISE_GATE, MapDialogRect(NoiseGateFieldRect));
    m_noiseGate.m_spin.Create(this, IDC_NOISE_GATE_SPIN, QRect(), WS_CHILD | UDS_ARROWKEYS);
    for (int row = 0; row < 2; ++row)
        for (int r = 0; r < 4; ++r) {
            // These labels sit only in the strip left of the first column of groups (4 + 44 = 48 <
            // 50), one unit below their field row.
            const QRect rect(RowLabelLeft, GroupTops[row] + RowOffsets[r] + 1, RowLabelWidth, 10);
            m_rowLabels[std::size_t(row)][std::size_t(r)].Create(this, RowLabelIds[row][r], MapDialogRect(rect));
        }
}

BOOL CCurSYSDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_labelSource.SetText("Source");
    m_labelNoiseGate.SetText("NoiseGate");
    for (CFontStatic* label : {&m_labelSource, &m_labelNoiseGate}) {
        label->SetFontSize(LabelFontSize);
        label->SetTextColor(LabelInk);
    }
    for (auto& row : m_rowLabels)
        for (std::size_t r = 0; r < row.size(); ++r) {
            row[r].SetFontSize(LabelFontSize);
            row[r].SetTextColor(LabelInk);
            row[r].SetAlignLeft(TRUE);
            row[r].SetText(RowTexts[r]);
        }
    SetWindowText(UiChinese ? "系统" : "System");
    for (const char* item : {"Main", "AUX", "High", "Bluetooth"})
        m_listSource.AddString(item);
    // InitFields must come first, because LoadValues' SetValueChecked clamps against the ranges it
    // sets.
    InitFields();
    LoadValues();
    return TRUE;
}

void CCurSYSDlg::InitFields()
{
    m_noiseGate.m_spin.SetBuddy(&m_noiseGate.m_edit);
    m_noiseGate.m_edit.SetStep(1.0);
    // The noise gate has step 1, offset 120 and spin codes 0..100.
    m_noiseGate.m_edit.SetOffset(120.0);
    m_noiseGate.m_edit.SetValueType(int(NumEditValueType::GainDbOff20), "");
    m_noiseGate.m_edit.SetLimitText(NoiseGateMaxChars);
    m_noiseGate.m_spin.SetRange(0, 100);
    CentreText(m_noiseGate.m_edit);

    for (int n = 0; n < ChannelCount; ++n) {
        for (int f = 0; f < FamilyCount; ++f) {
            const FamilySpec& limits = Specs[f];
            NumPair& pair = Field(n, Family(f));
            pair.m_spin.SetBuddy(&pair.m_edit);
            pair.m_edit.SetStep(limits.m_dStep);
            pair.m_edit.SetOffset(limits.m_dOffset);
            pair.m_edit.SetValueType(int(limits.m_type), limits.m_unit);
            pair.m_spin.SetRange(limits.m_nMin, limits.m_nMax);
            CentreText(pair.m_edit);
        }
        COM_EXT_LIMStatic& curve = m_channels[std::size_t(n)].m_curve;
        curve.InitLayout();
        curve.SetMode(COM_EXT_LIMStatic::ActiveMode);
    }
}

// Every value goes in through its spin, which asks about a code outside its range and clamps it.
// The compressor fields start at their lowest codes: the device keeps no compressor to show.
void CCurSYSDlg::LoadValues()
{
    for (int n = 0; n < ChannelCount; ++n)
        for (Family f : {CompThreshold, CompRatio, CompAttack, CompRelease})
            Field(n, f).m_spin.SetValueChecked(Specs[f].m_nMin);
    ShowDeviceValues();
}

void CCurSYSDlg::ShowDeviceValues()
{
    // Without a model, every field keeps what it shows.
    if (!m_pData)
        return;
    // The noise gate shows the threshold of music input 0.
    m_noiseGate.m_spin.SetValueChecked(m_pData->GetMusicIn(0)->GetThreshold());
    for (int n = 0; n < ChannelCount; ++n) {
        const CKTV_OutData* out = Output(n);
        Field(n, LimThreshold).m_spin.SetValueChecked(out->GetLimitThreshold());
        Field(n, LimAttack).m_spin.SetValueChecked(out->GetLimitAttack());
        // A stored release of 0 shows as 50 ms, matching the spin's minimum of 50.
        Field(n, LimRelease).m_spin.SetValueChecked(out->GetLimitRelease() + ReleaseBase);
        COM_EXT_LIMStatic& curve = m_channels[std::size_t(n)].m_curve;
        // Each refresh hands the curve the model again and reselects its channel.
        curve.SetData(m_pData);
        curve.SelectChannel(n);
    }
}

CKTV_OutData* CCurSYSDlg::Output(int n) const
{
    return m_pData->GetOutData(n);
}

template <typename Visit>
void CCurSYSDlg::ForLinked(int n, Visit visit)
{
    for (int m = 0; m < ChannelCount; ++m)
        if (m != n && AreChannelsLinked(n, m))
            visit(m);
}

// ---- The edits ----

// The limiter threshold never goes below the compressor's.
void CCurSYSDlg::OnLimitThreshold(int n)
{
    NumPair& pair = Field(n, LimThreshold);
    // If the typed code is below the compressor field's code, it is raised to that code and shown.
    // For example, comp 200 and typed 150 give 200.
    int v = pair.m_spin.GetValue();
    const int floor = Field(n, CompThreshold).m_spin.GetValue();
    if (v < floor) {
        v = floor;
        pair.m_spin.SetValueChecked(v);
    }
    Output(n)->SetLimitThreshold(std::int16_t(v));
    m_channels[std::size_t(n)].m_curve.Refresh();
    // Linked fields show what the model now holds for their own outputs rather than copying v.
    ForLinked(n, [this](int m) {
        Field(m, LimThreshold).m_spin.SetValueChecked(Output(m)->GetLimitThreshold());
        m_channels[std::size_t(m)].m_curve.Refresh();
    });
}

void CCurSYSDlg::OnLimitAttack(int n)
{
    Output(n)->SetLimitAttack(std::int16_t(Field(n, LimAttack).m_spin.GetValue()));
    ForLinked(n, [this](int m) { Field(m, LimAttack).m_spin.SetValueChecked(Output(m)->GetLimitAttack()); });
}

void CCurSYSDlg::OnLimitRelease(int n)
{
    // Spin codes 50..5000 are stored as 0..4950.
    Output(n)->SetLimitRelease(std::int16_t(Field(n, LimRelease).m_spin.GetValue() - ReleaseBase));
    ForLinked(n, [this](int m) {
        Field(m, LimRelease).m_spin.SetValueChecked(Output(m)->GetLimitRelease() + ReleaseBase);
    });
}

// The compressor threshold never goes above the limiter's.
void CCurSYSDlg::OnCompThreshold(int n)
{
    NumPair& pair = Field(n, CompThreshold);
    int v = pair.m_spin.GetValue();
    // The cap is read from the model's limiter threshold. The compressor code itself is written
    // nowhere but its field.
    const int ceiling = Output(n)->GetLimitThreshold();
    if (v > ceiling) {
        v = ceiling;
        pair.m_spin.SetValueChecked(v);
    }
    m_channels[std::size_t(n)].m_curve.Refresh();
    ForLinked(n, [this, v](int m) {
        // Each linked channel is capped by its own limiter. For example, v = 300 against a linked
        // limiter of 250 shows 250.
        Field(m, CompThreshold).m_spin.SetValueChecked(std::min(v, int(Output(m)->GetLimitThreshold())));
        m_channels[std::size_t(m)].m_curve.Refresh();
    });
}

// Ratio, attack and release of the compressor: the linked outputs' fields follow.
void CCurSYSDlg::OnCompValue(int n, Family family)
{
    const int v = Field(n, family).m_spin.GetValue();
    // The same code goes into the same family's field of every linked channel, through its spin's
    // checks.
    ForLinked(n, [this, family, v](int m) { Field(m, family).m_spin.SetValueChecked(v); });
}

void CCurSYSDlg::OnNoiseGate()
{
    m_pData->GetMusicIn(0)->SetThreshold(m_noiseGate.m_spin.GetValue());
}

BOOL CCurSYSDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The handlers below dereference m_pData unchecked, so without a model every command goes to
    // the base class.
    if (!m_pData)
        return CDialog::OnCommand(wParam, lParam);
    // A choice in the source list is taken here and changes nothing.
    if (id == IDC_SOURCE_LIST)
        return TRUE;
    if (id == IDC_NOISE_GATE || id == IDC_NOISE_GATE_SPIN) {
        OnNoiseGate();
        return TRUE;
    }
    for (int f = 0; f < FamilyCount; ++f)
        for (UINT base : {Specs[f].m_nEdit, Specs[f].m_nSpin}) {
            // Both the edit and the spin id ranges are matched. For example, id 9523 falls in the
            // CompAttack edit range based at 9520, giving channel 3.
            if (id < base || id >= base + ChannelCount)
                continue;
            const int n = int(id - base);
            switch (Family(f)) {
            case LimThreshold: OnLimitThreshold(n); break;
            case LimAttack: OnLimitAttack(n); break;
            case LimRelease: OnLimitRelease(n); break;
            case CompThreshold: OnCompThreshold(n); break;
            default: OnCompValue(n, Family(f)); break;
            }
            return TRUE;
        }
    return CDialog::OnCommand(wParam, lParam);
}

// Enter and Escape move the focus to the dialog, so a field being typed in commits its value, and
// neither key closes the dialog.
BOOL CCurSYSDlg::PreTranslateMessage(MSG* pMsg)
{
    // The base class handles the message only when FocusDialogOnEnterOrEscape returns false.
    return FocusDialogOnEnterOrEscape(pMsg) || CDialog::PreTranslateMessage(pMsg);
}

// The dark face with the channel groups' frames and titles.
void CCurSYSDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.fillRect(GetClientRect(), FaceColour);
    dc.setFont(ArialPointFont(TemplateFontPoints));
    // This height places the frame's top edge through the middle of the title line.
    const int textHeight = dc.fontMetrics().height();
    for (int n = 0; n < ChannelCount; ++n) {
        const QRect group = MapDialogRect(GroupRect(n));
        // The -1 keeps the right and bottom edges of the 1-pixel outline inside the group rect.
        const QRect frame = group.adjusted(0, textHeight / 2, -1, -1);
        dc.setPen(GroupInk);
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(frame);
        const QString title = QString::fromStdString(GroupTitle(n));
        // The title box is a fixed 8 pixels in from the mapped group's left and 4 pixels wider
        // than the text. Filling it with the face colour hides the frame line behind the title.
        const QRect text(group.x() + 8, group.y(), dc.fontMetrics().horizontalAdvance(title) + 4, textHeight);
        dc.fillRect(text, FaceColour);
        dc.setPen(TitleInk);
        dc.drawText(text, Qt::AlignCenter, title);
    }
}
