/*
 * Runs the output link slots behind the strips' link buttons and turns them into LinkGroup, and
 * also copies, pastes, left/right linking and output-map resets. A channel stands in at most one
 * slot (m_nSlotOfChannel). m_LinkGroupMask names every channel in a slot, parked ones included,
 * while m_LinkGroupSize counts only those standing in it. PressLinkButton is built from the
 * private pieces: OpenSlot and JoinSlot end in EnterSlot, and LeaveSlot comes before DropFromSlot
 * and ForgetEmptiedSlot. Entering or leaving a slot rewrites LinkGroup for that slot's standing
 * members through WriteSlotLinks.
 */
#include "model/OutputLinks.h"

#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/PendingFlags.h"
#include "model/SpeakerRoles.h"
#include "protocol/ImageLayout.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;

bool IsChannel(int ch)
{
    // Channels and slots share this range because every table has TableSize (12) entries; masks
    // use bit 1 << ch, so bits 0 to 11.
    return ch >= 0 && ch < COutputLinks::TableSize;
}

} // namespace

void COutputLinks::ClearLinkTables()
{
    // Parking places, the slot each channel stands in and the link session are left as they are;
    // Reset clears those too.
    std::fill(std::begin(m_ChannelEditedFlags), std::end(m_ChannelEditedFlags), 0);
    std::fill(std::begin(m_LinkGroupUsed), std::end(m_LinkGroupUsed), 0);
    std::fill(std::begin(m_LinkGroupSize), std::end(m_LinkGroupSize), 0);
    std::fill(std::begin(m_LinkGroupMask), std::end(m_LinkGroupMask), 0);
}

void COutputLinks::Reset()
{
    *this = COutputLinks();
}

void COutputLinks::SetEdited(int ch, BOOL bEdited)
{
    if (IsChannel(ch))
        m_ChannelEditedFlags[ch] = bEdited;
}

BOOL COutputLinks::IsEdited(int ch) const
{
    return IsChannel(ch) ? m_ChannelEditedFlags[ch] : 0;
}

int COutputLinks::FirstFreeLinkGroup() const
{
    const auto free = std::find(std::begin(m_LinkGroupUsed), std::end(m_LinkGroupUsed), 0);
    // When every slot is in use the answer is 0, so OpenSlot then reuses slot 0 and adds to
    // whatever it already holds.
    return free == std::end(m_LinkGroupUsed) ? 0 : int(free - std::begin(m_LinkGroupUsed));
}

void COutputLinks::SetGroupUsed(int slot, int used)
{
    if (IsChannel(slot))
        m_LinkGroupUsed[slot] = used;
}

BOOL COutputLinks::IsGroupUsed(int slot) const
{
    return IsChannel(slot) ? m_LinkGroupUsed[slot] : 0;
}

int COutputLinks::GroupSize(int slot) const
{
    return IsChannel(slot) ? m_LinkGroupSize[slot] : 0;
}

int COutputLinks::GroupMask(int slot) const
{
    return IsChannel(slot) ? m_LinkGroupMask[slot] : 0;
}

ChannelLinkRecord COutputLinks::ChannelLink(int ch) const
{
    return IsChannel(ch) ? m_ChannelLinkState[ch] : ChannelLinkRecord{};
}

int COutputLinks::SlotOf(int ch) const
{
    // -1 covers both an unknown channel and a channel that stands in no slot.
    return IsChannel(ch) ? m_nSlotOfChannel[ch] : -1;
}

// Unchecked, the channel enters a slot: a double click opens a new one; a click rejoins the slot
// it is parked in unless it was edited since, else joins the current channel's slot or the one
// the open session started, else opens one. Checked, a double click moves the channel into a new
// slot and a click parks it in the one it leaves.
BOOL COutputLinks::PressLinkButton(int ch, BOOL bDouble, BOOL bChecked)
{
    if (!IsChannel(ch))
        return FALSE;
    // One bit per channel in the slot masks: channel 3 is bit value 8.
    const int bit = 1 << ch;
    ChannelLinkRecord& parking = m_ChannelLinkState[ch];
    const int slot = m_nSlotOfChannel[ch];
    if (!bChecked) {
        if (bDouble) {
            // A parked channel is first struck from its parking slot's members, so it is not left
            // named in two slots.
            if (parking.m_nState)
                m_LinkGroupMask[parking.m_nGroup] &= ~bit;
            OpenSlot(ch);
            // The channel that opens a slot by double click becomes the current one, so later
            // single clicks on other channels join its slot through SlotToJoin.
            CurOutChannel = ch;
        } else if (const int join = SlotToJoin(ch); join >= 0) {
            JoinSlot(ch, join);
        } else {
            OpenSlot(ch);
        }
        return TRUE;
    }
    // slot was read before LeaveSlot clears the channel's entry, so the slot it left is still
    // known below.
    LeaveSlot(ch);
    if (bDouble) {
        // The double-click path strikes the channel from its old slot's members and unparks it
        // before opening a new slot.
        DropFromSlot(slot, ch);
        parking.m_nState = 0;
        OpenSlot(ch);
        CurOutChannel = ch;
        return TRUE;
    }
    // A single click on a checked button leaves the channel named in the old slot's mask and parks
    // it there; EnterSlot already set m_nGroup to that slot.
    parking.m_nState = 1;
    // When the channel was that slot's last standing member, every channel parked in the slot
    // loses its place.
    ForgetEmptiedSlot(slot);
    // Once no slot is in use at all, every parking place is cleared, those of other slots
    // included.
    if (std::find(std::begin(m_LinkGroupUsed), std::end(m_LinkGroupUsed), 1) == std::end(m_LinkGroupUsed))
        for (ChannelLinkRecord& record : m_ChannelLinkState)
            record.m_nState = 0;
    return FALSE;
}

