/*
 * Returns the one slot record to no channel and all slots zero.
 */
#include "model/ChannelSlotSet.h"

#include <algorithm>
#include <iterator>

CChannelSlotSet ChannelSlotSet;

void CChannelSlotSet::Reset()
{
    m_nChannel = -1;
    std::fill(std::begin(m_slots), std::end(m_slots), 0);
}
