// The work the device has not finished as the view records it: each transfer done by its own
// number, however often or late that comes, the device's own read never told of; what a dropped
// queue leaves open on a unit (a preset write's bracket, the outputs silenced, a channel muted), by
// how far the transfer got; the settings file's copy of it while the transfer goes out, one bracket
// at most, written before a packet that changes it can go; and the unit it is kept for, known again
// by what it holds and by nothing else.

#include "app/LeftOpenFile.h"
#include "app/TransferRecord.h"
#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "model/GlobalsUi.h"
#include "model/ImagePackets.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "protocol/SendData.h"
#include "tests/core/CaseNames.h"
#include "tests/doubles/SettingsStoreMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;

constexpr BYTE SavedSwitch = 1;
constexpr int Channel = 4;
const BYTE OurTag[DEVICE_TAG_LEN] = "MPQX-HV1.00";
const BYTE OtherTag[DEVICE_TAG_LEN] = "MPQX-HV2.00";

struct Step
{
    std::shared_ptr<CSendData> m_packet;
    CDeviceHold m_hold;
};

Step Bracket(BYTE start, int n)
{
    PresetWriteBytes[0] = start;
    PresetWriteBytes[1] = static_cast<BYTE>(n);
    return {MakeSystemPacket(SYS_PRESET_WRITE, 0),
            start != 0 ? CDeviceHold::OpensPresetWrite(n) : CDeviceHold::ClosesPresetWrite()};
}

Step Switch(BYTE on)
{
    system_data[SYSTEM_MASTER_SWITCH] = on;
    return {MakeSystemPacket(SYS_ADVANCED, 0),
            on != 0 ? CDeviceHold::SoundsOutputs() : CDeviceHold::SilencesOutputs(SavedSwitch)};
}

Step ChannelSwitch(BYTE on)
{
    return {MakeBlockPacket(0, TYPE_OUTPUT, Channel, TRUE, FALSE),
            on != 0 ? CDeviceHold::SoundsChannel() : CDeviceHold::MutesChannel(Channel, SavedSwitch)};
}

Step Block(int n)
{
    return {MakeBlockPacket(n, TYPE_OUTPUT, 0, TRUE, FALSE), {}};
}

void SetName(int n, const std::string& name)
{
    BYTE* field = PresetImage(n) + IMAGE_NAME;
    std::memset(field, 0, IMAGE_NAME_LEN);
    std::memcpy(field, name.data(), name.size());
}

// The preset's new name goes into the model, then to the device, as a store writes it.
Step Name(int n, const std::string& name)
{
    SetName(n, name);
    return {MakeSystemPacket(SYS_NAME, n), {}};
}

// The transfers as the transfer manager records them.
std::vector<Step> Store()
{
    return {Bracket(1, 3), Name(3, "Stored3"), Block(3), Block(3), Bracket(0, 3)};
}

std::vector<Step> FileLoad()
{
    return {Switch(0), Bracket(1, 0), Block(0), Bracket(0, 0), Switch(SavedSwitch)};
}

std::vector<Step> Recall()
{
    return {Switch(0), Block(2), Block(2), Switch(SavedSwitch)};
}

std::vector<Step> AllPresetsLoad()
{
    std::vector<Step> steps{Switch(0)};
    for (int n = 0; n <= 2; ++n)
        for (Step step : {Bracket(1, n), Block(n), Bracket(0, n)})
            steps.push_back(step);
    steps.push_back(Switch(SavedSwitch));
    return steps;
}

std::vector<Step> ChannelWrite()
{
    return {ChannelSwitch(0), Block(0), ChannelSwitch(SavedSwitch)};
}

// How far the device got before the queue went: the packets it answered, and whether the next one
// went out unanswered (over the network, or its first report over USB).
enum class Next
{
    NotSent,
    Sent,
    PartlySentOverUsb,
};

