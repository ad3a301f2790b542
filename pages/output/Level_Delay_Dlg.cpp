/*
 * Edits, on one child page, the master level and switch, the music inputs' gains and the chosen
 * source, each output's level, on switch and polarity, and the delays bound to the outputs'
 * speaker roles. ShowDeviceValues fills the controls from m_pData, system_data, SpeakerRoleState
 * and ChannelLayout. The handlers that OnCommand and WindowProc dispatch write each change
 * straight back into the same model and, through m_pHost, mark or queue the system items. m_bound
 * maps each output to the delay field, spin and icon its role chose, and the selection, links and
 * keyboard handlers all go through it. CreateControls must run before OnInitDialog, which
 * registers LevelDelayDlgPtr until the destructor.
 */
#include "pages/output/Level_Delay_Dlg.h"

#include "controls/NumEditValueType.h"
#include "controls/SkinMask.h"
#include "model/ChannelLayout.h"
#include "model/DataDefine.h"
#include "model/DelaySteps.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/SpeakerRoles.h"
#include "pages/GlobalsPages.h"
#include "pages/output/LevelDelayHost.h"
#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "protocol/FrameFormat.h"
#include "res/LevelDelayArt.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QLineEdit>
#include <QMargins>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

using A = CLevelDelayArt;

// Template 522: a child page in Arial 8 points, 855 by 382 dialog units.
constexpr int TemplateWidth = 855;
constexpr int TemplateHeight = 382;
constexpr int TemplateFontPoints = 8;

// The system_data bytes the panel edits: the master level word, the input flag, the switch.
constexpr int InputFlagByte = 4;

// Codes.
constexpr int MasterMax = 66;
// With the faders' step of 0.1, codes 0 to 600 span 60.0, the same 60.0 that SetUpFader passes to
// SetOffset.
constexpr int LevelMax = 600;
// Upper bound of every delay spin, and the clamp that StepLinkedDelay applies to a combined
// family's stepped members.
constexpr int DelayMax = 960;

// Places, in dialog units.
const QRect MasterField(231, 91, 42, 10);
// Only the master slider's top-left corner is placed. CreateControls makes the slider 1 by 1 pixel
// at this point.
const QPoint MasterSlider(234, 12);
const QRect MasterSwitch(216, 105, 19, 10);
// SourceFieldX, SourceSliderX and SourceButtonX are indexed by source column and hold six places.
// OutputX is indexed by strip and holds eight.
constexpr int SourceFieldX[6] = {352, 431, 510, 589, 668, 747};
constexpr int SourceSliderX[6] = {354, 433, 512, 591, 670, 750};
constexpr int SourceButtonX[6] = {335, 415, 495, 575, 655, 735};
constexpr int OutputX[8] = {322, 384, 447, 510, 572, 635, 697, 760};
// The unit buttons share the delay-unit panel's pictures, which are taller than the template's
// rows: they stand 15 units apart so that none covers another.
const QRect UnitButtons[3] = {{231, 319, 50, 9}, {231, 334, 50, 9}, {231, 349, 50, 9}};
const QRect LinksPicture(355, 134, 20, 7);
// Indexed by RoleBinding::m_nField. The x of a field picks where its icon goes in CreateControls:
// 22 puts the icon to its right, 230 or more to its left, and any other x 46 units to its right.
const QPoint DelayFieldAt[15] = {{22, 193}, {22, 215}, {22, 236}, {230, 193}, {230, 215}, {230, 236}, {127, 150}, {127, 211},
                                 {22, 267}, {22, 289}, {230, 267}, {230, 289}, {98, 347}, {158, 347}, {127, 347}};
const QSize DelayFieldSize(44, 10);
// Icons stand inside the car beside their fields; the combine toggles beside the families.
constexpr int IconLeftOfRightFields = 206;
// Both are dialog-unit x positions. The icon's y is always its field's y minus 2.
constexpr int IconRightOfLeftFields = 68;
// Indexed by toggle offset. Each front family's four toggles share one point. ShowCombineButtons
// hides every toggle, then shows at most the one ShownToggle picks for each family, so the shared
// points never show two at once.
const QPoint ToggleAt[12] = {{92, 215}, {92, 215}, {92, 215}, {92, 215}, {194, 215}, {194, 215},
                             {194, 215}, {194, 215}, {92, 278}, {194, 278}, {144, 182}, {145, 333}};

// A speaker role's delay field, icon and the icon's first image (normal, hover, pressed).
struct RoleBinding
{
    // Index into DelayFieldAt and m_delays. Roles may share a field: roles 2, 4, 5 and 6 all use
    // field 1.
    int m_nField;
    // Index into m_icons. Roles 1 to 24 use icons 0 to 23, each once, so a shared field still
    // gives each role its own icon.
    int m_nIcon;
    // The icon uses this image and the next two, and shows the third of them when checked.
    UINT m_nImage;
};
// Indexed by role code. Entry 0 stands for no role and is never read, as the loops start at role 1
// and BindDelayField returns early for role 0. For example, role 7 binds field 3 at (230, 193) and
// icon 6 with images 7110 to 7112.
constexpr RoleBinding Roles[25] = {
    {-1, -1, 0},
    {0, 0, 7100},  {1, 1, 7103},  {2, 2, 7106},  {1, 3, 7103},  {1, 4, 7103},  {1, 5, 7103},
    {3, 6, 7110},  {4, 7, 7113},  {5, 8, 7116},  {4, 9, 7113},  {4, 10, 7113}, {4, 11, 7113},
    {8, 15, 7100}, {9, 16, 7106}, {9, 17, 7106}, {10, 18, 7110}, {11, 19, 7116}, {11, 20, 7116},
    {6, 12, 7120}, {7, 13, 7123}, {7, 14, 7123}, {12, 21, 585}, {13, 22, 588}, {14, 23, 582},
};

// The toggles by offset from 6800: their family and their first image.
struct ToggleRec
{
    // The ChannelLayout family that OnCommand passes to OnCombineButton when this toggle is
    // clicked.
    int m_nFamily;
    // Images n to n+2 are the unchecked looks and n+3 to n+5 the checked ones.
    UINT m_nImage;
};
// Indexed by the toggle's control id minus IDC_COMBINE, which is also its index in m_toggles and
// ToggleAt.
constexpr ToggleRec ToggleRecs[12] = {
    {CChannelLayout::FrontLeft, 7340},  {CChannelLayout::FrontLeft, 7400},  {CChannelLayout::FrontLeft, 7390},
    {CChannelLayout::FrontLeft, 7410},  {CChannelLayout::FrontRight, 7350}, {CChannelLayout::FrontRight, 7430},
    {CChannelLayout::FrontRight, 7420}, {CChannelLayout::FrontRight, 7440}, {CChannelLayout::RearLeft, 7360},
    {CChannelLayout::RearRight, 7370},  {CChannelLayout::Centre, 7330},     {CChannelLayout::Subwoofers, 7380},
};
// The front families' toggles (offsets from 6800) by layout code 1..4.
constexpr int FrontLeftToggles[4] = {1, 2, 3, 0};
// Indexed by layout code minus 1. For example, the front-right family with code 4 shows toggle 4,
// and with code 1 shows toggle 5.
constexpr int FrontRightToggles[4] = {5, 6, 7, 4};

// Returns 0 when the channel has no role. Strips with role 0 are hidden and their delays stay
// unbound.
int RoleOf(int channel)
{
    // A channel's role sits at offset SPEAKER_ROLE_OF_CHANNEL plus the channel in the shared role
    // state.
    return SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + channel];
}

