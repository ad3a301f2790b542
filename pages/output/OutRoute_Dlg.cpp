#include "pages/output/OutRoute_Dlg.h"

#include "controls/NumEditValueType.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_OutData.h"
#include "model/OutputLinks.h"
#include "model/SpeakerRoles.h"
#include "platform/Messages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MsgParams.h"
#include "platform/ui/VirtualKeys.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"
#include "res/StripArt.h"
#include "res/UiFonts.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace {

// Template 110: a child strip in Arial 7 points; the view forces it to 89 by 218 pixels.
constexpr int TemplateWidth = 98;
constexpr int TemplateHeight = 173;
constexpr int TemplateFontPoints = 7;

// Ranges: gain 0 (off) .. 600 (0.0 dB) in tenths of a dB; delay 0..960 samples of 48 kHz.
constexpr int GainMax = 600;
constexpr double GainStep = 0.1;
constexpr double GainOffset = 60.0;
constexpr int DelayMax = 960;
constexpr int GainFieldChars = 6, DelayFieldChars = 5;

// The polarity pictures after a language's first: normal hot, inverted, inverted hot.
constexpr UINT PolarityHot = 1, PolarityInverted = 3, PolarityInvertedHot = 4;

// The role button's caption colours (COLORREF): light grey, orange under the pointer and pressed.
constexpr COLORREF RoleText = 0xDCDCDC, RoleTextHot = 0x0066FF, RoleTextDisabled = 0xB4B4B4;

// The role caption: bold Arial small enough that the longest role names, "R-Subwoofer" and the
// six-character Chinese ones, fit the face left of its arrow.
const QFont& RoleCaptionFont()
{
    static const QFont font = ArialCellFont(11, 700);
    return font;
}

// The role menu opens 2 pixels under the role button.
constexpr int RoleMenuGap = 2;

// The link-button pictures of link slots 1..12: eight in one run, four in another.
constexpr int LinkBitmapFirstRun = 8;

// Link-button gestures: single click, double click, right press.
constexpr WPARAM GestureClick = 513, GestureDoubleClick = 515, GestureRightPress = 516;

// Route toggle k (1..16): its id and its pictures, on and off (normal, hover, pressed).
struct RouteToggle
{
    UINT m_nId;
    UINT m_on[3];
    UINT m_off[3];
};
constexpr RouteToggle RouteToggles[COutRoute_Dlg::RouteToggleCount] = {
    {2819, {1061, 1117, 1060}, {1060, 1059, 1061}}, {2820, {1064, 1118, 1063}, {1063, 1062, 1064}},
    {2821, {1067, 1119, 1066}, {1066, 1065, 1067}}, {2822, {1070, 1120, 1069}, {1069, 1068, 1070}},
    {2823, {1073, 1121, 1072}, {1072, 1071, 1073}}, {2824, {1076, 1122, 1075}, {1075, 1074, 1076}},
    {2831, {1078, 1123, 1088}, {1088, 1077, 1078}}, {2832, {1081, 1124, 1080}, {1080, 1079, 1081}},
    {2833, {1049, 1109, 1047}, {1047, 1048, 1049}}, {2834, {1052, 1110, 1051}, {1051, 1050, 1052}},
    {2835, {1055, 1111, 1054}, {1054, 1053, 1055}}, {2836, {1058, 1112, 1057}, {1057, 1056, 1058}},
    {2837, {1091, 1115, 1090}, {1090, 1089, 1091}}, {2838, {1094, 1116, 1093}, {1093, 1092, 1094}},
    {2839, {1084, 1113, 1083}, {1083, 1082, 1084}}, {2840, {1087, 1114, 1086}, {1086, 1085, 1087}},
};

int RouteToggleOf(UINT nId)
{
    for (int k = 0; k < COutRoute_Dlg::RouteToggleCount; ++k)
        if (RouteToggles[k].m_nId == nId)
            return k + 1;
    return 0;
}

COutRoute_Dlg::LinkEditorRunner& InstalledLinkEditorRunner()
{
    static COutRoute_Dlg::LinkEditorRunner runner;
    return runner;
}

