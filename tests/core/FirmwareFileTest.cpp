/*
 * Tests how firmware files are parsed, loaded and cut into update frames. A table of byte files is
 * run through Parse, checking the result, which sections were found, the MCU image size and the
 * progress limit. Load is tested on a missing path, a written temp file and special files that
 * must be refused without blocking. AllFrames drains CFirmwareFrames group by group and decodes
 * each packet's step, payload and progress. The frame tests then check step order, record
 * addresses, fill bytes and progress numbering.
 */
#include "protocol/FirmwareFile.h"
#include "protocol/FirmwareFrames.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "tests/core/CaseNames.h"
#include "tests/core/NonRegularFileTestSupport.h"
#include "tests/devicesim/SimFirmwareFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
using Result = CFirmwareFile::Result;

constexpr std::size_t DspImage = simfirmware::DspImageBytes;
// The DspAndMcu limit takes this as the length of a DSP file with no MCU section, so adding the
// 1008 bytes of a tagged 1004-byte MCU image gives that file's size.
constexpr std::size_t LargeForm = 0x40004;

using simfirmware::DspFile;
using simfirmware::Pattern;
using simfirmware::Tagged;

// One parse case. The progress limit is checked only when the result is Loaded, and for refused
// files every expectation beyond the result is false or zero.
struct FileCase
{
    const char* name;
    Bytes file;
    Result result;
    bool dsp;
    std::size_t mcuBytes;
    int progressMax;
};
using casenames::PrintTo;

// The progress limits worked out by hand: with a DSP section (size - 5 - 0x3FFFF) / 48 + 5957 + 6,
// else the size (less 5 after a second tag) / 48 + 6.
std::vector<FileCase> FileCases()
{
    // Worked limits: McuOnlyOfSeveralRecords is 108 bytes with its tag, giving 108 / 48 + 6 = 8.
    // McuOnly is 14 bytes, giving 0 + 6. DspOnly has nothing past its DSP part, giving 5957 + 6 =
    // 5963.
    return {
        {"DspOnly", DspFile(), Result::Loaded, true, 0, 5963},
        {"DspAndMcu", DspFile(Tagged("WMCU", Pattern(1004, 7))), Result::Loaded, true, 1004,
         int((LargeForm + 1008 - 5 - DspImage) / 48 + 5957 + 6)},
        {"McuOnly", Tagged("WMCU", Pattern(10, 3)), Result::Loaded, false, 10, 0 + 6},
        {"McuOnlyOfSeveralRecords", Tagged("WMCU", Pattern(4 + 100, 3)), Result::Loaded, false, 104, 108 / 48 + 6},
        {"LargeWithMcuTagAtFour", [] {
             // A WMCU tag sits at offset four behind a tag that is not WDSP, in a file past
             // LargeForm. It is refused as NoDspInLarge rather than read as an MCU section.
             Bytes file = Tagged("XXXX", Tagged("WMCU", Pattern(LargeForm + 8, 5)));
             return file;
         }(), Result::NoDspInLarge, false, 0, 0},
        {"Empty", {}, Result::NoSection, false, 0, 0},
        {"ShortOfATag", Bytes{'W', 'M', 'C'}, Result::NoSection, false, 0, 0},
        {"DspCutShort", Tagged("WDSP", Pattern(100, 1)), Result::DspCutShort, false, 0, 0},
        {"DspShortOfItsUnusedByte", Tagged("WDSP", Pattern(DspImage, 1)), Result::DspCutShort, false, 0, 0},
        {"SmallWithoutTag", Tagged("WXYZ", Pattern(100, 1)), Result::NoSection, false, 0, 0},
        {"SmallLowerCaseTag", Tagged("wmcu", Pattern(100, 1)), Result::NoSection, false, 0, 0},
        {"McuWithoutStartRecord", Tagged("WMCU", Pattern(3, 1)), Result::McuTooShort, false, 0, 0},
        {"LargeWithoutTags", Pattern(LargeForm + 64, 9), Result::NoSection, false, 0, 0},
        {"DspThenLowerCaseMcuTag", DspFile(Tagged("wmcu", Pattern(100, 7))), Result::BadMcuSection, false, 0, 0},
        {"DspThenMisplacedMcuTag", DspFile(Tagged("XWMC", Pattern(100, 7))), Result::BadMcuSection, false, 0, 0},
        {"DspThenStrayBytes", DspFile(Bytes{'W', 'M'}), Result::BadMcuSection, false, 0, 0},
        {"DspThenMcuWithoutStartRecord", DspFile(Tagged("WMCU", Pattern(2, 7))), Result::McuTooShort, false, 0, 0},
        {"LargeMcuTagAtFourTooShort", [] {
             // Only the tag sits at offset four, with zero fill to just past LargeForm. This is
             // refused the same way as the case above.
             Bytes file = Tagged("XXXX", Bytes{'W', 'M', 'C', 'U'});
             file.resize(LargeForm + 2, 0);
             return file;
         }(), Result::NoDspInLarge, false, 0, 0},
        {"OverTheCap", Tagged("WMCU", Bytes(CFirmwareFile::MaxFileBytes, 0)), Result::TooLarge, false, 0, 0},
    };
}

