/*
 * Turns an update file's bytes into the DSP and MCU images, the MCU checksum and the frame
 * estimate. Load reads within the size cap and hands the bytes to Parse, which picks the large or
 * small form by size; both forms take the MCU image through TakeMcu. Parse clears again on any
 * refusal, so a rejected MCU section never leaves its DSP image behind.
 */
#include "protocol/FirmwareFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char DspTag[] = "WDSP";
constexpr char McuTag[] = "WMCU";
// Each update frame carries 48 image bytes; a DSP image takes 5957 full records before its last.
constexpr std::size_t BytesPerFrame = 48;
constexpr int DspFrameCount = 5957;
// The size the estimate counts after each section tag it found past the first.
constexpr std::size_t TagAllowance = 5;

bool HasTag(const std::vector<BYTE>& bytes, std::size_t at, const char* tag)
{
    // The size test comes first, so a tag is never compared past the end of the bytes.
    return bytes.size() >= at + CFirmwareFile::TagBytes &&
           std::memcmp(bytes.data() + at, tag, CFirmwareFile::TagBytes) == 0;
}

} // namespace

CFirmwareFile::Result CFirmwareFile::Load(const std::string& path)
{
    Clear();
    std::string text;
    m_fileFault = CRegularFile::Read(path, MaxFileBytes, text);
    if (m_fileFault == CRegularFile::Fault::TooLarge)
        return Result::TooLarge;
    if (m_fileFault != CRegularFile::Fault::None)
        return Result::CannotOpen;
    return Parse(std::vector<BYTE>(text.begin(), text.end()));
}

CFirmwareFile::Result CFirmwareFile::Parse(const std::vector<BYTE>& bytes)
{
    Clear();
    if (bytes.size() > MaxFileBytes)
        return Result::TooLarge;
    const Result result = bytes.size() >= LargeFormBytes ? ParseLarge(bytes) : ParseSmall(bytes);
    if (result != Result::Loaded)
        Clear();
    return result;
}

// The estimate counts the file's size less 5 for the second tag the large form looks for, as the
// progress bar's range always has.
CFirmwareFile::Result CFirmwareFile::ParseLarge(const std::vector<BYTE>& bytes)
{
    const std::size_t counted = bytes.size() - TagAllowance;
    if (HasTag(bytes, 0, DspTag))
    {
        m_DspData.assign(bytes.begin() + TagBytes, bytes.begin() + TagBytes + DspImageBytes);
        m_bDspPresent = TRUE;
        if (bytes.size() > McuSectionAt)
        {
            // Any byte past 0x40004 must begin "WMCU"; a tail of 1 to 3 bytes also fails the tag
            // test and is refused.
            if (!HasTag(bytes, McuSectionAt, McuTag))
                return Result::BadMcuSection;
            const Result mcu = TakeMcu(bytes, McuSectionAt + TagBytes, bytes.size() - McuSectionAt - TagBytes);
            if (mcu != Result::Loaded)
                return mcu;
        }
        // Example: a DSP-only file of 0x40004 bytes counts exactly 0x3FFFF, leaving nothing past
        // the image, so the estimate is 5957; with a 1000-byte MCU image it counts 1004 more, tag
        // included, and 1004 / 48 = 20 gives 5977.
        m_nFrameEstimate = static_cast<int>((counted - DspImageBytes) / BytesPerFrame) + DspFrameCount;
        return Result::Loaded;
    }
    return HasTag(bytes, TagBytes, McuTag) ? Result::NoDspInLarge : Result::NoSection;
}

CFirmwareFile::Result CFirmwareFile::ParseSmall(const std::vector<BYTE>& bytes)
{
    if (HasTag(bytes, 0, DspTag))
        return Result::DspCutShort;
    if (!HasTag(bytes, 0, McuTag))
        return Result::NoSection;
    const Result mcu = TakeMcu(bytes, TagBytes, bytes.size() - TagBytes);
    if (mcu == Result::Loaded)
        m_nFrameEstimate = static_cast<int>(bytes.size() / BytesPerFrame);
    return mcu;
}

CFirmwareFile::Result CFirmwareFile::TakeMcu(const std::vector<BYTE>& bytes, std::size_t from, std::size_t count)
{
    if (count < McuStartBytes)
        return Result::McuTooShort;
    m_McuData.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                     bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
    // The XOR skips the 4-byte start record: for image bytes 01 02 after it the result is 0x12 ^
    // 0x01 ^ 0x02 = 0x11.
    m_byMcuChecksum = ChecksumSeed;
    for (std::size_t i = McuStartBytes; i < m_McuData.size(); ++i)
        m_byMcuChecksum ^= m_McuData[i];
    m_bMcuPresent = TRUE;
    return Result::Loaded;
}

void CFirmwareFile::Clear()
{
    m_fileFault = CRegularFile::Fault::None;
    m_DspData.clear();
    m_McuData.clear();
    m_byMcuChecksum = ChecksumSeed;
    m_bDspPresent = FALSE;
    m_bMcuPresent = FALSE;
    m_nFrameEstimate = 0;
}
