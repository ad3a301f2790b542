// The work the device has not finished as the view records it: each transfer done by its own
// number, however often or late that comes, the device's own read never told of; what a dropped
// queue leaves open on a unit (a preset write's bracket, the outputs silenced, a channel muted), by
// how far the transfer got; the unit's record of it while the transfers go out, one entry for the
// unit and one bracket at most, written before a packet that changes it can go; and the unit it is
// kept for, known again by what only this program writes to it, as far as the unit answered.

#include "app/LeftOpenRecords.h"
#include "app/TransferRecord.h"
#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "model/GlobalsUi.h"
#include "model/ImagePackets.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "protocol/SendData.h"
#include "platform/RecordFolder.h"
#include "tests/core/CaseNames.h"
#include "tests/core/ProcessMarks.h"
#include "tests/doubles/SettingsStoreMemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using casenames::PrintTo;

constexpr BYTE SavedSwitch = 1;
constexpr int Channel = 4;
const BYTE OurTag[DEVICE_TAG_LEN] = "MPQX-HV1.00";
const BYTE OtherTag[DEVICE_TAG_LEN] = "MPQX-HV2.00";
// The first line of each record this version writes.
const std::string FormLine = "form=2\n";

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

Step Roles()
{
    return {MakeSystemPacket(SYS_SPEAKER_ROLES_1, 0), {}};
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
        std::memcpy(m_oldRoles, system_spk_type, sizeof system_spk_type);
        for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
            std::memcpy(m_oldNames[n - 1].data(), PresetImage(n) + IMAGE_NAME, IMAGE_NAME_LEN);
        BecomeUnit("A");
    }
    void TearDown() override
    {
        CRecordFolder::SetStepHook({});
        UiChinese = 0;
        std::memcpy(DeviceTagBytes, m_oldTag, DEVICE_TAG_LEN);
        std::memcpy(system_data, m_oldSystem, sizeof system_data);
        std::memcpy(system_spk_type, m_oldRoles, sizeof system_spk_type);
        for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
            std::memcpy(PresetImage(n) + IMAGE_NAME, m_oldNames[n - 1].data(), IMAGE_NAME_LEN);
    }

    // The model holds a unit as a read at its connection leaves it, and the record goes to it.
    static CUnitMarks ReadUnit(const std::string& prefix, const BYTE* tag = OurTag)
    {
        std::memcpy(DeviceTagBytes, tag, DEVICE_TAG_LEN);
        for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
            SetName(n, prefix + std::to_string(n));
        system_data[SYSTEM_MASTER_SWITCH] = SavedSwitch;
        return CUnitMarks::Read();
    }
    CUnitMarks BecomeUnit(const std::string& prefix, const BYTE* tag = OurTag)
    {
        const CUnitMarks unit = ReadUnit(prefix, tag);
        m_record.UnitRead(unit);
        return unit;
    }

    // A transfer begun, its packets recorded whole and queued, as the transfer manager does.
    static void RecordAndQueue(CTransferRecord& record, CKTVCommand& engine, int transfer, const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            step.m_packet->SetTransfer(transfer);
            record.Queued(transfer, step.m_packet, step.m_hold);
        }
        record.QueuedWhole(transfer);
        for (const Step& step : steps)
            engine.AddPacket(step.m_packet);
    }
    static int Record(CTransferRecord& record, CKTVCommand& engine, const std::vector<Step>& steps,
                      TransferWork work = TransferWork::PresetStore)
    {
        const int transfer = record.Begin(work, 3);
        RecordAndQueue(record, engine, transfer, steps);
        engine.EndTransfer(transfer);
        return transfer;
    }
    int Record(const std::vector<Step>& steps, TransferWork work = TransferWork::PresetStore)
    {
        return Record(m_record, m_engine, steps, work);
    }

    // The worker's part: the head goes out once the file says what it may leave open.
    static void SendHead(CTransferRecord& record, CKTVCommand& engine, Next how = Next::Sent)
    {
        const std::shared_ptr<CSendData> head = engine.GetHead();
        if (!head || how == Next::NotSent)
            return;
        if (head->IsHeldForClearance()) {
            ASSERT_TRUE(head->TakeClearanceAsk());
            record.GiveClearance();
        }
        if (how == Next::Sent)
            head->SetTries(1);
        else
            head->SetSendPos(1);
    }

    // The device answers count packets in turn; next is how far the one after got.
    static void Answer(CTransferRecord& record, CKTVCommand& engine, int count, Next next)
    {
        for (int i = 0; i < count; ++i) {
            SendHead(record, engine);
            engine.RemoveHead();
        }
        SendHead(record, engine, next);
    }
    void Answer(int count, Next next) { Answer(m_record, m_engine, count, next); }

    // The connection to unit undoes what a file load cut in its blocks left on it, as the transfer
    // manager queues the undoing; FALSE when nothing was found to undo.
    static bool UndoALoadCut(CTransferRecord& record, CKTVCommand& engine, const CUnitMarks& unit)
    {
        record.UnitRead(unit);
        const auto found = record.FindLeftOpen(unit);
        if (!found)
            return false;
        RecordAndQueue(record, engine, record.BeginUndo(*found), {Bracket(0, 0), Switch(SavedSwitch)});
        return true;
    }

    // The link given up: the queue dropped, and the notice's text.
    std::string Drop() { return m_record.Drop(m_engine.TakeQueue()); }

    // A unit whose file load was cut before its first packet went out: its outputs may be off.
    CUnitMarks CutALoadOn(const std::string& prefix)
    {
        const CUnitMarks unit = BecomeUnit(prefix);
        Record(FileLoad(), TransferWork::PresetFileLoad);
        Answer(1, Next::NotSent);
        Drop();
        return unit;
    }

    // The entry a file load cut in its blocks leaves for the unit, as its record holds it.
    std::string EntryOfALoadCut()
    {
        Record(FileLoad(), TransferWork::PresetFileLoad);
        Answer(2, Next::Sent);
        Drop();
        const std::vector<std::string> texts = RecordTexts();
        return texts.size() == 1 ? texts.front() : "";
    }

    // What the records hold for unit, as a program started afresh finds it ("" for nothing).
    std::string LeftOpenOn(const CUnitMarks& unit)
    {
        CKTVCommand engine;
        CTransferRecord restarted(m_settings, engine, RecordPath());
        const auto found = restarted.FindLeftOpen(unit);
        return found ? found->Encode() : "";
    }

    // The state folder's records: their names, and each one's entry as this version writes it,
    // after the line of its form and without its line end (the whole text of one not so written).
    std::string RecordPath() const { return m_state.filePath(QStringLiteral("VYJ-W58T")).toStdString(); }
    std::vector<std::string> RecordNames() const { return CRecordFolder(RecordPath()).Names(); }
    std::vector<std::string> RecordTexts() const
    {
        std::vector<std::string> texts;
        for (const CRecordFolder::CRecord& record : CRecordFolder(RecordPath()).Records()) {
            const std::string& text = record.m_strText;
            const bool ours = text.starts_with(FormLine) && text.find('\n', FormLine.size()) == text.size() - 1;
            texts.push_back(ours ? text.substr(FormLine.size(), text.size() - FormLine.size() - 1) : text);
        }
        return texts;
    }
    // A record's bytes as they stand ("nothing" for none).
    std::string RawRecord(const std::string& name) const
    {
        QFile file(QString::fromStdString(RecordPath() + "/" + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("nothing");
    }
    // The temporary files in the state folder removed, as a full disk or a failing one would end a
    // write before its rename.
    void RemoveTemporaryFiles() const
    {
        const QDir folder(QString::fromStdString(RecordPath()));
        for (const QString& name : folder.entryList({QStringLiteral(".record-*.tmp")}, QDir::Files | QDir::Hidden))
            QFile::remove(folder.filePath(name));
    }
    // Every record write from now on fails before its rename.
    void FailRecordWrites() const
    {
        CRecordFolder::SetStepHook([this](CRecordFolder::Step step) {
            if (step == CRecordFolder::Step::TemporaryFlushed)
                RemoveTemporaryFiles();
        });
    }
    // A file put in the state folder under a record's name (a new one of this process's unless
    // named), as another copy or version might.
    std::string PlantRecord(const std::string& text, std::string name = {}) const
    {
        if (name.empty())
            name = CRecordFolder(RecordPath()).NewName();
        EXPECT_TRUE(QDir().mkpath(QString::fromStdString(RecordPath())));
        QFile file(QString::fromStdString(RecordPath() + "/" + name));
        const bool written = file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size());
        EXPECT_TRUE(written) << name;
        return name;
    }
    void RemoveRecords() const
    {
        CRecordFolder folder(RecordPath());
        for (const std::string& name : folder.Names())
            folder.Remove(name);
    }

    BYTE m_oldTag[DEVICE_TAG_LEN] = {};
    BYTE m_oldSystem[8] = {};
    BYTE m_oldRoles[16] = {};
    std::array<std::array<BYTE, IMAGE_NAME_LEN>, MACHINE_PRESET_COUNT> m_oldNames{};
    QTemporaryDir m_state;
    CSettingsStoreMemory m_settings;
    CKTVCommand m_engine;
    CTransferRecord m_record{m_settings, m_engine, RecordPath()};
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

// The unit holds the name a store writes once it answered it.
TEST_P(DroppedQueue, LeavesOpenWhatWasOpenedAndNotClosed)
{
    const std::vector<Step> steps = GetParam().m_transfer();
    const auto name = std::find_if(steps.begin(), steps.end(),
                                   [](const Step& step) { return step.m_packet->SystemItemWritten() == SYS_NAME; });
    Record(steps);
    Answer(GetParam().m_nAnswered, GetParam().m_next);
    Drop();
    if (name == steps.end() || name - steps.begin() >= GetParam().m_nAnswered)
        SetName(3, "A3");
    const CUnitMarks unit = CUnitMarks::Read();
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
// while the device holds any packet unanswered finds in its record exactly what may be open then. No
// packet goes out before the record says what it may leave open: the transfer is recorded whole
// before any of it is queued, and a packet held back is let go only once its record is on disk.
TEST_F(TransferRecordTest, TheRecordNamesWhatMayBeOpenBeforeEachPacketGoes)
{
    const CUnitMarks unit = CUnitMarks::Read();
    const int transfer = Record(AllPresetsLoad(), TransferWork::AllPresetsFileLoad);
    int writes = 0;
    int letGoFirst = 0;
    CRecordFolder::SetStepHook([&](CRecordFolder::Step step) {
        if (step != CRecordFolder::Step::FolderFlushed)
            return;
        ++writes;
        if (!m_engine.GetHead()->IsHeldForClearance())
            ++letGoFirst;
    });
    const std::vector<std::string> whileSent{
        "switch=01",           "bracket=0 switch=01", "bracket=0 switch=01", "bracket=0 switch=01",
        "bracket=1 switch=01", "bracket=1 switch=01", "bracket=1 switch=01", "bracket=2 switch=01",
        "bracket=2 switch=01", "bracket=2 switch=01", "switch=01"};
    for (size_t i = 0; i < whileSent.size(); ++i) {
        const std::shared_ptr<CSendData> head = m_engine.GetHead();
        const std::string before = LeftOpenOn(unit);
        if (before != whileSent[i]) {
            ASSERT_TRUE(head->IsHeldForClearance()) << "packet " << i << " would go out with the record saying " << before;
            ASSERT_TRUE(head->TakeClearanceAsk());
            m_record.GiveClearance();
        }
        EXPECT_FALSE(head->IsHeldForClearance()) << "packet " << i;
        EXPECT_EQ(LeftOpenOn(unit), whileSent[i]) << "packet " << i;
        m_engine.RemoveHead();
    }
    CRecordFolder::SetStepHook({});
    EXPECT_GT(writes, 0);
    EXPECT_EQ(letGoFirst, 0) << "a packet was let go before its record was on disk";
    m_record.Done(transfer);
    EXPECT_EQ(LeftOpenOn(unit), "");
    EXPECT_EQ(RecordNames(), std::vector<std::string>{});
}

// A store that renames the preset it writes, the program killed while the unit holds any of its
// packets unanswered: the record's entry accepts the name the unit holds then: the old one while the
// preset's write is open (the unit may lose what it did not finish with its power), and the new one
// once the name's write may have reached it.
TEST_F(TransferRecordTest, TheRecordKnowsTheUnitByTheNameItMayHoldAtEachPacket)
{
    const std::vector<Step> steps{Bracket(1, 3), Name(3, "Renamed3"), Roles(), Block(3), Bracket(0, 3)};
    SetName(3, "A3");
    Record(steps);
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        SendHead(m_record, m_engine);
        const bool nameOnItsWay = i == 1;
        const bool nameAnswered = i > 1;
        SetName(3, nameAnswered ? "Renamed3" : "A3");
        EXPECT_EQ(LeftOpenOn(CUnitMarks::Read()), "bracket=3") << "packet " << i << ", the name answered so far";
        SetName(3, "A3");
        EXPECT_EQ(LeftOpenOn(CUnitMarks::Read()), "bracket=3") << "packet " << i << ", the name from before the write";
        if (nameOnItsWay) {
            SetName(3, "Renamed3");
            EXPECT_EQ(LeftOpenOn(CUnitMarks::Read()), "bracket=3") << "the name on its way";
        }
        m_engine.RemoveHead();
    }
    SendHead(m_record, m_engine);
    Drop();
    SetName(3, "A3");
    EXPECT_EQ(LeftOpenOn(CUnitMarks::Read()), "bracket=3") << "cut as the write's end went out, the unit without the write";
}

// Transfers queued one behind another on one unit (a file loaded, then channels written as a linked
// group's Bypass All writes them): one entry for the unit at every moment, naming what the packet at
// the head may leave open, and nothing once the last is done.
TEST_F(TransferRecordTest, OneEntryForTheUnitWhateverIsInFlight)
{
    const CUnitMarks unit = CUnitMarks::Read();
    Record(FileLoad(), TransferWork::PresetFileLoad);
    for (int i = 0; i < 3; ++i)
        Record(ChannelWrite(), TransferWork::OutputChannelWrite);
    const std::vector<std::string> whileSent{
        "switch=01", "bracket=0 switch=01", "bracket=0 switch=01", "bracket=0 switch=01", "switch=01",
        "channel=4:01", "channel=4:01", "channel=4:01", "channel=4:01", "channel=4:01", "channel=4:01",
        "channel=4:01", "channel=4:01", "channel=4:01"};
    for (size_t i = 0; i < whileSent.size(); ++i) {
        SendHead(m_record, m_engine);
        EXPECT_EQ(LeftOpenOn(unit), whileSent[i]) << "packet " << i;
        EXPECT_EQ(RecordNames().size(), 1u) << "packet " << i;
        const std::shared_ptr<CSendData> head = m_engine.GetHead();
        m_engine.RemoveHead();
        if (head->EndsTransfer())
            m_record.Done(head->GetTransfer());
    }
    EXPECT_EQ(RecordNames(), std::vector<std::string>{});
}

// What the unit holds follows every write of a name or a role it answered, whoever queued it: a
// preset the user deleted and then stored again, cut before the store's name went out, holds the
// empty name; a role the user changed is required as the unit answered it.
TEST_F(TransferRecordTest, AUnitIsKnownByTheWritesItAnswered)
{
    SetName(3, "");
    m_engine.AddPacket(MakeSystemPacket(SYS_NAME, 3));
    system_spk_type[2] = 9;
    m_engine.AddPacket(MakeSystemPacket(SYS_SPEAKER_ROLES_1, 0));
    Answer(2, Next::NotSent);
    Record(Store());
    Answer(1, Next::NotSent);
    Drop();

    SetName(3, "");
    const CUnitMarks unit = CUnitMarks::Read();
    EXPECT_EQ(LeftOpenOn(unit), "bracket=3");
    system_spk_type[2] = 0;
    EXPECT_EQ(LeftOpenOn(CUnitMarks::Read()), "") << "the role as it was before the user's";
    system_spk_type[2] = 9;
    SetName(3, "A3");
    EXPECT_EQ(LeftOpenOn(CUnitMarks::Read()), "") << "the name the delete replaced";
}

// Two units of one model and firmware: what one was left with is found on it alone, by the names of
// its presets, and the other's entry stands apart.
TEST_F(TransferRecordTest, EachUnitFindsItsOwnEntryAlone)
{
    const CUnitMarks unitA = CUnitMarks::Read();
    Record(FileLoad(), TransferWork::PresetFileLoad);
    Answer(2, Next::Sent);
    Drop();

    const CUnitMarks unitB = BecomeUnit("B");
    EXPECT_EQ(LeftOpenOn(unitB), "") << "B bears none of A's names";
    EXPECT_EQ(LeftOpenOn(BecomeUnit("A", OtherTag)), "") << "another tag";
    BecomeUnit("B");
    Record(Store());
    Answer(1, Next::Sent);
    Drop();

    EXPECT_EQ(LeftOpenOn(unitA), "bracket=0 switch=01");
    EXPECT_EQ(LeftOpenOn(unitB), "bracket=3");
    EXPECT_EQ(RecordNames().size(), 2u);
}

// A unit is its own while every name is one it may hold after the cut and every role the transfer
// did not write is the one it held; the values its own controls change count for nothing.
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
    Record(GetParam().m_transfer());
    Answer(1, Next::Sent);
    Drop();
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
        MarkCase{"RoleTheLoadLeftAlone", FileLoad, [] { system_spk_type[11] = 4; }, false},
        MarkCase{"RoleOfTheSecondItem", Recall, [] { system_spk_type[15] = 4; }, false},
        MarkCase{"SwitchLevelAndSourceOfItsOwnControls", Store,
                 [] {
                     system_data[SYSTEM_MASTER_SWITCH] = 0;
                     system_data[0] = 40;
                     pc_source_set[0] = 2;
                     pc_source_set[3] = 17;
                 },
                 true}),
    casenames::CaseName());

