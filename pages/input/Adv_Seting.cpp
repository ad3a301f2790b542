/*
 * Runs the advanced settings dialog: the device's address and port, the input source, the level
 * and other device-wide bytes, the auxiliary-display flag and each output's limiter. Controls are
 * placed from the tables below in dialog units and loaded from ModeBytes, system_data, the network
 * globals and the model's output data. Edits write straight back to those stores and, through the
 * host view, mark system_data or the source set pending or queue a system item. The channel list
 * chooses the output whose limiter the fields and curve show.
 */
#include "pages/input/Adv_Seting.h"

#include "controls/NumEditValueType.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/SourceMatrix.h"
#include "model/SpeakerRoles.h"
#include "pages/input/AdvSetingHost.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/VirtualKeys.h"
#include "protocol/FrameFormat.h"
#include "res/DialogArt.h"
#include "res/SharedUiResources.h"
#include "res/UiFonts.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QWidget>

#include <algorithm>

// Set in OnInitDialog; DoModal's return clears it, and so does the destructor if it still points
// at this dialog.
CAdv_Seting* AdvSetingPtr = nullptr;

namespace {

// Template 675: Arial 8 points, 592 by 207 dialog units.
constexpr int TemplateWidth = 592;
constexpr int TemplateHeight = 207;
constexpr int TemplateFontPoints = 8;

// One numeric field with its spin: place (dialog units), range, step and offset (0: none), value
// type with unit, longest text (0: no limit), whether it shows, and whether it uses Arial 14.
struct FieldSpec
{
    UINT m_nField, m_nSpin;
    QRect m_rect;
    int m_nMin, m_nMax;
    double m_dStep, m_dOffset;
    NumEditValueType m_type;
    const char* m_unit;
    int m_nMaxChars;
    bool m_bShown;
    bool m_bArial14;
};

using A = CAdv_Seting;
// Field and Spin search this table by id, so an entry's index is also its m_edit and m_spin slot.
// The first four fields stay hidden, and the two thresholds share one range because they show the
// same code.
const FieldSpec FieldSpecs[A::FieldCount - 1] = {
    {A::IDC_MODE_6, A::IDC_MODE_6_SPIN, {70, 120, 50, 12}, 0, 120, 1, 120, NumEditValueType::DbuClamped, "", 8, false, false},
    {A::IDC_MODE_7, A::IDC_MODE_7_SPIN, {70, 134, 50, 12}, 0, 120, 1, 120, NumEditValueType::DbuClamped, "dB", 8, false, false},
    {A::IDC_MODE_1, A::IDC_MODE_1_SPIN, {70, 148, 50, 12}, 2, 30, 1, 1, NumEditValueType::IntStep, "s", 6, false, false},
    {A::IDC_SYSTEM_2, A::IDC_SYSTEM_2_SPIN, {70, 162, 50, 12}, 0, 100, 0.01, 100, NumEditValueType::Hundredths, "s", 6, false, false},
    {A::IDC_LEVEL, A::IDC_LEVEL_SPIN, {70, 70, 60, 12}, 0, 100, 1, 120, NumEditValueType::GainDbOff20, "dBu", 8, true, false},
    {A::IDC_THRESHOLD, A::IDC_THRESHOLD_SPIN, {340, 176, 55, 14}, 0, 420, 0.1, 30, NumEditValueType::DbuOffMax, "", 7, true, true},
    {A::IDC_THRESHOLD_VPP, A::IDC_THRESHOLD_VPP_SPIN, {402, 176, 55, 14}, 0, 420, 0.1, 30, NumEditValueType::Vpp, "", 0, true, true},
    {A::IDC_ATTACK, A::IDC_ATTACK_SPIN, {464, 176, 55, 14}, 0, 206, 0, 0, NumEditValueType::TimeMs, "", 7, true, true},
    {A::IDC_RELEASE, A::IDC_RELEASE_SPIN, {526, 176, 55, 14}, 50, 5000, 0, 0, NumEditValueType::IntUnit, "ms", 7, true, true},
};

// The other controls' places (dialog units).
const QRect AddressRect(70, 14, 100, 12);
const QRect PortRect(70, 30, 50, 12);
const QRect ApplyRect(126, 30, 44, 12);
const QRect LoadDefaultRect(70, 46, 100, 13);
const QRect SourceRect(70, 88, 100, 12);
const QRect AuxDisplayRect(70, 104, 100, 13);
const QRect ChannelListRect(190, 14, 140, 172);
const QRect LimiterCurveRect(340, 28, 240, 130);
const QRect QuitRect(526, 192, 55, 12);
const QRect DescriptionRect(10, 178, 170, 24);

// The labels painted on the background: place (dialog units) and text.
struct Label
{
    QRect m_rect;
    TextPair m_text;
};
const Label Labels[] = {
    {{10, 14, 58, 12}, {"IP 地址:", "IP address:"}},
    {{10, 30, 58, 12}, {"端口:", "Port:"}},
    {{10, 70, 58, 12}, {"电平:", "Level:"}},
    {{10, 88, 58, 12}, {"输入源:", "Input source:"}},
    {{10, 104, 58, 13}, {"辅助显示:", "Aux display:"}},
    {{340, 14, 240, 12}, {"限幅器", "Limiter"}},
    {{340, 162, 55, 12}, {"阈值 (dBu)", "Threshold (dBu)"}},
    {{402, 162, 55, 12}, {"阈值 (Vpp)", "Threshold (Vpp)"}},
    {{464, 162, 55, 12}, {"启动时间", "Attack"}},
    {{526, 162, 55, 12}, {"释放时间", "Release"}},
};

const TextPair CaptionText{"高级", "Advanced Setting"};
const TextPair ChannelHeader{"通道", "Channel"};
const TextPair MapHeader{"通道设置", "Channel Map"};
const TextPair EditMark{"编辑", "Edit"};
const TextPair LinkMark{"联调", "Link"};
const TextPair DescriptionText{"说明:\n        设置输出回声场点是否同时显示EQ频响曲线。",
                               "Description:\n        Set the output echo sites also show whether EQ response curve."};
const TextPair ApplyText{"应用", "Apply"};
const TextPair LoadDefaultText{"恢复默认", "Load Default"};
const TextPair QuitText{"退出", "Quit"};
const TextPair AuxDisplayText{"显示EQ曲线", "Show EQ curve"};
// The source menu's entries 174 to 180; entries 177 to 179 read the same in both languages.
const TextPair SourceTexts[CSourceMatrix::ChoiceCount] = {
    {"数字", "S/PDIF"}, {"高电平", "Hi.Level"}, {"蓝牙", "Phone"}, {"AUX1", "AUX1"},
    {"AUX2", "AUX2"}, {"AUX3", "AUX3"}, {"关闭", "OFF"}};

// The channel list's columns and colours.
constexpr int ColumnWidths[4] = {45, 90, 30, 30};
constexpr int ListRowHeight = 18;
constexpr COLORREF ListBack = RGB(128, 128, 128);
constexpr COLORREF ListText = RGB(255, 255, 255);
constexpr COLORREF ListTextBack = RGB(247, 247, 255);
constexpr COLORREF RowText = RGB(0, 0, 0);
constexpr COLORREF MarkRed = RGB(255, 0, 0);
constexpr COLORREF MarkGrey = RGB(128, 128, 128);
constexpr COLORREF ButtonText = 0x202020;
constexpr int DescriptionFontHeight = 15;
const QColor FieldWell(38, 46, 58);

// The bytes behind the device-wide fields.
constexpr int ModeSourceByte = 5;
constexpr int ModeField6Byte = 6;
constexpr int ModeField7Byte = 7;
constexpr int ModeField1Byte = 1;
constexpr int SystemField2Byte = 2;
constexpr int SystemLevelByte = 3;
constexpr int SystemLevelEnableByte = 4;
// In system_data: RefreshFromDevice shows byte 5 in mode field 6, and every level change is also
// written to byte 7.
constexpr int SystemModeCopyByte = 5;
constexpr int SystemLevelCopyByte = 7;
constexpr BYTE SourceOffByte = 255;
// The speaker roles of outputs 1..12 start at this byte of SpeakerRoleState.
constexpr int RoleStateFirstChannel = 26;

// Reads UiChinese on each call, so texts stored earlier, such as the list marks, keep the language
// they were built in.
const char* Lang(const TextPair& text)
{
    return UiChinese ? text.Chinese : text.English;
}

} // namespace