void CenterText(CWnd& field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field.GetSafeHwnd()))
        line->setAlignment(Qt::AlignCenter);
}

// The pattern of a typing limit, one for each length: the strips' fields share it, so it is
// compiled once rather than for each field.
const QRegularExpression& TypingPattern(int nChars)
{
    static std::map<int, QRegularExpression> patterns;
    const auto [it, added] = patterns.try_emplace(nChars);
    if (added)
        it->second.setPattern(QStringLiteral(".{0,%1}").arg(nChars));
    return it->second;
}

// Only typing is limited: the texts the field shows itself may be longer ("-59.9dB", "20.000").
void LimitTyping(CWnd& field, int nChars)
{
    if (auto* line = qobject_cast<QLineEdit*>(field.GetSafeHwnd()))
        line->setValidator(new QRegularExpressionValidator(TypingPattern(nChars), line));
}

bool IsChannel(int ch)
{
    return ch >= 0 && ch < OUT_CHANNEL_COUNT;
}

} // namespace

COutRoute_Dlg::LinkEditorRunner COutRoute_Dlg::SetLinkEditorRunner(LinkEditorRunner runner)
{
    return std::exchange(InstalledLinkEditorRunner(), std::move(runner));
}

COutRoute_Dlg::COutRoute_Dlg() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

