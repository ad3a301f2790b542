#pragma once
// The channel-slot record a preset file's load starts afresh: no channel picked, no slot used.

class CChannelSlotSet
{
public:
    static constexpr int SlotCount = 12;

    // Back to no channel (-1) and twelve empty slots.
    void Reset();

    int m_nChannel = -1;
    int m_slots[SlotCount] = {};
};

// The program's one record; UI thread only.
extern CChannelSlotSet ChannelSlotSet;