CAdv_Seting::CAdv_Seting(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

// Clears the global only if it still names this dialog, leaving another dialog's pointer alone.
CAdv_Seting::~CAdv_Seting()
{
    if (AdvSetingPtr == this)
        AdvSetingPtr = nullptr;
}

// The global is cleared as soon as the modal loop ends, before the object is destroyed.
int CAdv_Seting::DoModal()
{
    const int result = CDialog::DoModal();
    AdvSetingPtr = nullptr;
    return result;
}

CNumEdit* CAdv_Seting::Field(UINT nID)
{
    for (int i = 0; i < FieldCount - 1; ++i)
        if (FieldSpecs[i].m_nField == nID)
            return &m_edit[i];
    return nullptr;
}

// Matches the spin id or its field's id, so OnFieldChanged treats either control alike; null for
// any other id.
CNumSpin* CAdv_Seting::Spin(UINT nID)
{
    for (int i = 0; i < FieldCount - 1; ++i)
        if (FieldSpecs[i].m_nSpin == nID || FieldSpecs[i].m_nField == nID)
            return &m_spin[i];
    return nullptr;
}

// ---- opening ----

void CAdv_Seting::CreateControls()
{
    // The hidden source button shares the source box's rect and only gives OnSourceBox a place for
    // the menu; spins get an empty rect and never show.
    m_editAddress.Create(this, IDC_ADDRESS, MapDialogRect(AddressRect));
    m_editPort.Create(this, IDC_PORT, MapDialogRect(PortRect));
    m_btnApply.Create(this, IDC_APPLY, MapDialogRect(ApplyRect));
    m_btnLoadDefault.Create(this, IDC_LOAD_DEFAULT, MapDialogRect(LoadDefaultRect));
    m_listChannels.Create(this, IDC_CHANNEL_LIST, MapDialogRect(ChannelListRect));
    m_limiterCurve.Create(this, IDC_LIMITER_CURVE, MapDialogRect(LimiterCurveRect));
    m_cbSource.Create(this, IDC_SOURCE_BOX, MapDialogRect(SourceRect));
    m_btnSource.Create(this, IDC_SOURCE_BUTTON, MapDialogRect(SourceRect), WS_CHILD);
    m_btnAuxDisplay.Create(this, IDC_AUX_DISPLAY, MapDialogRect(AuxDisplayRect));
    m_btnQuit.Create(this, IDCANCEL, MapDialogRect(QuitRect));
    m_stDescription.Create(this, IDC_DESCRIPTION, MapDialogRect(DescriptionRect), WS_CHILD);
    for (int i = 0; i < FieldCount - 1; ++i) {
        const FieldSpec& layout = FieldSpecs[i];
        // Hidden fields are created without WS_VISIBLE but still hold values and take part in the
        // Field and Spin lookups.
        m_edit[i].Create(this, layout.m_nField, MapDialogRect(layout.m_rect), layout.m_bShown ? WS_CHILD | WS_VISIBLE : WS_CHILD);
        m_spin[i].Create(this, layout.m_nSpin, QRect(), WS_CHILD | UDS_ARROWKEYS);
    }
    for (CBitButton* button : {&m_btnApply, &m_btnLoadDefault, &m_btnAuxDisplay, &m_btnQuit})
        button->SetTextColors(ButtonText, ButtonText, ButtonText, ButtonText, ButtonText, ButtonText);
}

BOOL CAdv_Seting::OnInitDialog()
{
    CDialog::OnInitDialog();
    AdvSetingPtr = this;
    SetUpFields();
    SetUpChannelList();
    SetUpLimiterCurve();
    // Load Default can be pressed only if the device is online when the dialog opens.
    m_btnLoadDefault.EnableWindow(OnlineFlag ? TRUE : FALSE);
    m_strEditMark = Lang(EditMark);
    m_strLinkMark = Lang(LinkMark);
    m_strDescription = Lang(DescriptionText);
    m_stDescription.SetWordWrap(TRUE);
    m_stDescription.SetFontSize(DescriptionFontHeight);
    m_stDescription.SetText(m_strDescription);
    for (int i = 0; i < Channels; ++i)
        m_listChannels.InsertItem(i, "CH" + std::to_string(i + 1));
    BuildSourceMenu();
    SelectChannelRow(-1);
    ApplyLanguage();
    FillChannelMap();
    LoadDeviceValues();
    return TRUE;
}

// Ties each spin to its field with its range; step and offset are applied only when nonzero, and
// the value type with its unit decides how the code is shown.
void CAdv_Seting::SetUpFields()
{
    for (int i = 0; i < FieldCount - 1; ++i) {
        const FieldSpec& layout = FieldSpecs[i];
        m_spin[i].SetBuddy(&m_edit[i]);
        m_spin[i].SetRange(layout.m_nMin, layout.m_nMax);
        if (layout.m_dStep != 0)
            m_edit[i].SetStep(layout.m_dStep);
        if (layout.m_dOffset != 0)
            m_edit[i].SetOffset(layout.m_dOffset);
        m_edit[i].SetValueType(int(layout.m_type), layout.m_unit);
        // Only the threshold, attack and release fields use Arial 14, and only when that font
        // exists.
        if (layout.m_bArial14 && FontArial14)
            m_edit[i].SetFont(FontArial14);
        if (auto* line = qobject_cast<QLineEdit*>(m_edit[i].GetSafeHwnd())) {
            if (layout.m_nMaxChars)
                line->setMaxLength(layout.m_nMaxChars);
            line->setAlignment(Qt::AlignCenter);
        }
    }
    // Only a complete dotted IPv4 address is taken; the validator keeps anything else from being
    // typed, and every edit is reported as the address control's change notification.
    if (auto* line = qobject_cast<QLineEdit*>(m_editAddress.GetSafeHwnd())) {
        // The pattern also accepts partial input such as "192.168." so an address can be typed
        // piece by piece; IsIpv4 in OnApply demands all four parts.
        line->setValidator(new QRegularExpressionValidator(
            QRegularExpression("((25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\\.){0,3}(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])?"), line));
        QObject::connect(line, &QLineEdit::textEdited, line, [this] { OnAddressChanged(); });
    }
}

// Four columns: channel, speaker role, the edit mark and, under an empty header, the link mark
// that MarkRow and ClearRowMarks write.
void CAdv_Seting::SetUpChannelList()
{
    m_listChannels.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_listChannels.SetRowHeight(ListRowHeight);
    m_listChannels.SetColors(ListBack, ListText);
    m_listChannels.SetTextColor(RowText);
    const TextPair* headers[4] = {&ChannelHeader, &MapHeader, &EditMark, nullptr};
    for (int c = 0; c < 4; ++c) {
        m_listChannels.InsertColumn(c, headers[c] ? Lang(*headers[c]) : "", LVCFMT_CENTER, ColumnWidths[c]);
        m_listChannels.SetColColor(c, ListTextBack);
    }
}

// Both threshold fields follow a drag of the curve's dot, and the drag writes the model.
void CAdv_Seting::SetUpLimiterCurve()
{
    m_limiterCurve.InitLayout();
    m_limiterCurve.SetMode(COM_EXT_LIMStatic::ActiveMode);
    m_limiterCurve.SetLevelControls(Spin(IDC_THRESHOLD_SPIN), Field(IDC_THRESHOLD));
    m_limiterCurve.SetLevelControls2(Spin(IDC_THRESHOLD_VPP_SPIN), Field(IDC_THRESHOLD_VPP));
    // The curve reads the model itself; LoadLimiter's SelectChannel later tells it which output to
    // draw.
    m_limiterCurve.SetData(m_pModel);
}

// Submenu 0 holds one entry per source choice, ID_SOURCE_FIRST + k; OnSourceBox relabels and
// enables the entries each time the menu opens.
void CAdv_Seting::BuildSourceMenu()
{
    m_menuSource.CreatePopupMenu();
    CMenu* popup = m_menuSource.AppendPopup("");
    for (int k = 0; k < CSourceMatrix::ChoiceCount; ++k)
        popup->AppendMenu(MF_STRING, ID_SOURCE_FIRST + k, SourceTexts[k].Chinese);
}

void CAdv_Seting::ApplyLanguage()
{
    m_btnApply.SetWindowText(Lang(ApplyText));
    m_btnLoadDefault.SetWindowText(Lang(LoadDefaultText));
    m_btnQuit.SetWindowText(Lang(QuitText));
    m_btnAuxDisplay.SetWindowText(Lang(AuxDisplayText));
    SetWindowText(Lang(CaptionText));
    ShowSourceButton();
}

// The source box shows the current source's name, as the hidden button's pictures did.
void CAdv_Seting::ShowSourceButton()
{
    const int k = SourceMatrix.m_nChoice;
    // A choice outside the table leaves the box showing its previous text.
    if (k >= 0 && k < CSourceMatrix::ChoiceCount)
        m_cbSource.SetCurText(Lang(SourceTexts[k]));
}

// Only the display is clamped into the spin's range, the stored byte is not: a level byte of 130
// with range 0..100 shows as 100.
void CAdv_Seting::ShowCode(CNumSpin& spin, int nCode)
{
    int lower = 0;
    int upper = 0;
    spin.GetRange32(lower, upper);
    const int code = std::clamp(nCode, lower, upper);
    spin.SetPos(code);
    spin.SetValueChecked(code);
}

// At opening the mode fields come from ModeBytes, field 2 and the level from system_data, and the
// aux check from the host (unchecked without one).
void CAdv_Seting::LoadDeviceValues()
{
    ShowSourceButton();
    ShowCode(*Spin(IDC_MODE_6_SPIN), ModeBytes[ModeField6Byte]);
    ShowCode(*Spin(IDC_MODE_7_SPIN), ModeBytes[ModeField7Byte]);
    ShowCode(*Spin(IDC_MODE_1_SPIN), ModeBytes[ModeField1Byte]);
    ShowCode(*Spin(IDC_SYSTEM_2_SPIN), system_data[SystemField2Byte]);
    ShowNetAddress();
    m_nLevelValue = system_data[SystemLevelByte];
    ShowCode(*Spin(IDC_LEVEL_SPIN), m_nLevelValue);
    m_btnAuxDisplay.SetCheck(m_pView && m_pView->GetLineSet() ? 1 : 0);
}

// Unlike LoadDeviceValues, this shows system_data byte 5 in mode field 6, updates that field's
// enabling, and leaves mode fields 7 and 1 and the aux check alone.
void CAdv_Seting::RefreshFromDevice()
{
    ShowSourceButton();
    UpdateLevelEnable();
    ShowCode(*Spin(IDC_SYSTEM_2_SPIN), system_data[SystemField2Byte]);
    ShowCode(*Spin(IDC_MODE_6_SPIN), system_data[SystemModeCopyByte]);
    ShowNetAddress();
    m_nLevelValue = system_data[SystemLevelByte];
    ShowCode(*Spin(IDC_LEVEL_SPIN), m_nLevelValue);
    // Every row's marks are blanked first because SelectChannelRow(-1) below does not clear the
    // previous row's marks.
    m_listChannels.SetItemSelected(m_nRow, FALSE);
    for (int i = 0; i < Channels; ++i) {
        m_listChannels.SetItemText(i, 2, "");
        m_listChannels.SetItemText(i, 3, "");
        m_listChannels.SetItemColor(3, i, MarkGrey);
    }
    SelectChannelRow(-1);
    FillChannelMap();
}

void CAdv_Seting::UpdateLevelEnable()
{
    // Mode field 6 and its spin are usable only while system_data byte 4 is nonzero.
    const BOOL enable = system_data[SystemLevelEnableByte] != 0;
    Field(IDC_MODE_6)->EnableWindow(enable);
    Spin(IDC_MODE_6_SPIN)->EnableWindow(enable);
}

void CAdv_Seting::EnableApply(BOOL bEnable)
{
    m_btnLoadDefault.EnableWindow(bEnable);
}

// Disables Apply; m_nPort keeps the shown port so OnPortChanged can tell an edit from it.
void CAdv_Seting::ShowNetAddress()
{
    m_editAddress.SetWindowText(DeviceIp);
    m_btnApply.EnableWindow(FALSE);
    m_nPort = DevicePort;
    m_editPort.SetWindowText(std::to_string(m_nPort));
}

void CAdv_Seting::FillChannelMap()
{
    for (int i = 0; i < Channels; ++i) {
        // Output i's role is at byte 26 + i, so CH1 reads byte 26 and CH2 byte 27.
        const int role = SpeakerRoleState[RoleStateFirstChannel + i];
        // The names are written for menus, where "&&" stands for one ampersand.
        QString name = QString::fromUtf8(Lang(SpeakerRoleName(role)));
        m_listChannels.SetItemText(i, 1, name.replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString());
    }
}

// ---- the channel list ----

void CAdv_Seting::SelectChannelRow(int nRow)
{
    // -1 picks row 0 without clearing any marks, for when the list holds none yet (at opening or
    // after RefreshFromDevice).
    if (nRow < 0) {
        m_nRow = 0;
    } else {
        ClearRowMarks(m_nRow);
        m_nRow = nRow;
    }
    MarkRow(m_nRow);
    LoadLimiter();
}

void CAdv_Seting::MarkRow(int nRow)
{
    // With links on, every other output in the chosen row's link group gets Edit and a red Link:
    // choosing CH1 while CH1 and CH2 share a group marks CH2 with both.
    if (LRLinkActive)
        for (int i = 0; i < Channels; ++i)
            if (i != nRow && LinkGroup[i] == LinkGroup[nRow]) {
                m_listChannels.SetItemText(i, 2, m_strEditMark);
                m_listChannels.SetItemText(i, 3, m_strLinkMark);
                m_listChannels.SetItemColor(3, i, MarkRed);
            }
    // Selection is forced to exactly the chosen row, undoing whatever a click selected.
    for (int i = 0; i < Channels; ++i)
        m_listChannels.SetItemSelected(i, i == nRow);
    m_listChannels.SetItemText(nRow, 2, m_strEditMark);
}

void CAdv_Seting::ClearRowMarks(int nRow)
{
    m_listChannels.SetItemText(nRow, 2, "");
    m_listChannels.SetItemText(nRow, 3, "");
    if (!LRLinkActive)
        return;
    for (int i = 0; i < Channels; ++i)
        if (i != nRow && LinkGroup[i] == LinkGroup[nRow]) {
            m_listChannels.SetItemText(i, 2, "");
            m_listChannels.SetItemText(i, 3, "");
            m_listChannels.SetItemColor(3, i, MarkGrey);
        }
}

void CAdv_Seting::LoadLimiter()
{
    // Without a model or output data for the row, the fields keep their old values, edits stop
    // reaching the model, and the curve's channel stays unchanged.
    m_pRowChannel = m_pModel ? m_pModel->GetOutData(m_nRow) : nullptr;
    if (!m_pRowChannel)
        return;
    m_nThreshold = m_pRowChannel->GetLimitThreshold();
    m_nAttack = m_pRowChannel->GetLimitAttack();
    m_nRelease = m_pRowChannel->GetLimitRelease();
    ShowCode(*Spin(IDC_THRESHOLD_SPIN), m_nThreshold);
    // Both threshold fields show the same code; their value types present it in dBu and Vpp.
    ShowCode(*Spin(IDC_THRESHOLD_VPP_SPIN), m_nThreshold);
    ShowCode(*Spin(IDC_ATTACK_SPIN), m_nAttack);
    ShowCode(*Spin(IDC_RELEASE_SPIN), m_nRelease);
    m_limiterCurve.SelectChannel(m_nRow);
}

void CAdv_Seting::ClearLimiterFocusMarks()
{
    Field(IDC_THRESHOLD)->SetFocusMark(FALSE);
    Field(IDC_THRESHOLD_VPP)->SetFocusMark(FALSE);
}

// ---- what the controls report ----

BOOL CAdv_Seting::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Source menu commands are tested first, as their ids form a range rather than single cases.
    const UINT id = LOWORD(wParam);
    if (id >= ID_SOURCE_FIRST && id < ID_SOURCE_FIRST + CSourceMatrix::ChoiceCount) {
        SetInputSource(int(id - ID_SOURCE_FIRST));
        return TRUE;
    }
    switch (id) {
    case IDC_SOURCE_BUTTON: OnSourceBox(); return TRUE;
    case IDC_APPLY: OnApply(); return TRUE;
    // Load Default queues the SYS_WIFI_RESET system item for preset 0.
    case IDC_LOAD_DEFAULT:
        if (m_pView)
            m_pView->SendSystemCommand(SYS_WIFI_RESET, 0);
        return TRUE;
    case IDC_AUX_DISPLAY: OnAuxDisplay(); return TRUE;
    case IDC_PORT:
        if (HIWORD(wParam) == CPortEdit::NotifyChanged)
            OnPortChanged();
        return TRUE;
    default: break;
    }
    // Any other id of a field or spin is handled there, whatever its notification code.
    if (OnFieldChanged(id))
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CAdv_Seting::OnFieldChanged(UINT nID)
{
    CNumSpin* spin = Spin(nID);
    if (!spin)
        return FALSE;
    // The value is read back from the spin and set as its position, so spin and field agree before
    // it is stored.
    const int value = spin->GetValue();
    spin->SetPos(value);
    switch (nID) {
    // Field 2 goes to system_data byte 2 and marks it pending on every notification, changed or
    // not.
    case IDC_SYSTEM_2:
    case IDC_SYSTEM_2_SPIN:
        system_data[SystemField2Byte] = BYTE(value);
        if (m_pView)
            m_pView->MarkAdvancedPending(TRUE);
        break;
    case IDC_LEVEL:
    case IDC_LEVEL_SPIN:
        m_nLevelValue = value;
        // The level marks system_data pending only on a real change, writing bytes 3 and 7 alike.
        if (value != system_data[SystemLevelByte]) {
            system_data[SystemLevelByte] = BYTE(value);
            system_data[SystemLevelCopyByte] = BYTE(value);
            if (m_pView)
                m_pView->MarkAdvancedPending(TRUE);
        }
        break;
    case IDC_MODE_6:
    case IDC_MODE_6_SPIN:
    case IDC_MODE_7:
    case IDC_MODE_7_SPIN:
    case IDC_MODE_1:
    case IDC_MODE_1_SPIN: {
        // Picks the ModeBytes index of the mode field; these mark the source set pending, not
        // system_data.
        const int byte = nID == IDC_MODE_6 || nID == IDC_MODE_6_SPIN   ? ModeField6Byte
                         : nID == IDC_MODE_7 || nID == IDC_MODE_7_SPIN ? ModeField7Byte
                                                                       : ModeField1Byte;
        ModeBytes[byte] = BYTE(value);
        if (m_pView)
            m_pView->MarkSourcePending(TRUE);
        break;
    }
    // Each threshold edit stores the code in the chosen output, copies it into the other threshold
    // field and redraws the curve.
    case IDC_THRESHOLD:
    case IDC_THRESHOLD_SPIN:
        m_nThreshold = value;
        if (m_pRowChannel)
            m_pRowChannel->SetLimitThreshold(std::int16_t(value));
        ShowCode(*Spin(IDC_THRESHOLD_VPP_SPIN), value);
        Field(IDC_THRESHOLD_VPP)->SetFocusMark(FALSE);
        m_limiterCurve.Refresh();
        break;
    case IDC_THRESHOLD_VPP:
    case IDC_THRESHOLD_VPP_SPIN:
        m_nThreshold = value;
        ShowCode(*Spin(IDC_THRESHOLD_SPIN), value);
        Field(IDC_THRESHOLD)->SetFocusMark(FALSE);
        if (m_pRowChannel)
            m_pRowChannel->SetLimitThreshold(std::int16_t(value));
        m_limiterCurve.Refresh();
        break;
    case IDC_ATTACK:
    case IDC_ATTACK_SPIN:
        m_nAttack = value;
        ClearLimiterFocusMarks();
        if (m_pRowChannel)
            m_pRowChannel->SetLimitAttack(std::int16_t(value));
        break;
    // Only the release field and spin arrive here, as every other field in FieldSpecs has a case
    // above.
    default:
        m_nRelease = value;
        if (m_pRowChannel)
            m_pRowChannel->SetLimitRelease(std::int16_t(value));
        ClearLimiterFocusMarks();
        break;
    }
    return TRUE;
}

void CAdv_Seting::OnSourceBox()
{
    CMenu* popup = m_menuSource.GetSubMenu(0);
    if (!popup)
        return;
    // Texts follow the current language, and choices whose matrix row is unset are greyed.
    for (int k = 0; k < CSourceMatrix::ChoiceCount; ++k) {
        popup->SetMenuString(ID_SOURCE_FIRST + k, MF_BYCOMMAND, Lang(SourceTexts[k]));
        popup->EnableMenuItem(ID_SOURCE_FIRST + k, SourceMatrix.m_row[k] ? MF_ENABLED : MF_GRAYED);
    }
    // QRect::bottom is the last pixel row, so the menu opens two pixels below the box's lower
    // edge.
    const QRect button = m_btnSource.GetWindowRect();
    const UINT command = popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, button.left(), button.bottom() + 1 + 2, this);
    // With TPM_RETURNCMD the pick is returned, not posted; a dismissed menu returns 0.
    if (command >= ID_SOURCE_FIRST && command < ID_SOURCE_FIRST + CSourceMatrix::ChoiceCount)
        SetInputSource(int(command - ID_SOURCE_FIRST));
}

