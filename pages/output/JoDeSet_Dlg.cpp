/*
 * Runs the joint-debug dialog, in which output channels are moved between an operable list and a
 * relation list to form a new link group or join an existing one. On opening it copies the live
 * link masks into a matrix, numbers the linked groups as up to four records, and fills both lists
 * either for a new group or for joining a group. List clicks record row selections, and the move
 * buttons carry flagged rows across, asking about partners left behind. Restore rebuilds the lists
 * from the opening matrix. OK turns the lists into per-channel masks, writes only the channels it
 * touched into the owner page's strips and posts an edited message.
 */
#include "pages/output/JoDeSet_Dlg.h"

#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "pages/output/OutRoute_Dlg.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "res/DialogArt.h"
#include "res/SharedUiResources.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

// Template 963: Arial 10 points, 274 by 197 dialog units.
constexpr int TemplateWidth = 274;
constexpr int TemplateHeight = 197;
constexpr int TemplateFontPoints = 10;

const QRect OperableListRect(21, 33, 90, 134);
const QRect RelationListRect(166, 33, 90, 134);
const QRect OperableLabelRect(22, 19, 90, 12);
const QRect RelationLabelRect(168, 19, 90, 12);
const QRect AddRect(129, 92, 21, 13);
const QRect RestoreRect(129, 145, 21, 13);
// The join buttons of groups 1 to 4.
const QRect JoinRects[CJoDeSet_Dlg::GroupCount] = {{129, 61, 21, 13}, {129, 81, 21, 13}, {129, 106, 21, 13},
                                                    {129, 125, 21, 13}};
// Paired by index with JoinRects; OnCommand maps each ID back to group 1 to 4.
const UINT JoinIds[CJoDeSet_Dlg::GroupCount] = {CJoDeSet_Dlg::IDC_JOIN_GROUP_1, CJoDeSet_Dlg::IDC_JOIN_GROUP_2,
                                                CJoDeSet_Dlg::IDC_JOIN_GROUP_3, CJoDeSet_Dlg::IDC_JOIN_GROUP_4};
const QRect OkRect(226, 174, 29, 12);

const TextPair CaptionText{"联调设置", "Joint Debug Settings"};
const TextPair OkText{"确定", "OK"};
const TextPair OperableText{"可操作通道:", "Operable channel:"};
const TextPair RelationText{"联调关系:", "joint debug relations:"};
const TextPair NameHeaderText{"通道名:", "Channel Name:"};
const TextPair ChannelText{"通道", "Channel"};
const TextPair QuestionEndText{"联调，是否添加未选中的联调项？",
                               " joint debugging, whether to add unselected joint debugging item?"};
const char IdHeader[] = "ID";
const char JoinWord[] = "与";

// The lists' columns and colours.
constexpr int IdColumnWidth = 40;
constexpr int NameColumnWidth = 110;
constexpr COLORREF ListBack = 0xFFF7F7; // red 247, green 247, blue 255
constexpr COLORREF ListText = 0x000000;
constexpr COLORREF ButtonText = 0x202020;

// The value a MessageBox returns for Yes (IDYES) in an MB_YESNO box.
constexpr int AnswerYes = 6;

} // namespace

// ---- the group record ----

void CJoDeSet_Dlg::JodeGroupRecord::Clear()
{
    for (int& flag : m_bMember)
        flag = 0;
}

void CJoDeSet_Dlg::JodeGroupRecord::SetMember(int k)
{
    // An out-of-range k is ignored here, and IsMember reads 0 for it.
    if (k >= 0 && k < Channels)
        m_bMember[k] = 1;
}

int CJoDeSet_Dlg::JodeGroupRecord::IsMember(int k) const
{
    return k >= 0 && k < Channels ? m_bMember[k] : 0;
}

// ---- opening ----

CJoDeSet_Dlg::CJoDeSet_Dlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