// The typed length stays free: the line edit would also cut the texts the field shows.
void CentreText(CNumEdit& field)
{
    // Only a QLineEdit widget gets centred. For any other widget the cast yields null and the
    // field stays as it is.
    if (auto* line = qobject_cast<QLineEdit*>(field.GetSafeHwnd()))
        line->setAlignment(Qt::AlignCenter);
}

// A level fader: a field with its spin and slider over codes 0 to m_nMax, stepping m_dStep shown
// as m_type, and the slider's channel and thumb pictures with the channel's margins.
struct FaderSpec
{
    // Upper end of both the spin's and the slider's range; the lower end is always 0.
    int m_nMax;
    double m_dStep;
    // Passed to SetValueType as an int, with an empty suffix.
    NumEditValueType m_type;
    UINT m_nChannel;
    UINT m_nThumb;
    // Passed to SetMargins as left, top, right, bottom.
    QMargins m_margins;
};
// The master wears the gain strip's slider picture, and its margins.
const FaderSpec MasterFader{MasterMax, 1.0, NumEditValueType::DbOffMin, IDB_GAIN_SLIDER, IDB_SLIDER_THUMB, {3, 5, 3, 6}};
// The source and output faders differ only in their pictures and margins.
const FaderSpec SourceFader{LevelMax, 0.1, NumEditValueType::GainDbOff20, A::IDB_SOURCE_CHANNEL, A::IDB_SOURCE_THUMB, {38, 0, 1, 2}};
const FaderSpec OutputFader{LevelMax, 0.1, NumEditValueType::GainDbOff20, A::IDB_OUTPUT_CHANNEL, A::IDB_OUTPUT_THUMB, {35, 4, 1, 4}};

// Wires the spin to the field, the field to the slider and the slider back to the field, so that a
// change in any one of them can reach the others. All three faders get the offset 60.0 and share
// the active thumb picture.
void SetUpFader(CNumEdit& field, CNumSpin& spin, CBitmapSlider& slider, const FaderSpec& shape)
{
    spin.SetBuddy(&field);
    spin.SetRange(0, shape.m_nMax);
    field.SetStep(shape.m_dStep);
    field.SetOffset(60.0);
    field.SetValueType(int(shape.m_type), "");
    CentreText(field);
    field.SetBuddySlider(&slider);
    // The one channel picture serves as both of the channel's bitmaps.
    slider.SetChannelBitmaps(shape.m_nChannel, shape.m_nChannel, FALSE, 0, 0, 0);
    slider.SetThumbBitmaps(shape.m_nThumb, IDB_GAIN_THUMB_ACTIVE, TRUE, CSkinMask::KeyFromPixel, 0, 0);
    slider.SetRange(0, shape.m_nMax, FALSE);
    const QMargins& m = shape.m_margins;
    slider.SetMargins(m.left(), m.top(), m.right(), m.bottom());
    slider.SetBuddyEdit(&field);
    slider.EnableMoveNotify(TRUE);
}

int MasterWord()
{
    // The master level is a little-endian word. For example, bytes 0x2A and 0x00 give 42.
    // ApplyMasterLevel writes it back in the same order.
    return system_data[0] | (system_data[1] << 8);
}

} // namespace

CLevel_Delay_Dlg::CLevel_Delay_Dlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    // A borderless child built from the template's size in dialog units and its font.
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

CLevel_Delay_Dlg::~CLevel_Delay_Dlg()
{
    // Clears the shared pointer only while it still names this panel, so that a newer panel
    // registered since keeps its entry.
    if (LevelDelayDlgPtr == this)
        LevelDelayDlgPtr = nullptr;
}

const std::array<UINT, CLevel_Delay_Dlg::NavCount>& CLevel_Delay_Dlg::NavigationOrder()
{
    // Built once, on first use. It writes 1 + SourceColumns + DelayFields + Strips ids, a count
    // that NavCount has to hold.
    static const std::array<UINT, NavCount> order = [] {
        std::array<UINT, NavCount> ids{};
        std::size_t n = 0;
        ids[n++] = IDC_MASTER;
        for (UINT k = 0; k < SourceColumns; ++k)
            ids[n++] = IDC_SOURCE_LEVEL + k;
        for (UINT f = 0; f < DelayFields; ++f)
            ids[n++] = IDC_DELAY + f;
        for (UINT i = 0; i < Strips; ++i)
            ids[n++] = IDC_OUTPUT_LEVEL + i;
        return ids;
    }();
    return order;
}

void CLevel_Delay_Dlg::CreateControls()
{
    // dlu maps a dialog-unit rectangle to pixels. at maps a single dialog-unit point, which is
    // then given a size in pixels.
    const auto dlu = [this](const QRect& r) { return MapDialogRect(r); };
    const auto at = [this](QPoint p) { return MapDialogRect(QRect(p, QSize(1, 1))).topLeft(); };
    // The gain strip's slider picture reaches down to the field: the field stays above it.
    m_sliderMaster.Create(this, IDC_MASTER_SLIDER, QRect(at(MasterSlider), QSize(1, 1)));
    m_editMaster.Create(this, IDC_MASTER, dlu(MasterField));
    // Spins start with an empty rectangle and work through the fields they buddy in InitControls.
    m_spinMaster.Create(this, IDC_MASTER_SPIN, QRect(), WS_CHILD | UDS_ARROWKEYS);
    m_btnMaster.Create(this, IDC_MASTER_SWITCH, dlu(MasterSwitch));
    for (int k = 0; k < SourceColumns; ++k) {
        SourceColumn& c = m_sources[std::size_t(k)];
        c.m_edit.Create(this, IDC_SOURCE_LEVEL + UINT(k), dlu(QRect(SourceFieldX[k], 91, 42, 10)));
        c.m_spin.Create(this, IDC_SOURCE_SPIN + UINT(k), QRect(), WS_CHILD | UDS_ARROWKEYS);
        c.m_slider.Create(this, IDC_SOURCE_SLIDER + UINT(k), QRect(at(QPoint(SourceSliderX[k], 12)), QSize(1, 1)));
        // The last column's button is wider, 63 units against 42. ApplyLayout keeps that width
        // when it moves the button.
        c.m_button.Create(this, IDC_SOURCE_BUTTON + UINT(k), dlu(QRect(SourceButtonX[k], 105, k == 5 ? 63 : 42, 10)));
    }
    m_spinSpareSource.Create(this, IDC_SPARE_SOURCE_SPIN, QRect(), WS_CHILD | UDS_ARROWKEYS);
    for (int i = 0; i < Strips; ++i) {
        OutputStrip& s = m_strips[std::size_t(i)];
        const int x = OutputX[i];
        s.m_edit.Create(this, IDC_OUTPUT_LEVEL + UINT(i), dlu(QRect(x, 264, 40, 10)));
        s.m_spin.Create(this, IDC_OUTPUT_SPIN + UINT(i), QRect(), WS_CHILD | UDS_ARROWKEYS);
        s.m_slider.Create(this, IDC_OUTPUT_SLIDER + UINT(i), dlu(QRect(x - 1, 147, 40, 84)));
        // Strip 0's buttons, pictures and lamps stand at x 321, one unit left of its field and
        // slider.
        const int bx = i == 0 ? 321 : x;
        s.m_btnOn.Create(this, IDC_OUTPUT_ON + UINT(i), dlu(QRect(bx, 279, 40, 14)));
        s.m_btnPolarity.Create(this, IDC_OUTPUT_POLARITY + UINT(i), dlu(QRect(bx, 297, 40, 14)));
        s.m_picNoRole.Create(this, IDC_NO_ROLE_PICTURE + UINT(i), dlu(QRect(bx, 315, 40, 14)));
        s.m_picRole.Create(this, IDC_ROLE_PICTURE + UINT(i), dlu(QRect(bx, 325, 40, 14)));
        s.m_lamps.Create(this, IDC_LAMPS + UINT(i), dlu(QRect(bx, 349, 40, 8)));
        // The role pictures only show their disabled bitmaps, so they are disabled and never take
        // clicks.
        s.m_picRole.EnableWindow(FALSE);
        s.m_picNoRole.EnableWindow(FALSE);
    }
    for (int f = 0; f < DelayFields; ++f) {
        DelayField& d = m_delays[std::size_t(f)];
        d.m_edit.Create(this, IDC_DELAY + UINT(f), dlu(QRect(DelayFieldAt[f], DelayFieldSize)));
        d.m_spin.Create(this, IDC_DELAY_SPIN + UINT(f), QRect(), WS_CHILD | UDS_ARROWKEYS);
    }
    for (int role = 1; role <= 24; ++role) {
        const RoleBinding& b = Roles[role];
        const QPoint field = DelayFieldAt[b.m_nField];
        // Worked examples. Role 1's field 0 at (22, 193) puts its icon at (68, 191). Role 7's
        // field 3 at (230, 193) gives (206, 191). Role 19's field 6 at (127, 150) gives (173,
        // 148).
        QPoint place(field.x() >= 230 ? IconLeftOfRightFields : (field.x() == 22 ? IconRightOfLeftFields : field.x() + 46),
                     field.y() - 2);
        // The icon's size is in pixels, not dialog units.
        m_icons[std::size_t(b.m_nIcon)].Create(this, IDC_ICON + UINT(b.m_nIcon), QRect(at(place), QSize(10, 10)));
    }
    for (int t = 0; t < Toggles; ++t)
        m_toggles[std::size_t(t)].Create(this, IDC_COMBINE + UINT(t), QRect(at(ToggleAt[t]), QSize(10, 10)));
    for (int u = 0; u < 3; ++u)
        m_unitButtons[std::size_t(u)].Create(this, IDC_UNIT_MS + UINT(u), dlu(UnitButtons[u]));
    m_picLinks.Create(this, IDC_LINKS_PRESENT, dlu(LinksPicture));
    m_picLinks.EnableWindow(FALSE);
}

