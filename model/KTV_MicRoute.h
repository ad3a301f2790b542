#pragma once
// The microphone input (there is one): created with its name, colours and bands, owned and
// indexed here.

#include "model/ChannelRoute.h"
#include "model/MIC_InData.h"

class CKTV_MicRoute : public CChannelRoute<CMIC_InData>
{
public:
    CKTV_MicRoute();
    ~CKTV_MicRoute();

private:
    void CreateChannels();
};
