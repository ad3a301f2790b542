#include "pages/output/OutputDlg.h"

#include "controls/MessageBox.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/SpeakerRoles.h"
#include "pages/output/JoDeSet_Dlg.h"
#include "pages/output/OutputHost.h"
#include "platform/Messages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MsgParams.h"
#include "protocol/SendData.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <mutex>

namespace {

// Template 136: a child page in Arial 7 points; the view lays it over its page area.
constexpr int TemplateWidth = 812;
constexpr int TemplateHeight = 247;
constexpr int TemplateFontPoints = 7;

// Where the page's own controls sit, in page pixels. The page fills the main form's page area
// (1220 by 435): the graph with the column of its curve toggles, the car plan and the crossover
// panel share the top, the 31 band columns the bottom; each part places its own controls. The background (res/OutputPageArt.cpp,
// res/RolePlanArt.cpp) frames the same regions and titles the band rows.
namespace Layout {
const QRect Graph(6, 4, 644, 196);
const QRect ChannelLines(656, 4, CChangnal_Line::Width, CChangnal_Line::Height);
// The delay-unit panel stays hidden; it is placed inside the page all the same.
const QRect DelayPanel(13, 222, 130, 211);
} // namespace Layout

// Ranges and value types of the hidden fields.
constexpr int FreqMax = 20000;
constexpr int ValueTypeHz = 8, ValueTypePhase = 34;
constexpr double GainOffset = 20.0;
constexpr int DelayCodeMax = 960;
constexpr int PhaseCodeMin = 20, PhaseCodeMax = 200;
constexpr int HiddenFieldChars = 6, DelayFieldChars = 10;
const char* const DelayUnits[3] = {"MS", "CM", "INCH"};

// Link masks only carry output channels.
constexpr int ChannelBits = (1 << OUT_CHANNEL_COUNT) - 1;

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

// A hidden field nobody sees never asks about its value: it shows the value held in its range.
void ShowHidden(CNumSpin& spin, int nCode)
{
    int low = 0, high = 0;
    spin.GetRange32(low, high);
    spin.SetValueChecked(std::clamp(nCode, low, high));
}

} // namespace

COutputDlg::COutputDlg()
    : CDialog(IDD), m_bandColumns(*this), m_crossover(*this, m_bandColumns), m_carPlan(*this),
      m_walk(*this, m_bandColumns)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        m_linkStrips[std::size_t(i)].m_nLinkMask = 1 << i;
}

COutputDlg::~COutputDlg()
{
    OnDestroy();
}

// The controls are created in the order the page has always had them (the focus chain follows
// it): graph, band columns, crossover panel, band-wide buttons, hidden controls, car plan.
void COutputDlg::CreateControls()
{
    m_graph.Create(this, IDC_GRAPH, Layout::Graph, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    m_bandColumns.CreateColumns(*this);
    m_crossover.CreateControls(*this);
    m_bandColumns.CreateButtons(*this);
    CreateHiddenControls();
    m_crossover.CreateChoosers(*this);
    m_carPlan.CreateRoleButtons(*this);
}

BOOL COutputDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_crossover.InitCrossover();
    InitHiddenControls();
    m_crossover.InitChoosers();
    m_bandColumns.InitControls();
    m_dlgDelay.Create(CDelayDlg::IDD, this);
    m_dlgDelay.MoveWindow(Layout::DelayPanel);
    m_dlgDelay.ShowWindow(SW_HIDE);
    m_dlgDelay.SetMsState(1);
    m_dlgChannelLine.Create(CChangnal_Line::IDD, this);
    m_dlgChannelLine.m_pOwner = this;
    m_dlgChannelLine.MoveWindow(Layout::ChannelLines);
    m_dlgChannelLine.ShowWindow(SW_SHOW);
    m_carPlan.InitRoleButtons();
    return TRUE;
}

void COutputDlg::SetData(CKTV_Data* pData)
{
    m_pData = pData;
    m_pGraph = &m_graph;
    m_graph.SetNotifyWnd(this);
    m_graph.AttachData(pData, 4);
    // Showing a channel puts the graph in its output view and draws it; only without a channel to
    // show is the view set, and drawn, on its own.
    m_graph.ShowOutputChannel(0);
    if (!pData || !pData->GetOutData(0))
        m_graph.SetMode(4);
}

void COutputDlg::Show(int nCmdShow)
{
    ShowWindow(nCmdShow);
}

COutBandColumns& COutputDlg::Bands()
{
    return m_bandColumns;
}

CCrossoverPanel& COutputDlg::Crossover()
{
    return m_crossover;
}