// Every unit cut is kept, one record each, for as many units as the README promises: past them the
// record written longest ago gives way, never the newest.
TEST_F(TransferRecordTest, AUnitPastTheMostKeptTakesThePlaceOfTheOneCutLongestAgo)
{
    constexpr int UnitsKept = 64;
    std::vector<CUnitMarks> units;
    for (int u = 1; u <= UnitsKept + 1; ++u)
        units.push_back(CutALoadOn(std::string("U").append(std::to_string(u)).append("-")));
    EXPECT_EQ(LeftOpenOn(units.front()), "") << "the first unit's gave way";
    for (size_t u = 1; u < units.size(); ++u)
        EXPECT_EQ(LeftOpenOn(units[u]), "switch=01") << "unit " << u + 1 << " of the " << UnitsKept + 1 << " cut";
    EXPECT_EQ(RecordNames().size(), size_t(UnitsKept));

    CutALoadOn("U2-");
    CutALoadOn(std::string("U").append(std::to_string(UnitsKept + 2)).append("-"));
    EXPECT_EQ(LeftOpenOn(units[1]), "switch=01") << "cut again, the second unit's is among the newest";
    EXPECT_EQ(LeftOpenOn(units[2]), "") << "the third unit's was written longest ago";
}

// A new unit's cut whose record does not reach the disk (the disk full as it is written) costs none
// of the cuts kept: the one written longest ago gives way only to a record on disk.
TEST_F(TransferRecordTest, ACutThatCannotBeKeptCostsNoneOfThoseKept)
{
    constexpr int UnitsKept = 64;
    const CUnitMarks first = CutALoadOn("U1-");
    for (int u = 2; u <= UnitsKept; ++u)
        CutALoadOn(std::string("U").append(std::to_string(u)).append("-"));
    ASSERT_EQ(RecordNames().size(), size_t(UnitsKept));
    FailRecordWrites();
    CutALoadOn(std::string("U").append(std::to_string(UnitsKept + 1)).append("-"));
    CRecordFolder::SetStepHook({});

    EXPECT_TRUE(m_record.TakeUnkeptNotice());
    EXPECT_EQ(RecordNames().size(), size_t(UnitsKept));
    EXPECT_EQ(LeftOpenOn(first), "switch=01") << "the cut written longest ago gave way to one not kept";
}