class TransferRecordTest : public ::testing::Test
{
protected:
    // A unit of our tag named "A": its presets "A1" to "A6". The model is put back after, as other
    // tests share the process.
    void SetUp() override
    {
        std::memcpy(m_oldTag, DeviceTagBytes, DEVICE_TAG_LEN);
        std::memcpy(m_oldSystem, system_data, sizeof system_data);
        for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
            std::memcpy(m_oldNames[n - 1].data(), PresetImage(n) + IMAGE_NAME, IMAGE_NAME_LEN);
        BecomeUnit("A");
    }
    void TearDown() override
    {
        UiChinese = 0;
        std::memcpy(DeviceTagBytes, m_oldTag, DEVICE_TAG_LEN);
        std::memcpy(system_data, m_oldSystem, sizeof system_data);
        for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
            std::memcpy(PresetImage(n) + IMAGE_NAME, m_oldNames[n - 1].data(), IMAGE_NAME_LEN);
    }

    // The model holds a unit as a read at its connection leaves it, and the record goes to it.
    CUnitMarks BecomeUnit(const std::string& prefix, const BYTE* tag = OurTag)
    {
        std::memcpy(DeviceTagBytes, tag, DEVICE_TAG_LEN);
        for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
            SetName(n, prefix + std::to_string(n));
        system_data[SYSTEM_MASTER_SWITCH] = SavedSwitch;
        const CUnitMarks unit = CUnitMarks::Read();
        m_record.UnitRead(unit);
        return unit;
    }

