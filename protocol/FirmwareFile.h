#pragma once
// An update file of the device's firmware, loaded and checked before anything is sent. The file
// carries the program of the signal processor (DSP), of the control microcontroller (MCU), or
// both, told apart by the size:
//   large (at least 0x40004 bytes): "WDSP", the DSP image of 0x3FFFF bytes, one unused byte, then
//     optionally "WMCU" and the MCU image to the end;
//   small: "WMCU" and the MCU image to the end.
// A large file without "WDSP" at its start is looked at for "WMCU" at bytes 4-7 and its MCU image
// taken from byte 8, as the device's own tools have always read such files. Anything else is
// refused, so that a file that would lose a section on the way is never half sent.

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
        CannotOpen,   // missing, unreadable, or read short
        TooLarge,
        NoSection,    // neither tag where it belongs
        BadMcuSection, // after the DSP section: neither the end of the file nor "WMCU" and an image
        McuTooShort,  // an MCU image without its 4-byte start record
    };

    // Loading from a file or from its bytes; every earlier content is dropped first.
    Result Load(const std::string& path);
    Result Parse(const std::vector<BYTE>& bytes);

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
};