// At the most kept, the connection to a unit whose cut is among them undoes it: the undoing's own
// record is written while the one it found still stands, and that one goes a moment later, so it is
// not counted and no other unit's cut gives way to the undoing.
TEST_F(TransferRecordTest, AnUndoingAtTheMostKeptCostsNoOtherUnitsCut)
{
    constexpr int UnitsKept = 64;
    std::vector<CUnitMarks> others;
    for (int u = 1; u < UnitsKept; ++u)
        others.push_back(CutALoadOn(std::string("U").append(std::to_string(u)).append("-")));
    const CUnitMarks undone = CutALoadOn("G-");
    ASSERT_EQ(RecordNames().size(), size_t(UnitsKept));

    CKTVCommand engine;
    CTransferRecord restarted(m_settings, engine, RecordPath());
    ASSERT_TRUE(UndoALoadCut(restarted, engine, undone));
    SendHead(restarted, engine);
    EXPECT_FALSE(restarted.TakeUnkeptNotice()) << "the undoing's record was written";

    for (size_t u = 0; u < others.size(); ++u)
        EXPECT_EQ(LeftOpenOn(others[u]), "switch=01") << "unit " << u + 1 << "'s cut gave way to the undoing of another";
    EXPECT_EQ(LeftOpenOn(undone), "switch=01") << "the undoing's own record";
    EXPECT_EQ(RecordNames().size(), size_t(UnitsKept));
}