CCarPlan& COutputDlg::CarPlan()
{
    return m_carPlan;
}

BOOL COutputDlg::RefreshChannel()
{
    if (!GetSafeHwnd() || !CurrentChannel())
        return TRUE;
    const PaintHold hold(GetSafeHwnd());
    m_carPlan.LightCurrentRoleButton();
    if (!m_bandColumns.RefreshBands())
        return FALSE;
    if (!m_crossover.LoadCrossover())
        return FALSE;
    LoadHiddenFields();
    m_bandColumns.HighlightBandLabel(0, FALSE);
    m_bandColumns.HighlightBandField(0, 0, FALSE);
    m_graph.ShowOutputChannel(CurOutChannel);
    m_crossover.ShowCrossover();
    return TRUE;
}

BOOL COutputDlg::RefreshPage()
{
    if (!RefreshChannel())
        return FALSE;
    m_carPlan.RefreshRoleButtons();
    return TRUE;
}

void COutputDlg::RefreshEqBands()
{
    m_bandColumns.RefreshEqBands();
}

// The current channel's crossovers once more, after a role change loaded a role's default
// crossover; a refused frequency leaves the remaining controls as they are.
void COutputDlg::RefreshCrossover()
{
    if (GetSafeHwnd() && CurrentChannel() && m_crossover.LoadCrossover())
        m_crossover.ShowCrossover();
}

void COutputDlg::SelectChannel(int nChannel)
{
    if (nChannel == CurOutChannel || nChannel < 0 || nChannel >= OUT_CHANNEL_COUNT)
        return;
    CurOutChannel = nChannel;
    RefreshChannel();
}

void COutputDlg::FocusFirstBandEdit()
{
    m_walk.FocusFirstBandEdit();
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

void COutputDlg::HideRoleButton(int nRole)
{
    m_carPlan.HideRoleButton(nRole);
}

void COutputDlg::ShowRoleButton(int nRole, BOOL bSelected, int nChannel)
{
    m_carPlan.ShowRoleButton(nRole, bSelected, nChannel);
}

void COutputDlg::RedrawRoleButtons(int nRole, int nState)
{
    m_carPlan.RedrawRoleButtons(nRole, nState);
}

void COutputDlg::RefreshRoleButtons()
{
    m_carPlan.RefreshRoleButtons();
}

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

void COutputDlg::CheckRoleView()
{
    m_carPlan.CheckRoleView();
}

void COutputDlg::ApplyLanguage()
{
    if (!GetSafeHwnd())
        return;
    m_crossover.ApplyLanguage();
    m_bandColumns.ApplyLanguage();
    m_dlgDelay.SetUnits(m_dlgDelay.GetMsState(), m_dlgDelay.GetCmState(), m_dlgDelay.GetInchState());
    m_carPlan.UpdateRoleTips();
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
    CSkinStore::Instance().Draw(dc, QPoint(0, 0), UiChinese ? IDB_PAGE_BACK_ZH : IDB_PAGE_BACK_EN);
}

// Each control's notice goes to the part that owns it; the hidden fields are the page's own.
BOOL COutputDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (m_bandColumns.OnCommand(id) || m_carPlan.OnCommand(id) || m_crossover.OnCommand(id))
        return TRUE;
    if (id >= int(IDC_DELAY_MS) && id <= int(IDC_DELAY_INCH_SPIN))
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
        if (m_bandColumns.OnSliderMoved(id, message == WM_SLIDER_MOVED))
            return 0;
        return m_crossover.OnSliderMoved(id);
    case WM_EQGRAPH_CHANGED: // a band, or the high-pass and low-pass handles
        if (!m_bandColumns.OnGraphChanged(id))
            m_crossover.OnGraphChanged(id);
        return 0;
    case WM_EQGRAPH_KILLFOCUS: return 0;
    case WM_DROPLIST_SELECT: m_crossover.OnDropListSelect(id); return 0;
    case WM_LINK_GROUP_EDITED: OnLinkGroupEdited(id); return 0;
    case WM_CTRL_MOUSEMOVE: OnCtrlMouseMove(); return 0;
    case WM_OPTION_SELECTED: OnOptionSelected(); return 0;
    case WM_EDIT_NAVIGATE: m_walk.OnEditNavigate(id, int(lParam)); return 0;
    case WM_EDIT_ENTER: m_walk.OnEditEnter(id); return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

// The page never closes: its keys are the keyboard walk's.
BOOL COutputDlg::PreTranslateMessage(MSG* pMsg)
{
    return m_walk.PreTranslateMessage(pMsg);
}

void COutputDlg::OnOK()
{
}

void COutputDlg::OnCancel()
{
}

// ---- What the parts ask of the page ----------------------------------------------------------

CWnd& COutputDlg::PageWindow()
{
    return *this;
}

CKTV_OutData* COutputDlg::CurrentChannel()
{
    m_pCurOut = OutChannel(m_pData, CurOutChannel);
    return m_pCurOut;
}

CKTV_Data* COutputDlg::Data()
{
    return m_pData;
}

CFStatic& COutputDlg::Graph()
{
    return m_graph;
}

CDelayDlg& COutputDlg::DelayPanel()
{
    return m_dlgDelay;
}

void COutputDlg::RefusedValue()
{
    if (m_pHost)
        m_pHost->RestorePresetNo();
}

BOOL COutputDlg::AskQuestion(const char* chinese, const char* english)
{
    const bool zh = UiChinese != 0;
    CMessageDlg box(zh ? chinese : english, MB_YESNO, zh ? "提示" : "Prompting", 0);
    return box.DoModal() == IDYES;
}

void COutputDlg::SendChannelBlock(int nChannel)
{
    if (m_pHost)
        m_pHost->SendChannelBlock(nChannel);
}

void COutputDlg::SendChannelBlockLocked(int nChannel)
{
    if (m_pHost)
        m_pHost->SendChannelBlockLocked(nChannel);
}

void COutputDlg::ResetOutputEqFreqs()
{
    if (m_pHost)
        m_pHost->ResetEqFreqs();
}

void COutputDlg::SelectStrip(int nChannel, BOOL bSelected)
{
    if (m_pHost)
        m_pHost->SelectStrip(nChannel, bSelected);
}

void COutputDlg::FocusGainField()
{
    if (m_pHost)
        m_pHost->FocusGainField();
}

void COutputDlg::MarkChannelEdited()
{
    if (m_pHost)
        m_pHost->MarkChannelEdited(CurOutChannel);
}

// ---- The hidden delay and limiter fields ------------------------------------------------------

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
}