class FirmwareFileTest : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(FirmwareFileTest, SectionsAndProgressLimit)
{
    const FileCase& c = GetParam();
    CFirmwareFile file;
    // ASSERT, so a wrong result stops the case before the section checks, which would only add
    // noise.
    ASSERT_EQ(file.Parse(c.file), c.result);
    EXPECT_EQ(bool(file.HasDsp()), c.dsp);
    EXPECT_EQ(file.McuImage().size(), c.mcuBytes);
    EXPECT_EQ(bool(file.HasMcu()), c.mcuBytes > 0);
    if (c.result != Result::Loaded)
    {
        EXPECT_TRUE(file.DspImage().empty()) << "a refused file leaves nothing to send";
        return;
    }
    // The limit is compared only for loaded files, since refused cases carry 0 there.
    EXPECT_EQ(file.ProgressMax(), c.progressMax);
    if (c.dsp)
    {
        // The DSP image is exactly DspImage bytes starting after the four-byte tag, so the unused
        // byte that follows is not part of it.
        EXPECT_EQ(file.DspImage(), Bytes(c.file.begin() + 4, c.file.begin() + 4 + DspImage));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FirmwareFileTest, ::testing::ValuesIn(FileCases()), casenames::CaseName());

TEST(FirmwareFileLoad, MissingFileAndFileOnDisk)
{
    CFirmwareFile file;
    // An open failure is reported as CannotOpen rather than as a parse result.
    EXPECT_EQ(file.Load("/nonexistent/update.bin"), Result::CannotOpen);
    const std::string path = ::testing::TempDir() + "firmware-load-test.bin";
    const Bytes bytes = Tagged("WMCU", Pattern(200, 4));
    {
        // The stream is closed at the end of this scope, so the bytes are on disk before Load
        // reads them.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    EXPECT_EQ(file.Load(path), Result::Loaded);
    // The MCU image is every byte after the four tag bytes, here the whole 200-byte pattern.
    EXPECT_EQ(file.McuImage(), Bytes(bytes.begin() + 4, bytes.end()));
    std::remove(path.c_str());
}

// A path that names no regular file is refused before it is opened: a pipe never waits for a
// writer. Whatever the file held before is gone.
class FirmwareFileSpecial : public ::testing::TestWithParam<specialfiles::SpecialCase>
{
};

TEST_P(FirmwareFileSpecial, RefusedWithoutWaiting)
{
    if (GetParam().kind == specialfiles::Kind::BlockDevice && specialfiles::AnyBlockDevice().empty())
        GTEST_SKIP() << "no block device on this system";
    std::string folder = ::testing::TempDir() + "firmware-special-XXXXXX";
    // A fresh folder for each kind, so special files made by different cases never clash.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    {
        specialfiles::CSpecialFiles special(folder);
        const std::string path = special.Make(GetParam().kind);
        ASSERT_FALSE(path.empty());
        CFirmwareFile file;
        // A successful parse first, so the refused load can be shown to drop the MCU image it held
        // before.
        ASSERT_EQ(file.Parse(Tagged("WMCU", Pattern(200, 4))), Result::Loaded);
        Result result = Result::Loaded;
        // If the load blocked, for example opening a pipe with no writer, this check fails instead
        // of the test hanging.
        EXPECT_TRUE(specialfiles::ReturnsByItself(path, [&] { result = file.Load(path); }))
            << "the load waited for a writer";
        EXPECT_EQ(result, Result::CannotOpen);
        EXPECT_EQ(file.FileFault(), GetParam().fault);
        EXPECT_FALSE(file.HasMcu());
    }
    // Removed only after the scope ends, so the special files are gone first.
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FirmwareFileSpecial, ::testing::ValuesIn(specialfiles::Cases()), casenames::CaseName());

TEST(FirmwareFileLoad, McuChecksumCoversTheImageAfterItsStartRecord)
{
    CFirmwareFile file;
    // The first four bytes form the start record. The checksum is expected to depend only on the
    // three bytes after them.
    ASSERT_EQ(file.Parse(Tagged("WMCU", Bytes{1, 2, 3, 4, 0x61, 0x62, 0x63})), Result::Loaded);
    EXPECT_EQ(file.McuChecksum(), 0x72);
    // A second Parse replaces the earlier MCU image, so the DSP-only file yields the empty-image
    // value.
    ASSERT_EQ(file.Parse(DspFile()), Result::Loaded);
    EXPECT_EQ(file.McuChecksum(), 0x12) << "a DSP-only update ends with the checksum of an empty image";
}

// ---- The frames ----

// One update frame as the device reads it.
struct Frame
{
    int step;
    Bytes payload;
    int progress;
};

Frame Read(const CSendData& packet)
{
    const BYTE* buf = packet.GetBuf();
    // The payload length is two little-endian bytes, so 0x30, 0x00 gives 48.
    const int len = buf[FRAME_LENGTH] | buf[FRAME_LENGTH + 1] << 8;
    return {buf[FRAME_ITEM], Bytes(buf + FRAME_HEADER_LEN, buf + FRAME_HEADER_LEN + len), packet.GetProgress()};
}

// Every frame of the update, group by group; the group sizes too.
std::vector<Frame> AllFrames(const CFirmwareFile& file, std::vector<std::size_t>* groups = nullptr)
{
    // Groups are pulled until an empty one comes back. At that point the frames must report
    // IsDone.
    CFirmwareFrames frames(file);
    std::vector<Frame> all;
    for (;;)
    {
        CFirmwareFrames::Group group = frames.NextGroup();
        if (group.empty())
            break;
        if (groups)
            groups->push_back(group.size());
        for (const auto& packet : group)
        {
            EXPECT_EQ(packet->GetStepCode(), packet->GetBuf()[FRAME_ITEM]);
            EXPECT_LE(packet->GetLen(), 64) << "every update frame fits one report";
            all.push_back(Read(*packet));
        }
    }
    EXPECT_TRUE(frames.IsDone());
    return all;
}

std::vector<int> Steps(const std::vector<Frame>& frames)
{
    std::vector<int> steps;
    for (const Frame& f : frames)
        steps.push_back(f.step);
    return steps;
}

TEST(FirmwareFrames, DspOnlyImage)
{
    CFirmwareFile file;
    const Bytes bytes = DspFile();
    ASSERT_EQ(file.Parse(bytes), Result::Loaded);
    std::vector<std::size_t> groups;
    const std::vector<Frame> frames = AllFrames(file, &groups);
    // One preamble, then HEXApply and the erase request, then 5958 DSP records, then HEXEnd.
    ASSERT_EQ(frames.size(), 1u + 2 + 5958 + 1);
    EXPECT_EQ(frames[0].step, UPDATE_PREAMBLE);
    EXPECT_EQ(frames[0].progress, 0) << "the preamble is no progress step";
    EXPECT_EQ(frames[1].step, STEP_HEX_APPLY);
    EXPECT_EQ(frames[2].step, STEP_DSP_REQUEST_INFO);
    EXPECT_EQ(frames.back().step, STEP_HEX_END);
    // HEXEnd carries the MCU checksum, which for a DSP-only file is the empty-image value checked
    // in the checksum test.
    EXPECT_EQ(frames.back().payload, Bytes{0x12});
    EXPECT_EQ(groups[1], 3u) << "HEXApply, the erase request and the first record go together";
    EXPECT_EQ(groups.back(), 2u) << "the last record and HEXEnd go together";
    // The last record: address 5957 * 44 = 262108, 35 image bytes, zeros after them.
    const Frame& last = frames[frames.size() - 2];
    ASSERT_EQ(last.step, STEP_DSP_DATA);
    ASSERT_EQ(last.payload.size(), 48u);
    EXPECT_EQ(last.payload[0] | last.payload[1] << 8 | last.payload[2] << 16 | last.payload[3] << 24, 262108);
    // Each record holds a four-byte address and 44 image bytes. The last record's 35 bytes end one
    // before the file's end, leaving out the unused byte.
    EXPECT_EQ(Bytes(last.payload.begin() + 4, last.payload.begin() + 39), Bytes(bytes.end() - 1 - 35, bytes.end() - 1));
    EXPECT_EQ(Bytes(last.payload.begin() + 39, last.payload.end()), Bytes(9, 0));
    // frames[3] is the first record, so frames[4] is the second, at address 44 (low byte 44, upper
    // bytes not checked), holding image bytes 44 to 87.
    const Frame& second = frames[4];
    EXPECT_EQ(second.payload[0], 44);
    EXPECT_EQ(Bytes(second.payload.begin() + 4, second.payload.end()), Bytes(bytes.begin() + 4 + 44, bytes.begin() + 4 + 88));
    // The preamble counts 0, so from HEXApply onward each frame's progress equals its index.
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].progress, int(i)) << "each frame is the next progress step";
}

