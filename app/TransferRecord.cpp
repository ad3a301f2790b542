#include "app/TransferRecord.h"

#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "protocol/SendData.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr TextPair UnfinishedHeading{"以下操作未完成,请重新操作:", "This did not finish, please do it again:"};

const char* WorkText(TransferWork work)
{
    switch (work) {
    case TransferWork::PresetStore: return UiText({"存储到场景 ", "Storing to preset "});
    case TransferWork::PresetRecall: return UiText({"调用场景 ", "Loading preset "});
    case TransferWork::PresetFileLoad: return UiText({"加载场景文件", "Loading the preset file"});
    case TransferWork::AllPresetsFileLoad: return UiText({"加载整机场景文件", "Loading the all presets file"});
    case TransferWork::AllPresetsFileSave: return UiText({"保存整机场景文件", "Saving the all presets file"});
    case TransferWork::FactoryOutputs: return UiText({"恢复输出出厂数据", "Restoring the outputs' factory data"});
    case TransferWork::OutputEqReset: return UiText({"复位输出均衡频率", "Resetting the outputs' EQ frequencies"});
    case TransferWork::OutputChannelWrite: return UiText({"写入输出 ", "Writing output "});
    case TransferWork::DeviceRead:
    case TransferWork::LeftOpenUndo: break;
    }
    return "";
}

bool IsUsersWork(TransferWork work)
{
    return work != TransferWork::DeviceRead && work != TransferWork::LeftOpenUndo;
}

// A system item a packet writes: its number and preset, and where its payload starts; item -1 for
// any other packet.
struct SystemWrite
{
    int m_nItem = -1;
    int m_nPreset = 0;
    const BYTE* m_pPayload = nullptr;
};

SystemWrite SystemWriteOf(const CSendData& packet)
{
    const BYTE* frame = packet.GetBuf();
    if (!frame || packet.GetLen() < FRAME_HEADER_LEN || frame[FRAME_COMMAND] != CMD_WRITE ||
        frame[FRAME_TYPE] != TYPE_SYSTEM)
        return {};
    return {frame[FRAME_ITEM], frame[FRAME_PRESET], frame + FRAME_HEADER_LEN};
}

bool WritesStoredName(const SystemWrite& write)
{
    return write.m_nItem == SYS_NAME && write.m_nPreset >= 1 && write.m_nPreset <= MACHINE_PRESET_COUNT;
}

bool WritesMarkingItem(const SystemWrite& write)
{
    const std::vector<int>& items = CUnitMarks::SystemItems();
    return std::find(items.begin(), items.end(), write.m_nItem) != items.end();
}

} // namespace

CTransferRecord::CTransferRecord(CSettingsStore& settings) : m_file(settings)
{
    m_file.DropDamaged();
    m_bHeldInFile = !m_file.Entries().empty();
}

int CTransferRecord::Begin(TransferWork work, int preset)
{
    CTransfer transfer;
    transfer.m_nNumber = ++m_nLastNumber;
    transfer.m_work = work;
    transfer.m_nPreset = preset;
    m_inFlight.push_back(std::move(transfer));
    return m_nLastNumber;
}

CTransferRecord::CTransfer* CTransferRecord::Find(int transfer)
{
    auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                           [transfer](const CTransfer& t) { return t.m_nNumber == transfer; });
    return it == m_inFlight.end() ? nullptr : &*it;
}

void CTransferRecord::Queued(int transfer, const std::shared_ptr<CSendData>& packet, const CDeviceHold& hold)
{
    if (CTransfer* t = Find(transfer))
        t->m_packets.push_back({packet, hold});
}

