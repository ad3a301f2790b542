// The preset files: the layout of both kinds key by key, the scrambling against bytes worked out
// by hand, a load that gives back every byte a file carries and leaves every other byte alone,
// the header carried from file to file, the name field closed after a load, what a read takes of
// short lists and of numbers that are no bytes, every kind of damaged file refused with the
// images, the arrays and the header exactly as they were, and a file cut short told as such.

#include "model/TextFields.h"
#include "tests/core/CaseNames.h"
#include "tests/core/PresetFileTestSupport.h"
#include "tests/core/NonRegularFileTestSupport.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace presetfiletest;
using casenames::PrintTo;

using PresetFileCodec = PresetFileFixture;

// The keys of both company blocks, "vlx" and "client", in the order the written text holds them,
// which is sorted by name. Keys() results are compared as whole vectors, so order counts as well
// as membership.
const std::vector<std::string> CompanyKeyOrder = {"company_brand", "company_briefing_en", "company_briefing_zh",
                                                  "company_contacts", "company_name", "company_qq",
                                                  "company_tel", "company_web", "company_weixin"};
// The nineteen keys of "data_info", sorted by name like the company keys. ExpectHeader below also
// fixes which of them hold a bool, a number or a text.
const std::vector<std::string> InfoKeyOrder = {
    "data_android_version", "data_car_brand",   "data_car_type",     "data_eff_briefing", "data_encryption_bool",
    "data_encryption_byte", "data_group_name",  "data_group_num",    "data_head_data",    "data_ios_version",
    "data_json_version",    "data_machine_type", "data_mcu_version", "data_pc_version",   "data_upload_time",
    "data_user_info",       "data_user_mailbox", "data_user_name",   "data_user_tel"};
// The eight keys of a "system" block, sorted by name. They are the same in the single file's data
// group and at the complete file's top level.
const std::vector<std::string> SystemKeyOrder = {"cur_password_data", "eff_group_name",    "out_led",
                                                 "pc_source_set",     "sound_delay_field", "system_data",
                                                 "system_group_name", "system_spk_type"};

// Checks the header that both kinds of file open with. Both company blocks carry the same keys,
// and each data_info member has the JSON type its key requires. Four values are fixed: the client
// brand, the machine type, the head number and the shape of the upload time. The damage cases
// below show a read refusing a file whose client brand or machine type differs.
void ExpectHeader(const cJSON* root)
{
    EXPECT_EQ(Keys(cJSON_GetObjectItem(root, "vlx")), CompanyKeyOrder);
    EXPECT_EQ(Keys(cJSON_GetObjectItem(root, "client")), CompanyKeyOrder);
    const cJSON* info = cJSON_GetObjectItem(root, "data_info");
    // Fatal, because the loop below walks info's children directly and would go wrong on a missing
    // block.
    ASSERT_EQ(Keys(info), InfoKeyOrder);
    // cJSON keeps an object's members as a linked list in text order, so child and next visit
    // every member once.
    for (const cJSON* item = info->child; item; item = item->next) {
        const std::string key = item->string;
        // Only the literal false passes. HeaderBoolAText below shows that the text "false" is
        // refused on reading.
        if (key == "data_encryption_bool")
            EXPECT_TRUE(cJSON_IsFalse(item));
        else if (key == "data_encryption_byte" || key == "data_group_num" || key == "data_head_data")
            EXPECT_TRUE(cJSON_IsNumber(item)) << key;
        else
            EXPECT_TRUE(cJSON_IsString(item)) << key;
    }
    EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetObjectItem(root, "client"), "company_brand")->valuestring, "10");
    EXPECT_STREQ(cJSON_GetObjectItem(info, "data_machine_type")->valuestring, "VYJ-W58T");
    EXPECT_EQ(cJSON_GetObjectItem(info, "data_head_data")->valueint, 94);
    // The upload time changes with every write, so only its shape is checked here. The round trip
    // strips it before comparing saved texts.
    EXPECT_TRUE(std::regex_match(cJSON_GetObjectItem(info, "data_upload_time")->valuestring,
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
}

// A data group holds the image's name, the first 112 bytes of each music block and every output
// block, each array exactly as long as that.
void ExpectGroup(const cJSON* group, const BYTE* image, bool withSystem)
{
    // A group's keys in text order. Only the single file's group carries "system", since the
    // complete file keeps one system block at its top level.
    std::vector<std::string> keys = {"group_name", "music", "output"};
    if (withSystem)
        keys.push_back("system");
    ASSERT_EQ(Keys(group), keys);
    // group_name holds the first IMAGE_NAME_LEN bytes of the image as integers, one value per
    // byte, NULs included.
    EXPECT_EQ(Values(cJSON_GetObjectItem(group, "group_name")), Ints(image, IMAGE_NAME_LEN));
    const cJSON* music = cJSON_GetObjectItem(cJSON_GetObjectItem(group, "music"), "music");
    // Checked after the lookup above, so the wrapper object is known to hold the one inner list
    // and nothing else. The output block below has the same two-level layout.
    ASSERT_EQ(Keys(cJSON_GetObjectItem(group, "music")), std::vector<std::string>{"music"});
    // Each music block is carried only in its first 112 bytes. Expected() likewise copies no more,
    // so any later bytes of a block keep the values the device had.
    ASSERT_EQ(cJSON_GetArraySize(music), MUSIC_CHANNEL_COUNT);
    for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
        EXPECT_EQ(Values(cJSON_GetArrayItem(music, i)), Ints(image + MusicBlockOffset(i), 112)) << i;
    const cJSON* output = cJSON_GetObjectItem(cJSON_GetObjectItem(group, "output"), "output");
    ASSERT_EQ(Keys(cJSON_GetObjectItem(group, "output")), std::vector<std::string>{"output"});
    // Output blocks, unlike music blocks, are carried whole, OutChannelBlock::SIZE values each.
    // The refusal cases show 297 values refused at index 296.
    ASSERT_EQ(cJSON_GetArraySize(output), OUT_CHANNEL_COUNT);
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        EXPECT_EQ(Values(cJSON_GetArrayItem(output, i)), Ints(image + OutBlockOffset(i), OutChannelBlock::SIZE)) << i;
}

// Checks the system block. Five arrays copy device tables of fixed lengths, and eff_group_name,
// out_led and system_group_name are written as sixteen zeros each. The damage cases show a missing
// zero array, or one of seventeen values, refused.
void ExpectSystem(const cJSON* system)
{
    ASSERT_EQ(Keys(system), SystemKeyOrder);
    const std::vector<int> zeros(16, 0);
    EXPECT_EQ(Values(cJSON_GetObjectItem(system, "cur_password_data")), Ints(cur_password_data, 8));
    EXPECT_EQ(Values(cJSON_GetObjectItem(system, "eff_group_name")), zeros);
    EXPECT_EQ(Values(cJSON_GetObjectItem(system, "out_led")), zeros);
    EXPECT_EQ(Values(cJSON_GetObjectItem(system, "pc_source_set")), Ints(pc_source_set, 8));
    // sound_delay_field is the first 50 bytes of the extension block, the same 50 that Expected()
    // copies from a loaded file.
    EXPECT_EQ(Values(cJSON_GetObjectItem(system, "sound_delay_field")), Ints(ExtBlockBytes, 50));
    EXPECT_EQ(Values(cJSON_GetObjectItem(system, "system_data")), Ints(system_data, 8));
    EXPECT_EQ(Values(cJSON_GetObjectItem(system, "system_group_name")), zeros);
    EXPECT_EQ(Values(cJSON_GetObjectItem(system, "system_spk_type")), Ints(system_spk_type, 16));
}

// A single file carries the live parameter image with its system block inside "data", and names
// its kind last.
TEST_F(PresetFileCodec, SingleFileHasTheLayoutKeyByKey)
{
    const Json root = Decode(m_codec.BuildSingleBytes());
    ASSERT_TRUE(root);
    // Parenthesised because the braced list's commas would otherwise split the macro's arguments.
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"vlx", "client", "data_info", "data", "fileType"}));
    ExpectHeader(root.get());
    ExpectGroup(cJSON_GetObjectItem(root.get(), "data"), ParamImage, true);
    ExpectSystem(cJSON_GetObjectItem(cJSON_GetObjectItem(root.get(), "data"), "system"));
    EXPECT_STREQ(cJSON_GetObjectItem(root.get(), "fileType")->valuestring, "single");
}