// The order matters. The controls are skinned and wired before the language pictures are set, the
// lamps reset and the model shown. The shared pointer is set first, so that other pages can reach
// the panel from then on.
BOOL CLevel_Delay_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LevelDelayDlgPtr = this;
    InitControls();
    ApplyLanguage();
    ResetLamps();
    ShowDeviceValues();
    m_editMaster.SetFocus();
    return TRUE;
}

void CLevel_Delay_Dlg::InitControls()
{
    m_picLinks.SetDisabledBitmaps(A::IDB_LINKS_PRESENT, A::IDB_LINKS_PRESENT);
    // Stays hidden until ShowDeviceValues finds a linked output.
    m_picLinks.ShowWindow(SW_HIDE);

    SetUpFader(m_editMaster, m_spinMaster, m_sliderMaster, MasterFader);
    m_btnMaster.EnableMoveNotify(TRUE);

    // Every column is set up alike; the last two have no music input behind them, so their
    // level controls stay disabled and only their buttons choose a source.
    for (int k = 0; k < SourceColumns; ++k) {
        SourceColumn& c = m_sources[std::size_t(k)];
        SetUpFader(c.m_edit, c.m_spin, c.m_slider, SourceFader);
        c.m_button.EnableMoveNotify(TRUE);
        // These rectangles are taken before ApplyLayout moves any column and are never updated.
        // ApplyLayout uses them as the target places, so calling it again gives the same layout.
        c.m_rcSlider = c.m_slider.GetSafeHwnd()->geometry();
        c.m_rcField = c.m_edit.GetSafeHwnd()->geometry();
        c.m_rcButton = c.m_button.GetSafeHwnd()->geometry();
        if (k >= MusicInputs) {
            c.m_edit.EnableWindow(FALSE);
            c.m_slider.Enable(FALSE);
        }
    }

    for (int i = 0; i < Strips; ++i) {
        OutputStrip& s = m_strips[std::size_t(i)];
        SetUpFader(s.m_edit, s.m_spin, s.m_slider, OutputFader);
        s.m_btnOn.SetBitmaps(A::IDB_ON, A::IDB_ON_HOT, A::IDB_ON_PRESSED, A::IDB_ON_CHECKED, A::IDB_ON_CHECKED_HOT,
                             A::IDB_ON_CHECKED_PRESSED);
        s.m_btnOn.SetDisabledBitmaps(A::IDB_ON_DISABLED, A::IDB_ON_DISABLED_CHECKED);
        s.m_btnOn.EnableMoveNotify(TRUE);
        s.m_btnPolarity.EnableMoveNotify(TRUE);
        s.m_lamps.UpdateLayout();
        s.m_picNoRole.SetDisabledBitmaps(A::IDB_ROLE_EN, A::IDB_ROLE_EN);
    }

    for (int role = 1; role <= 24; ++role) {
        const RoleBinding& b = Roles[role];
        CBtnPng& icon = m_icons[std::size_t(b.m_nIcon)];
        icon.SetImages(b.m_nImage, b.m_nImage + 1, b.m_nImage + 2);
        // Checked, the icon shows its pressed picture in all three states. ShowDeviceValues,
        // RefreshLinkedLevels and SelectChannel mark a channel this way.
        icon.SetCheckedImages(b.m_nImage + 2, b.m_nImage + 2, b.m_nImage + 2);
        icon.SetMarkFlag(1);
    }
    for (int t = 0; t < Toggles; ++t) {
        const UINT n = ToggleRecs[t].m_nImage;
        m_toggles[std::size_t(t)].SetImages(n, n + 1, n + 2);
        // Six images per toggle, the first three unchecked and the next three checked.
        m_toggles[std::size_t(t)].SetCheckedImages(n + 3, n + 4, n + 5);
    }

    for (int f = 0; f < DelayFields; ++f) {
        DelayField& d = m_delays[std::size_t(f)];
        // Each delay field gets its own step button, whose steps go to the field's spin.
        d.m_edit.CreateSpinButton(IDC_STEP_BUTTON + UINT(f));
        d.m_edit.GetSpinButton()->SetBitmaps(IDB_STEP_INACTIVE, IDB_STEP_DOWN_HOT, IDB_STEP_ACTIVE, IDB_STEP_UP_HOT);
        d.m_edit.SetSpinTarget(IDC_DELAY_SPIN + UINT(f), &d.m_spin);
        d.m_spin.SetBuddy(&d.m_edit);
        d.m_spin.SetRange(0, DelayMax);
        d.m_spin.SetStepMode(NUMSPIN_STEP_DELAY);
        // DelayUnit 1 to 3 becomes value type 0 to 2. A unit out of range is clamped first, so 0
        // gives type 0 and 5 gives type 2.
        d.m_edit.SetValueType(std::clamp(DelayUnit, 1, 3) - 1, "");
        CentreText(d.m_edit);
        d.m_spin.SetValueChecked(0);
    }
    // Needs the geometry recorded above. It hides columns 0 and 2 and packs the others.
    ApplyLayout();
}