void CAdv_Seting::SetInputSource(int k)
{
    // An out-of-range index, the choice already in force or an unavailable choice queues nothing.
    if (k < 0 || k >= CSourceMatrix::ChoiceCount || k == SourceMatrix.m_nChoice || !SourceMatrix.m_row[k])
        return;
    SourceMatrix.m_nChoice = k;
    // Choices before ChoiceOff write their index into ModeBytes byte 5; the off choice and any
    // after it write 255.
    ModeBytes[ModeSourceByte] = k < CSourceMatrix::ChoiceOff ? BYTE(k) : SourceOffByte;
    ShowSourceButton();
    if (m_pView) {
        m_pView->SendSystemCommand(SYS_SOURCE, 0);
        m_pView->OnAdvSetingApply();
    }
}

BOOL CAdv_Seting::IsIpv4(const std::string& text)
{
    int parts = 0;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t dot = std::min(text.find('.', at), text.size());
        const std::string part = text.substr(at, dot - at);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255)
            return FALSE;
        ++parts;
        at = dot + 1;
    }
    return parts == 4;
}

// An address that is not a whole IPv4 address is not taken: the field shows the address in use
// again. A port outside 1..65535 is refused with the usual range message.
void CAdv_Seting::OnApply()
{
    // The port is checked before the address, so a bad port is reported even when the address is
    // also wrong.
    const int port = m_editPort.GetPort();
    if (port < CPortEdit::PortMin || port > CPortEdit::PortMax) {
        AfxMessageBox(UiChinese ? "请输入 1 到 65535 之间的整数。" : "Please enter an integer between 1 and 65535.",
                      MB_OK, UiChinese ? -2 : -3);
        m_editPort.SetFocus();
        return;
    }
    const std::string address = m_editAddress.GetWindowText();
    if (!IsIpv4(address)) {
        m_editAddress.SetWindowText(DeviceIp);
        m_editAddress.SetFocus();
        return;
    }
    m_nPort = port;
    DeviceIp = address;
    DevicePort = m_nPort;
}