void COutRoute_Dlg::CreateControls()
{
    m_sliderDelay.Create(this, IDC_DELAY_SLIDER, StripLayout::DelaySlider, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    m_btnRole.Create(this, IDC_ROLE, StripLayout::Role, WS_CHILD | WS_VISIBLE);
    m_btnLink.Create(this, IDC_LINK, StripLayout::Link, WS_CHILD | WS_DISABLED);
    m_btnSelect.Create(this, IDC_SELECT, StripLayout::Select, WS_CHILD | WS_VISIBLE);
    m_btnMute.Create(this, IDC_MUTE, StripLayout::Mute, WS_CHILD | WS_VISIBLE);
    m_btnPolarity.Create(this, IDC_POLARITY, StripLayout::Polarity, WS_CHILD | WS_VISIBLE);
    for (CNumEdit* field : {&m_editGain, &m_editDelay})
        field->SetCreationFont(FontArial12);
    m_editGain.Create(this, IDC_GAIN_EDIT, StripLayout::GainField, WS_CHILD | WS_VISIBLE);
    m_spinGain.Create(this, IDC_GAIN_SPIN, StripLayout::GainSpin, WS_CHILD);
    m_sliderGain.Create(this, IDC_GAIN_SLIDER, StripLayout::GainSlider, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    m_editDelay.Create(this, IDC_DELAY_EDIT, StripLayout::DelayField, WS_CHILD | WS_VISIBLE);
    m_spinDelay.Create(this, IDC_DELAY_SPIN, StripLayout::DelaySpin, WS_CHILD);
}

BOOL COutRoute_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The fields, made with their font, get their alignment before their first text, which is then
    // laid out once.
    for (CNumEdit* field : {&m_editGain, &m_editDelay})
        CenterText(*field);
    m_spinGain.SetBuddy(&m_editGain);
    m_spinGain.SetRange(0, GainMax);
    m_editGain.SetStep(GainStep);
    m_editGain.SetOffset(GainOffset);
    m_editGain.SetValueType(int(NumEditValueType::GainDbOffMin), "");
    LimitTyping(m_editGain, GainFieldChars);
    m_editGain.SetBuddySlider(&m_sliderGain);
    m_menuLink.LoadMenu(IDR_LINK_MENU);

    m_sliderGain.SetRange(0, GainMax, FALSE);
    m_sliderGain.SetMargins(2, 3, 1, 4);

    m_spinDelay.SetBuddy(&m_editDelay);
    m_spinDelay.SetRange(0, DelayMax);
    LimitTyping(m_editDelay, DelayFieldChars);
    m_editDelay.SetValueType(int(NumEditValueType::DelayMs), "");
    m_spinDelay.SetValueChecked(0);
    m_editDelay.SetBuddySlider(&m_sliderDelay);

    m_sliderDelay.SetRange(0, DelayMax, FALSE);
    m_sliderDelay.SetMargins(2, 2, 2, 4);
    m_sliderDelay.SetChannelBitmaps(IDB_STRIP_DELAY_CHANNEL, IDB_STRIP_DELAY_CHANNEL, FALSE, 0, 0, 0);
    m_sliderDelay.SetThumbBitmaps(IDB_STRIP_DELAY_THUMB, IDB_STRIP_DELAY_THUMB, FALSE, 0, 0, 0);
    m_sliderDelay.SetVertical(FALSE);

    ShowMuteBitmaps();
    m_btnLink.SetBitmaps(IDB_STRIP_LINK_ZH, IDB_STRIP_LINK_ZH, IDB_STRIP_LINK_ZH);
    m_btnRole.SetBitmaps(IDB_STRIP_ROLE, IDB_STRIP_ROLE_HOT, IDB_STRIP_ROLE_PRESSED, IDB_STRIP_ROLE_PRESSED, IDB_STRIP_ROLE_PRESSED, IDB_STRIP_ROLE_PRESSED);
    m_btnRole.SetTextColors(RoleText, RoleTextHot, RoleTextHot, RoleText, RoleText, RoleText);
    m_btnRole.SetDisabledBitmaps(IDB_STRIP_ROLE_DISABLED, IDB_STRIP_ROLE_DISABLED);
    m_btnRole.SetDisabledTextColor(RoleTextDisabled);
    // Our face leaves the arrow a zone of its own, so the caption keeps out of that zone rather
    // than shifting left.
    m_btnRole.SetCaptionInsets(StripLayout::RoleCaptionLeft, StripLayout::RoleArrowZone);
    const QFont* caption = &RoleCaptionFont();
    m_btnRole.SetFonts(caption, caption, caption, caption, caption, caption);
    m_btnRole.SetDisabledFont(caption);

    for (int slot = 0; slot < 12; ++slot) {
        const bool first = slot < LinkBitmapFirstRun;
        const int step = first ? slot : slot - LinkBitmapFirstRun;
        m_nLinkBitmapZh[slot] = (first ? IDB_STRIP_LINK_SLOT_ZH : IDB_STRIP_LINK_SLOT_ZH_LATER) + step;
        m_nLinkBitmapEn[slot] = (first ? IDB_STRIP_LINK_SLOT_EN : IDB_STRIP_LINK_SLOT_EN_LATER) + step;
    }
    m_nClickKind = 0;
    return TRUE;
}

// ---- Pictures and shown values ----

void COutRoute_Dlg::SetBackgroundBitmap(UINT nID, int, int, int)
{
    m_nBackBitmap = nID;
    const QSize size = CSkinStore::Instance().Size(nID);
    m_nBackWidth = size.width();
    m_nBackHeight = size.height();
    if (GetSafeHwnd())
        Invalidate();
}

UINT COutRoute_Dlg::GetBackgroundBitmap() const
{
    return m_nBackBitmap;
}

void COutRoute_Dlg::SetSelectButtonBitmaps(UINT nNormal, UINT nHover, UINT nPressed)
{
    m_btnSelect.SetBitmaps(nNormal, nHover, nPressed, nPressed, nPressed, nPressed);
}

void COutRoute_Dlg::SetGainSliderChannelBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crTransparent, int x, int y)
{
    m_sliderGain.SetChannelBitmaps(nID, nActiveID, bTransparent, crTransparent, x, y);
}

void COutRoute_Dlg::SetGainSliderThumbBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crTransparent, int x, int y)
{
    m_sliderGain.SetThumbBitmaps(nID, nActiveID, bTransparent, crTransparent, x, y);
}

void COutRoute_Dlg::SetSelected(BOOL bSelected)
{
    m_btnSelect.SetCheck(bSelected ? 1 : 0);
}

BOOL COutRoute_Dlg::SetHighlight(BOOL)
{
    return TRUE;
}

