#pragma once
// What the engine's tests share: a window that records the engine's messages, a snapshot of every
// byte a reply may write, and a guard that starts each test from a fresh program's state with that
// state scrambled and puts a fresh state back after it.

#include "link/KTVCommand.h"
#include "link/Net_Socket.h"
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "platform/HidHandle.h"
#include "platform/MsgTarget.h"

#include <array>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

using Bytes = std::vector<BYTE>;

constexpr int ENGINE_TEST_IMAGE_LEN = 5000;

// A window that records what the engine tells it, and whether it was posted or sent.
class CRecordingTarget : public CMsgTarget
{
public:
    struct Message
    {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        bool posted;
        bool operator==(const Message&) const = default;
    };

    BOOL PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) override { return Record({msg, wParam, lParam, true}); }
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override { return Record({msg, wParam, lParam, false}); }

    std::vector<Message> Messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    BOOL Record(const Message& m)
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(m);
        return TRUE;
    }

    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
};

using Posted = std::vector<CRecordingTarget::Message>;
inline CRecordingTarget::Message Post(UINT msg, WPARAM w = 0, LPARAM l = 0) { return {msg, w, l, true}; }

// Everything a reply may write, taken as a whole so a test can tell exactly what changed.
struct DeviceState
{
    std::vector<BYTE> images;
    std::vector<BYTE> arrays;
    std::array<int, 30> itemList{};

    static DeviceState Capture()
    {
        DeviceState s;
        s.images.assign(ParamImage, ParamImage + ENGINE_TEST_IMAGE_LEN);
        for (auto& preset : MachinePresets)
            s.images.insert(s.images.end(), preset, preset + ENGINE_TEST_IMAGE_LEN);
        for (auto [p, n] : Arrays())
            s.arrays.insert(s.arrays.end(), p, p + n);
        for (size_t i = 0; i < s.itemList.size(); ++i)
            s.itemList[i] = ItemListValues[i];
        return s;
    }
    // Fills every byte with a value of its own, so a stray write shows.
    static void Scramble()
    {
        for (int i = 0; i < ENGINE_TEST_IMAGE_LEN; ++i)
            ParamImage[i] = static_cast<BYTE>(i * 7 + 3);
        for (int p = 0; p < 6; ++p)
            for (int i = 0; i < ENGINE_TEST_IMAGE_LEN; ++i)
                MachinePresets[p][i] = static_cast<BYTE>(i * 5 + p * 31 + 1);
        int k = 0;
        for (auto [p, n] : Arrays())
            for (int i = 0; i < n; ++i)
                p[i] = static_cast<BYTE>(0xC0 + k++);
        for (auto& v : ItemListValues)
            v = -1;
    }
    static std::vector<std::pair<BYTE*, int>> Arrays()
    {
        return {{pc_source_set, 8}, {system_data, 8}, {system_spk_type, 16}, {cur_password_data, 8},
                {ModeBytes, 8}, {ExtBlockBytes, 98}, {PresetWriteBytes, 8}, {DeviceTagBytes, 12}};
    }
    // Byte offset of image `preset` (0 live, 1..6 stored) in `images`.
    static size_t ImageAt(int preset) { return static_cast<size_t>(ENGINE_TEST_IMAGE_LEN * preset); }
    bool operator==(const DeviceState&) const = default;
};

// Starts from a fresh program's state, scrambles the images and arrays, opens a pretend HID device
// and sets a link type; the program state is fresh again when the guard ends.
class CEngineStateGuard
{
public:
    CEngineStateGuard()
    {
        ResetProgramState();
        DeviceState::Scramble();
        HidReadHandle = 7;
        InterfaceType = 1;
    }
    ~CEngineStateGuard() { ResetProgramState(); }
    CEngineStateGuard(const CEngineStateGuard&) = delete;
    CEngineStateGuard& operator=(const CEngineStateGuard&) = delete;
};