void COutputLinks::GiveUpSlot(int ch)
{
    if (!IsChannel(ch))
        return;
    const int slot = m_nSlotOfChannel[ch];
    LeaveSlot(ch);
    DropFromSlot(slot, ch);
    // Unlike a checked single click, the channel is struck from the members and unparked, so a
    // later click cannot return it to that slot.
    m_ChannelLinkState[ch].m_nState = 0;
    ForgetEmptiedSlot(slot);
}

// The slot a single click joins, -1 for none.
int COutputLinks::SlotToJoin(int ch) const
{
    const ChannelLinkRecord& parking = m_ChannelLinkState[ch];
    // For example, channel 2 left slot 1 by a single click and has not been edited since: it goes
    // back to slot 1 even if the current channel stands in slot 0.
    if (parking.m_nState && !m_ChannelEditedFlags[ch])
        return parking.m_nGroup;
    if (IsChannel(CurOutChannel) && m_nSlotOfChannel[CurOutChannel] >= 0)
        return m_nSlotOfChannel[CurOutChannel];
    // The anchor counts only while the session is open; LeaveSlot closes the session, so after any
    // leave only parking or the current channel can supply a slot.
    if (ch != CurOutChannel && IsChannel(m_nLinkAnchorChannel) && m_bLinkSessionOpen
        && m_nSlotOfChannel[m_nLinkAnchorChannel] >= 0)
        return m_nSlotOfChannel[m_nLinkAnchorChannel];
    return -1;
}

void COutputLinks::EnterSlot(int ch, int slot)
{
    // Expects ch to stand in no slot: the count and mask are added to without a membership check.
    m_nSlotOfChannel[ch] = slot;
    m_LinkGroupSize[slot] += 1;
    m_LinkGroupMask[slot] |= 1 << ch;
    // Entering resets the record to not parked, with m_nGroup naming the slot just entered, which
    // a later park relies on.
    m_ChannelLinkState[ch] = {0, slot};
    WriteSlotLinks(slot);
}

// Joining a slot another channel opened links channels.
void COutputLinks::JoinSlot(int ch, int slot)
{
    // LRLinkActive is raised only on a join, never when a channel opens a slot by itself.
    LRLinkActive = 1;
    EnterSlot(ch, slot);
}

void COutputLinks::LeaveSlot(int ch)
{
    const int slot = m_nSlotOfChannel[ch];
    m_nSlotOfChannel[ch] = -1;
    // The leaving channel follows itself at once; the members still standing are then relinked to
    // their lowest channel, which moves up when the leaver was that channel.
    LinkGroup[ch] = ch;
    if (slot >= 0) {
        WriteSlotLinks(slot);
        // The count is held at 0 or above; at 0 the slot is no longer in use, though its mask may
        // still name parked channels.
        if (--m_LinkGroupSize[slot] <= 0) {
            m_LinkGroupSize[slot] = 0;
            m_LinkGroupUsed[slot] = 0;
        }
    }
    // Leaving clears the edited flag, so edits are counted from this moment.
    m_ChannelEditedFlags[ch] = 0;
    // Any leave closes the session, whichever slot it was.
    m_bLinkSessionOpen = FALSE;
}

void COutputLinks::OpenSlot(int ch)
{
    // The free slot is looked up before it is marked used, so a full table falls back to slot 0.
    const int slot = FirstFreeLinkGroup();
    m_bLinkSessionOpen = TRUE;
    m_nLinkAnchorChannel = ch;
    m_LinkGroupUsed[slot] = 1;
    EnterSlot(ch, slot);
}

