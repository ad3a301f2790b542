/*
 * Hands out the update frames one group per NextGroup call, driven by a preamble flag and two
 * small state machines, one for the DSP part and one for the MCU part. The preamble goes out
 * first, then the DSP builder runs until it finishes or hands over, then the MCU builder. A
 * builder call may add several frames when its steps fall together, such as HEXApply, the request
 * and the first record. Add gives every frame but the preamble a running progress number.
 */
#include "protocol/FirmwareFrames.h"

#include "protocol/FirmwareFile.h"
#include "protocol/FrameFormat.h"
#include "protocol/PacketHeader.h"
#include "protocol/SendData.h"

#include <algorithm>

namespace {

// The builders' states: a part not begun, sending its records, its end due, handed over or done.
constexpr int StateBegin = 0;
constexpr int StateRecords = 1;
constexpr int StateDspEndDue = 2;
constexpr int StateDspHandedOver = 3;
constexpr int StateMcuStart = 1;
constexpr int StateMcuRecords = 2;
constexpr int StateMcuEndDue = 3;
constexpr int StateDone = 4;

constexpr int PreamblePayloadBytes = 48;
constexpr int HexStartBytes = 4;
constexpr int HexEndBytes = 1;
constexpr int AddressBytes = 4;

} // namespace

// After a DSP image the MCU part starts at HEXStart: the DSP part sent HEXApply already.
CFirmwareFrames::CFirmwareFrames(const CFirmwareFile& file)
    : m_DspData(file.DspImage()), m_McuData(file.McuImage()), m_byMcuChecksum(file.McuChecksum()),
      m_nMcuUpdateState(file.HasDsp() ? StateMcuStart : StateBegin)
{
}

CFirmwareFrames::Group CFirmwareFrames::NextGroup()
{
    // Only one branch runs per call, so the preamble always travels alone; once neither part has
    // bytes left or an end due, the group comes back empty.
    Group group;
    if (m_bPreambleDue)
    {
        QueueUpdatePreamble(group);
        m_bPreambleDue = FALSE;
    }
    else if (m_nDspUpdateState < StateDspHandedOver && (DspLeft() || m_nDspUpdateState == StateDspEndDue))
        NextDspPacket(group);
    else if (McuLeft() || m_nMcuUpdateState == StateMcuEndDue)
        NextMcuPacket(group);
    return group;
}

BOOL CFirmwareFrames::IsDone() const
{
    // A DSP part that handed over never reaches StateDone itself, so either part being done
    // counts.
    return !m_bPreambleDue && !DspLeft() && !McuLeft() &&
           (m_nDspUpdateState == StateDone || m_nMcuUpdateState == StateDone);
}

// Its bytes never go out: the transport sends a train of reports made of the pair instead.
void CFirmwareFrames::QueueUpdatePreamble(Group& group)
{
    BYTE payload[PreamblePayloadBytes];
    for (int i = 0; i < PreamblePayloadBytes; i += 2)
        std::copy(std::begin(PreambleBytes), std::end(PreambleBytes), payload + i);
    PacketHeader header(CMD_WRITE, 0, TYPE_SYSTEM, UPDATE_PREAMBLE, PreamblePayloadBytes);
    std::copy(payload, payload + PreamblePayloadBytes, header.Payload());
    std::unique_ptr<CSendData> packet = FinishPacket(header);
    // It gets a step code but no progress number, so the count starts at the first HEXApply.
    packet->SetStepCode(UPDATE_PREAMBLE);
    group.push_back(std::move(packet));
}

