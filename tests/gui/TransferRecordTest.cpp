// The work the device has not finished as the view records it: each transfer done by its own
// number, however often or late that comes, the device's own read never told of; what a dropped
// queue leaves open on the device (a preset write's bracket, the outputs silenced), by how far the
// transfer got; and the settings file's copy of it, which a program started afresh takes up.

#include "app/TransferRecord.h"
#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "model/GlobalsUi.h"
#include "model/ImagePackets.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "tests/core/CaseNames.h"
#include "tests/doubles/SettingsStoreMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using casenames::PrintTo;

constexpr BYTE SavedSwitch = 1;
const BYTE OurTag[DEVICE_TAG_LEN] = "MPQX-HV1.00";
const BYTE OtherTag[DEVICE_TAG_LEN] = "MPQX-HV2.00";

struct Step
{
    std::shared_ptr<CSendData> m_packet;
    DeviceHold m_hold;
};

Step Bracket(BYTE start, int n)
{
    PresetWriteBytes[0] = start;
    PresetWriteBytes[1] = static_cast<BYTE>(n);
    return {MakeSystemPacket(SYS_PRESET_WRITE, 0), start != 0 ? DeviceHold::Opens : DeviceHold::Closes};
}

Step Switch(BYTE on)
{
    system_data[SYSTEM_MASTER_SWITCH] = on;
    return {MakeSystemPacket(SYS_ADVANCED, 0), on != 0 ? DeviceHold::Closes : DeviceHold::Opens};
}

Step Block(int n)
{
    return {MakeBlockPacket(n, TYPE_OUTPUT, 0, TRUE, FALSE), DeviceHold::None};
}

// A closing packet as the test reads it: "close n" for a bracket, "switch v" for the master switch.
std::string Describe(const CSendData& packet)
{
    const BYTE* payload = packet.GetBuf() + FRAME_HEADER_LEN;
    if (packet.GetBuf()[FRAME_ITEM] == SYS_PRESET_WRITE)
        return (payload[0] == 0 ? "close " : "open ") + std::to_string(payload[1]);
    return "switch " + std::to_string(payload[SYSTEM_MASTER_SWITCH]);
}

std::vector<std::string> Describe(const std::vector<std::unique_ptr<CSendData>>& packets)
{
    std::vector<std::string> texts;
    for (const auto& packet : packets)
        texts.push_back(Describe(*packet));
    return texts;
}

// The transfers as the transfer manager queues them.
std::vector<Step> Store()
{
    return {Bracket(1, 3), Block(3), Block(3), Bracket(0, 3)};
}

std::vector<Step> FileLoad()
{
    return {Switch(0), Bracket(1, 0), Block(0), Bracket(0, 0), Switch(SavedSwitch)};
}

std::vector<Step> Recall()
{
    return {Switch(0), Block(2), Block(2), Switch(SavedSwitch)};
}

// How far the device got before the queue went: the packets it answered, and whether the next one
// went out unanswered (over the network, or its first report over USB).
enum class Next
{
    NotSent,
    Sent,
    PartlySentOverUsb,
};

struct DropCase
{
    const char* name;
    std::function<std::vector<Step>()> m_transfer;
    int m_nAnswered;
    Next m_next;
    std::vector<std::string> m_leftOpen;
};

class TransferRecordTest : public ::testing::Test
{
protected:
    // The device the transfers go to; put back after, as other tests share the process.
    void SetUp() override
    {
        std::memcpy(m_oldTag, DeviceTagBytes, DEVICE_TAG_LEN);
        std::memcpy(DeviceTagBytes, OurTag, DEVICE_TAG_LEN);
    }
    void TearDown() override
    {
        UiChinese = 0;
        std::memcpy(DeviceTagBytes, m_oldTag, DEVICE_TAG_LEN);
    }

