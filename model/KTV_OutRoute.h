#pragma once
// The twelve output channels: created with their colours, names, bands and speaker roles, owned
// and indexed here; channel i is block i of the image and the channel byte of its packets.

#include "model/ChannelRoute.h"
#include "model/KTV_OutData.h"

class CKTV_OutRoute : public CChannelRoute<CKTV_OutData>
{
public:
    CKTV_OutRoute();
    ~CKTV_OutRoute();

private:
    void CreateChannels();
};