void CAdv_Seting::OnPortChanged()
{
    // Apply is only ever enabled here; typing the saved port back does not disable it.
    if (m_editPort.GetPort() != m_nPort)
        m_btnApply.EnableWindow(TRUE);
}

void CAdv_Seting::OnAddressChanged()
{
    // Compared with the address in use; the threshold fields' focus marks are dropped as well.
    if (m_editAddress.GetWindowText() != DeviceIp)
        m_btnApply.EnableWindow(TRUE);
    ClearLimiterFocusMarks();
}

void CAdv_Seting::OnAuxDisplay()
{
    // A checked box becomes 0 and an unchecked one 1; the new check state is the line set given to
    // the host.
    const int lineSet = m_btnAuxDisplay.GetCheck() ? 0 : 1;
    m_btnAuxDisplay.SetCheck(lineSet);
    if (m_pView)
        m_pView->SaveLineSet(lineSet);
}

// ---- keyboard and focus ----

void CAdv_Seting::FocusField(UINT nID)
{
    // The port edit is not a numeric field, so it is handled apart; other ids, such as the
    // address, are ignored.
    if (nID == IDC_PORT)
        m_editPort.SetFocus();
    else if (CNumEdit* field = Field(nID))
        field->SetFocus();
}

void CAdv_Seting::Navigate(UINT nID, UINT nKey)
{
    // Takes nID's last position in m_nFieldOrder (0 if absent) and steps with wraparound: left
    // from 0 goes to FieldCount - 1.
    int at = 0;
    for (int i = 0; i < FieldCount; ++i)
        if (m_nFieldOrder[i] == nID)
            at = i;
    if (nKey == VK_LEFT)
        at = (at + FieldCount - 1) % FieldCount;
    else if (nKey == VK_RIGHT)
        at = (at + 1) % FieldCount;
    else
        return;
    FocusField(m_nFieldOrder[at]);
}