// The first packet's state is in the file before the transfer is queued; each later one that
// changes it waits for its clearance.
void CTransferRecord::QueuedWhole(int transfer)
{
    CTransfer* t = Find(transfer);
    if (!t || t->m_packets.empty())
        return;
    TakeMarks(*t);
    TakeStates(*t);
    WriteEntry(*t, t->m_mayBeOpen.front());
    for (size_t i = 1; i < t->m_packets.size(); ++i)
        if (t->m_mayBeOpen[i] != t->m_mayBeOpen[i - 1])
            t->m_packets[i].m_packet->HoldForClearance();
}

// The unit is known by what it held when it was read, with what has been written to it since; a
// preset's name may be the one it held or the one the transfer writes, and a system value counts
// only where the transfer leaves it alone and the model still holds what the unit was known to hold
// (an edit on its way may have changed it).
void CTransferRecord::TakeMarks(CTransfer& transfer)
{
    const CUnitMarks unit = m_unit ? *m_unit : CUnitMarks::Read();
    CUnitMarks marks = unit;
    {
        std::lock_guard lock(DataLock);
        for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
            marks.AcceptName(n, CUnitMarks::NameFrom(PresetImage(n) + IMAGE_NAME));
    }
    for (const auto& [item, values] : unit.SystemValues())
        if (CUnitMarks::ModelValues(item) != values)
            marks.ForgetValues(item);
    for (const CPacket& packet : transfer.m_packets) {
        const SystemWrite write = SystemWriteOf(*packet.m_packet);
        if (WritesStoredName(write))
            marks.AcceptName(write.m_nPreset, CUnitMarks::NameFrom(write.m_pPayload));
        else if (WritesMarkingItem(write))
            marks.ForgetValues(write.m_nItem);
    }
    transfer.m_marks = marks;
}

// The queue runs in order: a packet goes out once every packet before it was answered, so what may
// be open then is what those opened and did not close, with what the packet itself opens.
void CTransferRecord::TakeStates(CTransfer& transfer)
{
    transfer.m_mayBeOpen.clear();
    for (size_t i = 0; i < transfer.m_packets.size(); ++i) {
        CLeftOpenState reached = Answered(transfer, i);
        reached.Open(transfer.m_packets[i].m_hold);
        transfer.m_mayBeOpen.push_back(reached);
    }
}

// A slot is taken when there is first something to keep, and given up when nothing is left. With
// every slot held by other units the state is not kept.
void CTransferRecord::WriteEntry(CTransfer& transfer, const CLeftOpenState& state)
{
    if (state.IsEmpty()) {
        if (transfer.m_nSlot != 0)
            m_file.Remove(std::exchange(transfer.m_nSlot, 0));
    } else {
        if (transfer.m_nSlot == 0)
            transfer.m_nSlot = m_file.FreeSlot();
        if (transfer.m_nSlot != 0)
            m_file.Write(transfer.m_nSlot, {transfer.m_marks, state});
    }
    m_bHeldInFile = !m_file.Entries().empty();
}

void CTransferRecord::GiveClearance()
{
    for (CTransfer& transfer : m_inFlight)
        for (size_t i = 0; i < transfer.m_packets.size(); ++i) {
            const std::shared_ptr<CSendData>& packet = transfer.m_packets[i].m_packet;
            if (!packet->AsksClearance())
                continue;
            WriteEntry(transfer, transfer.m_mayBeOpen[i]);
            packet->GiveClearance();
        }
}

// A transfer done after the record was taken belongs to nothing in it.
void CTransferRecord::Done(int transfer)
{
    CTransfer* t = Find(transfer);
    if (!t)
        return;
    TakeWrites(*t);
    WriteEntry(*t, Answered(*t, t->m_packets.size()));
    std::erase_if(m_inFlight, [transfer](const CTransfer& t) { return t.m_nNumber == transfer; });
}

void CTransferRecord::TakeWrites(const CTransfer& transfer)
{
    if (!m_unit)
        return;
    for (const CPacket& packet : transfer.m_packets) {
        const SystemWrite write = SystemWriteOf(*packet.m_packet);
        if (WritesStoredName(write))
            m_unit->HoldName(write.m_nPreset, CUnitMarks::NameFrom(write.m_pPayload));
        else if (WritesMarkingItem(write))
            m_unit->RequireValues(write.m_nItem, CUnitMarks::ValuesFrom(write.m_pPayload));
    }
}