void CFirmwareFrames::NextDspPacket(Group& group)
{
    if (m_nDspUpdateState == StateBegin)
    {
        // Only the DSP part sends the request; both control frames carry 16 zero bytes, and the
        // first record follows in the same group.
        const BYTE zeros[ControlPayloadBytes] = {};
        Add(group, STEP_HEX_APPLY, zeros, ControlPayloadBytes);
        Add(group, STEP_DSP_REQUEST_INFO, zeros, ControlPayloadBytes);
        m_nDspUpdateState = StateRecords;
    }
    if (m_nDspUpdateState == StateRecords)
    {
        const std::size_t left = m_DspData.size() - m_nDspPos;
        const std::size_t take = std::min<std::size_t>(left, DspRecordBytes);
        BYTE payload[RecordPayloadBytes] = {};
        // The first 4 bytes are the record's address, low byte first: the second record's address
        // 44 goes out as 2C 00 00 00. A short last record is padded with zeros.
        for (int i = 0; i < AddressBytes; ++i)
            payload[i] = BYTE(m_nDspAddress >> (8 * i));
        std::copy_n(m_DspData.begin() + static_cast<std::ptrdiff_t>(m_nDspPos), take, payload + AddressBytes);
        Add(group, STEP_DSP_DATA, payload, RecordPayloadBytes);
        m_nDspPos += take;
        m_nDspAddress += DspRecordBytes;
        // A remainder of exactly 44 bytes is the last record; a 0x3FFFF-byte image ends with its
        // 5958th record carrying 35 bytes.
        if (left > std::size_t(DspRecordBytes))
            return;
        // With an MCU image to follow, HEXEnd is left to the MCU part.
        m_nDspUpdateState = McuLeft() ? StateDspHandedOver : StateDspEndDue;
    }
    if (m_nDspUpdateState == StateDspEndDue)
    {
        Add(group, STEP_HEX_END, &m_byMcuChecksum, HexEndBytes);
        m_nDspUpdateState = StateDone;
    }
}

void CFirmwareFrames::NextMcuPacket(Group& group)
{
    if (m_nMcuUpdateState == StateBegin)
    {
        const BYTE zeros[ControlPayloadBytes] = {};
        // Without a DSP part before it, the MCU part opens with HEXApply alone, without the
        // request.
        Add(group, STEP_HEX_APPLY, zeros, ControlPayloadBytes);
        m_nMcuUpdateState = StateMcuStart;
    }
    if (m_nMcuUpdateState == StateMcuStart)
    {
        // HEXStart carries the image's first 4 bytes, the start record the checksum leaves out; a
        // loaded image always has them.
        Add(group, STEP_HEX_START, m_McuData.data() + m_nMcuPos, HexStartBytes);
        m_nMcuPos += HexStartBytes;
        m_nMcuUpdateState = StateMcuRecords;
    }
    if (m_nMcuUpdateState == StateMcuRecords)
    {
        const std::size_t left = m_McuData.size() - m_nMcuPos;
        const std::size_t take = std::min<std::size_t>(left, McuRecordBytes);
        BYTE payload[RecordPayloadBytes];
        // MCU records pad with 0xFF: an image of 4 + 50 bytes sends one full record, then one with
        // 2 bytes and 46 of 0xFF.
        std::fill(std::begin(payload), std::end(payload), BYTE(0xFF));
        std::copy_n(m_McuData.begin() + static_cast<std::ptrdiff_t>(m_nMcuPos), take, payload);
        Add(group, STEP_HEX_DATA, payload, RecordPayloadBytes);
        m_nMcuPos += take;
        if (left > std::size_t(McuRecordBytes))
            return;
        m_nMcuUpdateState = StateMcuEndDue;
    }
    if (m_nMcuUpdateState == StateMcuEndDue)
    {
        Add(group, STEP_HEX_END, &m_byMcuChecksum, HexEndBytes);
        m_nMcuUpdateState = StateDone;
    }
}

void CFirmwareFrames::Add(Group& group, int step, const BYTE* payload, int len)
{
    PacketHeader header(CMD_WRITE, 0, TYPE_SYSTEM, step, len);
    std::copy(payload, payload + len, header.Payload());
    std::unique_ptr<CSendData> packet = FinishPacket(header);
    packet->SetStepCode(step);
    packet->SetProgress(++m_nProgress);
    group.push_back(std::move(packet));
}