LRESULT CAdv_Seting::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_EDIT_NAVIGATE: Navigate(UINT(wParam), UINT(lParam)); return 0;
    // Pointer movement focuses a control in the field order, otherwise the order's first field.
    case WM_CTRL_MOUSEMOVE: {
        const UINT id = UINT(lParam);
        bool inOrder = false;
        for (UINT field : m_nFieldOrder)
            inOrder = inOrder || field == id;
        FocusField(inOrder ? id : m_nFieldOrder[0]);
        return 0;
    }
    case WM_SLIDER_MOVING:
    case WM_SLIDER_MOVED: return 0;
    case WM_NOTIFY:
        // A list click switches to the first selected row other than the current one.
        if (wParam == IDC_CHANNEL_LIST && lParam == NM_CLICK) {
            for (int i = 0; i < Channels; ++i)
                if (m_listChannels.IsItemSelected(i) && i != m_nRow) {
                    SelectChannelRow(i);
                    break;
                }
            // A click beside the rows leaves the row chosen before marked.
            MarkRow(m_nRow);
            ClearLimiterFocusMarks();
            return 0;
        }
        break;
    default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CAdv_Seting::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || !GetSafeHwnd())
        return CDialog::PreTranslateMessage(pMsg);
    const UINT key = UINT(pMsg->wParam);
    if (key == VK_RETURN || key == VK_TAB) {
        CWnd* focus = GetFocus();
        // Enter and Tab go from the address to the field after Level, from Level to the address,
        // from the port or a numeric field to the next in order, and otherwise to mode field 6.
        if (focus == &m_editAddress)
            PostMessage(WM_EDIT_NAVIGATE, IDC_LEVEL, VK_RIGHT);
        else if (focus == Field(IDC_LEVEL))
            m_editAddress.SetFocus();
        else if (focus && (focus == &m_editPort || dynamic_cast<CNumEdit*>(focus)))
            PostMessage(WM_EDIT_NAVIGATE, focus->GetDlgCtrlID(), VK_RIGHT);
        else
            FocusField(IDC_MODE_6);
        return FALSE;
    }
    if (key == VK_ESCAPE) {
        SetFocus();
        return FALSE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CAdv_Seting::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    CDialogArt::DrawQuestionBackground(dc, GetClientRect());
    // The numeric fields write light text on what lies under them: each shown field sits in a
    // dark well.
    dc.setRenderHint(QPainter::Antialiasing);
    for (const FieldSpec& layout : FieldSpecs)
        if (layout.m_bShown) {
            dc.setPen(Qt::NoPen);
            dc.setBrush(FieldWell);
            // Each well reaches 2 pixels beyond the field left and right and 1 above and below,
            // with 3-pixel corners.
            dc.drawRoundedRect(QRectF(MapDialogRect(layout.m_rect)).adjusted(-2, -1, 2, 1), 3, 3);
        }
    dc.setPen(ColorFromRef(CDialogArt::TextRef()));
    for (const Label& label : Labels)
        dc.drawText(MapDialogRect(label.m_rect), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(Lang(label.m_text)));
}