BOOL COutRoute_Dlg::IsSelected() const
{
    return m_btnSelect.GetCheck() != 0;
}

// A code outside the range is shown clamped, and the clamped code is what the view later takes
// a linked change from: the unclamped one would move the linked channels by a step nobody saw.
void COutRoute_Dlg::SetGain(int nCode)
{
    m_spinGain.SetValueChecked(nCode);
    m_nLastGain = m_spinGain.GetValue();
    m_sliderGain.SetValue(m_nLastGain);
}

void COutRoute_Dlg::SetDelay(int nCode)
{
    m_spinDelay.SetValueChecked(nCode);
    m_sliderDelay.SetPos(nCode);
}

int COutRoute_Dlg::GetDelay()
{
    return m_spinDelay.GetValue();
}

void COutRoute_Dlg::SetMute(int bOn)
{
    m_bOn = bOn;
    ShowMuteBitmaps();
}

void COutRoute_Dlg::SetPolarity(int bPolarity)
{
    m_bPolarity = bPolarity;
    ShowPolarityBitmaps();
}

// Value types 0 ms, 1 cm and 2 inch; anything else changes nothing.
void COutRoute_Dlg::SetDelayUnit(int nValueType)
{
    if (nValueType < int(NumEditValueType::DelayMs) || nValueType > int(NumEditValueType::DelayInch))
        return;
    m_nDelayUnit = nValueType;
    m_editDelay.SetValueType(nValueType, "");
}

int COutRoute_Dlg::GetDelayUnit() const
{
    return m_nDelayUnit;
}

void COutRoute_Dlg::SetLanguage(int bChinese)
{
    m_bChinese = bChinese;
    ShowPolarityBitmaps();
}

void COutRoute_Dlg::UpdateRoleText()
{
    if (!IsChannel(m_nChannel))
        return;
    const TextPair& name = SpeakerRoleName(ChannelSpeakerRole(m_nChannel));
    m_strRoleText = UiChinese ? name.Chinese : name.English;
    if (m_btnRole.GetSafeHwnd())
        m_btnRole.SetWindowText(m_strRoleText);
}

const std::string& COutRoute_Dlg::GetRoleText() const
{
    return m_strRoleText;
}

void COutRoute_Dlg::SetLinkButtonBitmaps(UINT nID)
{
    m_nLinkBitmap = nID;
    m_btnLink.SetBitmaps(nID, nID, nID, nID, nID, nID);
}

void COutRoute_Dlg::SetLinkCheckedBitmap(UINT nID)
{
    m_nLinkCheckedBitmap = nID;
    m_btnLink.SetCheckedBitmap(nID);
}

UINT COutRoute_Dlg::GetLinkButtonBitmap() const
{
    return m_nLinkBitmap;
}

UINT COutRoute_Dlg::GetLinkCheckedBitmap() const
{
    return m_nLinkCheckedBitmap;
}

int COutRoute_Dlg::GetLinkSlot() const
{
    return OutputLinks.SlotOf(m_nChannel);
}

void COutRoute_Dlg::SetRouteState(int k, int bOn)
{
    if (k < 1 || k > RouteToggleCount)
        return;
    m_nRouteState[k - 1] = bOn;
    ShowRouteBitmaps(k);
}

int COutRoute_Dlg::GetRouteState(int k) const
{
    return k >= 1 && k <= RouteToggleCount ? m_nRouteState[k - 1] : 0;
}

void COutRoute_Dlg::ShowMuteBitmaps()
{
    if (m_bOn)
        m_btnMute.SetBitmaps(IDB_STRIP_ON, IDB_STRIP_ON_HOT, IDB_STRIP_MUTED);
    else
        m_btnMute.SetBitmaps(IDB_STRIP_MUTED, IDB_STRIP_MUTED_HOT, IDB_STRIP_ON);
}

