#pragma once
// How the output channels are linked beyond LinkGroup itself: the link slots the strips' link
// buttons open, join and leave, with the tables behind them (which channel was edited since it
// left its slot, which slots are in use, how many and which channels stand in each, and where a
// channel is parked to rejoin). Every rule here changes the model and nothing else: the strips
// ask it and redraw. LinkGroup stays the one meaning the rest of the program sees; the slots are
// turned into it here.

// One output channel's parking place: parked (1) in a slot it may rejoin with a single click, and
// that slot.
struct ChannelLinkRecord
{
    int m_nState = 0;
    int m_nGroup = 0;
};

class COutputLinks
{
public:
    static constexpr int TableSize = 12;

    // Start-up clears the edited flags and the slots' use, counts and members; Reset puts
    // everything back as a fresh program has it, parking places and open slots too.
    void ClearLinkTables();
    void Reset();

    // A channel edited since it left its slot does not rejoin the slot it is parked in.
    void SetEdited(int ch, int bEdited);
    int IsEdited(int ch) const;
    // The edited flags as one table, for the output page, which marks its channel by index.
    int (&EditedFlags())[TableSize];

    // The slots: the first one not in use (0 when all are), and what each holds.
    int FirstFreeLinkGroup() const;
    void SetGroupUsed(int slot, int used);
    int IsGroupUsed(int slot) const;
    int GroupSize(int slot) const;
    int GroupMask(int slot) const;
    ChannelLinkRecord ChannelLink(int ch) const;
    int SlotOf(int ch) const; // -1: the channel stands in no slot

    // A click (or a double click) on a channel's link button, checked or not: answers TRUE when
    // the channel stands in a slot afterwards. A right press takes the channel out of its slot
    // for good.
    int PressLinkButton(int ch, int bDouble, int bChecked);
    void GiveUpSlot(int ch);

private:
    // Pieces of the link button's rules.
    void EnterSlot(int ch, int slot);
    void JoinSlot(int ch, int slot);
    void LeaveSlot(int ch);
    void OpenSlot(int ch);
    void ForgetEmptiedSlot(int slot);
    void DropFromSlot(int slot, int ch);
    void WriteSlotLinks(int slot) const;
    int SlotToJoin(int ch) const;

    // The link work tables.
    int m_ChannelEditedFlags[TableSize] = {};
    int m_LinkGroupUsed[TableSize] = {};
    int m_LinkGroupSize[TableSize] = {};
    int m_LinkGroupMask[TableSize] = {};
    ChannelLinkRecord m_ChannelLinkState[TableSize] = {};

    // The slot each channel stands in, and the session the last opened slot started: open until a
    // channel leaves a slot, anchored at the channel that opened it.
    int m_nSlotOfChannel[TableSize] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int m_bLinkSessionOpen = 0;
    int m_nLinkAnchorChannel = -1;
};