// A complete file puts "system" at the top and makes "data" an array of seven groups, none with
// its own system block.
TEST_F(PresetFileCodec, CompleteFileHasTheLayoutKeyByKey)
{
    const Json root = Decode(m_codec.BuildCompleteBytes());
    ASSERT_TRUE(root);
    EXPECT_EQ(Keys(root.get()),
              (std::vector<std::string>{"vlx", "client", "data_info", "fileType", "system", "data"}));
    ExpectHeader(root.get());
    EXPECT_STREQ(cJSON_GetObjectItem(root.get(), "fileType")->valuestring, "complete");
    ExpectSystem(cJSON_GetObjectItem(root.get(), "system"));
    const cJSON* data = cJSON_GetObjectItem(root.get(), "data");
    // Exactly seven groups here. CompleteEightGroups below is refused, while CompleteFiveGroups
    // shows that fewer are accepted.
    ASSERT_EQ(cJSON_GetArraySize(data), 7);
    // Group n is checked against PresetImage(n). The name cases below show group 0 landing in
    // ParamImage and group 3 in MachinePresets[2].
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        ExpectGroup(cJSON_GetArrayItem(data, n), PresetImage(n), false);
    }
}

// The text as cJSON prints it: tabs, integers, arrays on one line; Chinese texts as GB2312 bytes.
TEST_F(PresetFileCodec, TextIsCJsonsFormattedPrintWithGbkTexts)
{
    const std::string text = Unscramble(m_codec.BuildSingleBytes());
    // Ten characters: the brace, a newline, a tab, the quoted first key, the colon and its tab.
    // This is how cJSON's formatted print lays out an object's first member.
    EXPECT_EQ(text.substr(0, 10), "{\n\t\"vlx\":\t");
    // The briefing text lies in the file as its raw two-byte characters with no escapes, so the
    // reader must take bytes above 0x7F as they are.
    EXPECT_NE(text.find("\"data_eff_briefing\":\t\"\xC4\xBE\xBC\xAA\xCB\xFB\""), std::string::npos);
    EXPECT_NE(text.find("\"data_encryption_bool\":\tfalse,"), std::string::npos);
    EXPECT_NE(text.find("\"data_head_data\":\t94,"), std::string::npos);
    // Integer arrays stay on one line, with a comma and a space between values. The first two
    // values of pc_source_set anchor the search.
    const std::string ints = "\"pc_source_set\":\t[" + std::to_string(pc_source_set[0]) + ", " +
                             std::to_string(pc_source_set[1]) + ", ";
    EXPECT_NE(text.find(ints), std::string::npos);
    EXPECT_EQ(text.back(), '}');
    // The text carries no terminating NUL. NulThenGarbage below shows that a file with a NUL
    // followed by more bytes is refused.
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

// Worked out by hand: '{' 7B^00, '\n' 0A^01, '\t' 09^02, '"' 22^03, 'v' 76^04, 'l' 6C^05,
// 'x' 78^06, '"' 22^07.
TEST_F(PresetFileCodec, ScramblingMatchesTheKeysWorkedOutByHand)
{
    const std::string bytes = m_codec.BuildSingleBytes();
    const Bytes expected = {0x7B, 0x0B, 0x0B, 0x21, 0x72, 0x69, 0x7E, 0x25};
    // XORing each pair in the comment above gives the byte here, for example 0x0A ^ 0x01 = 0x0B
    // and 0x22 ^ 0x03 = 0x21.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), expected);

    // The key is the offset's low byte, and starts again at 0 at 32768 as at 0, 256, 512.
    std::string zeros(32770, '\0');
    // XOR with zero leaves the key itself, so each scrambled zero shows the key used at its
    // offset: 255 at offsets 255 and 32767, and 0 at offsets 256 and 32768.
    m_codec.Scramble(zeros);
    EXPECT_EQ(BYTE(zeros[1]), 0x01);
    EXPECT_EQ(BYTE(zeros[255]), 0xFF);
    EXPECT_EQ(BYTE(zeros[256]), 0x00);
    EXPECT_EQ(BYTE(zeros[32767]), 0xFF);
    EXPECT_EQ(BYTE(zeros[32768]), 0x00);
    EXPECT_EQ(BYTE(zeros[32769]), 0x01);
    m_codec.Scramble(zeros);
    EXPECT_EQ(zeros, std::string(32770, '\0')) << "its own inverse";
}

// The state a file was written from, with every byte it does not carry taken from the state the
// read found: exactly what a read must leave.
DeviceState Expected(const DeviceState& written, const DeviceState& before, bool complete)
{
    // Bytes the file does not carry, such as music bytes past the first 112 of a block, keep the
    // values the read found.
    DeviceState s = before;
    // Copies the three carried regions of one image: the name, the first 112 bytes of each music
    // block, and all output blocks as one run starting at IMAGE_OUT_BLOCKS.
    const auto carried = [](const Bytes& from, Bytes& to) {
        std::copy_n(from.begin() + IMAGE_NAME, IMAGE_NAME_LEN, to.begin() + IMAGE_NAME);
        for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
            std::copy_n(from.begin() + MusicBlockOffset(i), 112, to.begin() + MusicBlockOffset(i));
        std::copy_n(from.begin() + IMAGE_OUT_BLOCKS, OUT_CHANNEL_COUNT * OutChannelBlock::SIZE,
                    to.begin() + IMAGE_OUT_BLOCKS);
    };
    carried(written.m_live, s.m_live);
    // A single file loads only the live image; the presets change only on a complete read.
    if (complete)
        for (int n = 0; n < MACHINE_PRESET_COUNT; ++n)
            carried(written.m_presets[n], s.m_presets[n]);
    // Only the first 50 extension bytes, the sound_delay_field values, are carried. The rest of
    // m_ext stays as before.
    std::copy_n(written.m_ext.begin(), 50, s.m_ext.begin());
    s.m_source = written.m_source;
    s.m_system = written.m_system;
    s.m_speakerTypes = written.m_speakerTypes;
    s.m_curPassword = written.m_curPassword;
    // The read sets the lock from the lock markers of the loaded output blocks, as
    // LockMarkerInAnyOutputBlockLocksTheData shows. This expects the written images to hold no set
    // marker, so the lock ends cleared.
    s.m_nLocked = 0;
    return s;
}

// One parameter of the round trip: a case name for the test's title, and which kind of file to
// write and read.
struct RoundTripCase
{
    const char* name;
    bool complete;
};

class PresetFileRoundTrip : public PresetFileFixture, public ::testing::WithParamInterface<RoundTripCase>
{
};

// Writes a file, refills the state, reads the file back and compares with Expected(). It then
// saves again to show that the loaded state reproduces the file.
TEST_P(PresetFileRoundTrip, LoadGivesBackEveryCarriedByteAndLeavesTheRest)
{
    const bool complete = GetParam().complete;
    const std::string path = m_folder.File(complete ? "all.qxha" : "one.qxhs");
    ASSERT_EQ(complete ? m_codec.WriteCompleteFile(path) : m_codec.WriteSingleFile(path), 1);
    // Captured right after the write, this is the state the file came from.
    const DeviceState written = DeviceState::Capture();

    // A different fill, so that a byte the read sets can differ from the byte it replaces.
    FillState(2);
    const DeviceState before = DeviceState::Capture();
    ASSERT_EQ(complete ? m_codec.ReadCompleteFile(path) : m_codec.ReadSingleFile(path), 1);
    // The == compares the whole captured state at once, the lock included.
    EXPECT_TRUE(DeviceState::Capture() == Expected(written, before, complete));
    // A single read must not touch the presets. They are checked here straight from memory, preset
    // n against before.m_presets[n - 1].
    if (!complete) {
        // Held while the preset images are read directly, outside DeviceState::Capture().
        std::lock_guard lock(DataLock);
        for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
            EXPECT_EQ(Bytes(PresetImage(n), PresetImage(n) + PARAM_IMAGE_SIZE), before.m_presets[n - 1]) << n;
    }

    // Saved again, the file is the same byte for byte but for its time of writing.
    const std::string first = Unscramble(ReadBytes(path));
    // Saved again from the loaded state, over the same path.
    ASSERT_EQ(complete ? m_codec.WriteCompleteFile(path) : m_codec.WriteSingleFile(path), 1);
    // Removes the upload time member from both texts, since the second save stamps its own time.
    // Any other difference would mean the load lost a carried byte or header field.
    const std::regex time(R"("data_upload_time":\t"[^"]*")");
    EXPECT_EQ(std::regex_replace(Unscramble(ReadBytes(path)), time, ""), std::regex_replace(first, time, ""));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PresetFileRoundTrip,
                         ::testing::Values(RoundTripCase{"Single", false}, RoundTripCase{"Complete", true}),
                         casenames::CaseName());

// An accepted file's header goes into the next file; the time of writing is the new write's.
TEST_F(PresetFileCodec, AcceptedHeaderTravelsIntoTheNextFile)
{
    // The header values are changed in the tree and the file is read as a single file. The
    // complete file built next must carry those values.
    const Json root = Decode(m_codec.BuildSingleBytes());
    cJSON* info = cJSON_GetObjectItem(root.get(), "data_info");
    cJSON_ReplaceItemInObject(cJSON_GetObjectItem(root.get(), "vlx"), "company_tel", cJSON_CreateString("555-0100"));
    cJSON_ReplaceItemInObject(info, "data_user_name", cJSON_CreateString("\xD5\xC5\xC8\xFD"));
    cJSON_ReplaceItemInObject(info, "data_group_num", cJSON_CreateNumber(4));
    cJSON_ReplaceItemInObject(info, "data_upload_time", cJSON_CreateString("1999-01-01 00:00:00"));
    // The header is taken only on an accepted read; the damage test below shows a refused read
    // leaving it as it was.
    ASSERT_EQ(m_codec.ReadSingleBytes(Encode(root.get())), 1);

    const Json next = Decode(m_codec.BuildCompleteBytes());
    const cJSON* nextInfo = cJSON_GetObjectItem(next.get(), "data_info");
    EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetObjectItem(next.get(), "vlx"), "company_tel")->valuestring, "555-0100");
    EXPECT_STREQ(cJSON_GetObjectItem(nextInfo, "data_user_name")->valuestring, "\xD5\xC5\xC8\xFD");
    EXPECT_EQ(cJSON_GetObjectItem(nextInfo, "data_group_num")->valueint, 4);
    // The upload time is not carried; the new write stamps its own.
    EXPECT_STRNE(cJSON_GetObjectItem(nextInfo, "data_upload_time")->valuestring, "1999-01-01 00:00:00");
}