void COutRoute_Dlg::ShowPolarityBitmaps()
{
    const UINT base = m_bChinese ? IDB_STRIP_POLARITY_ZH : IDB_STRIP_POLARITY_EN;
    if (m_bPolarity)
        m_btnPolarity.SetBitmaps(base + PolarityInverted, base + PolarityInvertedHot, base);
    else
        m_btnPolarity.SetBitmaps(base, base + PolarityHot, base + PolarityInverted);
}

// A toggle is made when it is first given a state: nothing shows the toggles or lets the user
// reach them, so the strips start without them.
void COutRoute_Dlg::ShowRouteBitmaps(int k)
{
    const int i = k - 1;
    CBitButton& toggle = m_btnRoute[i];
    if (!toggle.GetSafeHwnd() && GetSafeHwnd()) {
        const QRect place(QPoint(i % 2 ? 104 : 101, 137 + 6 * i), StripLayout::RouteToggle);
        toggle.Create(this, RouteToggles[i].m_nId, place, WS_CHILD | WS_DISABLED);
    }
    const UINT* set = m_nRouteState[i] ? RouteToggles[i].m_on : RouteToggles[i].m_off;
    toggle.SetBitmaps(set[0], set[1], set[2]);
}

// ---- What the controls report ----

BOOL COutRoute_Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_MUTE: OnMuteButton(); return TRUE;
    case IDC_POLARITY: OnPolarityButton(); return TRUE;
    case IDC_SELECT: OnSelectButton(); return TRUE;
    case IDC_GAIN_EDIT:
    case IDC_GAIN_SPIN: OnGainCommand(); return TRUE;
    case IDC_DELAY_SPIN: OnDelaySpin(); return TRUE;
    case IDC_DELAY_EDIT: OnDelayEdit(); return TRUE;
    case IDC_ROLE: OnRoleButton(); return TRUE;
    case ID_LINK_NEW_GROUP:
    case ID_LINK_JOIN_GROUP:
    case ID_LINK_LEAVE_GROUP:
    case ID_LINK_DISSOLVE_GROUP: OnLinkMenuCommand(id); return TRUE;
    default: break;
    }
    if (id >= SPEAKER_ROLE_MENU_ID_BASE && id < SPEAKER_ROLE_MENU_ID_BASE + SPEAKER_ROLE_COUNT) {
        OnRoleChosen(int(id - SPEAKER_ROLE_MENU_ID_BASE));
        return TRUE;
    }
    if (const int k = RouteToggleOf(id)) {
        OnRouteToggle(k);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT COutRoute_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SLIDER_MOVED:
    case WM_SLIDER_MOVING: OnSlider(int(wParam)); return 1;
    case WM_BITBUTTON_MOUSE: OnLinkButton(wParam); return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

void COutRoute_Dlg::Post(UINT message, LPARAM lParam)
{
    if (m_pOwner)
        m_pOwner->PostMessage(message, WPARAM(m_nChannel), lParam);
}

void COutRoute_Dlg::MarkEdited()
{
    OutputLinks.SetEdited(m_nChannel, 1);
}

void COutRoute_Dlg::OnMuteButton()
{
    m_bOn = !m_bOn;
    ShowMuteBitmaps();
    Post(WM_STRIP_ON, m_bOn);
}

void COutRoute_Dlg::OnPolarityButton()
{
    m_bPolarity = !m_bPolarity;
    ShowPolarityBitmaps();
    Post(WM_STRIP_POLARITY, m_bPolarity);
}

// The view checks the select buttons of the new group itself.
void COutRoute_Dlg::OnSelectButton()
{
    Post(WM_STRIP_SELECT, 0);
}

// The slider follows when the view shows the gain it applied. The field also reports a mere
// click; that is no change, and passing it on would have the view switch on every muted channel
// linked with this one.
void COutRoute_Dlg::OnGainCommand()
{
    const int gain = m_spinGain.GetValue();
    if (gain == m_nLastGain)
        return;
    Post(WM_STRIP_GAIN, gain);
    MarkEdited();
}

void COutRoute_Dlg::OnSlider(int nId)
{
    if (nId == int(IDC_GAIN_SLIDER)) {
        Post(WM_STRIP_GAIN, m_sliderGain.GetValue());
    } else if (nId == int(IDC_DELAY_SLIDER)) {
        const int code = m_sliderDelay.GetPos();
        m_spinDelay.SetValueChecked(code);
        Post(WM_STRIP_DELAY, code);
    }
    MarkEdited();
}

void COutRoute_Dlg::OnDelaySpin()
{
    const int code = m_spinDelay.GetValue();
    m_sliderDelay.SetPos(code);
    Post(WM_STRIP_DELAY, code);
}

void COutRoute_Dlg::OnDelayEdit()
{
    const int code = m_editDelay.GetValue();
    m_sliderDelay.SetPos(code);
    Post(WM_STRIP_DELAY, code);
}

// ---- The role menu ----

// The menu shows the roles as they would stand with this channel's role given up, so that the
// roles it could move to are enabled; the shared table itself is left exactly as it was.
void COutRoute_Dlg::OnRoleButton()
{
    if (!IsChannel(m_nChannel))
        return;
    const int slot = SPEAKER_ROLE_OF_CHANNEL + m_nChannel;
    const int role = SpeakerRoleState[slot];
    BYTE kept[SPEAKER_ROLE_TABLE_SIZE];
    std::memcpy(kept, SpeakerRoleState, sizeof kept);
    DeselectSpeakerRole(role, m_nChannel);
    SpeakerRoleState[slot] = SPEAKER_ROLE_NONE;
    SelectSpeakerRole(SPEAKER_ROLE_NONE, 0);
    std::memcpy(m_byRoleSnapshot, SpeakerRoleState, sizeof m_byRoleSnapshot);
    std::memcpy(SpeakerRoleState, kept, sizeof kept);
    m_byRoleSnapshot[slot] = BYTE(role);

    CMenu* popup = SpeakerRoleMenu ? SpeakerRoleMenu->GetSubMenu(0) : nullptr;
    if (!popup)
        return;
    UpdateRoleMenu(*popup, role);
    const QRect button = m_btnRole.GetWindowRect();
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, button.left(), button.bottom() + 1 + RoleMenuGap, this);
}

