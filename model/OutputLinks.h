#pragma once
// How the output channels are linked and copied onto each other beyond LinkGroup itself: the
// link slots the strips' link buttons open, join and leave, with the tables behind them (which
// channel was edited since it left its slot, which slots are in use, how many and which channels
// stand in each, and where a channel is parked to rejoin); the left/right link of the role pairs;
// what resetting the output map leaves; and one channel's settings copied or pasted onto another.
// Every rule here changes the model and marks what must reach the device, nothing else: the
// windows ask and redraw. LinkGroup stays the one meaning the rest of the program sees; the slots
// are turned into it here.

#include "platform/WinTypes.h"

class CKTV_Data;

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
    void SetEdited(int ch, BOOL bEdited);
    BOOL IsEdited(int ch) const;

    // The slots: the first one not in use (0 when all are), and what each holds.
    int FirstFreeLinkGroup() const;
    void SetGroupUsed(int slot, int used);
    BOOL IsGroupUsed(int slot) const;
    int GroupSize(int slot) const;
    int GroupMask(int slot) const;
    ChannelLinkRecord ChannelLink(int ch) const;
    int SlotOf(int ch) const; // -1: the channel stands in no slot

    // A click (or a double click) on a channel's link button, checked or not: answers TRUE when
    // the channel stands in a slot afterwards. A right press takes the channel out of its slot
    // for good.
    BOOL PressLinkButton(int ch, BOOL bDouble, BOOL bChecked);
    void GiveUpSlot(int ch);

    // Output nTo takes output nFrom's bands and EQ mode; with bSend its whole block goes. A paste
    // also holds a tweeter's crossover to the tweeter's floor, and sends the block while the
    // outputs are silent.
    void CopyChannelSettings(CKTV_Data& data, int nFrom, int nTo, BOOL bSend);
    void PasteChannelSettings(CKTV_Data& data, int nFrom, int nTo, BOOL bSend);
    // The left/right pairs the pair finder put in order: with direction 0 each right channel,
    // with 1 each left one, joins its partner's group and takes its settings. TRUE when a pair was
    // linked.
    BOOL LinkLRPairs(CKTV_Data& data, int nDirection, BOOL bSend);
    // Every output alone again and the left/right link's light off.
    void UnlinkAll(CKTV_Data& data);
    // The output map emptied or restored to its defaults (the roles, their crossovers and mixes),
    // then every output alone, the left/right link off, no lock carried by the data and output 1
    // named after the program.
    void EmptyOutputMap(CKTV_Data& data);
    void RestoreOutputMap(CKTV_Data& data);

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
    void FinishMapReset(CKTV_Data& data);

    // The link work tables.
    int m_ChannelEditedFlags[TableSize] = {};
    int m_LinkGroupUsed[TableSize] = {};
    int m_LinkGroupSize[TableSize] = {};
    int m_LinkGroupMask[TableSize] = {};
    ChannelLinkRecord m_ChannelLinkState[TableSize] = {};

    // The slot each channel stands in, and the session the last opened slot started: open until a
    // channel leaves a slot, anchored at the channel that opened it.
    int m_nSlotOfChannel[TableSize] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    BOOL m_bLinkSessionOpen = FALSE;
    int m_nLinkAnchorChannel = -1;
};