// ---- Filling from the model ----

void CLevel_Delay_Dlg::ShowDeviceValues()
{
    // Without a model the controls keep whatever they showed.
    if (!m_pData)
        return;
    m_spinMaster.SetValueChecked(MasterWord());
    m_sliderMaster.SetValue(MasterWord());
    m_btnMaster.SetCheck(system_data[SYSTEM_MASTER_SWITCH] ? 1 : 0);
    // The links picture shows when at least one output is linked to another.
    bool linked = false;
    for (int a = 0; a < OUT_CHANNEL_COUNT; ++a)
        linked = linked || IsChannelLinked(a);
    m_picLinks.ShowWindow(linked ? SW_SHOW : SW_HIDE);

    for (int k = 0; k < MusicInputs; ++k) {
        SourceColumn& c = m_sources[std::size_t(k)];
        const int code = m_pData->GetMusicIn(k)->GetSentGain();
        c.m_spin.SetValueChecked(code);
        c.m_slider.SetValue(code);
        c.m_edit.EnableWindow(TRUE);
        // ShowDeviceValues re-enables only the columns below MusicInputs. The others stay disabled
        // as InitControls left them.
        c.m_slider.Enable(TRUE);
    }
    ShowSourceColumns();
    // All icons are unchecked below, so no mark from the old selection survives.
    m_nSelected = -1;

    for (int i = 0; i < Strips; ++i) {
        OutputStrip& s = m_strips[std::size_t(i)];
        const CKTV_OutData* out = Output(i);
        s.m_spin.SetValueChecked(out->GetGain());
        s.m_slider.SetValue(out->GetGain());
        s.m_edit.ShowWindow(SW_SHOW);
        s.m_slider.ShowWindow(SW_SHOW);
        s.m_btnOn.ShowWindow(SW_SHOW);
        s.m_btnOn.SetCheck(out->GetChannelOn() ? 1 : 0);
        s.m_btnPolarity.ShowWindow(SW_SHOW);
        s.m_btnPolarity.SetCheck(out->GetPolarity() ? 1 : 0);
        // The role picture is the language's base plus the role code. Strips with role 0 hide it
        // in ShowChannelStrips.
        const UINT picture = (UiChinese ? A::IDB_ROLE_ZH : A::IDB_ROLE_EN) + UINT(RoleOf(i));
        s.m_picRole.SetDisabledBitmaps(picture, picture);
    }
    // Runs after every strip control has been shown above, since it only hides the controls of
    // strips with no role.
    ShowChannelStrips();

    // Every delay field is hidden, made editable and unbound, and every icon is hidden and
    // unchecked. BindDelayField then shows only the ones some channel's role needs.
    for (DelayField& d : m_delays) {
        d.m_edit.ShowWindow(SW_HIDE);
        d.m_edit.SetReadOnly(FALSE);
        d.m_spin.SetUserIndex(-1);
    }
    for (CBtnPng& icon : m_icons) {
        icon.ShowWindow(SW_HIDE);
        icon.SetCheck(0);
    }
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        BindDelayField(ch, RoleOf(ch));
        if (CNumSpin* spin = m_bound[std::size_t(ch)].m_pSpin)
            spin->SetValueChecked(Output(ch)->GetDelay());
    }
    BYTE roles[12];
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        roles[ch] = BYTE(RoleOf(ch));
    // The layout is rebuilt from the present roles before ShowCombineButtons reads its families.
    ChannelLayout.Rebuild(roles);
    ShowCombineButtons();
    // Re-applies the stored unit, which checks its button and retypes every delay field.
    SetDelayUnit(DelayUnit);
    SkinSourceButtons();
    CheckSourceButtons();
}

void CLevel_Delay_Dlg::BindDelayField(int nChannel, int nRole)
{
    // Role 0 empties the binding, so later lookups find null controls and skip the channel.
    if (nRole == 0) {
        m_bound[std::size_t(nChannel)] = ChannelDelayControls{};
        return;
    }
    // A role outside 1 to 24 returns early and leaves the channel's binding as it stood.
    if (nRole < 1 || nRole > 24)
        return;
    const RoleBinding& b = Roles[nRole];
    DelayField& d = m_delays[std::size_t(b.m_nField)];
    CBtnPng& icon = m_icons[std::size_t(b.m_nIcon)];
    // The spin's user index records which channel the field serves. OnDelayField, OnNumSpinDelta
    // and OnFieldFocused read the channel back from it.
    d.m_spin.SetUserIndex(nChannel);
    d.m_edit.ShowWindow(SW_SHOW);
    icon.ShowWindow(SW_SHOW);
    m_bound[std::size_t(nChannel)] = {&d.m_edit, &d.m_spin, &icon};
}

void CLevel_Delay_Dlg::ShowCombineButtons()
{
    for (CBtnPng& toggle : m_toggles)
        toggle.ShowWindow(SW_HIDE);
    for (int family = 0; family < CChannelLayout::FamilyCount; ++family) {
        const SpeakerFamilyRec& rec = ChannelLayout.m_families[family];
        CBtnPng* toggle = ShownToggle(family);
        // A negative m_nCombine, or no toggle for the family's layout code, leaves the toggle
        // hidden.
        if (rec.m_nCombine < 0 || !toggle)
            continue;
        toggle->ShowWindow(SW_SHOW);
        toggle->SetCheck(rec.m_nCombine == 1 ? 1 : 0);
        // A combined family's fields become read-only. The fields were all made editable in
        // ShowDeviceValues, so only combined families end up read-only.
        if (rec.m_nCombine == 1)
            SetFamilyFieldsReadOnly(rec.m_nMembers, TRUE);
    }
}

// The toggle a family shows: the front families' by their layout code, none for another code.
CBtnPng* CLevel_Delay_Dlg::ShownToggle(int nFamily)
{
    // For example, the front-left family with layout code 4 shows toggle 0, and with code 1 shows
    // toggle 1. Codes outside 1 to 4 show none.
    const int code = ChannelLayout.m_families[nFamily].m_nLayoutCode;
    switch (nFamily) {
    case CChannelLayout::FrontLeft: return code >= 1 && code <= 4 ? &m_toggles[std::size_t(FrontLeftToggles[code - 1])] : nullptr;
    case CChannelLayout::FrontRight: return code >= 1 && code <= 4 ? &m_toggles[std::size_t(FrontRightToggles[code - 1])] : nullptr;
    case CChannelLayout::RearLeft: return &m_toggles[8];
    case CChannelLayout::RearRight: return &m_toggles[9];
    case CChannelLayout::Centre: return &m_toggles[10];
    case CChannelLayout::Subwoofers: return &m_toggles[11];
    default: return nullptr;
    }
}

// A combined family's delay fields take steps only from their step buttons.
void CLevel_Delay_Dlg::SetFamilyFieldsReadOnly(const int members[12], BOOL bReadOnly)
{
    // Members of -1 and members whose channel has no bound field are skipped.
    for (int k = 0; k < OUT_CHANNEL_COUNT; ++k)
        if (members[k] >= 0)
            if (CNumEdit* field = m_bound[std::size_t(members[k])].m_pField)
                field->SetReadOnly(bReadOnly);
}