    // Records a transfer queued whole; the packets, numbered, as the queue holds them.
    CSendDataQueue Record(CTransferRecord& record, const std::vector<Step>& steps,
                          TransferWork work = TransferWork::PresetStore)
    {
        const int transfer = record.Begin(work, 3);
        CSendDataQueue queue;
        for (const Step& step : steps) {
            step.m_packet->SetTransfer(transfer);
            record.Queued(transfer, *step.m_packet, step.m_hold);
            queue.push_back(step.m_packet);
        }
        record.QueuedWhole(transfer);
        return queue;
    }

    static void Answer(CSendDataQueue& queue, int answered, Next next)
    {
        queue.erase(queue.begin(), queue.begin() + answered);
        if (queue.empty())
            return;
        if (next == Next::Sent)
            queue.front()->SetTries(1);
        else if (next == Next::PartlySentOverUsb)
            queue.front()->SetSendPos(1);
    }

    std::vector<std::string> SavedLeftOpen()
    {
        CTransferRecord restarted(m_settings);
        return Describe(restarted.TakeLeftOpen(OurTag));
    }

    BYTE m_oldTag[DEVICE_TAG_LEN] = {};
    CSettingsStoreMemory m_settings;
    CTransferRecord m_record{m_settings};
};

class DroppedQueue : public TransferRecordTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(DroppedQueue, LeavesOpenWhatWasOpenedAndNotClosed)
{
    CSendDataQueue queue = Record(m_record, GetParam().m_transfer());
    Answer(queue, GetParam().m_nAnswered, GetParam().m_next);
    m_record.Drop(queue);
    EXPECT_EQ(m_record.HoldsLeftOpen(), !GetParam().m_leftOpen.empty());
    EXPECT_EQ(SavedLeftOpen(), GetParam().m_leftOpen) << "the settings file's copy";
    EXPECT_EQ(Describe(m_record.TakeLeftOpen(OurTag)), GetParam().m_leftOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, DroppedQueue,
    ::testing::Values(DropCase{"StoreNotBegun", Store, 0, Next::NotSent, {}},
                      DropCase{"StoresOpenUnanswered", Store, 0, Next::Sent, {"close 3"}},
                      DropCase{"StoresOpenPartlySentOverUsb", Store, 0, Next::PartlySentOverUsb, {"close 3"}},
                      DropCase{"StoreInItsBlocks", Store, 2, Next::NotSent, {"close 3"}},
                      DropCase{"StoresCloseUnanswered", Store, 3, Next::Sent, {"close 3"}},
                      DropCase{"StoreAnsweredWhole", Store, 4, Next::NotSent, {}},
                      DropCase{"FileLoadSilencedOnly", FileLoad, 1, Next::NotSent, {"switch 1"}},
                      DropCase{"FileLoadInItsBlocks", FileLoad, 2, Next::Sent, {"close 0", "switch 1"}},
                      DropCase{"FileLoadClosedNotSounded", FileLoad, 4, Next::NotSent, {"switch 1"}},
                      DropCase{"RecallInItsReads", Recall, 2, Next::NotSent, {"switch 1"}},
                      DropCase{"RecallNotBegun", Recall, 0, Next::NotSent, {}}),
    casenames::CaseName());

TEST_F(TransferRecordTest, WhatIsLeftOpenIsClosedOnceAndAClosingDroppedAgainIsKept)
{
    CSendDataQueue queue = Record(m_record, FileLoad(), TransferWork::PresetFileLoad);
    Answer(queue, 2, Next::Sent);
    m_record.Drop(queue);

    const int undo = m_record.Begin(TransferWork::LeftOpenUndo);
    CSendDataQueue closings;
    for (auto& packet : m_record.TakeLeftOpen(OurTag)) {
        packet->SetTransfer(undo);
        m_record.Queued(undo, *packet, DeviceHold::Closes);
        closings.push_back(std::move(packet));
    }
    m_record.QueuedWhole(undo);
    EXPECT_FALSE(m_record.HoldsLeftOpen()) << "taken to be closed";
    EXPECT_EQ(SavedLeftOpen(), (std::vector<std::string>{"close 0", "switch 1"})) << "kept until answered";

    Answer(closings, 1, Next::NotSent);
    EXPECT_EQ(m_record.Drop(closings), "") << "closing what was left open is not the user's work";
    EXPECT_EQ(Describe(m_record.TakeLeftOpen(OurTag)), std::vector<std::string>{"switch 1"});
}

TEST_F(TransferRecordTest, TheSettingsFileHoldsWhatMayBeLeftOpenUntilTheDeviceAnswersItsClosing)
{
    EXPECT_EQ(SavedLeftOpen(), std::vector<std::string>{});
    const int transfer = Record(m_record, Store()).front()->GetTransfer();
    EXPECT_EQ(SavedLeftOpen(), std::vector<std::string>{"close 3"}) << "a program killed now closes it next time";
    {
        CTransferRecord restarted(m_settings);
        EXPECT_EQ(Describe(restarted.TakeLeftOpen(OtherTag)), std::vector<std::string>{})
            << "another device is sent nothing";
    }
    m_record.Done(transfer);
    EXPECT_EQ(SavedLeftOpen(), std::vector<std::string>{});
    EXPECT_EQ(m_settings.ValueNames("Device"), std::vector<std::string>{});
}

// Nothing read from the file goes to the device unless it is a closing this program makes.
TEST_F(TransferRecordTest, ADamagedSettingsValueIsDroppedWhole)
{
    const std::string tag(22, '4');
    const std::string close3 = "61:0003000000000000";
    for (const std::string& value : {close3 + " 61:00", std::string("61:000300000000000"),
                                     std::string("62:0003000000000000"), close3 + " zz:00",
                                     std::string("6100:0003000000000000"), std::string("")}) {
        m_settings.CreateKey("Device");
        m_settings.WriteValue("Device", "LeftOpenTag", tag);
        m_settings.WriteValue("Device", "LeftOpen", value);
        CTransferRecord restarted(m_settings);
        EXPECT_FALSE(restarted.HoldsLeftOpen()) << value;
        EXPECT_EQ(m_settings.ValueNames("Device"), std::vector<std::string>{}) << value;
    }
    m_settings.CreateKey("Device");
    m_settings.WriteValue("Device", "LeftOpenTag", tag);
    m_settings.WriteValue("Device", "LeftOpen", close3);
    CTransferRecord restarted(m_settings);
    EXPECT_TRUE(restarted.HoldsLeftOpen()) << "the well-formed value the others are cut from";
}

TEST_F(TransferRecordTest, EachIsDoneByItsOwnNumberAndTheDevicesReadIsNeverTold)
{
    const int read = m_record.Begin(TransferWork::DeviceRead);
    const int store = m_record.Begin(TransferWork::PresetStore, 3);
    m_record.Begin(TransferWork::PresetFileLoad);
    m_record.Done(store);
    m_record.Done(store);
    EXPECT_EQ(m_record.Drop({}), "This did not finish, please do it again:\nLoading the preset file")
        << "a transfer done twice ends no other";
    EXPECT_EQ(m_record.Drop({}), "") << "taken once";

    const int recall = m_record.Begin(TransferWork::PresetRecall, 2);
    EXPECT_NE(recall, 0);
    EXPECT_NE(recall, read);
    m_record.Done(read);
    EXPECT_EQ(m_record.Drop({}), "This did not finish, please do it again:\nLoading preset 2")
        << "one done after the record was taken ends nothing recorded since";
}

TEST_F(TransferRecordTest, NoticeIsInTheInterfaceLanguage)
{
    UiChinese = 1;
    m_record.Begin(TransferWork::PresetRecall, 6);
    m_record.Begin(TransferWork::AllPresetsFileSave);
    EXPECT_EQ(m_record.Drop({}), "以下操作未完成,请重新操作:\n调用预置 6\n保存整机场景文件");
}

} // namespace
