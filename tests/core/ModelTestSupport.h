#pragma once
// What the model tests share: a fixture that starts every test from the start-up image with
// nothing pending and no device, and puts the program state back to a fresh program's afterwards; a stand-in
// for the view that records what the scan posts; and frames written out from the wire format.

#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/PendingFlags.h"
#include "model/SpeakerRoles.h"
#include "platform/MessageBoxHook.h"
#include "platform/MsgTarget.h"
#include "protocol/SendData.h"
#include "tests/core/WireFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;

inline Bytes FrameOf(const std::unique_ptr<CSendData>& packet)
{
    if (!packet)
        return {};
    return Bytes(packet->GetBuf(), packet->GetBuf() + packet->GetLen());
}

// A frame from its fields as the device reads them, for the live image.
inline Bytes WireFrame(BYTE command, int type, int item, int param, int link, const Bytes& payload)
{
    return WireFrame({command, 0, type, item, param, link, -1}, payload);
}

// A single-slot write of the live image and the frames of the scan's device-wide steps.
inline Bytes SlotWrite(int type, int channel, int slot, int link, const Bytes& payload)
{
    return WireFrame(0xA1, type, channel, slot, link, payload);
}

inline Bytes NameFrame(const std::string& name)
{
    Bytes payload(16, 0);
    std::memcpy(payload.data(), name.data(), name.size());
    return WireFrame(0xA1, 9, 0, 0, 0, payload);
}

// The status poll: a read of the item list with a zero payload.
inline const Bytes PollFrame = {0x72, 0x72, 0x72, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0x03, 0x00, 0x00, 0x00,
                                0x08, 0x00, 0,    0,    0,    0,    0,    0,    0,    0,    0xA1, 0xAA};

inline void Put16(BYTE* p, int value)
{
    p[0] = BYTE(value & 0xFF);
    p[1] = BYTE((value >> 8) & 0xFF);
}

inline int Get16(const BYTE* p)
{
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

inline Bytes BytesAt(const BYTE* p, int len)
{
    return Bytes(p, p + len);
}

inline BYTE* OutBlockOf(int channel)
{
    return ParamImage + IMAGE_OUT_BLOCKS + 296 * channel;
}

inline BYTE* MusicBlockOf(int input)
{
    return ParamImage + IMAGE_MUSIC_BLOCKS + 288 * input;
}

inline BYTE* MicBlockOf()
{
    return ParamImage + IMAGE_MIC_BLOCK;
}

inline BYTE* EffectBlockOf()
{
    return ParamImage + IMAGE_EFFECT_BLOCK;
}

// Stands in for the view: remembers every message posted to it, from any thread.
class CPostRecorder : public CMsgTarget
{
public:
    BOOL PostMessage(UINT msg, WPARAM, LPARAM) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Posted.push_back(msg);
        return TRUE;
    }
    LRESULT SendMessage(UINT, WPARAM, LPARAM) override { return 0; }

    int Count(UINT msg) const
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        int count = 0;
        for (UINT posted : m_Posted)
            count += posted == msg;
        return count;
    }

private:
    mutable std::mutex m_Lock;
    std::vector<UINT> m_Posted;
};

// Every test starts offline, from the start-up image (the rest of the image zero), with no flag
// set, no preset current and no link; message boxes are counted, not shown.
class CModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedHandler = SetMessageBoxHandler([this](const std::string&, UINT, int) {
            ++m_nMessageBoxes;
            return IDOK;
        });
        ResetProgramState();
        InitDefaultData();
        std::memset(cur_password_data, 0, sizeof cur_password_data);
        TransportViewPtr = &m_View;
    }

    void TearDown() override
    {
        ResetProgramState();
        SetMessageBoxHandler(m_SavedHandler);
    }

    CPostRecorder m_View;
    int m_nMessageBoxes = 0;

private:
    MessageBoxHandler m_SavedHandler;
};

// A model loaded from the start-up image and online, as after the live read.
class COnlineModelTest : public CModelTest
{
protected:
    void SetUp() override
    {
        CModelTest::SetUp();
        m_pModel = std::make_unique<CKTV_Data>();
        m_pModel->LoadFromImage(ParamImage, 0);
        OnlineFlag = 1;
    }

    CKTV_OutData& Out(int ch) { return *m_pModel->GetOutData(ch); }

    std::unique_ptr<CKTV_Data> m_pModel;
};