// The record a copy still running wrote may be the one its transfer rewrites as it goes on: past the
// most kept it never gives way, however long ago it was written. A gone copy's record gives way as
// this copy's own do.
TEST_F(TransferRecordTest, TheRecordOfACopyStillRunningNeverGivesWay)
{
    constexpr int UnitsKept = 64;
    const auto plant = [this](const std::string& writer, const CUnitMarks& marks, std::uint64_t order) {
        CLeftOpenEntry entry{marks, {}, order, {}};
        entry.m_state.m_bySwitch = 2;
        PlantRecord(FormLine + CLeftOpenRecords::Encode(entry) + "\n", "record-" + writer + "-0");
    };
    const CUnitMarks running = ReadUnit("Running-");
    const CUnitMarks gone = ReadUnit("Gone-");
    plant(processmarks::WriterOf(::getppid()), running, 1);
    plant(processmarks::Boot() + "-" + processmarks::DeadProcess() + "-1", gone, 2);
    std::vector<CUnitMarks> units;
    for (int u = 1; u < UnitsKept; ++u)
        units.push_back(CutALoadOn(std::string("U").append(std::to_string(u)).append("-")));
    EXPECT_EQ(LeftOpenOn(running), "switch=02") << "the record of a copy still running gave way";
    EXPECT_EQ(LeftOpenOn(gone), "") << "the gone copy's record, written longest ago after the running one's, gave way";
    EXPECT_EQ(LeftOpenOn(units.front()), "switch=01");

    units.push_back(CutALoadOn(std::string("U").append(std::to_string(UnitsKept)).append("-")));
    EXPECT_EQ(LeftOpenOn(running), "switch=02") << "the record of a copy still running gave way";
    EXPECT_EQ(LeftOpenOn(units.front()), "") << "this copy's record written longest ago gave way in its place";
    for (size_t u = 1; u < units.size(); ++u)
        EXPECT_EQ(LeftOpenOn(units[u]), "switch=01") << "unit " << u + 1;
    EXPECT_EQ(RecordNames().size(), size_t(UnitsKept));
}

// Values a record or an earlier version's settings entry must never be read from: anything but an
// undoing this program makes for a unit it marks, whole in one of the forms it has written.
std::vector<std::string> DamagedEntries(const std::string& good)
{
    const std::string marks = good.substr(0, good.find(" bracket="));
    const std::string state = good.substr(marks.size(), good.find(" seq=") - marks.size());
    const std::string undoings = state.substr(0, state.find(" work="));
    const std::string tagWord = marks.substr(0, marks.find(' '));
    const std::string name1 = marks.substr(tagWord.size() + 1, marks.find(' ', tagWord.size() + 1) - tagWord.size() - 1);
    const std::string hex1 = name1.substr(name1.find('=') + 1);
    const std::string rest = marks.substr(tagWord.size() + 1 + name1.size());
    // The earlier form's words for the source and the advanced item, and where they stood.
    const size_t roles = marks.find(" sys6=");
    const std::string earlierSource = " sys2=0102030405060708";
    const std::string earlierAdvanced = " sys5=0000000000000000";
    return {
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
        marks + state + " seq=0",
        marks + state + " seq=01",
        marks + state + " seq=1x",
        marks + state + " seq=1000000000000000000",
        marks + state + " seq=3 seq=4",
        marks + undoings + " work=store:03 seq=4",
        marks + undoings + " work=store seq=4",
        marks + undoings + " work=store:7 seq=4",
        marks + undoings + " work=file:1 seq=4",
        marks + undoings + " work=file:6162/63 seq=4",
        marks + undoings + " work=file:6162 seq=4" + " ",
        marks + undoings + " work=file:2f seq=4",
        marks + undoings + " work=file:00 seq=4",
        marks + undoings + " work=file:4A seq=4",
        marks + undoings + " work=file: seq=4",
        marks + undoings + " work=store:6162 seq=4",
        marks + undoings + " work=output:12 seq=4",
        marks + undoings + " work=outputs:1 seq=4",
        marks + undoings + " work= seq=4",
        marks + undoings + " work=file work=file seq=4",
        marks + undoings + " work=file",
        marks + " work=file" + undoings + " seq=4",
        tagWord + " bracket=0",
        tagWord + " " + name1 + "," + hex1 + rest + state,
        tagWord + " " + name1 + "," + std::string(26, 'a') + "," + std::string(26, 'b') + "," + std::string(26, 'c') +
            rest + state,
        "tag=4d5051582d4856312e3030ff" + marks.substr(tagWord.size()) + " bracket=0",
        marks.substr(0, roles) + earlierSource + earlierAdvanced + marks.substr(roles) + state + " seq=4",
        marks.substr(0, roles) + earlierAdvanced + marks.substr(roles) + state + " seq=4",
        marks.substr(0, roles) + earlierSource + marks.substr(roles) + state + " seq=4",
    };
}

// A record of the program's name read whole and found malformed, in this version's form or the one
// before, or longer than a record may be, is removed at the start, named on standard error as
// damaged, and nothing is sent from it; the good one beside it stands.
TEST_F(TransferRecordTest, ADamagedRecordIsRemovedAtTheStartAndNamed)
{
    const CUnitMarks unit = CUnitMarks::Read();
    const std::string good = EntryOfALoadCut();
    ASSERT_NE(good, "");
    std::vector<std::string> damaged;
    for (const std::string& entry : DamagedEntries(good))
        damaged.insert(damaged.end(), {entry + '\n', FormLine + entry + '\n'});
    damaged.insert(damaged.end(), {good, good + "\n\n", good + "\n" + good + "\n", "\n" + good + "\n",
                                   good + std::string(CRecordFolder::MostBytes, ' ') + "\n"});
    damaged.insert(damaged.end(),
                   {FormLine, FormLine + good, FormLine + good + "\n\n", FormLine + FormLine + good + "\n",
                    "form=2" + good + "\n", "form=02\n" + good + "\n", "form=1\n" + good + "\n",
                    "form=0\n" + good + "\n", "form=\n" + good + "\n", "form=2 \n" + good + "\n",
                    "form=-3\n" + good + "\n", "form=3", "form=x\n" + good + "\n",
                    FormLine + good + std::string(CRecordFolder::MostBytes, ' ') + "\n"});
    for (const std::string& text : damaged) {
        const std::string name = PlantRecord(text);
        ::testing::internal::CaptureStderr();
        CKTVCommand engine;
        CTransferRecord restarted(m_settings, engine, RecordPath());
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(RecordTexts(), std::vector<std::string>{good}) << text;
        EXPECT_EQ(told, "VYJ-W58T: removed the damaged record " + RecordPath() + "/" + name + " of a cut transfer\n");
        EXPECT_EQ(restarted.FindLeftOpen(unit)->Encode(), "bracket=0 switch=01") << text;
    }
}

