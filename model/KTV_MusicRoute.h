#pragma once
// The four music inputs: created with their names, colours and bands, owned and indexed here;
// input i is music block i of the image and the channel byte of its packets.

#include "model/ChannelRoute.h"
#include "model/Music_InData.h"

class CKTV_MusicRoute : public CChannelRoute<CMusic_InData>
{
public:
    CKTV_MusicRoute();
    ~CKTV_MusicRoute();

private:
    void CreateChannels();
};
