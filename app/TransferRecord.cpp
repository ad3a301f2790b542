#include "app/TransferRecord.h"

#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "protocol/SendData.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr TextPair UnfinishedHeading{"以下操作未完成,请重新操作:", "This did not finish, please do it again:"};
constexpr TextPair UnfinishedOnUnitHeading{"此设备上以下操作未完成,请重新操作:",
                                           "This did not finish on this unit, please do it again:"};
constexpr TextPair UnnamedWorkText{"向设备的一次传输", "A transfer to the device"};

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
// any other packet, and for one too short for the value a unit is marked by.
struct SystemWrite
{
    int m_nItem = -1;
    int m_nPreset = 0;
    const BYTE* m_pPayload = nullptr;
};

SystemWrite SystemWriteOf(const CSendData& packet)
{
    const int item = packet.SystemItemWritten();
    const size_t value = item == SYS_NAME ? CUnitMarks::NameLen : CUnitMarks::ValuesLen;
    if (item < 0 || static_cast<size_t>(packet.GetLen() - FRAME_HEADER_LEN) < value)
        return {};
    const BYTE* frame = packet.GetBuf();
    return {item, frame[FRAME_PRESET], frame + FRAME_HEADER_LEN};
}

bool WritesMark(const CSendData& packet)
{
    const SystemWrite write = SystemWriteOf(packet);
    const std::vector<int>& items = CUnitMarks::WrittenItems();
    return std::find(items.begin(), items.end(), write.m_nItem) != items.end();
}

// Whether a packet may have reached the device: it went out, whole or in part.
bool WentOut(const CSendData& packet)
{
    return packet.GetTries() > 0 || packet.GetSendPos() > 0;
}

} // namespace

CTransferRecord::CTransferRecord(CSettingsStore& settings, CKTVCommand& engine, const std::string& recordFolder)
    : m_records(settings, recordFolder), m_engine(engine)
{
    m_engine.FollowWrites(CUnitMarks::WrittenItems());
    m_records.TakeIn();
    m_bHeldInRecords = m_records.HoldsAny();
}