// Takes the part of root that reads any file away from the calling thread (a thread's own, on
// Linux), so that a file without read permission cannot be read by it whoever runs the test.
bool DropReadOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

// A record of this version's that could not be read may be whole, and one of a later form is a later
// version's, however long: a start removes neither and sends nothing from either, and names the one
// it could not read, saying so. Once it can be read, a later start finds its cut and undoes it; the
// later form's stand all along. A file of another user's under a record's name is that user's to
// undo: it is named, and neither read nor touched.
TEST_F(TransferRecordTest, ARecordThatCouldNotBeReadOrIsOfALaterFormStays)
{
    const CUnitMarks unit = CUnitMarks::Read();
    const std::string good = EntryOfALoadCut();
    ASSERT_NE(good, "");
    const std::string unreadable = RecordNames().at(0);
    std::map<std::string, std::string> standing;
    const std::string laterText = "form=3\n" + good + "\nwhat a later version keeps beside it\n";
    standing[PlantRecord(laterText)] = laterText;
    const std::string longerText = "form=3\n" + good + "\n" + std::string(CRecordFolder::MostBytes, 'y') + "\n";
    standing[PlantRecord(longerText)] = longerText;
    const std::string othersText = FormLine + good + "\n";
    const std::string others = ::geteuid() == 0 ? PlantRecord(othersText) : std::string();
    const std::string othersPath = RecordPath() + "/" + others;
    ASSERT_TRUE(others.empty() || ::chown(othersPath.c_str(), 65534, 65534) == 0) << std::strerror(errno);
    const std::string path = RecordPath() + "/" + unreadable;
    ASSERT_EQ(::chmod(path.c_str(), 0), 0) << std::strerror(errno);

    std::string told;
    std::optional<CLeftOpenState> found;
    bool dropped = false;
    std::thread start([&] {
        dropped = ::geteuid() != 0 || DropReadOverride();
        ::testing::internal::CaptureStderr();
        CKTVCommand engine;
        CTransferRecord restarted(m_settings, engine, RecordPath());
        told = ::testing::internal::GetCapturedStderr();
        found = restarted.FindLeftOpen(unit);
    });
    start.join();
    ASSERT_TRUE(dropped) << std::strerror(errno);
    struct stat info{};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0) << "the record that could not be read was removed: its unit's cut is lost";
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0) << std::strerror(errno);
    for (const auto& [name, text] : standing)
        EXPECT_TRUE(RawRecord(name) == text) << "the record " << name << " of a later form was removed or changed";
    if (!others.empty()) {
        EXPECT_EQ(::lstat(othersPath.c_str(), &info) == 0 ? info.st_uid : 0u, 65534u) << "another user's record was removed";
        EXPECT_EQ(RawRecord(others), othersText) << "another user's record was changed";
    }

    std::string expectedTold = "VYJ-W58T: could not read the record " + path + " of a cut transfer (" + std::strerror(EACCES) +
                               "); it stays for a later start\n";
    if (!others.empty())
        expectedTold += "VYJ-W58T: the record " + othersPath + " of a cut transfer is another user's; it is left to that user\n";
    EXPECT_EQ(told, expectedTold);
    EXPECT_FALSE(found.has_value()) << "sent from a record it could not read, of a later form or of another user's";
    EXPECT_EQ(LeftOpenOn(unit), "bracket=0 switch=01") << "found once it can be read";
    EXPECT_EQ(RawRecord(unreadable), FormLine + good + "\n");
}

// Nothing an earlier version kept in the settings file goes to the device unless it is an entry in
// its slot, whole in one of the forms that version wrote: anything else in the group (another name,
// a repeat of another entry) is removed whole at the start, and so is the first form.
TEST_F(TransferRecordTest, AnyOtherSettingsValueIsDroppedWhole)
{
    const CUnitMarks unit = CUnitMarks::Read();
    const std::string good = EntryOfALoadCut();
    ASSERT_NE(good, "");
    RemoveRecords();
    for (const std::string& value : DamagedEntries(good)) {
        m_settings.CreateKey("LeftOpen");
        m_settings.WriteValue("LeftOpen", "Unit1", good);
        m_settings.WriteValue("LeftOpen", "Unit2", value);
        CKTVCommand engine;
        CTransferRecord restarted(m_settings, engine, RecordPath());
        EXPECT_EQ(m_settings.ValueNames("LeftOpen"), std::vector<std::string>{}) << value;
        EXPECT_EQ(RecordTexts(), std::vector<std::string>{good}) << "moved once: " << value;
        EXPECT_EQ(restarted.FindLeftOpen(unit)->Encode(), "bracket=0 switch=01") << value;
    }
    RemoveRecords();
    m_settings.CreateKey("LeftOpen");
    m_settings.WriteValue("LeftOpen", "Unit1", good);
    m_settings.WriteValue("LeftOpen", "Unit3", good);
    const std::string pastTheLast = "Unit" + std::to_string(CLeftOpenRecords::MostKept + 1);
    for (const std::string& name : {std::string("Unit0"), pastTheLast, std::string("Unit01"), std::string("unit1"),
                                    std::string("Unit 2"), std::string("LeftOpen")})
        m_settings.WriteValue("LeftOpen", name, good);
    for (int i = 0; i < 10000; ++i)
        m_settings.WriteValue("LeftOpen", "Foreign" + std::to_string(i), "bracket=0");
    m_settings.CreateKey("Device");
    m_settings.WriteValue("Device", "LeftOpen", "61:0003000000000000");
    m_settings.WriteValue("Device", "LeftOpenTag", std::string(22, '4'));
    CKTVCommand engine;
    CTransferRecord restarted(m_settings, engine, RecordPath());
    EXPECT_EQ(m_settings.ValueNames("LeftOpen"), std::vector<std::string>{})
        << "a repeat and every value of another name are dropped";
    EXPECT_EQ(RecordTexts(), std::vector<std::string>{good});
    EXPECT_EQ(m_settings.ValueNames("Device"), std::vector<std::string>{}) << "the earlier form is dropped";
}

