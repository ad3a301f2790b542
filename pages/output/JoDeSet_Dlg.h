#pragma once
// The link-group editor ("Joint Debug Settings") of outputs 1 to 8. New-group mode: the operated
// channel and its present partners form a group the user adds channels to. Join-group mode: the
// operated channel, with the partners the user picks, joins one of up to four existing groups.
// The dialog sees links as bit masks (bit j of channel c's mask: j shares c's group). It reads
// them from the live links (LinkGroup), so what it shows is what the output page's edits follow,
// and on OK writes the new masks into the owner page's strip objects (m_nLinkMask) and posts
// WM_LINK_GROUP_EDITED to the owner page, which turns them back into links. Cancel changes nothing.
// A fresh read of the device while it is open leaves every output alone again: the dialog then
// starts over from the live links, the moves made so far dropped with the groups they moved.

#include "controls/BitButton.h"
#include "controls/DeviceValuesView.h"
#include "controls/TransparentStatic.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

#include <array>
#include <string>

class COutRoute_Dlg;

class CJoDeSet_Dlg : public CDialog, public CDeviceValuesView
{
public:
    static constexpr UINT IDD = 963;
    static constexpr UINT IDC_OPERABLE_LIST = 2832;
    static constexpr UINT IDC_RELATION_LIST = 2833;
    static constexpr UINT IDC_OPERABLE_LABEL = 2835;
    static constexpr UINT IDC_RELATION_LABEL = 2836;
    static constexpr UINT IDC_ADD_TO_GROUP = 2819;
    static constexpr UINT IDC_RESTORE = 2820;
    static constexpr UINT IDC_JOIN_GROUP_1 = 2822;
    static constexpr UINT IDC_JOIN_GROUP_2 = 2821;
    static constexpr UINT IDC_JOIN_GROUP_3 = 2823;
    static constexpr UINT IDC_JOIN_GROUP_4 = 2824;

    // The channels the dialog covers (the list names carry one digit) and the groups it can hold.
    static constexpr int Channels = 8;
    static constexpr int GroupCount = 4;

    // One group among channels 0..7: flag k is 1 when channel k is a member.
    struct JodeGroupRecord
    {
        int m_bMember[Channels] = {};
        void Clear();
        void SetMember(int k);
        int IsMember(int k) const;
    };

    explicit CJoDeSet_Dlg(CWnd* pParent = nullptr);

    // Set by the opener before the run: the opening strip (its m_pOwner gets the message), the
    // owner page's twelve strip objects that keep the masks, the operated channel and the mode.
    COutRoute_Dlg* m_pOwnerStrip = nullptr;
    COutRoute_Dlg* m_pMaskStrips = nullptr;
    int m_nOperatedChannel = 0;
    int m_bNewGroup = 1;
    int m_bJoinGroup = 0;

    // The live links of channel c as a mask of channels 0..7.
    static int LinkMaskOf(int c);

    // The lists filled afresh from the live links, nothing moved.
    void ShowDeviceValues() override;

    // The controls of the template.
    CListCtrl m_listOperable;
    CListCtrl m_listRelation;
    CTransparentStatic m_stOperable;
    CTransparentStatic m_stRelation;
    CBitButton m_btnAddToGroup;
    CBitButton m_btnRestore;
    std::array<CBitButton, GroupCount> m_btnJoinGroup;
    CBitButton m_btnOk;

    // The snapshot taken at opening, the groups found in it, and the state of the moves.
    int m_linkMatrix[Channels][Channels] = {};
    JodeGroupRecord m_groups[GroupCount];
    int m_bGroupHasCandidates[GroupCount] = {};
    int m_bOperableActive = 0;
    int m_bRelationActive = 0;
    int m_bOperableSelected[Channels] = {};
    int m_bRelationSelected[Channels] = {};
    int m_nSelectedMask[Channels] = {};
    int m_bChanged = 0;
    std::string m_strTargetGroup;
    std::string m_strNameHeader;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    // The lists' clicks and the move buttons.
    void OnClickOperableList();
    void OnClickRelationList();
    void OnAddToGroup();
    void OnRestore();
    void JoinGroup(int n);

private:
    // Opening and the fill rules.
    void ApplyTexts();
    void SetUpList(CListCtrl& list);
    void ResetState();
    void TakeSnapshot();
    void BuildGroupRecords();
    void FillLists();
    void FillNewGroup();
    void FillJoinGroup();
    void ShowMoveButtons();

    // Pieces of the moves.
    using ChannelNames = std::array<std::string, Channels>;
    bool AnyOperableFlagged() const;
    void CollectFlagged(ChannelNames& names);
    BOOL AnySelectedLinked() const;
    void AskPartners(ChannelNames& names);
    void RemoveFlaggedRows();
    void SortRelationList();
    void AppendRow(CListCtrl& list, const std::string& id, const std::string& name);
    void Renumber(CListCtrl& list);

    // Pieces of OK.
    void ClearMovedPartners(std::array<int, Channels>& masks, std::array<bool, Channels>& touched) const;
    void GiveRowsOneMask(std::array<int, Channels>& masks, std::array<bool, Channels>& touched,
                         const std::string* pOnlyId) const;
    void StoreMasks(const std::array<int, Channels>& masks, const std::array<bool, Channels>& touched);
    void PostEdited(int nChannel, int bJoin);

    // Reading the lists and the snapshot.
    static int ChannelOfRow(const CListCtrl& list, int row);
    std::string ChannelName(int c) const;
    bool IsLinked(int c) const;
    int RecordOf(int c) const;
    BOOL IsInOperableList(int c) const;
};