// Channels still named in an emptied slot lose their parked place in it.
void COutputLinks::ForgetEmptiedSlot(int slot)
{
    // Acts only on a slot that is no longer in use; a slot still in use keeps its parked channels.
    if (slot < 0 || m_LinkGroupUsed[slot])
        return;
    for (int ch = 0; ch < TableSize; ++ch)
        if (m_LinkGroupMask[slot] & (1 << ch)) {
            m_ChannelLinkState[ch].m_nState = 0;
            m_LinkGroupMask[slot] &= ~(1 << ch);
        }
}

void COutputLinks::DropFromSlot(int slot, int ch)
{
    if (slot >= 0)
        m_LinkGroupMask[slot] &= ~(1 << ch);
}

// Every member of a slot follows the slot's lowest channel.
void COutputLinks::WriteSlotLinks(int slot) const
{
    // The upward scan makes the leader the lowest channel index in the slot: with channels 5, 2
    // and 7 in slot 1, all three get LinkGroup 2.
    int leader = -1;
    for (int ch = 0; ch < TableSize; ++ch)
        if (m_nSlotOfChannel[ch] == slot) {
            if (leader < 0)
                leader = ch;
            LinkGroup[ch] = leader;
        }
}

void COutputLinks::CopyChannelSettings(CKTV_Data& data, int nFrom, int nTo, BOOL bSend)
{
    // Both ends are range-checked and looked up before the lock is taken; a missing output ends
    // the copy with nothing marked.
    CKTV_OutData* from = IsChannel(nFrom) ? data.GetOutData(nFrom) : nullptr;
    CKTV_OutData* to = IsChannel(nTo) ? data.GetOutData(nTo) : nullptr;
    if (!from || !to)
        return;
    DataGuard guard(DataLock);
    to->CopyEqFrom(*from);
    if (bSend)
        MarkOutputBlock(nTo);
}

void COutputLinks::PasteChannelSettings(CKTV_Data& data, int nFrom, int nTo, BOOL bSend)
{
    CKTV_OutData* to = IsChannel(nTo) ? data.GetOutData(nTo) : nullptr;
    if (!to)
        return;
    DataGuard guard(DataLock);
    // Copied without sending, so that with bSend the block is marked only once below, after the
    // tweeter floor is applied.
    CopyChannelSettings(data, nFrom, nTo, FALSE);
    if (IsTweeterRole(to->GetSpeakerRole())) {
        CrossoverRec rec = to->GetCrossover();
        ApplyTweeterFloor(rec);
        to->SetCrossover(rec);
    }
    if (!bSend)
        return;
    // The hold is marked before the block while DataLock is held, so the scan finds both of one
    // rule together.
    MarkMasterHold();
    MarkOutputBlock(nTo);
}

// The target takes the group the source is in, so a source that already follows another channel
// still shares one group with its partner.
BOOL COutputLinks::LinkLRPairs(CKTV_Data& data, int nDirection, BOOL bSend)
{
    DataGuard guard(DataLock);
    BOOL linked = FALSE;
    for (const ChannelPairRec& pair : OrderedChannelPairs) {
        if (!pair.m_nUsed)
            continue;
        // Direction 0 copies from m_nChannel to m_nPartner, and any other value copies the other
        // way.
        const int source = nDirection == 0 ? pair.m_nChannel : pair.m_nPartner;
        const int target = nDirection == 0 ? pair.m_nPartner : pair.m_nChannel;
        if (!IsChannel(source) || !IsChannel(target))
            continue;
        // The target takes the source's group value, not the source's index; the explicit load is
        // needed because LinkGroup entries are atomic.
        LinkGroup[target] = LinkGroup[source].load();
        CopyChannelSettings(data, source, target, bSend);
        linked = TRUE;
    }
    return linked;
}

void COutputLinks::UnlinkAll(CKTV_Data& data)
{
    // Only the data's link groups and the light are reset; this object's slot tables are left as
    // they are.
    data.InitLinkGroups();
    LRLinkLit = 0;
}

void COutputLinks::EmptyOutputMap(CKTV_Data& data)
{
    CSpeakerRoles(data).EmptyMap();
    FinishMapReset(data);
}

void COutputLinks::RestoreOutputMap(CKTV_Data& data)
{
    CSpeakerRoles(data).RestoreDefaultMap();
    FinishMapReset(data);
}

// Output 1's name drops a lock carried by the data, as the cleared marker does in the image.
void COutputLinks::FinishMapReset(CKTV_Data& data)
{
    {
        // The lock is scoped to the image byte and released before the name and the link groups
        // are set.
        DataGuard guard(DataLock);
        ParamImage[OutBlockOffset(0) + OutChannelBlock::LOCK_MARKER] = 0;
    }
    // LinkGroup is reset directly here, and the slot tables are not touched.
    LRLinkActive = 0;
    data.GetOutData(0)->SetName(AppTitle);
    for (int ch = 0; ch < TableSize; ++ch)
        LinkGroup[ch] = ch;
}