// Entries each earlier version left in the settings file, each on a unit of its own: moved into
// records at the first start that can write the state folder and removed from the settings file;
// where the folder cannot be written they stay where they are, and each is still undone on its own
// unit, and goes from the settings file then.
struct UpgradeCase
{
    const char* name;
    bool m_bFolderWritable;
};

class Upgrading : public TransferRecordTest, public ::testing::WithParamInterface<UpgradeCase>
{
};

TEST_P(Upgrading, KeepsEveryCutUndoneOnItsOwnUnit)
{
    const CUnitMarks unitA = BecomeUnit("A");
    const std::string withWork = EntryOfALoadCut();
    ASSERT_NE(withWork.find(" work=file"), std::string::npos);
    RemoveRecords();
    const CUnitMarks unitB = BecomeUnit("B");
    const std::string current = EntryOfALoadCut();
    RemoveRecords();
    const CUnitMarks unitC = BecomeUnit("C");
    const std::string earlier = EntryOfALoadCut();
    RemoveRecords();
    const size_t roles = earlier.find(" sys6=");
    const std::vector<std::string> entries{
        withWork, current.substr(0, current.find(" work=")) + current.substr(current.find(" seq=")),
        earlier.substr(0, roles) + " sys2=0102030405060708 sys5=0000000000000000" +
            earlier.substr(roles, earlier.find(" work=") - roles)};
    m_settings.CreateKey("LeftOpen");
    for (size_t i = 0; i < entries.size(); ++i)
        m_settings.WriteValue("LeftOpen", "Unit" + std::to_string(i + 1), entries[i]);
    if (!GetParam().m_bFolderWritable) {
        ASSERT_TRUE(QDir(QString::fromStdString(RecordPath())).removeRecursively());
        ASSERT_TRUE(QFile(QString::fromStdString(RecordPath())).open(QIODevice::WriteOnly)) << "a file in its place";
    }

    CKTVCommand engine;
    CTransferRecord restarted(m_settings, engine, RecordPath());
    EXPECT_EQ(m_settings.ValueNames("LeftOpen").size(), GetParam().m_bFolderWritable ? 0u : 3u);
    EXPECT_EQ(RecordNames().size(), GetParam().m_bFolderWritable ? 3u : 0u);
    const std::vector<std::pair<CUnitMarks, std::string>> told{
        {unitA, "This did not finish on this unit, please do it again:\nLoading the preset file"},
        {unitB, "This did not finish on this unit, please do it again:\nA transfer to the device"},
        {unitC, "This did not finish on this unit, please do it again:\nA transfer to the device"}};
    for (const auto& [unit, notice] : told) {
        restarted.UnitRead(unit);
        ASSERT_TRUE(restarted.FindLeftOpen(unit).has_value());
        EXPECT_EQ(restarted.FindLeftOpen(unit)->Encode(), "bracket=0 switch=01");
        EXPECT_EQ(restarted.FoundUnfinished(), notice);
        restarted.ForgetLeftOpen();
        EXPECT_FALSE(restarted.FindLeftOpen(unit).has_value()) << "gone once undone";
    }
    EXPECT_EQ(m_settings.ValueNames("LeftOpen"), std::vector<std::string>{});
    EXPECT_FALSE(restarted.HoldsLeftOpen());
}

INSTANTIATE_TEST_SUITE_P(Settings, Upgrading,
                         ::testing::Values(UpgradeCase{"FolderWritable", true}, UpgradeCase{"FolderUnwritable", false}),
                         casenames::CaseName());

// An entry already moved by a start whose removal from the settings file did not reach the file is
// moved once: its record is not written twice, and its value goes.
TEST_F(TransferRecordTest, AnEntryMovedButLeftInTheSettingsIsMovedOnce)
{
    const CUnitMarks unit = CUnitMarks::Read();
    const std::string good = EntryOfALoadCut();
    m_settings.CreateKey("LeftOpen");
    m_settings.WriteValue("LeftOpen", "Unit5", good);
    CKTVCommand engine;
    CTransferRecord restarted(m_settings, engine, RecordPath());
    EXPECT_EQ(RecordTexts(), std::vector<std::string>{good}) << "not written twice";
    EXPECT_EQ(m_settings.ValueNames("LeftOpen"), std::vector<std::string>{});
    ASSERT_TRUE(restarted.FindLeftOpen(unit).has_value());
}

// The entries the earlier form wrote still name what was left open: the source and the advanced
// item they also held are no longer asked of the unit, and the entry counts as the oldest.
TEST_F(TransferRecordTest, AnEntryOfTheEarlierFormIsUndoneAsItWas)
{
    const CUnitMarks unit = CUnitMarks::Read();
    const std::string good = EntryOfALoadCut();
    ASSERT_NE(good.find(" sys6="), std::string::npos);
    RemoveRecords();
    const size_t roles = good.find(" sys6=");
    std::string earlier = good.substr(0, roles) + " sys2=0102030405060708 sys5=0000000000000000" +
                          good.substr(roles, good.find(" work=") - roles);
    m_settings.CreateKey("LeftOpen");
    m_settings.WriteValue("LeftOpen", "Unit1", earlier);
    EXPECT_EQ(LeftOpenOn(unit), "bracket=0 switch=01");
}

// Several running copies share the state folder: one rewrites and removes only its own record, or
// the one it found on the unit it is connected to.
TEST_F(TransferRecordTest, AnotherCopysEntryIsNeitherRewrittenNorRemoved)
{
    const CUnitMarks unitA = CUnitMarks::Read();
    const int storeOnA = Record(Store());
    SendHead(m_record, m_engine);
    ASSERT_EQ(LeftOpenOn(unitA), "bracket=3") << "the store going out";

    CKTVCommand otherEngine;
    CTransferRecord otherCopy(m_settings, otherEngine, RecordPath());
    otherCopy.UnitRead(ReadUnit("B"));
    Record(otherCopy, otherEngine, FileLoad(), TransferWork::PresetFileLoad);
    Answer(otherCopy, otherEngine, 1, Next::NotSent);
    otherCopy.Drop(otherEngine.TakeQueue());
    EXPECT_EQ(RecordNames().size(), 2u);
    EXPECT_EQ(LeftOpenOn(unitA), "bracket=3") << "A's entry as the first copy wrote it";

    Answer(4, Next::NotSent);
    m_engine.RemoveHead();
    m_record.Done(storeOnA);
    EXPECT_EQ(LeftOpenOn(unitA), "");
    EXPECT_EQ(LeftOpenOn(CUnitMarks::Read()), "switch=01") << "B's entry stands";
}

