// The whole-set transfers in flight as the view records them: each done by its own number, however
// often or late that comes, the device's own read never told of, and what a dropped queue leaves of
// a store or a file load's bracket on the device, by where the bracket stands in it.

#include "app/TransferManager.h"
#include "app/TransferRecord.h"
#include "model/DataDefine.h"
#include "model/GlobalsUi.h"
#include "model/ImagePackets.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "tests/core/CaseNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using casenames::PrintTo;

std::shared_ptr<CSendData> Bracket(BYTE start, int n, int tries = 0)
{
    PresetWriteBytes[0] = start;
    PresetWriteBytes[1] = static_cast<BYTE>(n);
    std::shared_ptr<CSendData> packet = MakeSystemPacket(SYS_PRESET_WRITE, 0);
    packet->SetTries(tries);
    return packet;
}

// An open whose first report went out over USB, where sends are not counted.
std::shared_ptr<CSendData> OpenPartlySent(int n)
{
    std::shared_ptr<CSendData> packet = Bracket(1, n);
    packet->SetSendPos(1);
    return packet;
}

std::shared_ptr<CSendData> Block(int n, int tries = 0)
{
    std::shared_ptr<CSendData> packet = MakeBlockPacket(n, TYPE_OUTPUT, 0, TRUE, FALSE);
    packet->SetTries(tries);
    return packet;
}

struct DroppedCase
{
    const char* name;
    std::function<CSendDataQueue()> queue;
    std::optional<int> open;
};

class DroppedQueue : public ::testing::TestWithParam<DroppedCase>
{
};

TEST_P(DroppedQueue, StoreLeftOpenIsTheOneWhoseOpenWentOut)
{
    EXPECT_EQ(CTransferManager::StoreLeftOpen(GetParam().queue()), GetParam().open);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, DroppedQueue,
    ::testing::Values(
        DroppedCase{"Empty", [] { return CSendDataQueue{}; }, std::nullopt},
        DroppedCase{"BlocksThenClose", [] { return CSendDataQueue{Block(3, 1), Block(3), Bracket(0, 3)}; }, 3},
        DroppedCase{"FileLoadsClose", [] { return CSendDataQueue{Block(0, 1), Bracket(0, 0)}; }, 0},
        DroppedCase{"OpenNotSent", [] { return CSendDataQueue{Bracket(1, 4), Block(4), Bracket(0, 4)}; }, std::nullopt},
        DroppedCase{"OpenSentUnanswered", [] { return CSendDataQueue{Bracket(1, 5, 1), Block(5), Bracket(0, 5)}; }, 5},
        DroppedCase{"OpenPartlySentOverUsb", [] { return CSendDataQueue{OpenPartlySent(2), Bracket(0, 2)}; }, 2},
        DroppedCase{"EditsBeforeAnOpen",
                    [] { return CSendDataQueue{Block(0, 1), Bracket(1, 2), Bracket(0, 2)}; }, std::nullopt},
        DroppedCase{"CloseThenTheNextStore",
                    [] { return CSendDataQueue{Bracket(0, 1), Bracket(1, 6), Bracket(0, 6)}; }, 1},
        DroppedCase{"NoStore", [] { return CSendDataQueue{Block(0, 1), Block(0)}; }, std::nullopt}),
    casenames::CaseName());

class TransferRecordTest : public ::testing::Test
{
protected:
    void TearDown() override { UiChinese = 0; }
    CTransferRecord m_record;
};

TEST_F(TransferRecordTest, EachIsDoneByItsOwnNumberAndTheDevicesReadIsNeverTold)
{
    const int read = m_record.Begin(TransferWork::DeviceRead);
    const int store = m_record.Begin(TransferWork::PresetStore, 3);
    m_record.Begin(TransferWork::PresetFileLoad);
    m_record.Done(store);
    m_record.Done(store);
    EXPECT_EQ(m_record.TakeUnfinishedText(), "This did not finish, please do it again:\nLoading the preset file")
        << "a transfer done twice ends no other";
    EXPECT_EQ(m_record.TakeUnfinishedText(), "") << "taken once";

    const int recall = m_record.Begin(TransferWork::PresetRecall, 2);
    EXPECT_NE(recall, 0);
    EXPECT_NE(recall, read);
    m_record.Done(read);
    EXPECT_EQ(m_record.TakeUnfinishedText(), "This did not finish, please do it again:\nLoading preset 2")
        << "one done after the record was taken ends nothing recorded since";
}

TEST_F(TransferRecordTest, NoticeIsInTheInterfaceLanguage)
{
    UiChinese = 1;
    m_record.Begin(TransferWork::PresetRecall, 6);
    m_record.Begin(TransferWork::AllPresetsFileSave);
    EXPECT_EQ(m_record.TakeUnfinishedText(), "以下操作未完成,请重新操作:\n调用预置 6\n保存整机场景文件");
}

} // namespace