namespace {

// The menu holding a role's entry and the entry's position in it.
CMenu* RoleEntryMenu(CMenu& popup, int nRole, int& nPos)
{
    struct Place
    {
        int m_nFirst, m_nLast, m_nPopup, m_nSide;
    };
    static constexpr Place Places[] = {{1, 6, 1, 0}, {7, 12, 1, 1}, {13, 15, 2, 0}, {16, 18, 2, 1},
                                       {19, 21, 3, -1}, {22, 24, 4, -1}};
    if (nRole == SPEAKER_ROLE_NONE) {
        nPos = 0;
        return &popup;
    }
    for (const Place& place : Places) {
        if (nRole < place.m_nFirst || nRole > place.m_nLast)
            continue;
        nPos = nRole - place.m_nFirst;
        CMenu* menu = popup.GetSubMenu(place.m_nPopup);
        return menu && place.m_nSide >= 0 ? menu->GetSubMenu(place.m_nSide) : menu;
    }
    return nullptr;
}

} // namespace

// "NULL" is always there to go back to: the snapshot marks it taken as soon as the channel's
// role is given up, so only the channel's own "no role" ticks it.
void COutRoute_Dlg::UpdateRoleMenu(CMenu& popup, int nRole)
{
    for (int code = 0; code < SPEAKER_ROLE_COUNT; ++code) {
        int pos = 0;
        CMenu* menu = RoleEntryMenu(popup, code, pos);
        if (!menu)
            continue;
        UINT check = MF_UNCHECKED, enable = MF_ENABLED;
        if (code != nRole && code != SPEAKER_ROLE_NONE) {
            switch (m_byRoleSnapshot[code]) {
            case ROLE_BLOCKED: enable = MF_GRAYED; break;
            case ROLE_IN_USE: check = MF_CHECKED; enable = MF_GRAYED; break;
            case ROLE_FREE: break;
            default: continue;
            }
        } else if (code == nRole) {
            check = MF_CHECKED;
        }
        menu->CheckMenuItem(UINT(pos), MF_BYPOSITION | check);
        menu->EnableMenuItem(UINT(pos), MF_BYPOSITION | enable);
    }
}