void CLevel_Delay_Dlg::ShowSourceColumns()
{
    // A mode outside 0 to 2 leaves columns 4 and 5 as they are.
    if (AuxChannelMode < 0 || AuxChannelMode > 2)
        return;
    for (int k = 4; k < SourceColumns; ++k) {
        // Mode 0 shows columns 4 and 5, mode 1 only column 4, and mode 2 neither. Columns 0 to 3
        // are not touched here.
        const int show = (AuxChannelMode == 0 || (AuxChannelMode == 1 && k == 4)) ? SW_SHOW : SW_HIDE;
        SourceColumn& c = m_sources[std::size_t(k)];
        c.m_slider.ShowWindow(show);
        c.m_edit.ShowWindow(show);
        c.m_button.ShowWindow(show);
    }
}

void CLevel_Delay_Dlg::ShowChannelStrips()
{
    // Only hides. The level controls are shown again by ShowDeviceValues, so this must follow it.
    for (int i = 0; i < Strips; ++i) {
        OutputStrip& s = m_strips[std::size_t(i)];
        const bool role = RoleOf(i) != 0;
        if (!role) {
            s.m_edit.ShowWindow(SW_HIDE);
            s.m_slider.ShowWindow(SW_HIDE);
            s.m_btnOn.ShowWindow(SW_HIDE);
            s.m_btnPolarity.ShowWindow(SW_HIDE);
        }
        s.m_lamps.ShowWindow(role ? SW_SHOW : SW_HIDE);
        s.m_picRole.ShowWindow(role ? SW_SHOW : SW_HIDE);
        s.m_picNoRole.ShowWindow(role ? SW_HIDE : SW_SHOW);
    }
}

// The panel offers the inputs the input page offers: the digital input (column 0) and the phone
// (column 2) are hidden and the others packed into the first four places.
void CLevel_Delay_Dlg::ApplyLayout()
{
    for (int k : {0, 2}) {
        SourceColumn& c = m_sources[std::size_t(k)];
        c.m_slider.ShowWindow(SW_HIDE);
        c.m_edit.ShowWindow(SW_HIDE);
        c.m_button.ShowWindow(SW_HIDE);
    }
    // Each pair is a column and the place it takes. Column 1 moves to column 0's place, 3 to 1's,
    // 4 to 2's and 5 to 3's. Each keeps its own size.
    const int moves[4][2] = {{1, 0}, {3, 1}, {4, 2}, {5, 3}};
    for (const auto& move : moves) {
        SourceColumn& from = m_sources[std::size_t(move[0])];
        const SourceColumn& to = m_sources[std::size_t(move[1])];
        from.m_slider.MoveWindow(QRect(to.m_rcSlider.topLeft(), from.m_rcSlider.size()));
        from.m_edit.MoveWindow(QRect(to.m_rcField.topLeft(), from.m_rcField.size()));
        from.m_button.MoveWindow(QRect(to.m_rcButton.topLeft(), from.m_rcButton.size()));
    }
}

void CLevel_Delay_Dlg::SetDelayUnit(int nUnit)
{
    // The old unit's button is unchecked before DelayUnit changes.
    if (DelayUnit >= 1 && DelayUnit <= 3)
        m_unitButtons[std::size_t(DelayUnit - 1)].SetCheck(0);
    DelayUnit = nUnit;
    // An out-of-range unit is still stored, but no button is checked and the fields keep their
    // value type.
    if (nUnit < 1 || nUnit > 3)
        return;
    m_unitButtons[std::size_t(nUnit - 1)].SetCheck(1);
    // Unit 1 to 3 becomes value type 0 to 2, the same mapping InitControls uses.
    for (DelayField& d : m_delays)
        d.m_edit.SetValueType(nUnit - 1, "");
}

void CLevel_Delay_Dlg::ResetLamps()
{
    for (OutputStrip& s : m_strips)
        s.m_lamps.Reset();
}

void CLevel_Delay_Dlg::SetLampStates(const int states[12])
{
    for (int i = 0; i < Strips; ++i)
        m_strips[std::size_t(i)].m_lamps.SetState(DWORD(states[i]));
}

void CLevel_Delay_Dlg::ApplyLanguage()
{
    const bool zh = UiChinese != 0;
    m_editMaster.ApplyLanguage();
    for (SourceColumn& c : m_sources)
        c.m_edit.ApplyLanguage();
    for (DelayField& d : m_delays)
        d.m_edit.ApplyLanguage();
    SkinSourceButtons();
    const UINT master = zh ? A::IDB_MASTER_ZH : A::IDB_MASTER_EN;
    // Each of these buttons takes six consecutive pictures from its base: normal, hot, pressed,
    // then checked, checked hot and checked pressed, the order the on buttons are given.
    m_btnMaster.SetBitmaps(master, master + 1, master + 2, master + 3, master + 4, master + 5);
    const UINT polarity = zh ? A::IDB_POLARITY_ZH : A::IDB_POLARITY_EN;
    const UINT polarityOff = zh ? A::IDB_POLARITY_DISABLED_ZH : A::IDB_POLARITY_DISABLED_EN;
    for (int i = 0; i < Strips; ++i) {
        OutputStrip& s = m_strips[std::size_t(i)];
        s.m_edit.ApplyLanguage();
        const UINT picture = (zh ? A::IDB_ROLE_ZH : A::IDB_ROLE_EN) + UINT(RoleOf(i));
        s.m_picRole.SetDisabledBitmaps(picture, picture);
        s.m_btnPolarity.SetBitmaps(polarity, polarity + 1, polarity + 2, polarity + 3, polarity + 4, polarity + 5);
        s.m_btnPolarity.SetDisabledBitmaps(polarityOff, polarityOff + 1);
    }
    for (int u = 0; u < 3; ++u) {
        // Three pictures per unit from the language's base. The checked looks reuse the third.
        const UINT first = (zh ? 4330 : 4320) + UINT(3 * u);
        m_unitButtons[std::size_t(u)].SetBitmaps(first, first + 1, first + 2, first + 2, first + 2, first + 2);
    }
    // Repaints the language's background through OnPaint.
    Invalidate();
}

void CLevel_Delay_Dlg::SkinSourceButtons()
{
    const UINT base = UiChinese ? A::IDB_SOURCE_ZH : A::IDB_SOURCE_EN;
    // The pictures come in rows of ten. Row 0 is normal, 1 hot and 2 pressed. The checked look is
    // row 2 while the input flag is clear and row 3 while it is set. For example, column 2 with
    // the flag set shows base + 32 when checked.
    const UINT checked = system_data[InputFlagByte] ? 30 : 20;
    for (int k = 0; k < SourceColumns; ++k) {
        const UINT b = base + UINT(k);
        m_sources[std::size_t(k)].m_button.SetBitmaps(b, b + 10, b + 20, b + checked, b + checked, b + checked);
    }
}

// Buttons 4460..4463 show the current source checked; the last two never take the checked look.
void CLevel_Delay_Dlg::CheckSourceButtons()
{
    for (int k = 0; k < 4; ++k)
        m_sources[std::size_t(k)].m_button.SetCheck(k == CurInputSource ? 1 : 0);
}

void CLevel_Delay_Dlg::ShowSourcePanel()
{
    // Rerunning the layout is harmless, as it always works from the geometry first recorded.
    ApplyLayout();
    SkinSourceButtons();
    CheckSourceButtons();
}

void CLevel_Delay_Dlg::UpdateSourceButton(int, int)
{
    CheckSourceButtons();
}

void CLevel_Delay_Dlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    // Draws the language's background at the origin; the controls paint themselves over it.
    dc.drawImage(0, 0, CSkinStore::Instance().Image(UiChinese ? A::IDB_BACK_ZH : A::IDB_BACK_EN));
}