// Copies recording and removing cuts of units of their own at the same moments, round after round:
// each one's cut is kept whole, whatever the others write or remove meanwhile.
TEST(LeftOpenRecordsTest, CopiesRecordingAtOnceKeepEveryCut)
{
    constexpr int Copies = 8;
    constexpr int Rounds = 20;
    QTemporaryDir state;
    const std::string path = state.filePath(QStringLiteral("VYJ-W58T")).toStdString();
    const CUnitMarks unit = CUnitMarks::Read();
    std::vector<std::string> last(Copies);
    std::barrier together(Copies);
    std::vector<std::thread> copies;
    for (int c = 0; c < Copies; ++c)
        copies.emplace_back([&, c] {
            CSettingsStoreMemory settings;
            CLeftOpenRecords records(settings, path);
            std::string ours;
            for (int round = 0; round < Rounds; ++round) {
                CLeftOpenEntry entry;
                entry.m_marks = unit;
                entry.m_state.m_bySwitch = static_cast<BYTE>(c + 1);
                entry.m_state.m_nChannel = round % OUT_CHANNEL_COUNT;
                entry.m_state.m_byChannelOn = 1;
                together.arrive_and_wait();
                if (round % 3 == 2) {
                    records.Remove({std::exchange(ours, {}), {}});
                    continue;
                }
                if (records.Keep(ours, entry))
                    last[static_cast<size_t>(c)] = entry.m_state.Encode();
            }
        });
    for (std::thread& copy : copies)
        copy.join();
    CSettingsStoreMemory settings;
    std::vector<std::string> kept;
    for (const CLeftOpenFound& found : CLeftOpenRecords(settings, path).Entries())
        kept.push_back(found.m_entry.m_state.Encode());
    std::sort(kept.begin(), kept.end());
    std::sort(last.begin(), last.end());
    EXPECT_EQ(kept, last) << "a copy's record was lost or written over by another's";
}

// Holds the thread that names itself the writer at one step of a record's write until let go (as a
// copy stopped under a debugger or stalled on a slow disk is held), and tells the test once the
// writer is held there or has ended without coming to it.
class CStepGate
{
public:
    explicit CStepGate(CRecordFolder::Step step)
    {
        CRecordFolder::SetStepHook([this, step](CRecordFolder::Step reached) {
            if (std::this_thread::get_id() != m_writer.load() || reached != step)
                return;
            std::unique_lock lock(m_mutex);
            m_bHeld = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_bGoOn; });
        });
    }
    ~CStepGate() { CRecordFolder::SetStepHook({}); }
    CStepGate(const CStepGate&) = delete;
    CStepGate& operator=(const CStepGate&) = delete;

    // Called on the writer's thread: its writes from now on are held at the step; and at its end.
    void BeTheWriter() { m_writer = std::this_thread::get_id(); }
    void Ended()
    {
        std::lock_guard lock(m_mutex);
        m_bEnded = true;
        m_changed.notify_all();
    }
    // Whether the writer is held at the step, once it is or has ended.
    bool Held()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_bHeld || m_bEnded; });
        return m_bHeld;
    }
    void LetGo()
    {
        std::lock_guard lock(m_mutex);
        m_bGoOn = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<std::thread::id> m_writer;
    bool m_bHeld = false;
    bool m_bEnded = false;
    bool m_bGoOn = false;
};

// Another copy held at a step of its record's write while this copy records a cut and is then
// killed: this copy's record is found and undone at the next start, and the other's is never seen
// half written, and is whole once that copy goes on.
struct PausedStepCase
{
    const char* name;
    CRecordFolder::Step m_step;
};

class AnotherCopyPaused : public TransferRecordTest, public ::testing::WithParamInterface<PausedStepCase>
{
};

TEST_P(AnotherCopyPaused, AtAStepOfItsWriteLosesNothingOfOurs)
{
    CLeftOpenEntry theirs{ReadUnit("B"), {}, 0, {}};
    theirs.m_state.m_bySwitch = 2;
    const CUnitMarks unit = BecomeUnit("A");
    CStepGate gate(GetParam().m_step);
    std::thread otherCopy([&] {
        gate.BeTheWriter();
        CSettingsStoreMemory settings;
        CLeftOpenRecords records(settings, RecordPath());
        std::string record;
        records.Keep(record, theirs);
        gate.Ended();
    });
    const bool held = gate.Held();
    Record(Store());
    Answer(1, Next::Sent);
    const std::vector<std::string> whilePaused = RecordTexts();
    CKTVCommand engine;
    CTransferRecord restarted(m_settings, engine, RecordPath());
    restarted.UnitRead(unit);
    const auto found = restarted.FindLeftOpen(unit);
    gate.LetGo();
    otherCopy.join();
    ASSERT_TRUE(held) << "the other copy's write never came to the step";
    ASSERT_TRUE(found.has_value()) << "our cut lost beside the paused copy";
    EXPECT_EQ(found->Encode(), "bracket=3");
    EXPECT_EQ(whilePaused.size(), 1u) << "only our record, nothing of the paused copy's";
    restarted.ForgetLeftOpen();
    EXPECT_EQ(LeftOpenOn(unit), "") << "undone";
    EXPECT_EQ(LeftOpenOn(theirs.m_marks), "switch=02") << "the other copy's record whole once it went on";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AnotherCopyPaused,
    ::testing::Values(PausedStepCase{"BeforeItsTemporaryFile", CRecordFolder::Step::BeforeTemporary},
                      PausedStepCase{"ItsTemporaryFileMade", CRecordFolder::Step::TemporaryMade},
                      PausedStepCase{"ItsTemporaryFileFlushed", CRecordFolder::Step::TemporaryFlushed}),
    casenames::CaseName());

// A copy's rewrite of its record held at a step of its own (stopped, stalled, or killed there, which
// leaves the folder as it stands then): a start meanwhile finds the unit's cut, as it was before the
// rewrite until the new record is in place and as rewritten from then on, and never a record empty
// or in part, which it would take for damage and the cut with it.
class RewritePaused : public TransferRecordTest, public ::testing::WithParamInterface<PausedStepCase>
{
};

TEST_P(RewritePaused, AtAnyStepTheNextStartFindsTheCutWhole)
{
    const CRecordFolder::Step at = GetParam().m_step;
    CLeftOpenEntry entry{ReadUnit("A"), {}, 0, {}};
    entry.m_state.m_bySwitch = 1;
    CLeftOpenEntry rewritten = entry;
    rewritten.m_state.m_nBracket = 3;
    CStepGate gate(at);
    std::thread copy([&] {
        CSettingsStoreMemory settings;
        CLeftOpenRecords records(settings, RecordPath());
        std::string record;
        if (records.Keep(record, entry)) {
            gate.BeTheWriter();
            records.Keep(record, rewritten);
        }
        gate.Ended();
    });
    const bool held = gate.Held();
    const std::vector<std::string> standing = RecordTexts();
    ::testing::internal::CaptureStderr();
    const std::string found = LeftOpenOn(entry.m_marks);
    const std::string told = ::testing::internal::GetCapturedStderr();
    gate.LetGo();
    copy.join();

    ASSERT_TRUE(held) << "the copy ended without its rewrite coming to the step: it is not written as a new record is";
    const bool inPlace = at == CRecordFolder::Step::Renamed || at == CRecordFolder::Step::FolderFlushed;
    EXPECT_EQ(found, inPlace ? "bracket=3 switch=01" : "switch=01")
        << "the cut lost or misread at the start, the record standing as " << ::testing::PrintToString(standing);
    EXPECT_EQ(told, "");
    EXPECT_EQ(LeftOpenOn(entry.m_marks), "bracket=3 switch=01") << "the rewrite whole once it went on";
}