void COutputDlg::InitHiddenControls()
{
    const struct { CNumEdit* m_pEdit; CNumSpin* m_pSpin; int m_nType; double m_dStep; int m_nMax; } limiter[] = {
        {&m_editPhase, &m_spinPhase, ValueTypePhase, 1.0, PhaseCodeMax},
        {&m_editPhaseFreq, &m_spinPhaseFreq, ValueTypeHz, 20.0, FreqMax}};
    for (const auto& f : limiter) {
        f.m_pEdit->SetFont(FontArial14);
        f.m_pSpin->SetBuddy(f.m_pEdit);
        f.m_pSpin->SetRange(PhaseCodeMin, f.m_nMax);
        f.m_pEdit->SetValueType(f.m_nType, "");
        f.m_pEdit->SetStep(f.m_dStep);
        f.m_pEdit->SetOffset(GainOffset);
        f.m_pEdit->SetLimitText(HiddenFieldChars);
    }
    for (int k = 0; k < 3; ++k) {
        CNumEdit& field = m_editDelay[std::size_t(k)];
        CNumSpin& spin = m_spinDelay[std::size_t(k)];
        spin.SetBuddy(&field);
        spin.SetRange(0, DelayCodeMax);
        spin.SetStepMode(NUMSPIN_STEP_DELAY);
        field.SetFont(FontArial14);
        field.SetValueType(k, DelayUnits[k]);
        field.SetLimitText(DelayFieldChars);
    }
}

// The limiter codes behind the hidden phase fields.
void COutputDlg::LoadHiddenFields()
{
    ShowHidden(m_spinPhase, m_pCurOut->GetLimitAttack());
    ShowHidden(m_spinPhaseFreq, m_pCurOut->GetLimitRelease());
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

// ---- The link-group editor's result -----------------------------------------------------------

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
    if (!OnlineFlag || !m_pHost)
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
            m_pHost->QueuePacket(std::move(packet));
    }
}

void COutputDlg::CopyToGroupMates(int nChannel)
{
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
        if (!AreChannelsLinked(nChannel, j))
            continue;
        if (m_pHost)
            m_pHost->CopyChannel(nChannel, j);
        LRLinkActive = 1;
    }
}

// ---- Messages the page takes and ignores or answers itself ------------------------------------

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
    m_crossover.EmptyLists();
}

// Mouse moves over the page's controls and the delay-unit choice mean nothing to the page.
void COutputDlg::OnCtrlMouseMove()
{
}

void COutputDlg::OnOptionSelected()
{
}