// Bit j is set for every channel j whose LinkGroup entry equals c's, so c's own bit is always set:
// if indices 0 and 2 share a value, LinkMaskOf(0) is 5 (binary 101). An out-of-range c gives 0.
int CJoDeSet_Dlg::LinkMaskOf(int c)
{
    int mask = 0;
    if (c < 0 || c >= OUT_CHANNEL_COUNT)
        return mask;
    for (int j = 0; j < Channels; ++j)
        if (LinkGroup[j] == LinkGroup[c])
            mask |= 1 << j;
    return mask;
}

void CJoDeSet_Dlg::CreateControls()
{
    // MapDialogRect turns the template's dialog-unit rectangles into pixels.
    m_listOperable.Create(this, IDC_OPERABLE_LIST, MapDialogRect(OperableListRect));
    m_listRelation.Create(this, IDC_RELATION_LIST, MapDialogRect(RelationListRect));
    m_stOperable.Create(this, IDC_OPERABLE_LABEL, MapDialogRect(OperableLabelRect));
    m_stRelation.Create(this, IDC_RELATION_LABEL, MapDialogRect(RelationLabelRect));
    m_stOperable.SetTextColor(CDialogArt::TextRef());
    m_stRelation.SetTextColor(CDialogArt::TextRef());
    m_btnAddToGroup.Create(this, IDC_ADD_TO_GROUP, MapDialogRect(AddRect));
    m_btnAddToGroup.SetWindowText(">>");
    m_btnRestore.Create(this, IDC_RESTORE, MapDialogRect(RestoreRect));
    m_btnRestore.SetWindowText("<<");
    for (int n = 0; n < GroupCount; ++n) {
        m_btnJoinGroup[n].Create(this, JoinIds[n], MapDialogRect(JoinRects[n]));
        // Labelled ">>1" to ">>4", matching the group numbers shown as IDs in the relation list.
        m_btnJoinGroup[n].SetWindowText(">>" + std::to_string(n + 1));
    }
    m_btnOk.Create(this, IDOK, MapDialogRect(OkRect));
    for (CBitButton* button : {&m_btnAddToGroup, &m_btnRestore, &m_btnJoinGroup[0], &m_btnJoinGroup[1],
                               &m_btnJoinGroup[2], &m_btnJoinGroup[3], &m_btnOk})
        button->SetTextColors(ButtonText, ButtonText, ButtonText, ButtonText, ButtonText, ButtonText);
}

// An operated channel past output 8 has no name the lists could carry: the dialog ends at once,
// with nothing stored and nothing posted.
BOOL CJoDeSet_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // ApplyTexts must run before SetUpList, because the name column takes its header from
    // m_strNameHeader, which ApplyTexts sets.
    ApplyTexts();
    SetUpList(m_listOperable);
    SetUpList(m_listRelation);
    if (m_nOperatedChannel < 0 || m_nOperatedChannel >= Channels) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    ShowDeviceValues();
    return TRUE;
}

void CJoDeSet_Dlg::ShowDeviceValues()
{
    m_listOperable.DeleteAllItems();
    m_listRelation.DeleteAllItems();
    // ResetState empties the records before they are rebuilt, and TakeSnapshot must precede
    // BuildGroupRecords and FillLists, which both read m_linkMatrix.
    ResetState();
    TakeSnapshot();
    BuildGroupRecords();
    FillLists();
    // No target until a join button is used; in join mode OnOK then stores nothing.
    m_strTargetGroup.clear();
    ShowMoveButtons();
}

void CJoDeSet_Dlg::ApplyTexts()
{
    // A null font leaves the controls' fonts unchanged.
    const QFont* font = UiChinese ? FontArial16Bold : FontArial16;
    if (font)
        for (CWnd* wnd : {static_cast<CWnd*>(&m_listOperable), static_cast<CWnd*>(&m_listRelation),
                          static_cast<CWnd*>(&m_stOperable), static_cast<CWnd*>(&m_stRelation)})
            wnd->SetFont(font);
    SetWindowText(UiChinese ? CaptionText.Chinese : CaptionText.English);
    m_btnOk.SetWindowText(UiChinese ? OkText.Chinese : OkText.English);
    // The labels' windows are new at every run, so their texts are set whatever was set before.
    m_stOperable.SetWindowText(UiChinese ? OperableText.Chinese : OperableText.English);
    m_stRelation.SetWindowText(UiChinese ? RelationText.Chinese : RelationText.English);
    m_strNameHeader = UiChinese ? NameHeaderText.Chinese : NameHeaderText.English;
}