INSTANTIATE_TEST_SUITE_P(Steps, RewritePaused,
                         ::testing::Values(PausedStepCase{"BeforeItsTemporaryFile", CRecordFolder::Step::BeforeTemporary},
                                           PausedStepCase{"ItsTemporaryFileMade", CRecordFolder::Step::TemporaryMade},
                                           PausedStepCase{"ItsTemporaryFileFlushed", CRecordFolder::Step::TemporaryFlushed},
                                           PausedStepCase{"Renamed", CRecordFolder::Step::Renamed},
                                           PausedStepCase{"TheFolderFlushed", CRecordFolder::Step::FolderFlushed}),
                         casenames::CaseName());

// Where the state folder cannot be written (a file stands in its place), the user is told, once in
// a run; the transfers go on.
TEST_F(TransferRecordTest, AFolderThatCannotBeWrittenIsToldOnce)
{
    ASSERT_TRUE(QFile(QString::fromStdString(RecordPath())).open(QIODevice::WriteOnly));
    Record(FileLoad(), TransferWork::PresetFileLoad);
    EXPECT_FALSE(m_record.TakeUnkeptNotice()) << "nothing written yet";
    Answer(1, Next::Sent);
    EXPECT_TRUE(m_record.TakeUnkeptNotice());
    EXPECT_FALSE(m_engine.GetHead()->IsHeldForClearance()) << "the packet goes out all the same";
    Answer(2, Next::Sent);
    Drop();
    Record(Store());
    Answer(1, Next::Sent);
    EXPECT_FALSE(m_record.TakeUnkeptNotice()) << "told once";
}

// The file a load sends is named at the cut and at the connection that undoes it.
TEST_F(TransferRecordTest, TheFileALoadSendsIsNamedAtTheCutAndAtTheReturn)
{
    const CUnitMarks unit = CUnitMarks::Read();
    RecordAndQueue(m_record, m_engine, m_record.Begin(TransferWork::PresetFileLoad, 0, "shoptune.qxhs"), FileLoad());
    Answer(1, Next::Sent);
    CKTVCommand engine;
    CTransferRecord restarted(m_settings, engine, RecordPath());
    restarted.UnitRead(unit);
    ASSERT_TRUE(restarted.FindLeftOpen(unit).has_value()) << "killed in its blocks";
    EXPECT_EQ(restarted.FoundUnfinished(),
              "This did not finish on this unit, please do it again:\nLoading the preset file shoptune.qxhs");
    EXPECT_EQ(Drop(), "This did not finish, please do it again:\nLoading the preset file shoptune.qxhs");
}

// The undoing is a transfer of its own that starts from what was open: its entry is rewritten as
// its closings are answered, and kept as far as a dropped undoing left it.
TEST_F(TransferRecordTest, AnUndoingCutShortKeepsWhatItDidNotClose)
{
    const CUnitMarks unit = CUnitMarks::Read();
    Record(FileLoad(), TransferWork::PresetFileLoad);
    Answer(2, Next::Sent);
    Drop();

    ASSERT_TRUE(UndoALoadCut(m_record, m_engine, unit));
    EXPECT_EQ(LeftOpenOn(unit), "bracket=0 switch=01") << "kept until answered";
    Answer(1, Next::NotSent);
    EXPECT_EQ(Drop(), "") << "undoing what was left open is not the user's work";
    EXPECT_EQ(LeftOpenOn(unit), "switch=01");
    EXPECT_EQ(RecordNames().size(), 1u) << "the record found taken over by the undoing's";
    CKTVCommand engine;
    CTransferRecord restarted(m_settings, engine, RecordPath());
    ASSERT_TRUE(restarted.FindLeftOpen(unit).has_value());
    EXPECT_EQ(restarted.FoundUnfinished(), "This did not finish on this unit, please do it again:\nLoading the preset file")
        << "still naming the work the first cut stopped";
}

// The undoing of a cut found at a connection writes a record of its own, for the record it found may
// be another copy's, still at work on it (one stopped for a while); and the found record goes only
// once the undoing's own is on disk. While that is written the found record stands as it was, and
// where the write fails it stays, and the user is told.
struct UndoWriteCase
{
    const char* name;
    bool m_bWriteFails;
};

class UndoingAFoundCut : public TransferRecordTest, public ::testing::WithParamInterface<UndoWriteCase>
{
};

TEST_P(UndoingAFoundCut, WritesItsOwnRecordBeforeTheFoundOneGoes)
{
    const CUnitMarks unit = CUnitMarks::Read();
    Record(FileLoad(), TransferWork::PresetFileLoad);
    Answer(2, Next::Sent);
    Drop();
    ASSERT_EQ(RecordNames().size(), 1u);
    const std::string found = RecordNames().front();
    const std::string foundText = RawRecord(found);

    CKTVCommand engine;
    CTransferRecord restarted(m_settings, engine, RecordPath());
    ASSERT_TRUE(UndoALoadCut(restarted, engine, unit));
    int renames = 0;
    std::string standingAtRename;
    CRecordFolder::SetStepHook([&](CRecordFolder::Step step) {
        if (step != CRecordFolder::Step::TemporaryFlushed)
            return;
        ++renames;
        standingAtRename = RawRecord(found);
        if (GetParam().m_bWriteFails)
            RemoveTemporaryFiles();
    });
    SendHead(restarted, engine);
    CRecordFolder::SetStepHook({});

    EXPECT_EQ(renames, 1);
    EXPECT_EQ(standingAtRename, foundText) << "the found record went before the undoing's own was on disk";
    if (GetParam().m_bWriteFails) {
        EXPECT_EQ(RecordNames(), std::vector<std::string>{found}) << "the found record went with the write that failed";
        EXPECT_EQ(RawRecord(found), foundText);
        EXPECT_TRUE(restarted.TakeUnkeptNotice());
    } else {
        ASSERT_EQ(RecordNames().size(), 1u);
        EXPECT_NE(RecordNames().front(), found) << "the undoing rewrote the record it found instead of writing its own";
        EXPECT_EQ(LeftOpenOn(unit), "bracket=0 switch=01");
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, UndoingAFoundCut,
                         ::testing::Values(UndoWriteCase{"OnDisk", false}, UndoWriteCase{"Failing", true}),
                         casenames::CaseName());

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
    m_record.Begin(TransferWork::PresetFileLoad, 0, "店内调音.qxhs");
    EXPECT_EQ(m_record.Drop({}), "以下操作未完成,请重新操作:\n调用场景 6\n保存整机场景文件\n写入输出 CH5\n加载场景文件 店内调音.qxhs");
}

} // namespace