// Keys are found whatever their letter case, as cJSON looks them up; values compare exactly.
TEST_F(PresetFileCodec, KeyCaseDoesNotMatterButValueCaseDoes)
{
    const Json root = Decode(m_codec.BuildSingleBytes());
    cJSON* fileType = cJSON_GetObjectItem(root.get(), "fileType");
    // The new name is as long as "fileType", so strcpy fits it in the key's own buffer.
    std::strcpy(fileType->string, "FILETYPE");
    // Accepted, because cJSON_GetObjectItem ignores letter case. FileTypeCapital among the damage
    // cases shows that the value "Single" is refused.
    EXPECT_EQ(m_codec.ReadSingleBytes(Encode(root.get())), 1);
}

TEST_F(PresetFileCodec, LockMarkerInAnyOutputBlockLocksTheData)
{
    // A set marker in output block 7 alone. It is built into one file, then cleared for a second.
    ParamImage[OutBlockOffset(7) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_SET;
    const std::string locked = m_codec.BuildSingleBytes();
    ParamImage[OutBlockOffset(7) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_CLEAR;
    const std::string unlocked = m_codec.BuildSingleBytes();

    // Reading the locked file sets DataLocked and reading the unlocked one clears it, so the read
    // both sets and clears the lock.
    ASSERT_EQ(m_codec.ReadSingleBytes(locked), 1);
    EXPECT_EQ(DataLocked, 1);
    ASSERT_EQ(m_codec.ReadSingleBytes(unlocked), 1);
    EXPECT_EQ(DataLocked, 0);
}

// A file may carry sixteen name bytes without a NUL: the field's last byte stays NUL, and a
// double-byte character that loses its second byte to it goes altogether.
struct NameCase
{
    const char* name;
    // The sixteen values written into group_name of groups 0 and 3.
    std::vector<int> fileName;
    // The sixteen bytes both images must hold after the read.
    std::vector<int> stored;
};

class PresetFileName : public PresetFileFixture, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(PresetFileName, NameFieldEndsClosed)
{
    // A complete file, so that one read reaches the live image through group 0 and a preset
    // through group 3.
    const Json root = Decode(m_codec.BuildCompleteBytes());
    cJSON* data = cJSON_GetObjectItem(root.get(), "data");
    // cJSON_CreateIntArray makes its own number items, so each group gets its own array from the
    // same vector.
    for (int n : {0, 3}) {
        const std::vector<int>& name = GetParam().fileName;
        cJSON_ReplaceItemInObject(cJSON_GetArrayItem(data, n), "group_name", cJSON_CreateIntArray(name.data(), 16));
    }
    ASSERT_EQ(m_codec.ReadCompleteBytes(Encode(root.get())), 1);
    // Group 0 lands in the live ParamImage, group 3 in MachinePresets[2].
    EXPECT_EQ(Ints(ParamImage, 16), GetParam().stored);
    EXPECT_EQ(Ints(MachinePresets[2], 16), GetParam().stored);
}

// In SixteenLetters, 'P' gives way to the closing NUL. In ChineseCutByTheLastByte, 0xBE at index
// 15 gives way to the NUL, so its lead byte 0xC4 at index 14 is cleared too. In ChineseWhole, a
// name that already ends in NULs is stored as it stands.
INSTANTIATE_TEST_SUITE_P(
    Names, PresetFileName,
    ::testing::Values(
        NameCase{"SixteenLetters",
                 {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'},
                 {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 0}},
        NameCase{"ChineseCutByTheLastByte",
                 {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 0xC4, 0xBE},
                 {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 0, 0}},
        NameCase{"ChineseWhole",
                 {0xC4, 0xBE, 0xBC, 0xAA, 0xCB, 0xFB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 {0xC4, 0xBE, 0xBC, 0xAA, 0xCB, 0xFB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    casenames::CaseName());

// ---- Damaged files ----

// A damage done to a good file's tree, or to its bytes.
struct DamageCase
{
    const char* name;
    bool complete;
    // Optional. When set, the good file is decoded, this changes the tree, and the tree is encoded
    // again.
    std::function<void(cJSON* root)> tree;
    // Optional. It changes the encoded bytes, after any tree change.
    std::function<void(std::string& bytes)> bytes;
};

// A member by key, or an array's item by "#index".
using Path = std::vector<const char*>;

// Follows a Path from root. An element "#n" takes array item n, parsed with atoi; any other
// element takes an object member, found whatever its letter case.
cJSON* Walk(cJSON* root, const Path& path)
{
    cJSON* item = root;
    for (const char* key : path)
        item = key[0] == '#' ? cJSON_GetArrayItem(item, std::atoi(key + 1)) : cJSON_GetObjectItem(item, key);
    return item;
}

// Returns a damage that removes key from the item at path. When that item is an array, key is "#n"
// and names an item; otherwise key names an object member.
std::function<void(cJSON*)> Remove(Path path, const char* key)
{
    return [path, key](cJSON* root) {
        cJSON* item = Walk(root, path);
        if (cJSON_IsArray(item))
            cJSON_DeleteItemFromArray(item, std::atoi(key + 1));
        else
            cJSON_DeleteItemFromObject(item, key);
    };
}

// Works like Remove but puts make()'s new item in place. make runs each time the damage is
// applied, so every application hands cJSON a fresh item to own.
std::function<void(cJSON*)> Replace(Path path, const char* key, std::function<cJSON*()> make)
{
    return [path, key, make](cJSON* root) {
        cJSON* item = Walk(root, path);
        if (cJSON_IsArray(item))
            cJSON_ReplaceItemInArray(item, std::atoi(key + 1), make());
        else
            cJSON_ReplaceItemInObject(item, key, make());
    };
}

// Adds make()'s item at the end of the array at path.
std::function<void(cJSON*)> Append(Path path, std::function<cJSON*()> make)
{
    return [path, make](cJSON* root) { cJSON_AddItemToArray(Walk(root, path), make()); };
}

// Text appended to a file as the scrambling would have stored it there.
void AppendText(std::string& bytes, const std::string& text)
{
    // Each appended character is XORed with the low byte of the offset it lands at, which is
    // bytes.size() before the push. At offset 300 the key is 44.
    for (char c : text)
        bytes.push_back(char(BYTE(c) ^ BYTE(bytes.size() % 256)));
}

cJSON* IntArray(int n, int value = 1)
{
    // Zero values make an empty array directly, rather than passing an empty vector's data
    // pointer, which may be null.
    if (n == 0)
        return cJSON_CreateArray();
    std::vector<int> values(std::size_t(n), value);
    return cJSON_CreateIntArray(values.data(), n);
}

const std::vector<DamageCase>& DamageCases()
{
    // Built once and kept, so ValuesIn and the test see the same cases. The byte damages cover
    // empty, cut and garbled files and bytes after the closing brace. The tree damages cover
    // missing blocks, a wrong brand, product or kind, header members of the wrong type or length,
    // and arrays or lists that are too long, missing or of the wrong type. The last two cases pair
    // changes a read alone accepts with one it refuses.
    static const std::vector<DamageCase> cases = {
        {"Empty", false, {}, [](std::string& b) { b.clear(); }},
        {"TruncatedInHalf", false, {}, [](std::string& b) { b.resize(b.size() / 2); }},
        {"TruncatedByOneByte", true, {}, [](std::string& b) { b.pop_back(); }},
        {"RandomBytes", false, {}, [](std::string& b) {
             // A fixed pattern of values below 251 replaces every byte, the same on every run.
             for (std::size_t i = 0; i < b.size(); ++i)
                 b[i] = char((i * 7919u + 13u) % 251u);
         }},
        {"NotScrambled", false, {}, [](std::string& b) { b = Unscramble(b); }},
        {"TrailingGarbage", false, {}, [](std::string& b) { AppendText(b, std::string("\nx", 2)); }},
        {"NulThenGarbage", true, {}, [](std::string& b) { AppendText(b, std::string("\0x", 2)); }},
        {"NoMakerBlock", false, Remove({}, "vlx"), {}},
        {"NoClientBlock", true, Remove({}, "client"), {}},
        {"NoInfoBlock", false, Remove({}, "data_info"), {}},
        {"ClientBrandNot10", false, Replace({"client"}, "company_brand", [] { return cJSON_CreateString("11"); }), {}},
        {"OtherProduct", true, Replace({"data_info"}, "data_machine_type", [] { return cJSON_CreateString("VYJ-W58"); }), {}},
        {"FileTypeCapital", false, Replace({}, "fileType", [] { return cJSON_CreateString("Single"); }), {}},
        {"CompleteReadAsSingle", false, Replace({}, "fileType", [] { return cJSON_CreateString("complete"); }), {}},
        {"SingleReadAsComplete", true, Replace({}, "fileType", [] { return cJSON_CreateString("single"); }), {}},
        {"NoFileType", false, Remove({}, "fileType"), {}},
        {"HeaderTextANumber", false, Replace({"vlx"}, "company_qq", [] { return cJSON_CreateNumber(5); }), {}},
        {"HeaderTextMissing", true, Remove({"client"}, "company_web"), {}},
        {"HeaderNumberAFraction", false, Replace({"data_info"}, "data_head_data", [] { return cJSON_CreateNumber(94.5); }), {}},
        {"HeaderBoolAText", false, Replace({"data_info"}, "data_encryption_bool", [] { return cJSON_CreateString("false"); }), {}},
        {"HeaderTextTooLong", false, Replace({"vlx"}, "company_web", [] { return cJSON_CreateString(std::string(1025, 'w').c_str()); }), {}},
        {"NoData", false, Remove({}, "data"), {}},
        {"NameLong", false, Replace({"data"}, "group_name", [] { return IntArray(17); }), {}},
        {"NameNotAnArray", false, Replace({"data"}, "group_name", [] { return cJSON_CreateString("Name"); }), {}},
        {"MusicBlockLong", false, Replace({"data", "music", "music"}, "#1", [] { return IntArray(113); }), {}},
        {"NoInnerMusic", false, Remove({"data", "music"}, "music"), {}},
        {"OutputBlockLong", false, Replace({"data", "output", "output"}, "#0", [] { return IntArray(297); }), {}},
        {"NoOutput", false, Remove({"data"}, "output"), {}},
        {"NoSystem", false, Remove({"data"}, "system"), {}},
        {"SoundDelayLong", false, Replace({"data", "system"}, "sound_delay_field", [] { return IntArray(51); }), {}},
        {"NoZeroArray", false, Remove({"data", "system"}, "out_led"), {}},
        {"CompleteNoSystem", true, Remove({}, "system"), {}},
        {"CompleteEightGroups", true, Append({"data"}, [] { return cJSON_CreateObject(); }), {}},
        {"CompleteLastGroupNoOutput", true, Remove({"data", "#6"}, "output"), {}},
        {"CompleteDataNotAnArray", true, Replace({}, "data", [] { return cJSON_CreateObject(); }), {}},
        {"MusicFiveBlocks", false, Append({"data", "music", "music"}, [] { return IntArray(112); }), {}},
        {"OutputArrayNotAnArray", false, Replace({"data", "output", "output"}, "#3", [] { return cJSON_CreateString("x"); }), {}},
        {"OutputListNotAnArray", false, Replace({"data", "output"}, "output", [] { return cJSON_CreateObject(); }), {}},
        {"ZeroArrayLong", false, Replace({"data", "system"}, "out_led", [] { return IntArray(17, 0); }), {}},
        {"CompleteShortListsThenALongArray", true, [](cJSON* root) {
             // These short lists alone are accepted, as the reading rules show. The long output
             // array in the last group must still refuse the file with none of them applied.
             Replace({"data", "#0"}, "group_name", [] { return IntArray(4); })(root);
             Replace({"system"}, "system_spk_type", [] { return IntArray(3); })(root);
             Remove({"data", "#2", "music", "music"}, "#3")(root);
             Replace({"data", "#6", "output", "output"}, "#2", [] { return IntArray(297); })(root);
         }, {}},
        {"CompleteFiveGroupsThenALongArray", true, [](cJSON* root) {
             // Removing #6 before #5 keeps the second index pointing at the group meant. A long
             // music array in group 4 then refuses the file.
             Remove({"data"}, "#6")(root);
             Remove({"data"}, "#5")(root);
             Replace({"data", "#4", "music", "music"}, "#0", [] { return IntArray(113); })(root);
         }, {}},
    };
    return cases;
}

class PresetFileDamage : public PresetFileFixture, public ::testing::WithParamInterface<DamageCase>
{
};

// Refused at whatever step, nothing a file may change has changed, nor has the header the next
// file carries.
TEST_P(PresetFileDamage, RefusedWithEverythingAsItWas)
{
    // The damage is built from a good file made from the fixture's state before that state is
    // changed below.
    const DamageCase& c = GetParam();
    std::string bytes = c.complete ? m_codec.BuildCompleteBytes() : m_codec.BuildSingleBytes();
    if (c.tree) {
        const Json root = Decode(bytes);
        ASSERT_TRUE(root);
        c.tree(root.get());
        bytes = Encode(root.get());
    }
    if (c.bytes)
        c.bytes(bytes);
    const std::string path = m_folder.File("damaged");
    WriteBytes(path, bytes);

    // The state now differs from the file, with a lock marker set in block 2 and the lock on. A
    // read that took anything, a recomputed lock included, would show.
    FillState(3);
    // Held to the end of the test, across the read and both captures.
    std::lock_guard lock(DataLock);
    ParamImage[OutBlockOffset(2) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_SET;
    DataLocked = 1;
    const DeviceState before = DeviceState::Capture();
    // A header field the next file would carry, set to a mark that a refused read must leave
    // alone.
    m_codec.m_szMaker[6] = "before";
    // Read from disk through the file path, so the refusal covers the whole file read.
    EXPECT_EQ(c.complete ? m_codec.ReadCompleteFile(path) : m_codec.ReadSingleFile(path), 0);
    EXPECT_TRUE(DeviceState::Capture() == before);
    EXPECT_EQ(m_codec.m_szMaker[6], "before");
}

INSTANTIATE_TEST_SUITE_P(Files, PresetFileDamage, ::testing::ValuesIn(DamageCases()), casenames::CaseName());

// ---- What a read takes ----

// A change to a good file's tree, and the bytes it must change in what the read leaves.
struct RuleCase
{
    const char* name;
    bool complete;
    // The change made to the good file's tree.
    std::function<void(cJSON* root)> tree;
    // Adjusts the state Expected() gives into what the read must leave, given the state before the
    // read.
    std::function<void(DeviceState& expected, const DeviceState& before)> bytes;
};

class PresetFileReadingRule : public PresetFileFixture, public ::testing::WithParamInterface<RuleCase>
{
};

// The file's bytes where the file carries them, the state before the read everywhere else.
TEST_P(PresetFileReadingRule, ChangesTheBytesItCoversAndNoOthers)
{
    const RuleCase& c = GetParam();
    const Json root = Decode(c.complete ? m_codec.BuildCompleteBytes() : m_codec.BuildSingleBytes());
    ASSERT_TRUE(root);
    c.tree(root.get());
    const std::string bytes = Encode(root.get());
    // The state the file was built from, captured before FillState changes it.
    const DeviceState written = DeviceState::Capture();

    FillState(3);
    const DeviceState before = DeviceState::Capture();
    DeviceState expected = Expected(written, before, c.complete);
    // The case's own adjustments, applied after Expected() so that they override it.
    c.bytes(expected, before);
    ASSERT_EQ(c.complete ? m_codec.ReadCompleteBytes(bytes) : m_codec.ReadSingleBytes(bytes), 1);
    const DeviceState after = DeviceState::Capture();
    EXPECT_TRUE(after == expected);
    // The field-by-field checks repeat the whole-state check to point at the part that differs.
    EXPECT_EQ(after.m_live, expected.m_live);
    EXPECT_EQ(after.m_presets, expected.m_presets);
    EXPECT_EQ(after.m_ext, expected.m_ext);
    EXPECT_EQ(after.m_source, expected.m_source);
    EXPECT_EQ(after.m_system, expected.m_system);
    EXPECT_EQ(after.m_speakerTypes, expected.m_speakerTypes);
}

// Bytes [from, to) of an array set to value, or taken back from before.
void Set(Bytes& bytes, int from, int to, BYTE value)
{
    // Sets bytes [from, to) to value.
    std::fill(bytes.begin() + from, bytes.begin() + to, value);
}

// Takes bytes [from, to) back from before, for bytes the file no longer covers.
void Keep(Bytes& bytes, const Bytes& before, int from, int to)
{
    std::copy(before.begin() + from, before.begin() + to, bytes.begin() + from);
}

// Combines changes into one, applied in the order given, so a later index sees the effect of
// earlier removals.
std::function<void(cJSON*)> All(std::vector<std::function<void(cJSON*)>> changes)
{
    return [changes](cJSON* root) {
        for (const auto& change : changes)
            change(root);
    };
}

// A factory making a number item, for use with Replace.
std::function<cJSON*()> Number(double value)
{
    return [value] { return cJSON_CreateNumber(value); };
}

// Offsets of output block 4 and music block 1 in an image, used by several cases below.
const int Out4 = OutBlockOffset(4);
const int Music1 = MusicBlockOffset(1);

const std::vector<RuleCase>& RuleCases()
{
    // Each case shows what a read takes of unusual content. A short array sets its own bytes and
    // leaves the rest, and extra output arrays are passed over. Short or empty lists leave their
    // missing blocks as they were. Items that are no numbers become 0, numbers outside a byte keep
    // their low byte, and fractions lose their fraction.
    static const std::vector<RuleCase> cases = {
        {"NameOfTenValues", false, Replace({"data"}, "group_name", [] { return IntArray(10, 'Q'); }),
         [](DeviceState& e, const DeviceState& b) {
             // Ten 'Q' values set bytes 0 to 9 of the name. Bytes 10 to 15 keep what was there
             // before; the read does not clear them.
             Set(e.m_live, 0, 10, 'Q');
             Keep(e.m_live, b.m_live, 10, 16);
         }},
        {"OutputArrayOf200Values", false, Replace({"data", "output", "output"}, "#4", [] { return IntArray(200, 0x5A); }),
         [](DeviceState& e, const DeviceState& b) {
             // 200 values set the first 200 bytes of block 4; bytes 200 to 295 keep what was there
             // before.
             Set(e.m_live, Out4, Out4 + 200, 0x5A);
             Keep(e.m_live, b.m_live, Out4 + 200, Out4 + 296);
         }},
        {"MusicArrayOf111Values", false, Replace({"data", "music", "music"}, "#1", [] { return IntArray(111, 7); }),
         [](DeviceState& e, const DeviceState& b) {
             // 111 values leave the 112th byte of music block 1 as it was.
             Set(e.m_live, Music1, Music1 + 111, 7);
             Keep(e.m_live, b.m_live, Music1 + 111, Music1 + 112);
         }},
        {"SoundDelayOf20Values", false, Replace({"data", "system"}, "sound_delay_field", [] { return IntArray(20, 9); }),
         [](DeviceState& e, const DeviceState& b) {
             // 20 delay values set extension bytes 0 to 19; bytes 20 to 49 stay as before.
             Set(e.m_ext, 0, 20, 9);
             Keep(e.m_ext, b.m_ext, 20, 50);
         }},
        {"SpeakerTypesOf15Values", false, Replace({"data", "system"}, "system_spk_type", [] { return IntArray(15, 3); }),
         [](DeviceState& e, const DeviceState& b) {
             // Fifteen types leave the sixteenth as before.
             Set(e.m_speakerTypes, 0, 15, 3);
             Keep(e.m_speakerTypes, b.m_speakerTypes, 15, 16);
         }},
        {"EmptyPasswordArray", false, Replace({"data", "system"}, "cur_password_data", [] { return IntArray(0); }),
         [](DeviceState& e, const DeviceState& b) { e.m_curPassword = b.m_curPassword; }},
        {"ThirteenOutputArrays", false,
         All({Append({"data", "output", "output"}, [] { return IntArray(296, 0xEE); }),
              Append({"data", "output", "output"}, [] { return cJSON_CreateString("not even an array"); })}),
         [](DeviceState&, const DeviceState&) {}},
        {"ElevenOutputArrays", false, Remove({"data", "output", "output"}, "#11"),
         [](DeviceState& e, const DeviceState& b) {
             // With block 11 missing from the list, that block keeps its old bytes while the
             // eleven before it are loaded.
             Keep(e.m_live, b.m_live, OutBlockOffset(11), OutBlockOffset(11) + 296);
         }},
        {"ItemsThatAreNoNumbers", false,
         All({Replace({"data", "output", "output", "#4"}, "#5", [] { return cJSON_CreateString("7"); }),
              Replace({"data", "system", "system_data"}, "#0", [] { return cJSON_CreateNull(); }),
              Replace({"data", "system", "pc_source_set"}, "#7", [] { return cJSON_CreateTrue(); }),
              Replace({"data", "music", "music", "#1"}, "#0", [] { return cJSON_CreateObject(); })}),
         [](DeviceState& e, const DeviceState&) {
             // A text, null, true or object where a number goes stores 0. Even the text "7" is not
             // read as a number.
             e.m_live[std::size_t(Out4 + 5)] = 0;
             e.m_system[0] = 0;
             e.m_source[7] = 0;
             e.m_live[std::size_t(Music1)] = 0;
         }},
        {"NumbersOutside0To255", false,
         All({Replace({"data", "output", "output", "#4"}, "#9", Number(256)),
              Replace({"data", "music", "music", "#1"}, "#0", Number(-1)),
              Replace({"data", "system", "system_data"}, "#1", Number(1000)),
              Replace({"data", "system", "pc_source_set"}, "#2", Number(-300)),
              Replace({"data", "output", "output", "#4"}, "#0", Number(4294967297.0)),
              Replace({"data", "output", "output", "#4"}, "#1", Number(-4294967297.0)),
              Replace({"data", "output", "output", "#4"}, "#2", Number(1e300))}),
         [](DeviceState& e, const DeviceState&) {
             // Values outside 0 to 255 keep their low byte: 256 gives 0, -1 gives 255, 1000 - 768
             // = 232, and -300 + 512 = 212.
             e.m_live[std::size_t(Out4 + 9)] = 0;
             e.m_live[std::size_t(Music1)] = 255;
             e.m_system[1] = 232;
             e.m_source[2] = 212;
             // Past the range of int, cJSON reads the end of that range: 0x7FFFFFFF and -0x80000000.
             e.m_live[std::size_t(Out4)] = 0xFF;
             // 0x7FFFFFFF ends in 0xFF and -0x80000000 in 0x00; these are the low bytes stored for
             // the three huge values.
             e.m_live[std::size_t(Out4 + 1)] = 0x00;
             e.m_live[std::size_t(Out4 + 2)] = 0xFF;
         }},
        // cJSON reads a fraction into an int without the part after the point.
        {"FractionsWithoutTheirFraction", false,
         All({Replace({"data", "group_name"}, "#2", Number(65.5)),
              Replace({"data", "output", "output", "#11"}, "#295", Number(0.5)),
              Replace({"data", "output", "output", "#4"}, "#3", Number(200.75)),
              Replace({"data", "output", "output", "#4"}, "#4", Number(-65.5)),
              Replace({"data", "music", "music", "#1"}, "#1", Number(255.9)),
              Replace({"data", "system", "system_data"}, "#2", Number(-0.5))}),
         [](DeviceState& e, const DeviceState&) {
             // 65.5 in the name's third value gives 65.
             e.m_live[2] = 65;
             e.m_live[std::size_t(OutBlockOffset(11) + 295)] = 0;
             e.m_live[std::size_t(Out4 + 3)] = 200;
             // -65.5 loses its fraction to -65, whose low byte is 256 - 65 = 191. Below, -0.5
             // becomes 0 the same way.
             e.m_live[std::size_t(Out4 + 4)] = 191;
             e.m_live[std::size_t(Music1 + 1)] = 255;
             e.m_system[2] = 0;
         }},
        {"CompleteFractionInTheLastGroup", true,
         Replace({"data", "#6", "output", "output", "#2"}, "#7", Number(3.25)),
         [](DeviceState& e, const DeviceState&) { e.m_presets[5][std::size_t(OutBlockOffset(2) + 7)] = 3; }},
        {"MusicListOfThreeArrays", false, Remove({"data", "music", "music"}, "#3"),
         [](DeviceState& e, const DeviceState& b) {
             // Three music arrays load blocks 0 to 2; block 3 keeps its old bytes.
             Keep(e.m_live, b.m_live, MusicBlockOffset(3), MusicBlockOffset(3) + 112);
         }},
        {"MusicListEmpty", false, Replace({"data", "music"}, "music", [] { return cJSON_CreateArray(); }),
         [](DeviceState& e, const DeviceState& b) {
             // An empty music list loads nothing and leaves every music block as it was, while the
             // file is still accepted.
             for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
                 Keep(e.m_live, b.m_live, MusicBlockOffset(i), MusicBlockOffset(i) + 112);
         }},
        {"CompleteMusicListOfOneArray", true,
         All({Remove({"data", "#3", "music", "music"}, "#3"), Remove({"data", "#3", "music", "music"}, "#2"),
              Remove({"data", "#3", "music", "music"}, "#1")}),
         [](DeviceState& e, const DeviceState& b) {
             // Group 3 feeds preset index 2. With only its first array left, music blocks 1 to 3
             // keep their old bytes. The removals go from #3 downward, so each index still names
             // the item meant.
             for (int i = 1; i < MUSIC_CHANNEL_COUNT; ++i)
                 Keep(e.m_presets[2], b.m_presets[2], MusicBlockOffset(i), MusicBlockOffset(i) + 112);
         }},
        {"CompleteFiveGroups", true, All({Remove({"data"}, "#6"), Remove({"data"}, "#5")}),
         [](DeviceState& e, const DeviceState& b) {
             // Groups 5 and 6 are missing, so the presets they feed, at indexes 4 and 5, stay as
             // before.
             e.m_presets[4] = b.m_presets[4];
             e.m_presets[5] = b.m_presets[5];
         }},
        {"CompleteNoGroups", true, Replace({}, "data", [] { return cJSON_CreateArray(); }),
         [](DeviceState& e, const DeviceState& b) {
             // With no groups, no image is touched, while the top-level system block is still
             // loaded.
             e.m_live = b.m_live;
             e.m_presets = b.m_presets;
         }},
        {"CompleteGroupsAndSystem", true,
         All({Replace({"data", "#3"}, "group_name", [] { return IntArray(10, 'R'); }),
              Append({"data", "#6", "output", "output"}, [] { return IntArray(296, 0xEE); }),
              Replace({"data", "#0", "output", "output"}, "#2", [] { return IntArray(100, 0x11); }),
              Replace({"system"}, "sound_delay_field", [] { return IntArray(5, 0x22); })}),
         [](DeviceState& e, const DeviceState& b) {
             // Group 3's ten-value name reaches preset index 2.
             Set(e.m_presets[2], 0, 10, 'R');
             Keep(e.m_presets[2], b.m_presets[2], 10, 16);
             // Group 0's short output array 2 reaches the live image, and the extra array appended
             // to group 6 changes nothing. The top-level sound_delay_field sets five extension
             // bytes.
             const int out2 = OutBlockOffset(2);
             Set(e.m_live, out2, out2 + 100, 0x11);
             Keep(e.m_live, b.m_live, out2 + 100, out2 + 296);
             Set(e.m_ext, 0, 5, 0x22);
             Keep(e.m_ext, b.m_ext, 5, 50);
         }},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, PresetFileReadingRule, ::testing::ValuesIn(RuleCases()), casenames::CaseName());


// A missing file, and a folder given where a file is expected, are both refused without changing
// the state.
TEST_F(PresetFileCodec, MissingFileAndFolderAreRefused)
{
    const DeviceState before = DeviceState::Capture();
    EXPECT_EQ(m_codec.ReadSingleFile(m_folder.File("none.qxhs")), 0);
    EXPECT_EQ(m_codec.ReadCompleteFile(m_folder.Path()), 0);
    EXPECT_TRUE(DeviceState::Capture() == before);
}

// A write that cannot finish leaves what stood at the path and nothing of its own beside it.
TEST_F(PresetFileCodec, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    // A path inside a folder that does not exist cannot be written.
    EXPECT_EQ(m_codec.WriteSingleFile(m_folder.File("no-such-folder/one.qxhs")), 0);
    const std::string folderAsFile = m_folder.File("taken");
    std::filesystem::create_directory(folderAsFile);
    std::filesystem::create_directory(folderAsFile + "/inside");
    // A non-empty folder stands at the path. The save is refused, and the folder and its content
    // stay.
    EXPECT_EQ(m_codec.WriteCompleteFile(folderAsFile), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folderAsFile + "/inside"));

    const std::string path = m_folder.File("one.qxhs");
    // Three bytes that are no preset file, which the save must replace whole.
    WriteBytes(path, "old");
    ASSERT_EQ(m_codec.WriteSingleFile(path), 1);
    EXPECT_TRUE(Decode(ReadBytes(path))) << "the new file replaced the old one whole";
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 2) << "the file and the folder, no temporary file";
    // The saved file also reads back as a single file.
    EXPECT_EQ(m_codec.ReadSingleFile(path), 1);
}

// ---- Why a read was refused ----

struct WhyCase
{
    const char* name;
    bool complete;
    std::function<void(cJSON* root)> tree;
    // The refusal kind LastRefusal() must report.
    CPresetFileCodec::Refusal refusal;
    // The place DamagedAt() must report: keys joined by dots, with array indexes in brackets. It
    // is empty for refusals other than Damaged.
    const char* where;
};

class PresetFileRefusal : public PresetFileFixture, public ::testing::WithParamInterface<WhyCase>
{
};

// Reads a changed good file from bytes, checks the refusal and where it was found, then reads a
// good file to see the refusal cleared.
TEST_P(PresetFileRefusal, SaysWhyAndWhere)
{
    const WhyCase& c = GetParam();
    const Json root = Decode(c.complete ? m_codec.BuildCompleteBytes() : m_codec.BuildSingleBytes());
    ASSERT_TRUE(root);
    c.tree(root.get());
    const std::string bytes = Encode(root.get());
    EXPECT_EQ(c.complete ? m_codec.ReadCompleteBytes(bytes) : m_codec.ReadSingleBytes(bytes), 0);
    EXPECT_EQ(m_codec.LastRefusal(), c.refusal);
    EXPECT_EQ(m_codec.DamagedAt(), c.where);
    // A single file built from the unchanged state, which must be accepted.
    ASSERT_EQ(m_codec.ReadSingleBytes(m_codec.BuildSingleBytes()), 1);
    EXPECT_EQ(m_codec.LastRefusal(), CPresetFileCodec::Refusal::None) << "a good read forgets the refusal";
}

using Refusal = CPresetFileCodec::Refusal;

// NotPresetFile is expected when a block the file needs is missing or of the wrong type.
// OtherProduct and OtherKind are expected for a wrong machine type or fileType, and Damaged with
// its place otherwise. The place is the first index past the limit for a long array, the list
// itself when it holds too many items, and the full path of a missing member.
INSTANTIATE_TEST_SUITE_P(
    Files, PresetFileRefusal,
    ::testing::Values(
        WhyCase{"NoMakerBlock", false, Remove({}, "vlx"), Refusal::NotPresetFile, ""},
        WhyCase{"InfoBlockAText", false, Replace({}, "data_info", [] { return cJSON_CreateString("info"); }),
                Refusal::NotPresetFile, ""},
        WhyCase{"OtherProduct", true, Replace({"data_info"}, "data_machine_type", [] { return cJSON_CreateString("X"); }),
                Refusal::OtherProduct, ""},
        WhyCase{"OtherKind", false, Replace({}, "fileType", [] { return cJSON_CreateString("complete"); }),
                Refusal::OtherKind, ""},
        WhyCase{"HeaderTextMissing", true, Remove({"client"}, "company_web"), Refusal::Damaged, "client.company_web"},
        WhyCase{"HeaderNumberAFraction", false, Replace({"data_info"}, "data_head_data", Number(94.5)), Refusal::Damaged,
                "data_info.data_head_data"},
        WhyCase{"NameLong", false, Replace({"data"}, "group_name", [] { return IntArray(17); }), Refusal::Damaged,
                "data.group_name[16]"},
        WhyCase{"OutputArrayLong", false, Replace({"data", "output", "output"}, "#0", [] { return IntArray(297); }),
                Refusal::Damaged, "data.output.output[0][296]"},
        WhyCase{"MusicFiveArrays", false, Append({"data", "music", "music"}, [] { return IntArray(112); }),
                Refusal::Damaged, "data.music.music"},
        WhyCase{"CompleteEightGroups", true, Append({"data"}, [] { return cJSON_CreateObject(); }), Refusal::Damaged,
                "data"},
        WhyCase{"NoSystem", false, Remove({"data"}, "system"), Refusal::Damaged, "data.system"},
        WhyCase{"CompleteLastGroupNoOutput", true, Remove({"data", "#6"}, "output"), Refusal::Damaged,
                "data[6].output.output"},
        WhyCase{"CompleteSoundDelayLong", true, Replace({"system"}, "sound_delay_field", [] { return IntArray(51); }),
                Refusal::Damaged, "system.sound_delay_field[50]"}),
    casenames::CaseName());

// ---- A file cut short ----

// A good file's text changed before it is scrambled, and what the read calls it: cut short when
// the text could still go on into a preset file's text, no preset file otherwise.
struct CutCase
{
    const char* name;
    bool complete;
    // Turns the good file's plain text into the text to scramble and read.
    std::function<std::string(const std::string& text)> text;
    Refusal refusal;
};

// The text up to the end of the first mark found after the first of after.
std::function<std::string(const std::string&)> CutAfter(std::string mark, std::string after = {})
{
    // Searches for mark from the first occurrence of after. An empty after starts the search at 0;
    // a missing after starts it at npos, where nothing is found.
    return [mark, after](const std::string& text) {
        const std::size_t at = text.find(mark, text.find(after));
        // A missing mark fails the test and hands back the uncut text, so the case still runs.
        if (at == std::string::npos) {
            ADD_FAILURE() << mark << " not in the text";
            return text;
        }
        // The cut keeps the mark itself, so the text ends right after it.
        return text.substr(0, at + mark.size());
    };
}

// Ignores the good file and returns the given text instead.
std::function<std::string(const std::string&)> Text(std::string text)
{
    return [text](const std::string&) { return text; };
}

// The first half of a text, rounded down.
std::string Half(const std::string& text)
{
    return text.substr(0, text.size() / 2);
}

class PresetFileCut : public PresetFileFixture, public ::testing::WithParamInterface<CutCase>
{
};

// Reads the changed text, then checks the refusal kind and that the state did not change.
TEST_P(PresetFileCut, CutShortIsToldFromOtherTexts)
{
    const CutCase& c = GetParam();
    const std::string text = c.text(Unscramble(c.complete ? m_codec.BuildCompleteBytes() : m_codec.BuildSingleBytes()));
    FillState(3);
    const DeviceState before = DeviceState::Capture();
    // Unscramble is its own inverse, as the scrambling test shows, so here it turns the text into
    // the stored bytes.
    const std::string bytes = Unscramble(text);
    EXPECT_EQ(c.complete ? m_codec.ReadCompleteBytes(bytes) : m_codec.ReadSingleBytes(bytes), 0);
    EXPECT_EQ(m_codec.LastRefusal(), c.refusal);
    EXPECT_TRUE(DeviceState::Capture() == before);
}

// CutShort is expected for every text from which a preset file's text could still go on, even
// after an escape or inside an exponent. NotPresetFile is expected for empty or blank text, text
// that is no object, and a word or character no continuation could make valid. It is also expected
// for anything after or in place of the closing brace, a NUL after a cut, and a half text stored
// without scrambling.
INSTANTIATE_TEST_SUITE_P(
    Files, PresetFileCut,
    ::testing::Values(
        CutCase{"InHalf", false, Half, Refusal::CutShort},
        CutCase{"AllPresetsInHalf", true, Half, Refusal::CutShort},
        CutCase{"LastByteMissing", true, [](const std::string& t) { return t.substr(0, t.size() - 1); },
                Refusal::CutShort},
        CutCase{"AfterTheFirstBrace", false, Text("{"), Refusal::CutShort},
        CutCase{"AfterWhitespace", false, CutAfter("{\n\t"), Refusal::CutShort},
        CutCase{"InAKey", false, CutAfter("\"company_br"), Refusal::CutShort},
        CutCase{"InAText", false, CutAfter("\"VLX-"), Refusal::CutShort},
        CutCase{"AfterAnEscape", false, Text("{\n\t\"vlx\":\t{\n\t\t\"company_name\":\t\"say \\"), Refusal::CutShort},
        CutCase{"InFalse", false, CutAfter("\"data_encryption_bool\":\tfa"), Refusal::CutShort},
        CutCase{"InANumber", false, CutAfter("\"data_head_data\":\t9"), Refusal::CutShort},
        CutCase{"InAnExponent", false, Text("{\"a\":\t[1e-"), Refusal::CutShort},
        CutCase{"AfterAColon", false, CutAfter("\"data_head_data\":"), Refusal::CutShort},
        CutCase{"AfterABracket", false, CutAfter("\"output\":\t["), Refusal::CutShort},
        CutCase{"AfterAComma", false, CutAfter(", ", "\"output\""), Refusal::CutShort},
        CutCase{"Empty", false, Text(""), Refusal::NotPresetFile},
        CutCase{"OnlyWhitespace", false, Text(" \n\t"), Refusal::NotPresetFile},
        CutCase{"PlainText", false, Text("not a preset file"), Refusal::NotPresetFile},
        CutCase{"ArrayCutShort", false, Text("[1, 2"), Refusal::NotPresetFile},
        CutCase{"WordWhereAKeyGoes", false, Text("{tr"), Refusal::NotPresetFile},
        CutCase{"LiteralRightAfterAText", false, Text("{\"a\":\t\"b\"t"), Refusal::NotPresetFile},
        CutCase{"NumberWithoutDigits", false, Text("{\"a\":\t[-e"), Refusal::NotPresetFile},
        CutCase{"WordAfterTheLastBrace", false, [](const std::string& t) { return t + "\nx"; },
                Refusal::NotPresetFile},
        CutCase{"WordInPlaceOfTheLastBrace", true, [](const std::string& t) { return t.substr(0, t.size() - 1) + "x"; },
                Refusal::NotPresetFile},
        CutCase{"NulInACutText", false,
                [](const std::string& t) { return CutAfter("\"company_br")(t) + std::string("\0x", 2); },
                Refusal::NotPresetFile},
        // Stored as it stands, the text is read as garbage.
        CutCase{"HalfNotScrambled", false, [](const std::string& t) { return Unscramble(Half(t)); },
                Refusal::NotPresetFile}),
    casenames::CaseName());

// Wherever a file is cut, the read says so: at every byte of the header, whose texts, literals
// and numbers the cut goes through, and at bytes spread over the rest.
TEST_F(PresetFileCodec, EveryCutOfAFileIsCutShort)
{
    // The plain text of a single file, cut at every length below.
    const std::string text = Unscramble(m_codec.BuildSingleBytes());
    const std::size_t data = text.find("\"data\":");
    ASSERT_NE(data, std::string::npos);
    std::vector<std::size_t> cuts;
    // Every cut from one byte up to 200 bytes into "data", covering each text, literal and number
    // of the header. A cut at 0 would be the empty text, which is refused as no preset file.
    for (std::size_t cut = 1; cut < data + 200; ++cut)
        cuts.push_back(cut);
    // Beyond that, a cut at every 97th byte.
    for (std::size_t cut = data + 200; cut < text.size(); cut += 97)
        cuts.push_back(cut);
    // Drops only the final '}'.
    cuts.push_back(text.size() - 1);
    for (const std::size_t cut : cuts) {
        const std::string kept = text.substr(0, cut);
        EXPECT_EQ(m_codec.ReadSingleBytes(Unscramble(kept)), 0);
        // The message shows up to the last 20 kept characters. The min keeps the unsigned
        // subtraction from wrapping on short cuts.
        EXPECT_EQ(m_codec.LastRefusal(), Refusal::CutShort) << "cut after ..." << kept.substr(cut - std::min(cut, std::size_t{20}));
    }
}

// ---- Paths that name no regular file ----

using specialfiles::CSpecialFiles;
using specialfiles::SpecialCase;

// Parameterised over the kinds of path that name no regular file, as specialfiles::Cases() lists
// them.
class PresetFileSpecial : public PresetFileFixture, public ::testing::WithParamInterface<SpecialCase>
{
protected:
    // Makes this case's special path in the test folder. An empty path fails the test but is still
    // returned.
    std::string Make()
    {
        const std::string path = m_special.Make(GetParam().kind);
        if (path.empty())
            ADD_FAILURE() << "could not make the file";
        return path;
    }
    // m_folder belongs to the base fixture, which is built before this member, so its path is
    // ready here.
    CSpecialFiles m_special{m_folder.Path()};
};

// Both readers refuse at once, say why, and change nothing; the kind is seen before any open, so
// a pipe never waits for a writer.
TEST_P(PresetFileSpecial, ReadersRefuseWithoutWaiting)
{
    // A block device case needs one on the system; without it the case is skipped.
    if (GetParam().kind == specialfiles::Kind::BlockDevice && specialfiles::AnyBlockDevice().empty())
        GTEST_SKIP() << "no block device on this system";
    const std::string path = Make();
    const DeviceState before = DeviceState::Capture();
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "all presets" : "one preset");
        // Starts at -1, so a read that never ran can be told from a refusal.
        int read = -1;
        // ReturnsByItself gets the path and the read. A false result is reported as the read
        // having waited for a writer.
        EXPECT_TRUE(specialfiles::ReturnsByItself(path, [&] {
            read = complete ? m_codec.ReadCompleteFile(path) : m_codec.ReadSingleFile(path);
        })) << "the read waited for a writer";
        EXPECT_EQ(read, 0);
        // Both the refusal kind and the file fault are checked, for each of the two readers.
        EXPECT_EQ(m_codec.LastRefusal(), Refusal::File);
        EXPECT_EQ(m_codec.LastFileFault(), GetParam().fault);
    }
    EXPECT_TRUE(DeviceState::Capture() == before);
}

// A save over one is refused and leaves it what it was; a path that names nothing is a new file.
TEST_P(PresetFileSpecial, SaveRefusesAndLeavesItAsItWas)
{
    if (GetParam().kind == specialfiles::Kind::BlockDevice && specialfiles::AnyBlockDevice().empty())
        GTEST_SKIP() << "no block device on this system";
    const std::string path = Make();
    std::error_code error;
    // symlink_status does not follow a link, so the recorded type is that of the path itself, and
    // the check below sees whether a link stays a link.
    const auto kind = std::filesystem::symlink_status(path, error).type();
    const int written = m_codec.WriteSingleFile(path);
    // A path that names nothing is the one kind a save may create; it is written and reads back.
    if (GetParam().kind == specialfiles::Kind::Gone) {
        EXPECT_EQ(written, 1);
        EXPECT_EQ(m_codec.ReadSingleFile(path), 1);
        return;
    }
    EXPECT_EQ(written, 0);
    EXPECT_EQ(m_codec.LastRefusal(), Refusal::File);
    EXPECT_EQ(m_codec.LastFileFault(), GetParam().fault);
    // The path still names the same kind of thing as before the save.
    EXPECT_EQ(std::filesystem::symlink_status(path, error).type(), kind);
    // Any name starting with a dot is taken as a temporary file left by the save.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PresetFileSpecial, ::testing::ValuesIn(specialfiles::Cases()), casenames::CaseName());

// ---- Saving over a file ----

mode_t ModeOf(const std::string& path)
{
    struct stat info{};
    // The permission bits, setuid, setgid and sticky included. The result is mode_t(-1) when stat
    // fails, which no path's bits can equal.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted because directory_iterator gives no order.
    std::sort(names.begin(), names.end());
    return names;
}

// A saved file keeps the permission bits of the one it replaced; a new one gets what the
// file-creation mask leaves of 0666.
TEST_F(PresetFileCodec, SaveKeepsThePermissionBits)
{
    // Modes whose owner, group and other bits differ, each set on an old file before the save
    // replaces it.
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0604), mode_t(0664)}) {
        SCOPED_TRACE(mode);
        const std::string path = m_folder.File("private.qxhs");
        WriteBytes(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_EQ(m_codec.WriteSingleFile(path), 1);
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(m_codec.ReadSingleFile(path), 1);
    }
    // umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const std::string fresh = m_folder.File("fresh.qxhs");
    ASSERT_EQ(m_codec.WriteCompleteFile(fresh), 1);
    // For example, a mask of 022 gives a new file 0644.
    EXPECT_EQ(ModeOf(fresh), 0666 & ~mask);
}

// A save through a symbolic link writes the file it names, in that file's folder, and the link
// stays a link; a link to nothing yet makes its file.
TEST_F(PresetFileCodec, SaveWritesThroughALinkToItsFile)
{
    // The link target lives in its own folder, so anything the save left beside the target or
    // beside the link would show.
    const std::string elsewhere = m_folder.File("elsewhere");
    std::filesystem::create_directory(elsewhere);
    const std::string target = elsewhere + "/real.qxhs";
    WriteBytes(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const std::string absolute = m_folder.File("absolute.qxhs");
    const std::string relative = m_folder.File("relative.qxhs");
    const std::string chained = m_folder.File("chained.qxhs");
    std::filesystem::create_symlink(target, absolute);
    // A relative target resolves from the link's folder, not from the working directory.
    std::filesystem::create_symlink("elsewhere/real.qxhs", relative);
    // A link to a link, which the save must follow through both.
    std::filesystem::create_symlink("relative.qxhs", chained);
    for (const std::string& link : {absolute, relative, chained}) {
        SCOPED_TRACE(link);
        // Puts back the old bytes, so each link's save is seen on its own.
        WriteBytes(target, "old");
        ASSERT_EQ(m_codec.WriteSingleFile(link), 1);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_TRUE(Decode(ReadBytes(target))) << "the file the link names holds the save";
        EXPECT_EQ(ModeOf(target), 0600u);
        EXPECT_EQ(Names(elsewhere), std::vector<std::string>{"real.qxhs"});
    }
    // The links' folder holds the three links and the target folder, and nothing the saves left.
    EXPECT_EQ(Names(m_folder.Path()),
              (std::vector<std::string>{"absolute.qxhs", "chained.qxhs", "elsewhere", "relative.qxhs"}));

    const std::string dangling = m_folder.File("dangling.qxhs");
    // A dangling relative link; the save creates elsewhere/new.qxhs through it.
    std::filesystem::create_symlink("elsewhere/new.qxhs", dangling);
    ASSERT_EQ(m_codec.WriteSingleFile(dangling), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    // The new file is read by its own path, not through the link.
    EXPECT_EQ(m_codec.ReadSingleFile(elsewhere + "/new.qxhs"), 1);
}

// Names up to the file system's limit save and read back; one past it is refused as too long.
TEST_F(PresetFileCodec, LongNamesSaveUpToTheLimit)
{
    // The longest name this file system takes in the test folder.
    const long max = ::pathconf(m_folder.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(max, 20);
    for (const long length : {250L, max}) {
        SCOPED_TRACE(length);
        // length - 5 letters plus ".qxhs" make a name of exactly length characters. With a limit
        // of 255, that is 250 letters and the extension.
        const std::string path = m_folder.File(std::string(std::size_t(length - 5), 'n') + ".qxhs");
        WriteBytes(path, "old");
        ASSERT_EQ(m_codec.WriteSingleFile(path), 1);
        EXPECT_EQ(m_codec.ReadSingleFile(path), 1);
        ASSERT_EQ(m_codec.WriteSingleFile(path), 1) << "over the file just written";
        std::filesystem::remove(path);
        EXPECT_TRUE(Names(m_folder.Path()).empty()) << "no temporary file left";
    }
    // max + 1 letters with no extension is one past the limit.
    EXPECT_EQ(m_codec.WriteSingleFile(m_folder.File(std::string(std::size_t(max + 1), 'n'))), 0);
    EXPECT_EQ(m_codec.LastFileFault(), CRegularFile::Fault::NameTooLong);
}

// The file-size limit of the process, lowered for one write and raised again.
class CFileSizeLimit
{
public:
    // Lowers only the soft limit and keeps the hard limit, so the destructor can raise it again.
    explicit CFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
        // process.
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Puts back the limit first and then the earlier signal handling.
    ~CFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    // The limits as found, restored on destruction.
    rlimit m_old{};
    // The SIGXFSZ handling in force before the constructor, restored by the destructor.
    void (*m_oldSignal)(int) = nullptr;
};

// A save the disk cannot take keeps the old file byte for byte and leaves nothing of its own.
TEST_F(PresetFileCodec, FailedSaveLeavesTheOldFileWhole)
{
    const std::string path = m_folder.File("kept.qxhs");
    ASSERT_EQ(m_codec.WriteSingleFile(path), 1);
    const std::string old = ReadBytes(path);
    // A new fill, so the failed save would have written bytes different from the kept file.
    FillState(5);
    {
        // The limit lasts only for this block, so the checks after it read without it.
        const CFileSizeLimit limit(4096);
        EXPECT_EQ(m_codec.WriteSingleFile(path), 0);
    }
    // Running over the size limit is reported as the disk being full.
    EXPECT_EQ(m_codec.LastFileFault(), CRegularFile::Fault::DiskFull);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(Names(m_folder.Path()), std::vector<std::string>{"kept.qxhs"});
}

// A folder the user may not write: the same, and the notice can say why.
TEST_F(PresetFileCodec, SaveIntoAFolderWithoutPermissionIsRefused)
{
    // Root ignores folder write permission, so for root the refusal cannot happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any folder";
    const std::string path = m_folder.File("kept.qxhs");
    ASSERT_EQ(m_codec.WriteSingleFile(path), 1);
    const std::string old = ReadBytes(path);
    // Read and search but no write, so no new entry can be made in the folder.
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0500), 0);
    // The folder's write bit is put back right after this save and before the checks, so the
    // folder can still be cleaned up.
    EXPECT_EQ(m_codec.WriteSingleFile(path), 0);
    ::chmod(m_folder.Path().c_str(), 0700);
    EXPECT_EQ(m_codec.LastFileFault(), CRegularFile::Fault::NoPermission);
    EXPECT_EQ(ReadBytes(path), old);
}

} // namespace