bool CTransferRecord::AwaitsDevice() const
{
    return std::any_of(m_inFlight.begin(), m_inFlight.end(),
                       [](const CTransfer& t) { return t.m_work != TransferWork::DeviceRead; });
}

bool CTransferRecord::HoldsLeftOpen() const
{
    return m_bHeldInFile;
}

std::string CTransferRecord::Drop(const CSendDataQueue& dropped)
{
    std::string text;
    for (CTransfer& transfer : m_inFlight) {
        WriteEntry(transfer, LeftOpen(transfer, dropped));
        if (IsUsersWork(transfer.m_work))
            text += "\n" + Describe(transfer);
    }
    m_inFlight.clear();
    m_unit.reset();
    return text.empty() ? text : UiText(UnfinishedHeading) + text;
}

// The queue loses packets at its head alone, so the transfer's packets still in it are the last it
// queued: those before them were answered, and the first of them may have reached the device if it
// went out, whole or in part.
CLeftOpenState CTransferRecord::LeftOpen(const CTransfer& transfer, const CSendDataQueue& dropped)
{
    size_t left = 0;
    bool firstWentOut = false;
    for (const std::shared_ptr<CSendData>& packet : dropped) {
        if (packet->GetTransfer() != transfer.m_nNumber)
            continue;
        if (left++ == 0)
            firstWentOut = packet->GetTries() > 0 || packet->GetSendPos() > 0;
    }
    const size_t answered = transfer.m_packets.size() - std::min(left, transfer.m_packets.size());
    CLeftOpenState state = Answered(transfer, answered);
    if (firstWentOut && answered < transfer.m_packets.size())
        state.Open(transfer.m_packets[answered].m_hold);
    return state;
}

// What is open once the first count packets of a transfer were answered.
CLeftOpenState CTransferRecord::Answered(const CTransfer& transfer, size_t count)
{
    CLeftOpenState state = transfer.m_start;
    for (size_t i = 0; i < count; ++i) {
        state.Open(transfer.m_packets[i].m_hold);
        state.Close(transfer.m_packets[i].m_hold);
    }
    return state;
}

void CTransferRecord::UnitRead(const CUnitMarks& unit)
{
    m_unit = unit;
}

// The first entry whose marks the unit bears; the others, another unit's or one this unit cannot be
// told from, are left as they are.
std::optional<std::pair<int, CLeftOpenState>> CTransferRecord::FindLeftOpen(const CUnitMarks& unit)
{
    const std::vector<std::pair<int, CLeftOpenEntry>> entries = m_file.Entries();
    m_bHeldInFile = !entries.empty();
    for (const auto& [slot, entry] : entries)
        if (entry.m_marks.Matches(unit))
            return std::make_pair(slot, entry.m_state);
    return std::nullopt;
}

int CTransferRecord::BeginUndo(int slot, const CLeftOpenState& open)
{
    const int number = Begin(TransferWork::LeftOpenUndo);
    CTransfer& undo = m_inFlight.back();
    undo.m_nSlot = slot;
    undo.m_start = open;
    return number;
}

void CTransferRecord::ForgetLeftOpen(int slot)
{
    m_file.Remove(slot);
    m_bHeldInFile = !m_file.Entries().empty();
}

std::string CTransferRecord::Describe(const CTransfer& transfer)
{
    std::string line = WorkText(transfer.m_work);
    if (transfer.m_work == TransferWork::OutputChannelWrite)
        line += "CH" + std::to_string(transfer.m_nPreset + 1);
    else if (transfer.m_nPreset != 0)
        line += std::to_string(transfer.m_nPreset);
    return line;
}