TEST(FirmwareFrames, McuOnlyImage)
{
    CFirmwareFile file;
    const Bytes image = Pattern(4 + 100, 2);
    ASSERT_EQ(file.Parse(Tagged("WMCU", image)), Result::Loaded);
    const std::vector<Frame> frames = AllFrames(file);
    // The 104-byte image is split into a 4-byte start record in HEX_START and 100 bytes as records
    // of 48, 48 and 4.
    EXPECT_EQ(Steps(frames), (std::vector<int>{UPDATE_PREAMBLE, STEP_HEX_APPLY, STEP_HEX_START, STEP_HEX_DATA,
                                               STEP_HEX_DATA, STEP_HEX_DATA, STEP_HEX_END}));
    EXPECT_EQ(frames[2].payload, Bytes(image.begin(), image.begin() + 4));
    EXPECT_EQ(frames[3].payload, Bytes(image.begin() + 4, image.begin() + 52));
    EXPECT_EQ(frames[4].payload, Bytes(image.begin() + 52, image.begin() + 100));
    Bytes last(image.begin() + 100, image.end());
    // The short last MCU record is filled with 0xFF up to 48 bytes, whereas a DSP record is filled
    // with zeros.
    last.resize(48, 0xFF);
    EXPECT_EQ(frames[5].payload, last);
    EXPECT_EQ(frames[6].payload, Bytes{file.McuChecksum()});
}

TEST(FirmwareFrames, DspThenMcuSendsHexApplyOnce)
{
    CFirmwareFile file;
    ASSERT_EQ(file.Parse(DspFile(Tagged("WMCU", Pattern(4 + 96, 6)))), Result::Loaded);
    const std::vector<int> steps = Steps(AllFrames(file));
    // The DSP run as in DspOnlyImage, then HEX_START and two records for 96 bytes, then a single
    // HEXEnd. There is no second HEXApply.
    ASSERT_EQ(steps.size(), 1u + 2 + 5958 + 1 + 2 + 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), STEP_HEX_APPLY), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), STEP_HEX_END), 1);
    // Index 1 + 2 + 5958 is the first frame after the last DSP record.
    EXPECT_EQ(steps[1 + 2 + 5958], STEP_HEX_START) << "the MCU part follows the last DSP record";
    EXPECT_EQ(steps.back(), STEP_HEX_END);
}

} // namespace
