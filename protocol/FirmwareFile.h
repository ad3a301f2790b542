#pragma once
// An update file of the device's firmware, loaded and checked before anything is sent. The file
// carries the program of the signal processor (DSP), of the control microcontroller (MCU), or
// both, told apart by the size:
//   large (at least 0x40004 bytes): "WDSP", the DSP image of 0x3FFFF bytes, one unused byte, then
//     optionally "WMCU" and the MCU image to the end;
//   small: "WMCU" and the MCU image to the end.
// Anything else is refused, so that a file that would lose a section or a tail on the way is
// never half sent: a large file without "WDSP" (the device's older tools took an MCU image from
// such a file and dropped its last 0x40000 bytes), and a file that starts with "WDSP" but is too
// short to hold the DSP image. Only a regular file is opened (see CRegularFile).

#include "platform/RegularFile.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CFirmwareFile
{
public:
    // The layout.
    static constexpr std::size_t LargeFormBytes = 0x40004;
    static constexpr std::size_t DspImageBytes = 0x3FFFF;
    static constexpr std::size_t McuSectionAt = 0x40004;
    static constexpr std::size_t TagBytes = 4;
    static constexpr std::size_t McuStartBytes = 4;
    // Files above this are no update file, whatever they hold.
    static constexpr std::size_t MaxFileBytes = 16u << 20;
    // The checksum of an empty MCU image, which HEXEnd carries after a DSP-only update too.
    static constexpr BYTE ChecksumSeed = 0x12;

    // How a load ended.
    enum class Result
    {
        Loaded,
        CannotOpen,    // missing, unreadable, or no regular file: FileFault says which
        TooLarge,
        NoSection,     // neither tag where it belongs
        DspCutShort,   // "WDSP" at the start, but shorter than the DSP image
        NoDspInLarge,  // large, without "WDSP": the update would drop its tail
        BadMcuSection, // after the DSP section: neither the end of the file nor "WMCU" and an image
        McuTooShort,   // an MCU image without its 4-byte start record
    };

    // Loading from a file or from its bytes; every earlier content is dropped first.
    Result Load(const std::string& path);
    Result Parse(const std::vector<BYTE>& bytes);

    // Why the last Load could not read the file.
    CRegularFile::Fault FileFault() const { return m_fileFault; }

    // What the file held.
    BOOL HasDsp() const { return m_bDspPresent; }
    BOOL HasMcu() const { return m_bMcuPresent; }
    const std::vector<BYTE>& DspImage() const { return m_DspData; }
    const std::vector<BYTE>& McuImage() const { return m_McuData; }
    BYTE McuChecksum() const { return m_byMcuChecksum; }
    // The update's frame estimate and the upper end of its progress bar (estimate + 6).
    int FrameEstimate() const { return m_nFrameEstimate; }
    int ProgressMax() const { return m_nFrameEstimate + 6; }

private:
    Result ParseLarge(const std::vector<BYTE>& bytes);
    Result ParseSmall(const std::vector<BYTE>& bytes);
    Result TakeMcu(const std::vector<BYTE>& bytes, std::size_t from, std::size_t count);
    void Clear();

    std::vector<BYTE> m_DspData;
    std::vector<BYTE> m_McuData;
    BYTE m_byMcuChecksum = ChecksumSeed;
    BOOL m_bDspPresent = FALSE;
    BOOL m_bMcuPresent = FALSE;
    int m_nFrameEstimate = 0;
    CRegularFile::Fault m_fileFault = CRegularFile::Fault::None;
};