CKTV_OutData* CLevel_Delay_Dlg::Output(int i) const
{
    // Requires m_pData, which the message handlers check before dispatching here.
    return m_pData->GetOutData(i);
}

// ---- Master and sources ----

void CLevel_Delay_Dlg::OnMasterLevel()
{
    // The value is read from the spin, which both the field and the spin arrows feed. The slider
    // then follows it, and the selection is dropped.
    ApplyMasterLevel(m_spinMaster.GetValue());
    m_sliderMaster.SetValue(m_spinMaster.GetValue());
    SelectChannel(-1);
}

// A new master level switches the master on.
void CLevel_Delay_Dlg::ApplyMasterLevel(int nCode)
{
    // An unchanged level neither switches the master on nor marks anything pending.
    if (nCode == MasterWord())
        return;
    // Low byte first, matching MasterWord. For example, 66 writes 66 and 0.
    system_data[0] = BYTE(nCode & 0xFF);
    system_data[1] = BYTE((nCode >> 8) & 0xFF);
    if (system_data[SYSTEM_MASTER_SWITCH] == 0) {
        system_data[SYSTEM_MASTER_SWITCH] = 1;
        m_btnMaster.SetCheck(1);
    }
    if (m_pHost)
        m_pHost->MarkAdvancedPending(TRUE);
}

void CLevel_Delay_Dlg::OnMasterMute()
{
    // Toggles from the button's current look: a checked button turns the master off.
    const int on = m_btnMaster.GetCheck() ? 0 : 1;
    system_data[SYSTEM_MASTER_SWITCH] = BYTE(on);
    if (m_pHost)
        m_pHost->MarkAdvancedPending(TRUE);
    m_btnMaster.SetCheck(on);
    SelectChannel(-1);
}

void CLevel_Delay_Dlg::OnMasterSlider(BOOL bReleased)
{
    // Both WM_SLIDER_MOVING and WM_SLIDER_MOVED arrive here, so the level follows the drag. Only
    // the release moves the focus to the field.
    const int code = m_sliderMaster.GetValue();
    if (code != MasterWord()) {
        ApplyMasterLevel(code);
        m_spinMaster.SetValueChecked(code);
    }
    SelectChannel(-1);
    if (bReleased)
        m_editMaster.SetFocus();
}

void CLevel_Delay_Dlg::OnSourceLevel(int k)
{
    // Columns at or past MusicInputs have no input to set.
    if (k >= MusicInputs)
        return;
    SourceColumn& c = m_sources[std::size_t(k)];
    CMusic_InData* music = m_pData->GetMusicIn(k);
    const int code = c.m_spin.GetValue();
    // The spin's code is compared with the gain last sent, and SetGain runs only when they differ.
    if (code != music->GetSentGain())
        music->SetGain(code);
    c.m_slider.SetValue(code);
    SelectChannel(-1);
}

void CLevel_Delay_Dlg::OnSourceSlider(int k, BOOL bReleased)
{
    // Same guard and comparison as OnSourceLevel, but driven from the slider.
    if (k >= MusicInputs)
        return;
    SourceColumn& c = m_sources[std::size_t(k)];
    CMusic_InData* music = m_pData->GetMusicIn(k);
    const int code = c.m_slider.GetValue();
    if (code != music->GetSentGain()) {
        music->SetGain(code);
        c.m_spin.SetValueChecked(code);
    }
    SelectChannel(-1);
    if (bReleased)
        c.m_edit.SetFocus();
}

// The input page hears of the change first, with the flag and the source as they were.
void CLevel_Delay_Dlg::OnSourceButton(int s)
{
    // Posted before ClearSourceFlag and before CurInputSource changes, so the message carries the
    // old flag and source.
    if (InputPagePtr)
        InputPagePtr->PeerWindow()->PostMessage(WM_INPUT_SOURCE_CHANGED, system_data[InputFlagByte], LPARAM(CurInputSource));
    // Any source click clears the input flag, even one on the current source.
    ClearSourceFlag();
    if (s != CurInputSource) {
        CurInputSource = s;
        CheckSourceButtons();
        // The new source goes into pc_source_set, and SYS_SOURCE is queued to send it.
        pc_source_set[0] = BYTE(s);
        if (InputPagePtr)
            InputPagePtr->UpdateSourceButton(s, AuxChannelMode);
        if (m_pHost)
            m_pHost->SendSystemItem(SYS_SOURCE);
    }
    SelectChannel(-1);
}

void CLevel_Delay_Dlg::ClearSourceFlag()
{
    // Nothing is sent while the flag is already clear.
    if (!system_data[InputFlagByte])
        return;
    system_data[InputFlagByte] = 0;
    if (m_pHost)
        m_pHost->SendSystemItem(SYS_ADVANCED);
    // The checked picture row depends on the flag, so the buttons are reskinned.
    SkinSourceButtons();
}

void CLevel_Delay_Dlg::OnSourceChanged(int nFlag, int nSource)
{
    // Compares the incoming values with the present ones and repaints only what differs: the
    // pictures for the flag, the checks for the source.
    if (nFlag != system_data[InputFlagByte])
        SkinSourceButtons();
    if (nSource != CurInputSource)
        CheckSourceButtons();
}

void CLevel_Delay_Dlg::OnSourceRefresh(int nSource)
{
    if (nSource == CurInputSource)
        CheckSourceButtons();
}

// ---- Output strips ----

void CLevel_Delay_Dlg::OnOutputLevel(int i)
{
    const int code = m_strips[std::size_t(i)].m_spin.GetValue();
    // The gain is written only on a change, but the linked outputs are refreshed and the channel
    // selected either way.
    if (code != Output(i)->GetGain()) {
        ApplyOutputLevel(i, code);
        m_strips[std::size_t(i)].m_slider.SetValue(code);
    }
    RefreshLinkedLevels(i);
    SelectChannelIfNew(i);
}

void CLevel_Delay_Dlg::OnOutputSlider(int i, BOOL bReleased)
{
    OutputStrip& s = m_strips[std::size_t(i)];
    const int code = s.m_slider.GetValue();
    if (code != Output(i)->GetGain()) {
        ApplyOutputLevel(i, code);
        s.m_spin.SetValueChecked(code);
    }
    RefreshLinkedLevels(i);
    SelectChannelIfNew(i);
    if (bReleased)
        s.m_edit.SetFocus();
}

// A level given to a muted output switches it on.
void CLevel_Delay_Dlg::ApplyOutputLevel(int i, int nCode)
{
    CKTV_OutData* out = Output(i);
    // Codes stay within 0 to 600, so they fit the 16-bit gain.
    out->SetGain(std::int16_t(nCode));
    if (!out->GetChannelOn()) {
        out->SetChannelOn(1);
        m_strips[std::size_t(i)].m_btnOn.SetCheck(1);
    }
}

// The linked outputs show their own levels again; nothing is written to them here.
void CLevel_Delay_Dlg::RefreshLinkedLevels(int i)
{
    for (int j = 0; j < Strips; ++j) {
        if (j == i || !AreChannelsLinked(i, j))
            continue;
        OutputStrip& s = m_strips[std::size_t(j)];
        const int code = Output(j)->GetGain();
        s.m_spin.SetValueChecked(code);
        s.m_slider.SetValue(code);
        // Each linked output's icon is marked, showing it with the edited channel.
        MarkIcon(j, TRUE);
    }
}