void CJoDeSet_Dlg::SetUpList(CListCtrl& list)
{
    list.InsertColumn(0, IdHeader, LVCFMT_CENTER, IdColumnWidth);
    list.InsertColumn(1, m_strNameHeader, LVCFMT_LEFT, NameColumnWidth);
    list.SetExtendedStyle(m_listOperable.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    list.SetColors(ListBack, ListText);
}

void CJoDeSet_Dlg::ResetState()
{
    for (int i = 0; i < Channels; ++i) {
        m_bOperableSelected[i] = 0;
        m_bRelationSelected[i] = 0;
        // -1 marks a channel that CollectFlagged has not read; AnySelectedLinked skips it.
        m_nSelectedMask[i] = -1;
    }
    m_bOperableActive = 0;
    m_bRelationActive = 0;
    // With m_bChanged at 0, Restore does nothing until a move is made.
    m_bChanged = 0;
    for (int n = 0; n < GroupCount; ++n) {
        m_groups[n].Clear();
        m_bGroupHasCandidates[n] = 0;
    }
}

void CJoDeSet_Dlg::TakeSnapshot()
{
    // m_linkMatrix[i][j] is 1 when i and j share a group; the diagonal is always 1 because each
    // mask holds its own bit, which is why IsLinked skips j == c.
    for (int i = 0; i < Channels; ++i) {
        const int mask = LinkMaskOf(i);
        for (int j = 0; j < Channels; ++j)
            m_linkMatrix[i][j] = (mask >> j) & 1;
    }
}

// Groups are numbered 1 to 4 in the order of their lowest channel.
void CJoDeSet_Dlg::BuildGroupRecords()
{
    int n = 0;
    for (int i = 0; i < Channels && n < GroupCount; ++i) {
        // A channel already in a record is skipped, so each group is recorded once, starting from
        // its lowest member; after four records the loop stops, and members of further groups get
        // RecordOf 0.
        if (!IsLinked(i) || RecordOf(i) != 0)
            continue;
        bool added = false;
        for (int j = 0; j < Channels; ++j)
            if (m_linkMatrix[i][j]) {
                m_groups[n].SetMember(j);
                added = true;
            }
        if (added)
            ++n;
    }
}

void CJoDeSet_Dlg::FillLists()
{
    if (m_bJoinGroup)
        FillJoinGroup();
    else
        FillNewGroup();
}

void CJoDeSet_Dlg::FillNewGroup()
{
    const int op = m_nOperatedChannel;
    // A linked operated channel brings its whole group into the relation list under its record
    // number; every other channel goes to the operable list, numbered 1, 2 and so on.
    if (IsLinked(op)) {
        const int mask = LinkMaskOf(op);
        const std::string group = std::to_string(RecordOf(op));
        for (int j = 0; j < Channels; ++j) {
            if ((mask >> j) & 1)
                AppendRow(m_listRelation, group, ChannelName(j));
            else
                AppendRow(m_listOperable, std::to_string(m_listOperable.GetItemCount() + 1), ChannelName(j));
        }
        return;
    }
    // An unlinked operated channel goes alone into the relation list with ID 1, since that list is
    // still empty: with op 2 the relation list shows "1 Channel3" and the operable list shows the
    // other seven, numbered 1 to 7.
    for (int j = 0; j < Channels; ++j) {
        CListCtrl& list = j == op ? m_listRelation : m_listOperable;
        AppendRow(list, std::to_string(list.GetItemCount() + 1), ChannelName(j));
    }
}

void CJoDeSet_Dlg::FillJoinGroup()
{
    const int op = m_nOperatedChannel;
    for (int i = 0; i < Channels; ++i) {
        if (!IsLinked(i)) {
            if (i == op)
                AppendRow(m_listOperable, std::to_string(m_listOperable.GetItemCount() + 1), ChannelName(i));
            continue;
        }
        // m_linkMatrix[op][op] is 1, so a linked operated channel and its partners land in the
        // operable list here.
        if (m_linkMatrix[i][op]) {
            AppendRow(m_listOperable, std::to_string(m_listOperable.GetItemCount() + 1), ChannelName(i));
            continue;
        }
        // A channel of another group goes to the relation list under its record number, and that
        // group's join button is offered.
        const int g = RecordOf(i);
        if (g > 0)
            m_bGroupHasCandidates[g - 1] = 1;
        // A linked channel outside the four records shows ID -1 and offers no button.
        AppendRow(m_listRelation, std::to_string(g > 0 ? g : -1), ChannelName(i));
    }
    SortRelationList();
}

void CJoDeSet_Dlg::ShowMoveButtons()
{
    // m_bNewGroup, not m_bJoinGroup, picks the buttons: the add button, or else the join buttons
    // of groups with candidates.
    m_btnAddToGroup.ShowWindow(m_bNewGroup ? SW_SHOW : SW_HIDE);
    for (int n = 0; n < GroupCount; ++n)
        m_btnJoinGroup[n].ShowWindow(!m_bNewGroup && m_bGroupHasCandidates[n] ? SW_SHOW : SW_HIDE);
}

// ---- the lists and the moves ----

LRESULT CJoDeSet_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only a click on either list is handled here, and it returns 0; other messages go on to the
    // base class.
    if (message == WM_NOTIFY && lParam == NM_CLICK) {
        if (wParam == IDC_OPERABLE_LIST)
            OnClickOperableList();
        else if (wParam == IDC_RELATION_LIST)
            OnClickRelationList();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CJoDeSet_Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD_TO_GROUP: OnAddToGroup(); return TRUE;
    case IDC_RESTORE: OnRestore(); return TRUE;
    case IDC_JOIN_GROUP_1: JoinGroup(1); return TRUE;
    case IDC_JOIN_GROUP_2: JoinGroup(2); return TRUE;
    case IDC_JOIN_GROUP_3: JoinGroup(3); return TRUE;
    case IDC_JOIN_GROUP_4: JoinGroup(4); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CJoDeSet_Dlg::OnClickOperableList()
{
    m_bOperableActive = 1;
    m_bRelationActive = 0;
    // Flags are kept by row, not by channel; rows past the list's count read 0, and each click
    // replaces the whole set.
    for (int row = 0; row < Channels; ++row)
        m_bOperableSelected[row] = row < m_listOperable.GetItemCount() && m_listOperable.IsItemSelected(row) ? 1 : 0;
}

void CJoDeSet_Dlg::OnClickRelationList()
{
    m_bRelationActive = 1;
    m_bOperableActive = 0;
    for (int row = 0; row < Channels; ++row)
        m_bRelationSelected[row] = row < m_listRelation.GetItemCount() && m_listRelation.IsItemSelected(row) ? 1 : 0;
}

void CJoDeSet_Dlg::OnAddToGroup()
{
    if (!AnyOperableFlagged())
        return;
    ChannelNames names;
    CollectFlagged(names);
    if (AnySelectedLinked())
        AskPartners(names);
    // Existing relation rows are merged into names, so the rebuilt list comes out in channel
    // order, and every row takes the last relation row's ID: relation "1 Channel3" plus a picked
    // Channel1 gives Channel1 and Channel3, both with ID 1. An empty relation list leaves the ID
    // empty.
    std::string idText;
    for (int row = 0; row < m_listRelation.GetItemCount(); ++row) {
        const int c = ChannelOfRow(m_listRelation, row);
        if (c >= 0 && c < Channels)
            names[c] = m_listRelation.GetItemText(row, 1);
        idText = m_listRelation.GetItemText(row, 0);
    }
    // The flags refer to operable rows, so they are used before the rows are renumbered 1 to n.
    RemoveFlaggedRows();
    m_listRelation.DeleteAllItems();
    for (int c = 0; c < Channels; ++c)
        if (!names[c].empty())
            AppendRow(m_listRelation, idText, names[c]);
    Renumber(m_listOperable);
    m_bChanged = 1;
}

// Only a group that is offered (its button shown) can be joined.
void CJoDeSet_Dlg::JoinGroup(int n)
{
    if (n < 1 || n > GroupCount || !m_bGroupHasCandidates[n - 1] || !AnyOperableFlagged())
        return;
    // Remembered for OnOK; a later join to another group replaces it, so only the last target's
    // rows get a shared mask.
    m_strTargetGroup = std::to_string(n);
    ChannelNames names;
    CollectFlagged(names);
    if (AnySelectedLinked())
        AskPartners(names);
    for (int c = 0; c < Channels; ++c)
        if (!names[c].empty())
            AppendRow(m_listRelation, m_strTargetGroup, names[c]);
    RemoveFlaggedRows();
    SortRelationList();
    m_bChanged = 1;
}

void CJoDeSet_Dlg::OnRestore()
{
    // Rebuilds from the matrix taken at opening (TakeSnapshot is not called again), so both lists
    // return to their opening layout with all flags cleared.
    if (!m_bChanged)
        return;
    m_listOperable.DeleteAllItems();
    m_listRelation.DeleteAllItems();
    ResetState();
    BuildGroupRecords();
    FillLists();
    m_bOperableActive = 0;
    m_bRelationActive = 0;
    m_strTargetGroup.clear();
    m_bChanged = 0;
}

bool CJoDeSet_Dlg::AnyOperableFlagged() const
{
    for (int row = 0; row < Channels; ++row)
        if (m_bOperableSelected[row])
            return true;
    return false;
}

// The flagged rows' names, and the masks of their channels as they stand now.
void CJoDeSet_Dlg::CollectFlagged(ChannelNames& names)
{
    // Rows are bounded by Channels because the flag array has that many entries.
    for (int row = 0; row < m_listOperable.GetItemCount() && row < Channels; ++row) {
        if (!m_bOperableSelected[row])
            continue;
        const int c = ChannelOfRow(m_listOperable, row);
        if (c < 0 || c >= Channels)
            continue;
        names[c] = m_listOperable.GetItemText(row, 1);
        // The mask is read live from LinkGroup, not from the snapshot.
        m_nSelectedMask[c] = LinkMaskOf(c);
    }
}

BOOL CJoDeSet_Dlg::AnySelectedLinked() const
{
    for (int c = 0; c < Channels; ++c) {
        const int mask = m_nSelectedMask[c];
        // True when a collected channel's mask has any bit besides its own; 0 and -1 mean no mask
        // was read.
        if (mask != 0 && mask != -1 && (mask & ~(1 << c)) != 0)
            return TRUE;
    }
    return FALSE;
}

// A moved channel that has partners: the user says whether the partners not picked move too.
// Only partners still left behind are named; a partner already moving (picked, or brought along
// by an earlier answer) is no question.
void CJoDeSet_Dlg::AskPartners(ChannelNames& names)
{
    for (int row = 0; row < m_listOperable.GetItemCount() && row < Channels; ++row) {
        const int c = ChannelOfRow(m_listOperable, row);
        if (!m_bOperableSelected[row] || c < 0 || c >= Channels || !IsLinked(c))
            continue;
        std::string others;
        std::vector<int> candidates;
        for (const JodeGroupRecord& group : m_groups) {
            if (!group.IsMember(c))
                continue;
            for (int j = 0; j < Channels; ++j) {
                if (j == c || !group.IsMember(j))
                    continue;
                const std::string name = ChannelName(j);
                bool found = false;
                // A partner is found by its name text, only among unflagged operable rows.
                for (int r = 0; r < m_listOperable.GetItemCount() && r < Channels; ++r)
                    if (!m_bOperableSelected[r] && m_listOperable.GetItemText(r, 1) == name) {
                        candidates.push_back(r);
                        found = true;
                    }
                if (found)
                    others += name + " ";
            }
        }
        if (others.empty())
            continue;
        // The question joins the picked channel's name, the join word and the partners' names
        // separated by spaces.
        const std::string question = m_listOperable.GetItemText(row, 1) + JoinWord + others +
                                     (UiChinese ? QuestionEndText.Chinese : QuestionEndText.English);
        if (AfxMessageBox(question, MB_YESNO, 0) != AnswerYes)
            continue;
        // Flagging the partners' rows here means later picked rows do not ask about them again,
        // and RemoveFlaggedRows takes them out with the rest.
        for (int r : candidates) {
            m_bOperableSelected[r] = 1;
            const int partner = ChannelOfRow(m_listOperable, r);
            if (partner >= 0 && partner < Channels)
                names[partner] = m_listOperable.GetItemText(r, 1);
        }
    }
}

void CJoDeSet_Dlg::RemoveFlaggedRows()
{
    // Deleting from the end keeps the rows still to be checked at their indices; the flags are
    // cleared afterwards because they name rows that no longer exist.
    for (int row = std::min(m_listOperable.GetItemCount(), Channels) - 1; row >= 0; --row)
        if (m_bOperableSelected[row])
            m_listOperable.DeleteItem(row);
    for (int& flag : m_bOperableSelected)
        flag = 0;
}

// By ID, then by name, both as text; rows equal in both keep their order.
void CJoDeSet_Dlg::SortRelationList()
{
    // Both keys compare as text, so "-1" sorts before "1" and "10" before "2"; the pair's <
    // compares the ID first, then the name.
    std::vector<std::pair<std::string, std::string>> rows;
    for (int row = 0; row < m_listRelation.GetItemCount(); ++row)
        rows.push_back({m_listRelation.GetItemText(row, 0), m_listRelation.GetItemText(row, 1)});
    // Swapping neighbours only when strictly smaller keeps equal rows in order, and size minus 1
    // passes finish the sort.
    for (size_t pass = 1; pass < rows.size(); ++pass)
        for (size_t k = 0; k + 1 < rows.size(); ++k)
            if (rows[k + 1] < rows[k])
                std::swap(rows[k], rows[k + 1]);
    m_listRelation.DeleteAllItems();
    for (const auto& [id, name] : rows)
        AppendRow(m_listRelation, id, name);
}

void CJoDeSet_Dlg::AppendRow(CListCtrl& list, const std::string& id, const std::string& name)
{
    // InsertItem returns the new row's index, which SetItemText then uses for the name column.
    const int row = list.InsertItem(list.GetItemCount(), id);
    list.SetItemText(row, 1, name);
}

void CJoDeSet_Dlg::Renumber(CListCtrl& list)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemText(row, 0, std::to_string(row + 1));
}

// ---- OK ----

// Masks go into the owner page's strip objects; the page turns them back into links.
void CJoDeSet_Dlg::OnOK()
{
    // Masks start from the live LinkMaskOf values, and only touched entries are stored, so
    // channels outside the moves keep their links.
    std::array<int, Channels> masks{};
    std::array<bool, Channels> touched{};
    for (int c = 0; c < Channels; ++c)
        masks[c] = LinkMaskOf(c);
    if (m_bJoinGroup) {
        // Join mode with no join button pressed closes with nothing stored or posted.
        if (m_strTargetGroup.empty()) {
            CDialog::OnOK();
            return;
        }
        const int t = std::stoi(m_strTargetGroup);
        // JoinGroup only sets targets 1 to 4, so t - 1 indexes a record; its lowest channel is
        // posted with bJoin 1.
        int first = -1;
        for (int c = 0; c < Channels && first < 0; ++c)
            if (m_groups[t - 1].IsMember(c))
                first = c;
        ClearMovedPartners(masks, touched);
        GiveRowsOneMask(masks, touched, &m_strTargetGroup);
        StoreMasks(masks, touched);
        PostEdited(first, 1);
    } else {
        // Partners are cleared first; relation rows are then overwritten by the shared mask
        // whatever ClearMovedPartners did to them.
        ClearMovedPartners(masks, touched);
        GiveRowsOneMask(masks, touched, nullptr);
        StoreMasks(masks, touched);
        PostEdited(m_nOperatedChannel, 0);
    }
    CDialog::OnOK();
}

// A channel left behind drops the partners that moved away from it.
void CJoDeSet_Dlg::ClearMovedPartners(std::array<int, Channels>& masks, std::array<bool, Channels>& touched) const
{
    for (int row = 0; row < m_listOperable.GetItemCount(); ++row) {
        const int c = ChannelOfRow(m_listOperable, row);
        if (c < 0 || c >= Channels)
            continue;
        // With Channel1 and Channel2 (indices 0 and 1) linked at opening and only Channel2 moved,
        // Channel1's mask goes from 3 to 1.
        for (int j = 0; j < Channels; ++j)
            if (j != c && m_linkMatrix[c][j] && !IsInOperableList(j)) {
                masks[c] &= ~(1 << j);
                touched[c] = true;
            }
    }
}

// The relation rows (those of one group when pOnlyId is given) share one mask.
void CJoDeSet_Dlg::GiveRowsOneMask(std::array<int, Channels>& masks, std::array<bool, Channels>& touched,
                                   const std::string* pOnlyId) const
{
    std::vector<int> members;
    int mask = 0;
    for (int row = 0; row < m_listRelation.GetItemCount(); ++row) {
        const int c = ChannelOfRow(m_listRelation, row);
        if (c < 0 || c >= Channels || (pOnlyId && m_listRelation.GetItemText(row, 0) != *pOnlyId))
            continue;
        members.push_back(c);
        // Relation rows Channel2 and Channel3 give both channels mask 6 (binary 110); in join mode
        // rows of other groups are skipped and keep their masks.
        mask |= 1 << c;
    }
    for (int c : members) {
        masks[c] = mask;
        touched[c] = true;
    }
}

void CJoDeSet_Dlg::StoreMasks(const std::array<int, Channels>& masks, const std::array<bool, Channels>& touched)
{
    // With no strip array nothing is stored, but OnOK still posts the message.
    if (!m_pMaskStrips)
        return;
    for (int c = 0; c < Channels; ++c)
        if (touched[c])
            m_pMaskStrips[c].m_nLinkMask = masks[c];
}

void CJoDeSet_Dlg::PostEdited(int nChannel, int bJoin)
{
    // wParam carries the channel and lParam 1 for a join or 0 for a new group; nothing is posted
    // when the owner strip or its owner is null.
    if (m_pOwnerStrip && m_pOwnerStrip->m_pOwner)
        m_pOwnerStrip->m_pOwner->PostMessage(WM_LINK_GROUP_EDITED, WPARAM(nChannel), LPARAM(bJoin));
}

// ---- reading ----

// A row's channel is the last digit of its name.
int CJoDeSet_Dlg::ChannelOfRow(const CListCtrl& list, int row)
{
    const std::string name = list.GetItemText(row, 1);
    // A name ending in 1 to 9 gives index 0 to 8, so "Channel3" reads as 2; callers check the
    // result against Channels.
    if (name.empty() || name.back() < '1' || name.back() > '9')
        return -1;
    return name.back() - '1';
}

std::string CJoDeSet_Dlg::ChannelName(int c) const
{
    // c = 2 gives "Channel3" in English.
    return (UiChinese ? ChannelText.Chinese : ChannelText.English) + std::to_string(c + 1);
}

bool CJoDeSet_Dlg::IsLinked(int c) const
{
    for (int j = 0; j < Channels; ++j)
        if (j != c && m_linkMatrix[c][j])
            return true;
    return false;
}

// The 1-based number of the record that has c as a member; 0 when none has.
int CJoDeSet_Dlg::RecordOf(int c) const
{
    for (int n = 0; n < GroupCount; ++n)
        if (m_groups[n].IsMember(c))
            return n + 1;
    return 0;
}

BOOL CJoDeSet_Dlg::IsInOperableList(int c) const
{
    // Matches by reading each row's name through ChannelOfRow.
    for (int row = 0; row < m_listOperable.GetItemCount(); ++row)
        if (ChannelOfRow(m_listOperable, row) == c)
            return TRUE;
    return FALSE;
}

void CJoDeSet_Dlg::OnPaint()
{
    // Painting only draws the question background over the client area.
    QPainter dc(GetSafeHwnd());
    CDialogArt::DrawQuestionBackground(dc, GetClientRect());
}