void COutRoute_Dlg::OnRoleChosen(int nRole)
{
    if (IsChannel(m_nChannel) && ChannelSpeakerRole(m_nChannel) != nRole)
        Post(WM_STRIP_ROLE, nRole);
}

// ---- Keys and mouse ----

void COutRoute_Dlg::OnLButtonDown(UINT nFlags, QPoint point)
{
    SetFocus();
    CDialog::OnLButtonDown(nFlags, point);
}

// Enter, Escape and Tab take the focus to the strip, so a field being edited commits its text;
// no control is activated and the focus does not walk on.
BOOL COutRoute_Dlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        const UINT key = UINT(pMsg->wParam);
        if (key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB) {
            SetFocus();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void COutRoute_Dlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(m_nBackBitmap));
}

void COutRoute_Dlg::OnOK()
{
}

void COutRoute_Dlg::OnCancel()
{
}

// ---- Route toggles ----

void COutRoute_Dlg::OnRouteToggle(int k)
{
    const int on = !m_nRouteState[k - 1];
    SetRouteState(k, on);
    Post(WM_STRIP_ROUTE + UINT(k - 1), on);
}

// ---- Link menu ----

// A strip mask names the members of a group by bits; the model names the channel each member
// follows: the group's lowest channel.
void COutRoute_Dlg::ApplyLinkMask(int nMask, int nChannel)
{
    int leader = nChannel;
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        if (nMask & (1 << ch)) {
            leader = ch;
            break;
        }
    LinkGroup[nChannel] = leader;
}

// Leaving and dissolving look at all twelve channels, so that no member is left following a
// channel that has gone.
void COutRoute_Dlg::OnLinkMenuCommand(UINT nID)
{
    const int c = m_nChannel;
    if (!IsChannel(c))
        return;
    if (nID == ID_LINK_NEW_GROUP || nID == ID_LINK_JOIN_GROUP) {
        if (const LinkEditorRunner& run = InstalledLinkEditorRunner())
            run(*this, c, nID == ID_LINK_NEW_GROUP ? 0 : 1);
        return;
    }
    const int own = 1 << c;
    const int mask = m_nLinkMask | own;
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
        if (!(mask & (1 << i)))
            continue;
        const int bit = 1 << i;
        const int v = nID == ID_LINK_DISSOLVE_GROUP ? bit : (i == c ? own : mask & ~own);
        ApplyLinkMask(v, i);
        if (i == c)
            m_nLinkMask = v;
    }
    if (c != CurOutChannel)
        SetSelected(FALSE);
}

// ---- Link button ----

void COutRoute_Dlg::ShowSlotPicture(int nSlot)
{
    if (nSlot >= 0 && nSlot < 12)
        SetLinkCheckedBitmap(UiChinese ? m_nLinkBitmapZh[nSlot] : m_nLinkBitmapEn[nSlot]);
}

// The model keeps the slots; the button shows whether the channel stands in one, and which.
void COutRoute_Dlg::OnLinkButton(WPARAM nGesture)
{
    const int c = m_nChannel;
    if (!IsChannel(c))
        return;
    if (nGesture == GestureClick)
        m_nClickKind = 1;
    else if (nGesture == GestureDoubleClick)
        m_nClickKind = 2;
    const BOOL checked = m_btnLink.GetCheck() != 0;
    if (nGesture == GestureRightPress) {
        if (!checked)
            return;
        OutputLinks.GiveUpSlot(c);
        if (m_pChannelData)
            m_pChannelData->SetLimiterPending(TRUE);
        m_btnLink.SetCheck(0);
        return;
    }
    if (!OutputLinks.PressLinkButton(c, m_nClickKind == 2, checked)) {
        m_btnLink.SetCheck(0);
        return;
    }
    ShowSlotPicture(OutputLinks.SlotOf(c));
    m_btnLink.SetCheck(1);
}