void CLevel_Delay_Dlg::OnMuteButton(int i)
{
    CBitButton& button = m_strips[std::size_t(i)].m_btnOn;
    const int on = button.GetCheck() ? 0 : 1;
    // Remembered for CopyMuteToLinked, which copies this state to the linked outputs.
    m_nLastOn = on;
    Output(i)->SetChannelOn(BYTE(on));
    button.SetCheck(on);
    SelectChannel(i);
}

void CLevel_Delay_Dlg::CopyMuteToLinked(int i, BOOL bQuiet)
{
    for (int j = 0; j < Strips; ++j) {
        if (j == i || !AreChannelsLinked(i, j))
            continue;
        // Uses the state OnMuteButton stored last, so it must follow a mute click. bQuiet skips
        // the icon marks.
        Output(j)->SetChannelOn(BYTE(m_nLastOn));
        m_strips[std::size_t(j)].m_btnOn.SetCheck(m_nLastOn);
        if (!bQuiet)
            MarkIcon(j, TRUE);
    }
}

void CLevel_Delay_Dlg::OnPhaseButton(int i)
{
    CBitButton& button = m_strips[std::size_t(i)].m_btnPolarity;
    // Toggles from the button's look: checked means inverted, and a click clears it.
    const int inverted = button.GetCheck() ? 0 : 1;
    Output(i)->SetPolarity(BYTE(inverted));
    button.SetCheck(inverted);
    SelectChannel(i);
}

// ---- Delays, units and combined families ----

void CLevel_Delay_Dlg::OnDelayField(int f)
{
    // The field's spin names the channel bound to it. A user index of -1 means no channel is
    // bound.
    const int channel = m_delays[std::size_t(f)].m_spin.GetUserIndex();
    if (channel < 0 || channel >= OUT_CHANNEL_COUNT || !m_bound[std::size_t(channel)].m_pSpin)
        return;
    // Reads the bound spin, which for a shared field is this field's own spin.
    const int code = m_bound[std::size_t(channel)].m_pSpin->GetValue();
    if (code != Output(channel)->GetDelay())
        Output(channel)->SetDelay(std::int16_t(code));
    SelectChannel(channel);
}

// A step on a combined family's field steps every other member by the same unit step.
void CLevel_Delay_Dlg::OnNumSpinDelta(UINT nSpinId, int nStep)
{
    // Only delay spins count; level spins also send this message.
    if (nSpinId < IDC_DELAY_SPIN || nSpinId >= IDC_DELAY_SPIN + DelayFields)
        return;
    const int channel = m_delays[std::size_t(nSpinId - IDC_DELAY_SPIN)].m_spin.GetUserIndex();
    if (channel < 0 || channel >= OUT_CHANNEL_COUNT)
        return;
    const int family = CChannelLayout::FamilyOfRole(RoleOf(channel));
    // A family that is not combined, or a role without a family, leaves the other members alone.
    if (family < 0 || ChannelLayout.m_families[family].m_nCombine != 1)
        return;
    for (int member : ChannelLayout.m_families[family].m_nMembers)
        if (member >= 0 && member != channel)
            StepLinkedDelay(member, nStep);
}

void CLevel_Delay_Dlg::StepLinkedDelay(int d, int nStep)
{
    CNumSpin* spin = m_bound[std::size_t(d)].m_pSpin;
    if (!spin || nStep == 0)
        return;
    int code = spin->GetValue();
    // Buddy type 0 adds the step to the raw code. Types 1 and 2 go through DelayStepCm and
    // DelayStepInch. Any other type leaves the code unchanged.
    switch (spin->GetBuddyType()) {
    case 0: code += nStep; break;
    case 1: code = DelayStepCm(code, nStep); break;
    case 2: code = DelayStepInch(code, nStep); break;
    default: break;
    }
    // For example, type 0 with code 958 and a step of +5 gives 963, which is clamped to 960.
    code = std::clamp(code, 0, DelayMax);
    if (code == Output(d)->GetDelay())
        return;
    Output(d)->SetDelay(std::int16_t(code));
    spin->SetValueChecked(code);
}

void CLevel_Delay_Dlg::OnUnitButton(int nUnit)
{
    // Clicking the current unit leaves the selection as it is.
    if (nUnit == DelayUnit)
        return;
    SetDelayUnit(nUnit);
    SelectChannel(-1);
}

void CLevel_Delay_Dlg::OnCombineButton(int nFamily)
{
    // The layout flips the family's combine state. The read-only fields and the toggle's check
    // then follow the new state.
    ChannelLayout.ToggleCombine(nFamily);
    const SpeakerFamilyRec& rec = ChannelLayout.m_families[nFamily];
    const BOOL combined = rec.m_nCombine == 1;
    SetFamilyFieldsReadOnly(rec.m_nMembers, combined);
    if (CBtnPng* toggle = ShownToggle(nFamily))
        toggle->SetCheck(combined);
    SelectChannel(-1);
}

// ---- Selection ----

void CLevel_Delay_Dlg::MarkIcon(int nChannel, BOOL bMark)
{
    // An out-of-range channel, or one with no bound icon, is ignored.
    if (nChannel >= 0 && nChannel < OUT_CHANNEL_COUNT)
        if (CBtnPng* icon = m_bound[std::size_t(nChannel)].m_pIcon)
            icon->SetCheck(bMark);
}

void CLevel_Delay_Dlg::SelectChannel(int nChannel)
{
    // Unmarks the previous channel and every channel linked to it. A negative argument only
    // unmarks.
    if (m_nSelected >= 0) {
        MarkIcon(m_nSelected, FALSE);
        for (int j = 0; j < OUT_CHANNEL_COUNT; ++j)
            if (AreChannelsLinked(m_nSelected, j))
                MarkIcon(j, FALSE);
    }
    if (nChannel >= 0) {
        m_nSelected = nChannel;
        MarkIcon(nChannel, TRUE);
    }
}

void CLevel_Delay_Dlg::SelectChannelIfNew(int nChannel)
{
    // Reselecting the same channel would unmark its linked icons, so that is skipped.
    if (nChannel != m_nSelected)
        SelectChannel(nChannel);
}

void CLevel_Delay_Dlg::OnIconButton(int nIcon)
{
    // Every channel bound to the clicked icon is visited. Each selects the channel its field's
    // spin names and takes the focus to that field.
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        const ChannelDelayControls& bound = m_bound[std::size_t(ch)];
        if (bound.m_pIcon != &m_icons[std::size_t(nIcon)])
            continue;
        SelectChannel(bound.m_pSpin->GetUserIndex());
        bound.m_pField->SetFocus();
    }
}

void CLevel_Delay_Dlg::OnCtrlMouseMove(UINT nId)
{
    // Hovering an on or polarity button selects its strip and gives the button the focus.
    for (UINT base : {UINT(IDC_OUTPUT_ON), UINT(IDC_OUTPUT_POLARITY)})
        if (nId >= base && nId < base + Strips) {
            const int i = int(nId - base);
            SelectChannel(i);
            if (CWnd* button = GetDlgItem(nId))
                button->SetFocus();
        }
}

// ---- The keyboard ----

void CLevel_Delay_Dlg::OnEditNavigate(UINT nId, int nKey)
{
    if (nKey == int(VK_LEFT))
        FocusPrevious(nId);
    else if (nKey == int(VK_RIGHT))
        FocusNext(nId);
}

namespace {

int FindNavIndex(UINT nId)
{
    const auto& order = CLevel_Delay_Dlg::NavigationOrder();
    const auto it = std::find(order.begin(), order.end(), nId);
    // An id not in the order counts as position 0. Next then starts at position 1, and previous
    // starts from the end.
    return it == order.end() ? 0 : int(it - order.begin());
}

} // namespace