int CTransferRecord::Begin(TransferWork work, int preset, const std::string& file)
{
    CTransfer transfer;
    transfer.m_nNumber = ++m_nLastNumber;
    transfer.m_work = work;
    transfer.m_nPreset = preset;
    if (IsUsersWork(work))
        transfer.m_named = CUnfinishedWork{work, preset, file};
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

// The transfer starts from what the ones queued before it leave open once answered.
void CTransferRecord::QueuedWhole(int transfer)
{
    CTransfer* t = Find(transfer);
    if (!t || t->m_packets.empty())
        return;
    const bool mayBeHeld = !m_strRecord.empty() || !m_takenOver.IsNowhere() || std::any_of(m_inFlight.begin(), m_inFlight.end(), [this, t](const CTransfer& other) {
                               return &other != t && MayLeaveOpen(other);
                           });
    t->m_start = m_chainEnd;
    TakeStates(*t);
    m_chainEnd = Answered(*t, t->m_packets.size());
    HoldForRecord(*t, mayBeHeld);
}

bool CTransferRecord::MayLeaveOpen(const CTransfer& transfer) const
{
    return !transfer.m_start.IsEmpty() || std::any_of(transfer.m_mayBeOpen.begin(), transfer.m_mayBeOpen.end(),
                                                      [](const CLeftOpenState& state) { return !state.IsEmpty(); });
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

// The record is written for the first packet, once every packet queued before it (another
// transfer's, a name the user deleted) was answered, whenever it may hold anything then; and again
// for each packet that changes what may be open, or that writes a name or a role while anything may
// be open.
void CTransferRecord::HoldForRecord(CTransfer& transfer, bool mayBeHeld)
{
    for (size_t i = 0; i < transfer.m_packets.size(); ++i) {
        const CLeftOpenState& state = transfer.m_mayBeOpen[i];
        const bool held = i == 0 ? mayBeHeld || MayLeaveOpen(transfer)
                                 : state != transfer.m_mayBeOpen[i - 1] ||
                                       (!state.IsEmpty() && WritesMark(*transfer.m_packets[i].m_packet));
        if (held)
            transfer.m_packets[i].m_packet->HoldForClearance();
    }
}

// The record is this copy's alone: writing it never waits for another copy.
void CTransferRecord::GiveClearance()
{
    for (CTransfer& transfer : m_inFlight)
        for (size_t i = 0; i < transfer.m_packets.size(); ++i) {
            const std::shared_ptr<CSendData>& packet = transfer.m_packets[i].m_packet;
            if (!packet->AsksClearance())
                continue;
            m_entryWork = transfer.m_named;
            WriteEntry(MarksWith(*packet), transfer.m_mayBeOpen[i]);
            packet->GiveClearance();
        }
}

// A transfer done after the record was taken belongs to nothing in it. With others still in flight
// the record is theirs: the next one's first packet writes it.
void CTransferRecord::Done(int transfer)
{
    if (!Find(transfer))
        return;
    std::erase_if(m_inFlight, [transfer](const CTransfer& t) { return t.m_nNumber == transfer; });
    if (m_inFlight.empty() && (!m_strRecord.empty() || !m_takenOver.IsNowhere() || !m_chainEnd.IsEmpty())) {
        TakeAnswered();
        WriteEntry(Unit(), m_chainEnd);
    }
}

CUnitMarks& CTransferRecord::Unit()
{
    if (!m_unit)
        m_unit = CUnitMarks::Read();
    return *m_unit;
}

void CTransferRecord::TakeAnswered()
{
    for (const std::shared_ptr<CSendData>& packet : m_engine.TakeAnsweredWrites()) {
        const SystemWrite write = SystemWriteOf(*packet);
        Unit().TakeWrite(write.m_nItem, write.m_nPreset, write.m_pPayload);
    }
}

CUnitMarks CTransferRecord::MarksWith(const CSendData& packet)
{
    TakeAnswered();
    CUnitMarks marks = Unit();
    const SystemWrite write = SystemWriteOf(packet);
    if (write.m_nItem >= 0)
        marks.AcceptWrite(write.m_nItem, write.m_nPreset, write.m_pPayload);
    return marks;
}

// One entry for the unit: taken when there is first something to keep, rewritten as it changes, and
// given up when nothing is left. An entry found at the connection is taken over once this copy's
// own record holds what its undoing leaves open, and goes then; until then it stands as it was.
void CTransferRecord::WriteEntry(const CUnitMarks& marks, const CLeftOpenState& state)
{
    bool kept = true;
    if (state.IsEmpty()) {
        if (!m_strRecord.empty())
            kept = m_records.Remove({std::exchange(m_strRecord, {}), {}});
        if (!m_takenOver.IsNowhere())
            kept = m_records.Remove(std::exchange(m_takenOver, {})) && kept;
    } else {
        kept = m_records.Keep(m_strRecord, {MarksOfEntry(marks, state), state, 0, m_entryWork}, m_takenOver.m_strRecord);
        if (kept && !m_takenOver.IsNowhere())
            m_records.Remove(std::exchange(m_takenOver, {}));
    }
    if (!kept)
        NoteOnce(m_unwritten);
    m_bHeldInRecords = m_records.HoldsAny();
}

// A write the unit answered inside a bracket is not yet its own: it may come back from a power loss
// without it, holding the names it held as the bracket opened.
CUnitMarks CTransferRecord::MarksOfEntry(const CUnitMarks& marks, const CLeftOpenState& state)
{
    if (state.m_nBracket != m_nMarkedBracket) {
        m_nMarkedBracket = state.m_nBracket;
        m_bracketMarks = marks;
    }
    if (state.m_nBracket == CLeftOpenState::NoBracket)
        return marks;
    CUnitMarks both = m_bracketMarks;
    both.Accept(marks);
    return both;
}

void CTransferRecord::NoteOnce(CNotice& notice)
{
    if (!notice.m_bTold)
        notice.m_bPending = notice.m_bTold = true;
}

bool CTransferRecord::TakeUnkeptNotice()
{
    return std::exchange(m_unwritten.m_bPending, false);
}

bool CTransferRecord::AwaitsDevice() const
{
    return std::any_of(m_inFlight.begin(), m_inFlight.end(),
                       [](const CTransfer& t) { return t.m_work != TransferWork::DeviceRead; });
}

bool CTransferRecord::HoldsLeftOpen() const
{
    return m_bHeldInRecords;
}

// What is left open is what the first transfer still in the queue leaves, or, with every packet
// answered, what they all left; the unit may hold the write of a packet that went out unanswered.
std::string CTransferRecord::Drop(const CSendDataQueue& dropped)
{
    const auto active = std::find_if(m_inFlight.begin(), m_inFlight.end(), [&dropped](const CTransfer& t) {
        return std::any_of(dropped.begin(), dropped.end(),
                           [&t](const auto& packet) { return packet->GetTransfer() == t.m_nNumber; });
    });
    const CLeftOpenState state = active != m_inFlight.end() ? LeftOpen(*active, dropped) : m_chainEnd;
    if (active != m_inFlight.end())
        m_entryWork = active->m_named;
    if (!state.IsEmpty() || !m_strRecord.empty() || !m_takenOver.IsNowhere()) {
        const bool headWentOut = !dropped.empty() && WentOut(*dropped.front());
        TakeAnswered();
        WriteEntry(headWentOut ? MarksWith(*dropped.front()) : Unit(), state);
    }
    std::string text;
    for (const CTransfer& transfer : m_inFlight)
        if (IsUsersWork(transfer.m_work)) {
            text += '\n';
            text += Describe(*transfer.m_named);
        }
    if (!text.empty() && !m_strRecord.empty())
        m_toldRecords.push_back(m_strRecord);
    m_inFlight.clear();
    m_unit.reset();
    ForgetUnitsEntry();
    m_engine.TakeAnsweredWrites();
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
            firstWentOut = WentOut(*packet);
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

// Writes answered before the read belong to the unit the link was open to before.
void CTransferRecord::UnitRead(const CUnitMarks& unit)
{
    m_engine.TakeAnsweredWrites();
    m_unit = unit;
    ForgetUnitsEntry();
}

// The next unit's entry starts afresh: this one's records stand as they were written.
void CTransferRecord::ForgetUnitsEntry()
{
    m_strRecord.clear();
    m_takenOver = {};
    m_chainEnd = {};
    m_entryWork.reset();
    m_nMarkedBracket = CLeftOpenState::NoBracket;
}

// The newest entry whose marks the unit bears; the others, another unit's or one this unit cannot be
// told from, are left as they are.
std::optional<CLeftOpenState> CTransferRecord::FindLeftOpen(const CUnitMarks& unit)
{
    const std::vector<CLeftOpenFound> entries = m_records.Entries();
    m_bHeldInRecords = !entries.empty();
    m_found = {};
    for (const CLeftOpenFound& entry : entries)
        if (entry.m_entry.m_marks.Matches(unit)) {
            m_found = entry;
            return entry.m_entry.m_state;
        }
    return std::nullopt;
}

// An undoing cut short in its turn leaves the entry naming the work the first cut stopped, and
// marking the unit as the first did while its bracket stays open.
int CTransferRecord::BeginUndo(const CLeftOpenState& open)
{
    m_takenOver = m_found.m_place;
    m_chainEnd = open;
    if (open.m_nBracket != CLeftOpenState::NoBracket) {
        m_nMarkedBracket = open.m_nBracket;
        m_bracketMarks = m_found.m_entry.m_marks;
    }
    const int undo = Begin(TransferWork::LeftOpenUndo);
    Find(undo)->m_named = m_found.m_entry.m_work;
    return undo;
}

// A cut this run told the user of as the link went is not told again.
std::string CTransferRecord::FoundUnfinished() const
{
    const std::string& record = m_found.m_place.m_strRecord;
    if (!record.empty() && std::find(m_toldRecords.begin(), m_toldRecords.end(), record) != m_toldRecords.end())
        return "";
    const std::optional<CUnfinishedWork>& work = m_found.m_entry.m_work;
    return std::string(UiText(UnfinishedOnUnitHeading)) + '\n' + (work ? Describe(*work) : UiText(UnnamedWorkText));
}

void CTransferRecord::ForgetLeftOpen()
{
    m_records.Remove(std::exchange(m_found, {}).m_place);
    m_bHeldInRecords = m_records.HoldsAny();
}

std::string CTransferRecord::Describe(const CUnfinishedWork& work)
{
    std::string line = WorkText(work.m_work);
    if (work.m_work == TransferWork::OutputChannelWrite) {
        line += "CH";
        line += std::to_string(work.m_nPreset + 1);
    } else if (work.m_nPreset != 0) {
        line += std::to_string(work.m_nPreset);
    } else if (!work.m_strFile.empty()) {
        line += ' ';
        line += work.m_strFile;
    }
    return line;
}
