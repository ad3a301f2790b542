#pragma once
// The firmware update's frames, in the order the device takes them, one group at a time: the
// preamble; for a DSP image HEXApply, the erase request and the DSP records; for an MCU image
// (HEXApply first when there was no DSP image), HEXStart, the MCU records; then HEXEnd. The
// worker asks for the next group whenever its queue runs empty, so no more than a few frames
// wait in the queue. Built from a loaded file and then used by the worker alone.

#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class CFirmwareFile;
class CSendData;

// The update steps; the device answers each with the same code in the item byte.
constexpr int UPDATE_PREAMBLE = 0xFF;
constexpr int STEP_HEX_APPLY = 0x36;
constexpr int STEP_HEX_START = 0x37;
constexpr int STEP_HEX_DATA = 0x38;
constexpr int STEP_HEX_END = 0x39;
constexpr int STEP_DSP_REQUEST_INFO = 0x3A;
constexpr int STEP_DSP_DATA = 0x3B;

// What the preamble is made of: this pair, repeated over a whole report.
constexpr BYTE PreambleBytes[2] = {0x43, 0x11};

class CFirmwareFrames
{
public:
    // Payload sizes of the records.
    static constexpr int DspRecordBytes = 44;
    static constexpr int McuRecordBytes = 48;
    static constexpr int RecordPayloadBytes = 48;
    static constexpr int ControlPayloadBytes = 16;

    using Group = std::vector<std::unique_ptr<CSendData>>;

    explicit CFirmwareFrames(const CFirmwareFile& file);

    // The next group of frames; empty once HEXEnd has been handed out.
    Group NextGroup();
    BOOL IsDone() const;

private:
    // The three builders NextGroup chooses from.
    void QueueUpdatePreamble(Group& group);
    void NextDspPacket(Group& group);
    void NextMcuPacket(Group& group);

    // One update frame with its step code and its place in the progress.
    void Add(Group& group, int step, const BYTE* payload, int len);
    BOOL DspLeft() const { return m_nDspPos < m_DspData.size(); }
    BOOL McuLeft() const { return m_nMcuPos < m_McuData.size(); }

    std::vector<BYTE> m_DspData;
    std::vector<BYTE> m_McuData;
    std::size_t m_nDspPos = 0;
    std::size_t m_nMcuPos = 0;
    BYTE m_byMcuChecksum = 0;
    BOOL m_bPreambleDue = TRUE;
    int m_nDspUpdateState = 0;
    int m_nMcuUpdateState = 0;
    DWORD m_nDspAddress = 0;
    int m_nProgress = 0;
};