void CLevel_Delay_Dlg::FocusControl(int nPosition)
{
    const UINT id = NavigationOrder()[std::size_t(nPosition)];
    if (CWnd* control = GetDlgItem(id))
        control->SetFocus();
    // Selection follows the focus, so the panel acts as if the control had been focused by hand.
    OnFieldFocused(id);
}

void CLevel_Delay_Dlg::FocusNext(UINT nId)
{
    const auto& order = NavigationOrder();
    // Hidden controls are skipped. Past the last visible one, the focus wraps to the master field
    // at position 0, which is taken without a visibility check.
    for (int p = FindNavIndex(nId) + 1; p < NavCount; ++p) {
        const CWnd* control = GetDlgItem(order[std::size_t(p)]);
        if (control && control->IsWindowVisible()) {
            FocusControl(p);
            return;
        }
    }
    FocusControl(0);
}

void CLevel_Delay_Dlg::FocusPrevious(UINT nId)
{
    const auto& order = NavigationOrder();
    const int position = FindNavIndex(nId);
    // Position 0 wraps to the last entry. If no earlier control is visible, the focus stays where
    // it is.
    for (int p = position == 0 ? NavCount - 1 : position - 1; p >= 0; --p) {
        const CWnd* control = GetDlgItem(order[std::size_t(p)]);
        if (control && control->IsWindowVisible()) {
            FocusControl(p);
            return;
        }
    }
}

void CLevel_Delay_Dlg::OnFieldFocused(UINT nId)
{
    if (nId >= IDC_OUTPUT_LEVEL && nId < IDC_OUTPUT_LEVEL + Strips) {
        const int i = int(nId - IDC_OUTPUT_LEVEL);
        // An output level field refreshes and marks its linked outputs, then marks itself. A delay
        // field selects its bound channel, and any other control drops the selection.
        RefreshLinkedLevels(i);
        SelectChannelIfNew(i);
        MarkIcon(i, TRUE);
    } else if (nId >= IDC_DELAY && nId < IDC_DELAY + DelayFields) {
        SelectChannel(m_delays[std::size_t(nId - IDC_DELAY)].m_spin.GetUserIndex());
    } else {
        SelectChannel(-1);
    }
}

void CLevel_Delay_Dlg::FocusMasterIfNoEdit()
{
    CWnd* focus = GetFocus();
    // An edit that has the focus keeps it. Otherwise the master field takes it and the selection
    // is dropped.
    if (focus && dynamic_cast<CEdit*>(focus))
        return;
    m_editMaster.SetFocus();
    SelectChannel(-1);
}

// Enter and Tab in a field both go on along the navigation order (the field commits its text as it
// loses the focus); Escape only takes the focus from the field. Tab on a button does nothing.
BOOL CLevel_Delay_Dlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || !GetSafeHwnd())
        return CDialog::PreTranslateMessage(pMsg);
    CWnd* focus = GetFocus();
    auto* field = focus ? dynamic_cast<CEdit*>(focus) : nullptr;
    switch (pMsg->wParam) {
    case VK_RETURN:
    case VK_TAB:
        // Posted as WM_EDIT_NAVIGATE with VK_RIGHT, which WindowProc turns into FocusNext. The key
        // is swallowed either way.
        if (field)
            PostMessage(WM_EDIT_NAVIGATE, field->GetDlgCtrlID(), VK_RIGHT);
        return TRUE;
    case VK_ESCAPE:
        // The dialog itself takes the focus, so no field keeps it.
        SetFocus();
        return TRUE;
    default:
        return CDialog::PreTranslateMessage(pMsg);
    }
}

// ---- Message map ----

BOOL CLevel_Delay_Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Without a model, every command goes to the base dialog.
    if (!m_pData)
        return CDialog::OnCommand(wParam, lParam);
    // Each control family is a block of consecutive ids. A field and its spin go to the same
    // handler with the same index.
    const auto in = [id](UINT first, int count) { return id >= first && id < first + UINT(count); };
    if (id == IDC_MASTER || id == IDC_MASTER_SPIN)
        OnMasterLevel();
    else if (id == IDC_MASTER_SWITCH)
        OnMasterMute();
    else if (in(IDC_SOURCE_LEVEL, SourceColumns))
        OnSourceLevel(int(id - IDC_SOURCE_LEVEL));
    else if (in(IDC_SOURCE_SPIN, SourceColumns))
        OnSourceLevel(int(id - IDC_SOURCE_SPIN));
    else if (in(IDC_OUTPUT_LEVEL, Strips))
        OnOutputLevel(int(id - IDC_OUTPUT_LEVEL));
    else if (in(IDC_OUTPUT_SPIN, Strips))
        OnOutputLevel(int(id - IDC_OUTPUT_SPIN));
    else if (in(IDC_OUTPUT_ON, Strips))
        OnMuteButton(int(id - IDC_OUTPUT_ON));
    else if (in(IDC_OUTPUT_POLARITY, Strips))
        OnPhaseButton(int(id - IDC_OUTPUT_POLARITY));
    else if (in(IDC_DELAY, DelayFields))
        OnDelayField(int(id - IDC_DELAY));
    else if (in(IDC_DELAY_SPIN, DelayFields))
        OnDelayField(int(id - IDC_DELAY_SPIN));
    else if (in(IDC_UNIT_MS, 3))
        OnUnitButton(int(id - IDC_UNIT_MS) + 1);
    else if (in(IDC_SOURCE_BUTTON, SourceColumns))
        OnSourceButton(int(id - IDC_SOURCE_BUTTON));
    else if (in(IDC_ICON, Icons))
        OnIconButton(int(id - IDC_ICON));
    else if (in(IDC_COMBINE, Toggles))
        OnCombineButton(ToggleRecs[id - IDC_COMBINE].m_nFamily);
    else
        return CDialog::OnCommand(wParam, lParam);
    return TRUE;
}

LRESULT CLevel_Delay_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT id = UINT(wParam);
    // Only WM_SLIDER_MOVED counts as a release. WM_SLIDER_MOVING applies the value without moving
    // the focus.
    const bool released = message == WM_SLIDER_MOVED;
    switch (message) {
    case WM_SLIDER_MOVED:
    case WM_SLIDER_MOVING:
        if (!m_pData)
            return 0;
        if (id == IDC_MASTER_SLIDER)
            OnMasterSlider(released);
        else if (id >= IDC_SOURCE_SLIDER && id < IDC_SOURCE_SLIDER + SourceColumns)
            OnSourceSlider(int(id - IDC_SOURCE_SLIDER), released);
        else if (id >= IDC_OUTPUT_SLIDER && id < IDC_OUTPUT_SLIDER + Strips)
            OnOutputSlider(int(id - IDC_OUTPUT_SLIDER), released);
        // Slider messages return 1 once handled, and 0 when there is no model.
        return 1;
    case WM_CTRL_MOUSEMOVE: OnCtrlMouseMove(UINT(lParam)); return 0;
    case WM_NUMSPIN_DELTA:
        if (m_pData)
            OnNumSpinDelta(id, int(lParam));
        return 0;
    case WM_EDIT_NAVIGATE: OnEditNavigate(id, int(lParam)); return 0;
    case WM_SOURCE_REFRESH: OnSourceRefresh(int(lParam)); return 0;
    case WM_INPUT_SOURCE_CHANGED: OnSourceChanged(int(wParam), int(lParam)); return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}