    // Records a transfer whole; the packets, numbered, as the queue holds them.
    CSendDataQueue Record(CTransferRecord& record, const std::vector<Step>& steps,
                          TransferWork work = TransferWork::PresetStore)
    {
        const int transfer = record.Begin(work, 3);
        CSendDataQueue queue;
        for (const Step& step : steps) {
            step.m_packet->SetTransfer(transfer);
            record.Queued(transfer, step.m_packet, step.m_hold);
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

    // What the settings file holds for unit, as a program started afresh finds it ("" for nothing).
    std::string LeftOpenOn(const CUnitMarks& unit)
    {
        CTransferRecord restarted(m_settings);
        const auto found = restarted.FindLeftOpen(unit);
        return found ? found->second.Encode() : "";
    }

    BYTE m_oldTag[DEVICE_TAG_LEN] = {};
    BYTE m_oldSystem[8] = {};
    std::array<std::array<BYTE, IMAGE_NAME_LEN>, MACHINE_PRESET_COUNT> m_oldNames{};
    CSettingsStoreMemory m_settings;
    CTransferRecord m_record{m_settings};
};

struct DropCase
{
    const char* name;
    std::function<std::vector<Step>()> m_transfer;
    int m_nAnswered;
    Next m_next;
    const char* m_leftOpen;
};

class DroppedQueue : public TransferRecordTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(DroppedQueue, LeavesOpenWhatWasOpenedAndNotClosed)
{
    const CUnitMarks unit = CUnitMarks::Read();
    CSendDataQueue queue = Record(m_record, GetParam().m_transfer());
    Answer(queue, GetParam().m_nAnswered, GetParam().m_next);
    m_record.Drop(queue);
    EXPECT_EQ(m_record.HoldsLeftOpen(), std::string(GetParam().m_leftOpen) != "");
    EXPECT_EQ(LeftOpenOn(unit), GetParam().m_leftOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, DroppedQueue,
    ::testing::Values(DropCase{"StoreNotBegun", Store, 0, Next::NotSent, ""},
                      DropCase{"StoresOpenUnanswered", Store, 0, Next::Sent, "bracket=3"},
                      DropCase{"StoresOpenPartlySentOverUsb", Store, 0, Next::PartlySentOverUsb, "bracket=3"},
                      DropCase{"StoreInItsBlocks", Store, 3, Next::NotSent, "bracket=3"},
                      DropCase{"StoresCloseUnanswered", Store, 4, Next::Sent, "bracket=3"},
                      DropCase{"StoreAnsweredWhole", Store, 5, Next::NotSent, ""},
                      DropCase{"FileLoadSilencedOnly", FileLoad, 1, Next::NotSent, "switch=01"},
                      DropCase{"FileLoadInItsBlocks", FileLoad, 2, Next::Sent, "bracket=0 switch=01"},
                      DropCase{"FileLoadClosedNotSounded", FileLoad, 4, Next::NotSent, "switch=01"},
                      DropCase{"RecallInItsReads", Recall, 2, Next::NotSent, "switch=01"},
                      DropCase{"RecallNotBegun", Recall, 0, Next::NotSent, ""},
                      DropCase{"AllPresetsSecondOpenAnswered", AllPresetsLoad, 5, Next::NotSent, "bracket=1 switch=01"},
                      DropCase{"AllPresetsSecondCloseUnanswered", AllPresetsLoad, 6, Next::Sent, "bracket=1 switch=01"},
                      DropCase{"AllPresetsBetweenBrackets", AllPresetsLoad, 7, Next::NotSent, "switch=01"},
                      DropCase{"AllPresetsThirdOpenUnanswered", AllPresetsLoad, 7, Next::Sent, "bracket=2 switch=01"},
                      DropCase{"AllPresetsSoundingUnanswered", AllPresetsLoad, 10, Next::Sent, "switch=01"},
                      DropCase{"ChannelMuted", ChannelWrite, 1, Next::NotSent, "channel=4:01"},
                      DropCase{"ChannelSounded", ChannelWrite, 3, Next::NotSent, ""}),
    casenames::CaseName());

// The worker sends each packet in turn, asking for the clearance of one held back; a program killed
// while the device holds any packet unanswered finds in its file exactly what may be open then.
TEST_F(TransferRecordTest, TheFileNamesWhatMayBeOpenBeforeEachPacketGoes)
{
    const CUnitMarks unit = CUnitMarks::Read();
    CSendDataQueue queue = Record(m_record, AllPresetsLoad(), TransferWork::AllPresetsFileLoad);
    const std::vector<std::string> whileSent{
        "switch=01",           "bracket=0 switch=01", "bracket=0 switch=01", "bracket=0 switch=01",
        "bracket=1 switch=01", "bracket=1 switch=01", "bracket=1 switch=01", "bracket=2 switch=01",
        "bracket=2 switch=01", "bracket=2 switch=01", "switch=01"};
    const int transfer = queue.front()->GetTransfer();
    for (size_t i = 0; i < whileSent.size(); ++i) {
        const std::shared_ptr<CSendData> head = queue.front();
        const std::string before = LeftOpenOn(unit);
        if (before != whileSent[i]) {
            ASSERT_TRUE(head->IsHeldForClearance()) << "packet " << i << " would go out with the file saying " << before;
            ASSERT_TRUE(head->TakeClearanceAsk());
            m_record.GiveClearance();
        }
        EXPECT_FALSE(head->IsHeldForClearance()) << "packet " << i;
        EXPECT_EQ(LeftOpenOn(unit), whileSent[i]) << "packet " << i;
        queue.pop_front();
    }
    m_record.Done(transfer);
    EXPECT_EQ(LeftOpenOn(unit), "");
    EXPECT_EQ(m_settings.ValueNames("LeftOpen"), std::vector<std::string>{});
}

// Two units of one model and firmware: what one was left with is found on it alone, by the names of
// its presets, and the other's entry stands apart.
TEST_F(TransferRecordTest, EachUnitFindsItsOwnEntryAlone)
{
    const CUnitMarks unitA = CUnitMarks::Read();
    CSendDataQueue loadOnA = Record(m_record, FileLoad(), TransferWork::PresetFileLoad);
    Answer(loadOnA, 2, Next::Sent);
    m_record.Drop(loadOnA);

    const CUnitMarks unitB = BecomeUnit("B");
    EXPECT_EQ(LeftOpenOn(unitB), "") << "B bears none of A's names";
    EXPECT_EQ(LeftOpenOn(BecomeUnit("A", OtherTag)), "") << "another tag";
    BecomeUnit("B");
    CSendDataQueue storeOnB = Record(m_record, Store());
    Answer(storeOnB, 1, Next::Sent);
    m_record.Drop(storeOnB);

    EXPECT_EQ(LeftOpenOn(unitA), "bracket=0 switch=01");
    EXPECT_EQ(LeftOpenOn(unitB), "bracket=3");
    EXPECT_EQ(m_settings.ValueNames("LeftOpen"), (std::vector<std::string>{"Unit1", "Unit2"}));
}

// A unit is its own while every name is one it may hold after the cut and every system value the
// transfer did not write is the one it held.
struct MarkCase
{
    const char* name;
    std::function<std::vector<Step>()> m_transfer;
    std::function<void()> m_changeOnUnit;
    bool m_bSameUnit;
};

class UnitAfterACut : public TransferRecordTest, public ::testing::WithParamInterface<MarkCase>
{
};

TEST_P(UnitAfterACut, IsKnownByWhatItHolds)
{
    CSendDataQueue queue = Record(m_record, GetParam().m_transfer());
    Answer(queue, 1, Next::Sent);
    m_record.Drop(queue);
    BecomeUnit("A");
    GetParam().m_changeOnUnit();
    EXPECT_EQ(LeftOpenOn(CUnitMarks::Read()) != "", GetParam().m_bSameUnit);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, UnitAfterACut,
    ::testing::Values(
        MarkCase{"StoredNameAsItWas", Store, [] {}, true},
        MarkCase{"StoredNameAsTheStoreWroteIt", Store, [] { SetName(3, "Stored3"); }, true},
        MarkCase{"StoredNameOfAnother", Store, [] { SetName(3, "Other3"); }, false},
        MarkCase{"NameTheStoreLeftAlone", Store, [] { SetName(2, "Stored3"); }, false},
        MarkCase{"SystemValueTheStoreLeftAlone", Store, [] { system_data[2] = 77; }, false},
        MarkCase{"SystemValueTheLoadWrote", FileLoad, [] { system_data[2] = 77; }, true}),
    casenames::CaseName());

// Nothing read from the file goes to the device unless it is an undoing this program makes for a
// unit it marks: anything else is removed whole, a repeat of another entry too.
TEST_F(TransferRecordTest, AnyOtherSettingsValueIsDroppedWhole)
{
    const CUnitMarks unit = CUnitMarks::Read();
    CSendDataQueue queue = Record(m_record, FileLoad(), TransferWork::PresetFileLoad);
    Answer(queue, 2, Next::Sent);
    m_record.Drop(queue);
    std::string good;
    ASSERT_TRUE(m_settings.ReadValue("LeftOpen", "Unit1", good));
    const std::string marks = good.substr(0, good.find(" bracket="));
    const std::string tagWord = marks.substr(0, marks.find(' '));

    const std::vector<std::string> damaged{
        "",
        "61:0103000000000000",
        "05:0000000000000000",
        marks,
        marks + " bracket=7",
        marks + " bracket=03",
        marks + " switch=00",
        marks + " switch=1",
        marks + " switch=FF",
        marks + " channel=12:01",
        marks + " channel=4:00",
        marks + " switch=01 bracket=0",
        marks + " bracket=0 bracket=0",
        marks + " bracket=0 open=3",
        marks + "  bracket=0",
        marks + " bracket=0 ",
        tagWord + " bracket=0",
        "tag=4d5051582d4856312e3030ff" + marks.substr(tagWord.size()) + " bracket=0",
    };
    for (const std::string& value : damaged) {
        m_settings.CreateKey("LeftOpen");
        m_settings.WriteValue("LeftOpen", "Unit2", value);
        CTransferRecord restarted(m_settings);
        EXPECT_EQ(m_settings.ValueNames("LeftOpen"), std::vector<std::string>{"Unit1"}) << value;
        EXPECT_EQ(restarted.FindLeftOpen(unit)->first, 1) << value;
    }
    m_settings.WriteValue("LeftOpen", "Unit3", good);
    m_settings.CreateKey("Device");
    m_settings.WriteValue("Device", "LeftOpen", "61:0003000000000000");
    m_settings.WriteValue("Device", "LeftOpenTag", std::string(22, '4'));
    CTransferRecord restarted(m_settings);
    EXPECT_EQ(m_settings.ValueNames("LeftOpen"), std::vector<std::string>{"Unit1"}) << "a repeat is dropped";
    EXPECT_EQ(m_settings.ValueNames("Device"), std::vector<std::string>{}) << "the earlier form is dropped";
}

// Several running copies share the file: one rewrites and removes only the entries it holds or
// found on the unit it is connected to.
TEST_F(TransferRecordTest, AnotherCopysEntryIsNeitherRewrittenNorRemoved)
{
    const CUnitMarks unitA = CUnitMarks::Read();
    CSendDataQueue storeOnA = Record(m_record, Store());
    ASSERT_EQ(LeftOpenOn(unitA), "bracket=3") << "the store going out";

    CTransferRecord otherCopy(m_settings);
    otherCopy.UnitRead(BecomeUnit("B"));
    CSendDataQueue loadOnB = Record(otherCopy, FileLoad(), TransferWork::PresetFileLoad);
    Answer(loadOnB, 1, Next::NotSent);
    otherCopy.Drop(loadOnB);
    EXPECT_EQ(m_settings.ValueNames("LeftOpen"), (std::vector<std::string>{"Unit1", "Unit2"}));
    EXPECT_EQ(LeftOpenOn(unitA), "bracket=3") << "A's entry as the first copy wrote it";

    m_record.Done(storeOnA.front()->GetTransfer());
    EXPECT_EQ(LeftOpenOn(unitA), "");
    EXPECT_EQ(LeftOpenOn(CUnitMarks::Read()), "switch=01") << "B's entry stands";
}

// The undoing is a transfer of its own that starts from what was open: its entry is rewritten as
// its closings are answered, and kept as far as a dropped undoing left it.
TEST_F(TransferRecordTest, AnUndoingCutShortKeepsWhatItDidNotClose)
{
    const CUnitMarks unit = CUnitMarks::Read();
    CSendDataQueue queue = Record(m_record, FileLoad(), TransferWork::PresetFileLoad);
    Answer(queue, 2, Next::Sent);
    m_record.Drop(queue);

    const auto found = m_record.FindLeftOpen(unit);
    ASSERT_TRUE(found.has_value());
    const int undo = m_record.BeginUndo(found->first, found->second);
    CSendDataQueue closings;
    for (Step step : {Bracket(0, 0), Switch(SavedSwitch)}) {
        step.m_packet->SetTransfer(undo);
        m_record.Queued(undo, step.m_packet, step.m_hold);
        closings.push_back(step.m_packet);
    }
    m_record.QueuedWhole(undo);
    EXPECT_EQ(LeftOpenOn(unit), "bracket=0 switch=01") << "kept until answered";
    Answer(closings, 1, Next::NotSent);
    EXPECT_EQ(m_record.Drop(closings), "") << "undoing what was left open is not the user's work";
    EXPECT_EQ(LeftOpenOn(unit), "switch=01");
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
    m_record.Begin(TransferWork::OutputChannelWrite, 4);
    EXPECT_EQ(m_record.Drop({}), "以下操作未完成,请重新操作:\n调用场景 6\n保存整机场景文件\n写入输出 CH5");
}

} // namespace
