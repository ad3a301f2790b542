#include "model/PresetFileCodec.h"

#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/TextFields.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <regex>
#include <string_view>
#include <utility>

// What a read stages before it stores: copies of everything a file may change.
struct PresetFileImages
{
    BYTE m_live[PARAM_IMAGE_SIZE];
    BYTE m_presets[MACHINE_PRESET_COUNT][PARAM_IMAGE_SIZE];
    BYTE m_curPassword[sizeof cur_password_data];
    BYTE m_source[sizeof pc_source_set];
    BYTE m_soundDelay[EXT_BLOCK_FILE_LEN];
    BYTE m_system[sizeof system_data];
    BYTE m_speakerTypes[sizeof system_spk_type];
};

const std::array<const char*, CPresetFileCodec::CompanyKeyCount> CPresetFileCodec::CompanyKeys = {
    "company_brand", "company_briefing_en", "company_briefing_zh", "company_contacts", "company_name",
    "company_qq",    "company_tel",         "company_web",         "company_weixin"};

const std::array<const char*, CPresetFileCodec::InfoKeyCount> CPresetFileCodec::InfoKeys = {
    "data_android_version", "data_car_brand",      "data_car_type",     "data_eff_briefing",
    "data_encryption_bool", "data_encryption_byte", "data_group_name",  "data_group_num",
    "data_head_data",       "data_ios_version",    "data_json_version", "data_machine_type",
    "data_mcu_version",     "data_pc_version",     "data_upload_time",  "data_user_info",
    "data_user_mailbox",    "data_user_name",      "data_user_tel"};

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;

// The file-information keys that are not texts, and the one the codec rebuilds on every write.
constexpr int InfoEncryptionBool = 4;
constexpr int InfoEncryptionByte = 5;
constexpr int InfoGroupNum = 7;
constexpr int InfoHeadData = 8;
constexpr int InfoMachineType = 11;
constexpr int InfoUploadTime = 14;
constexpr int CompanyBrand = 0;

bool IsNumberKey(int i)
{
    return i == InfoEncryptionByte || i == InfoGroupNum || i == InfoHeadData;
}

// The client brand a file must carry (its machine type must be ProductName).
constexpr char AcceptedClientBrand[] = "10";

constexpr char FileTypeSingle[] = "single";
constexpr char FileTypeComplete[] = "complete";

// The parts of a data group as a file carries them.
constexpr int FileMusicBytes = 112;
constexpr int SystemZeroArrayLen = 16;
constexpr int CompleteGroupCount = 1 + MACHINE_PRESET_COUNT;

// A name's last byte stays NUL, and a double-byte character cut by it goes too.
void CloseNameField(BYTE* image)
{
    BYTE* name = image + IMAGE_NAME;
    name[IMAGE_NAME_LEN - 1] = 0;
    for (int i = 0; i < IMAGE_NAME_LEN - 1 && name[i] != 0;) {
        const bool lead = name[i] >= 0x81 && name[i] <= 0xFE;
        if (!lead) {
            ++i;
            continue;
        }
        const BYTE trail = name[i + 1];
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
            std::memset(name + i, 0, std::size_t(IMAGE_NAME_LEN - i));
            return;
        }
        i += 2;
    }
}

// ---- Building ----

// count is at most a whole output block.
cJSON* ByteArray(const BYTE* bytes, int count)
{
    int values[OutChannelBlock::SIZE];
    for (int i = 0; i < count; ++i)
        values[i] = bytes[i];
    return cJSON_CreateIntArray(values, count);
}

cJSON* CompanyBlock(const std::array<std::string, CPresetFileCodec::CompanyKeyCount>& values)
{
    cJSON* block = cJSON_CreateObject();
    for (int i = 0; i < CPresetFileCodec::CompanyKeyCount; ++i)
        cJSON_AddItemToObject(block, CPresetFileCodec::CompanyKeys[i], cJSON_CreateString(values[i].c_str()));
    return block;
}

// Name, the carried part of each music block and every output block of one image.
void AddGroupMembers(cJSON* group, const BYTE* image)
{
    cJSON_AddItemToObject(group, "group_name", ByteArray(image + IMAGE_NAME, IMAGE_NAME_LEN));
    cJSON* music = cJSON_CreateObject();
    cJSON* musicList = cJSON_CreateArray();
    for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
        cJSON_AddItemToArray(musicList, ByteArray(image + MusicBlockOffset(i), FileMusicBytes));
    cJSON_AddItemToObject(music, "music", musicList);
    cJSON_AddItemToObject(group, "music", music);
    cJSON* output = cJSON_CreateObject();
    cJSON* outputList = cJSON_CreateArray();
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        cJSON_AddItemToArray(outputList, ByteArray(image + OutBlockOffset(i), OutChannelBlock::SIZE));
    cJSON_AddItemToObject(output, "output", outputList);
    cJSON_AddItemToObject(group, "output", output);
}

cJSON* SystemObject()
{
    const BYTE zeros[SystemZeroArrayLen] = {};
    cJSON* system = cJSON_CreateObject();
    cJSON_AddItemToObject(system, "cur_password_data", ByteArray(cur_password_data, sizeof cur_password_data));
    cJSON_AddItemToObject(system, "eff_group_name", ByteArray(zeros, SystemZeroArrayLen));
    cJSON_AddItemToObject(system, "out_led", ByteArray(zeros, SystemZeroArrayLen));
    cJSON_AddItemToObject(system, "pc_source_set", ByteArray(pc_source_set, sizeof pc_source_set));
    cJSON_AddItemToObject(system, "sound_delay_field", ByteArray(ExtBlockBytes, EXT_BLOCK_FILE_LEN));
    cJSON_AddItemToObject(system, "system_data", ByteArray(system_data, sizeof system_data));
    cJSON_AddItemToObject(system, "system_group_name", ByteArray(zeros, SystemZeroArrayLen));
    cJSON_AddItemToObject(system, "system_spk_type", ByteArray(system_spk_type, sizeof system_spk_type));
    return system;
}

std::string LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%4d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// ---- Reading ----

const cJSON* Member(const cJSON* object, const char* key)
{
    return cJSON_IsObject(object) ? cJSON_GetObjectItem(object, key) : nullptr;
}

// Marks where a check failed: the innermost step names itself first, and each caller puts its own
// key before it.
bool FailAt(std::string& where, const std::string& step)
{
    where = step + (where.empty() || where[0] == '[' ? "" : ".") + where;
    return false;
}

std::string Index(int i)
{
    return "[" + std::to_string(i) + "]";
}

bool TakeText(const cJSON* item, std::string& text)
{
    if (!cJSON_IsString(item) || item->valuestring == nullptr)
        return false;
    const std::size_t length = std::strlen(item->valuestring);
    if (length > CPresetFileCodec::MaxHeaderTextBytes)
        return false;
    text.assign(item->valuestring, length);
    return true;
}

bool IsIntegral(double number)
{
    return std::isfinite(number) && number == std::floor(number);
}

bool TakeInt(const cJSON* item, int& value)
{
    if (!cJSON_IsNumber(item))
        return false;
    const double number = item->valuedouble;
    if (!IsIntegral(number) || number < -2147483648.0 || number > 2147483647.0)
        return false;
    value = static_cast<int>(number);
    return true;
}

// A byte value: the low 8 bits of the number as cJSON reads it into an int (a fraction loses its
// part after the point, a number past the range of int stops at its end); an item that is no
// number counts as 0.
BYTE TakeByte(const cJSON* item)
{
    return cJSON_IsNumber(item) ? BYTE(unsigned(item->valueint) & 0xFFu) : 0;
}

// An array of at most count byte values into dest (null to check only): a shorter one updates
// the bytes it covers.
bool TakeBytes(const cJSON* item, BYTE* dest, int count, std::string& where)
{
    if (!cJSON_IsArray(item))
        return false;
    int i = 0;
    const cJSON* value = nullptr;
    cJSON_ArrayForEach(value, item)
    {
        if (i >= count)
            return FailAt(where, Index(i));
        if (dest)
            dest[i] = TakeByte(value);
        ++i;
    }
    return true;
}

// A list of arrays, array i into dest + i * stride: a shorter list updates the blocks it covers,
// and those past m_stored are ignored or refused.
struct BlockList
{
    int m_stored;
    bool m_extraIgnored;
    int m_stride;
    int m_length;
};

constexpr BlockList MusicList{MUSIC_CHANNEL_COUNT, false, MusicBlock::SIZE, FileMusicBytes};
constexpr BlockList OutputList{OUT_CHANNEL_COUNT, true, OutChannelBlock::SIZE, OutChannelBlock::SIZE};

bool TakeBlockList(const cJSON* item, BYTE* dest, const BlockList& list, std::string& where)
{
    if (!cJSON_IsArray(item))
        return false;
    const int size = cJSON_GetArraySize(item);
    if (size > list.m_stored && !list.m_extraIgnored)
        return false;
    for (int i = 0; i < size && i < list.m_stored; ++i) {
        if (!TakeBytes(cJSON_GetArrayItem(item, i), dest + i * list.m_stride, list.m_length, where))
            return FailAt(where, Index(i));
    }
    return true;
}

bool TakeGroup(const cJSON* group, BYTE* image, std::string& where)
{
    if (!TakeBytes(Member(group, "group_name"), image + IMAGE_NAME, IMAGE_NAME_LEN, where))
        return FailAt(where, "group_name");
    if (!TakeBlockList(Member(Member(group, "music"), "music"), image + IMAGE_MUSIC_BLOCKS, MusicList, where))
        return FailAt(where, "music.music");
    if (!TakeBlockList(Member(Member(group, "output"), "output"), image + IMAGE_OUT_BLOCKS, OutputList, where))
        return FailAt(where, "output.output");
    return true;
}

// The system arrays in file order; the codec's own zero arrays are checked and not stored.
bool TakeSystem(const cJSON* system, PresetFileImages& staged, std::string& where)
{
    const struct
    {
        const char* key;
        BYTE* dest;
        int count;
    } arrays[] = {
        {"cur_password_data", staged.m_curPassword, int(sizeof staged.m_curPassword)},
        {"eff_group_name", nullptr, SystemZeroArrayLen},
        {"out_led", nullptr, SystemZeroArrayLen},
        {"pc_source_set", staged.m_source, int(sizeof staged.m_source)},
        {"sound_delay_field", staged.m_soundDelay, int(sizeof staged.m_soundDelay)},
        {"system_data", staged.m_system, int(sizeof staged.m_system)},
        {"system_group_name", nullptr, SystemZeroArrayLen},
        {"system_spk_type", staged.m_speakerTypes, int(sizeof staged.m_speakerTypes)},
    };
    if (!cJSON_IsObject(system))
        return false;
    for (const auto& array : arrays)
        if (!TakeBytes(Member(system, array.key), array.dest, array.count, where))
            return FailAt(where, array.key);
    return true;
}

void StageCurrent(PresetFileImages& staged)
{
    std::memcpy(staged.m_live, ParamImage, sizeof staged.m_live);
    std::memcpy(staged.m_presets, MachinePresets, sizeof staged.m_presets);
    std::memcpy(staged.m_curPassword, cur_password_data, sizeof staged.m_curPassword);
    std::memcpy(staged.m_source, pc_source_set, sizeof staged.m_source);
    std::memcpy(staged.m_soundDelay, ExtBlockBytes, sizeof staged.m_soundDelay);
    std::memcpy(staged.m_system, system_data, sizeof staged.m_system);
    std::memcpy(staged.m_speakerTypes, system_spk_type, sizeof staged.m_speakerTypes);
}

void StoreStaged(const PresetFileImages& staged)
{
    std::memcpy(ParamImage, staged.m_live, sizeof staged.m_live);
    std::memcpy(MachinePresets, staged.m_presets, sizeof staged.m_presets);
    std::memcpy(cur_password_data, staged.m_curPassword, sizeof staged.m_curPassword);
    std::memcpy(pc_source_set, staged.m_source, sizeof staged.m_source);
    std::memcpy(ExtBlockBytes, staged.m_soundDelay, sizeof staged.m_soundDelay);
    std::memcpy(system_data, staged.m_system, sizeof staged.m_system);
    std::memcpy(system_spk_type, staged.m_speakerTypes, sizeof staged.m_speakerTypes);
    DataLocked = AnyChannelLocked() ? 1 : 0;
}

// cJSON's trees, deleted with their owner.
struct JsonDeleter
{
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using JsonTree = std::unique_ptr<cJSON, JsonDeleter>;

// ---- A text that ends early ----

bool IsJsonSpace(char c)
{
    return BYTE(c) <= ' ';
}

// The bytes numbers, true, false and null are written with.
bool IsWordByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' ||
           c == '.';
}

// Where the token that the text's end cuts through starts: the quote of a string left open, or a
// run of word bytes; the text's length when the text ends between tokens.
std::size_t LastTokenStart(const std::string& text)
{
    const std::size_t between = text.size();
    std::size_t start = between;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            inString = escaped || c != '"';
            escaped = !escaped && c == '\\';
            if (!inString)
                start = between;
        } else if (c == '"') {
            inString = true;
            start = i;
        } else if (!IsWordByte(c)) {
            start = between;
        } else if (start == between) {
            start = i;
        }
    }
    return start;
}

// A whole token of the kind the cut one begins: an empty string, the literal it begins or a
// number; none when no token begins so.
std::optional<std::string> WholeToken(const std::string& cut)
{
    if (cut.empty())
        return cut;
    if (cut[0] == '"')
        return "\"\"";
    for (const std::string_view literal : {"true", "false", "null"})
        if (literal.starts_with(cut))
            return std::string(literal);
    static const std::regex numberStart(R"(-?([0-9]+(\.([0-9]+([eE][+-]?[0-9]*)?)?|[eE][+-]?[0-9]*)?)?)");
    if (std::regex_match(cut, numberStart))
        return "0";
    return std::nullopt;
}

// A text cJSON refused ends early when it opens an object and, with the token its end cuts
// through made whole, cJSON stops at its end and nowhere before: the text could go on into a
// preset file's text. A preset file cut anywhere gives this; other files stop cJSON at a byte no
// JSON text holds there, or do not start as an object. cJSON reads no further than a NUL, so a
// text holding one goes on into nothing it reads.
bool EndsEarly(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        return false;
    const auto first = std::find_if_not(text.begin(), text.end(), IsJsonSpace);
    if (first == text.end() || *first != '{')
        return false;
    const std::size_t start = LastTokenStart(text);
    const std::optional<std::string> whole = WholeToken(text.substr(start));
    if (!whole)
        return false;
    const std::string completed = text.substr(0, start) + *whole;
    const char* stop = nullptr;
    const JsonTree root(cJSON_ParseWithOpts(completed.c_str(), &stop, 1));
    return !root && stop == completed.c_str() + completed.size();
}

} // namespace

CPresetFileCodec::CPresetFileCodec()
    : m_szMaker{"VLX",
                "VELMORAX builds digital sound processors for car audio.",
                Utf8ToGbk("VELMORAX 为汽车音响打造数字音频处理器。"),
                "Chen Hao",
                Utf8ToGbk("维乐声科技有限公司"),
                "800000000",
                "020-80000000",
                "www.velmorax.example",
                "VELMORAX"},
      m_szClient{AcceptedClientBrand,
                 "ZB",
                 Utf8ToGbk("星河手机"),
                 "13800000000",
                 Utf8ToGbk("星河手机"),
                 "QQ",
                 "13800000000",
                 "www.example.com",
                 "WEIXIN"},
      m_szInfo{"ANZB-AV1.01",  "2016-02-30", Utf8ToGbk("途锐"),  Utf8ToGbk("木吉他"), "", "",
               "Share",        "",           "",                "IOS-ZB-V1.00",      "VLX-JSON_V1.00",
               ProductName,    "ZB507-V1.00", "PZ507-V1.01",     "",                  "RZ",
               "",             "Ming",       "13900000000"},
      m_strFileType(FileTypeSingle)
{
    m_nInfo[InfoHeadData] = 94;
}

CPresetFileCodec::~CPresetFileCodec() = default;

void CPresetFileCodec::Scramble(std::string& bytes) const
{
    const std::size_t block = BlockSize > 0 ? std::size_t(BlockSize) : std::size_t(DefaultBlockSize);
    for (std::size_t o = 0; o < bytes.size(); ++o)
        bytes[o] = char(BYTE(bytes[o]) ^ BYTE((o % block) % 256));
}

// ---- Writing ----

void CPresetFileCodec::AddHeader(cJSON* root)
{
    cJSON_AddItemToObject(root, "vlx", CompanyBlock(m_szMaker));
    cJSON_AddItemToObject(root, "client", CompanyBlock(m_szClient));
    m_szInfo[InfoUploadTime] = LocalTimeText();
    cJSON* info = cJSON_CreateObject();
    for (int i = 0; i < InfoKeyCount; ++i) {
        cJSON* value = i == InfoEncryptionBool ? cJSON_CreateFalse()
                       : IsNumberKey(i)        ? cJSON_CreateNumber(m_nInfo[i])
                                               : cJSON_CreateString(m_szInfo[i].c_str());
        cJSON_AddItemToObject(info, InfoKeys[i], value);
    }
    cJSON_AddItemToObject(root, "data_info", info);
}

cJSON* CPresetFileCodec::BuildTree(Kind kind)
{
    cJSON* root = cJSON_CreateObject();
    AddHeader(root);
    DataGuard lock(DataLock);
    if (kind == Kind::Single) {
        cJSON* data = cJSON_CreateObject();
        AddGroupMembers(data, ParamImage);
        cJSON_AddItemToObject(data, "system", SystemObject());
        cJSON_AddItemToObject(root, "data", data);
        cJSON_AddItemToObject(root, "fileType", cJSON_CreateString(FileTypeSingle));
        return root;
    }
    cJSON_AddItemToObject(root, "fileType", cJSON_CreateString(FileTypeComplete));
    cJSON_AddItemToObject(root, "system", SystemObject());
    cJSON* data = cJSON_CreateArray();
    for (int n = 0; n < CompleteGroupCount; ++n) {
        cJSON* group = cJSON_CreateObject();
        AddGroupMembers(group, PresetImage(n));
        cJSON_AddItemToArray(data, group);
    }
    cJSON_AddItemToObject(root, "data", data);
    return root;
}

std::string CPresetFileCodec::BuildBytes(Kind kind)
{
    const JsonTree root(BuildTree(kind));
    char* text = cJSON_Print(root.get());
    if (text == nullptr)
        return {};
    std::string bytes(text);
    cJSON_free(text);
    Scramble(bytes);
    return bytes;
}

std::string CPresetFileCodec::BuildSingleBytes()
{
    return BuildBytes(Kind::Single);
}

std::string CPresetFileCodec::BuildCompleteBytes()
{
    return BuildBytes(Kind::Complete);
}

int CPresetFileCodec::Refuse(Refusal refusal, CRegularFile::Fault fault, std::string where)
{
    m_refusal = refusal;
    m_fileFault = fault;
    m_strDamagedAt = std::move(where);
    return 0;
}

int CPresetFileCodec::WriteFile(const std::string& path, Kind kind)
{
    Refuse(Refusal::None);
    if (path.empty())
        return Refuse(Refusal::File, CRegularFile::Fault::NotFound);
    const std::string bytes = BuildBytes(kind);
    if (bytes.empty())
        return Refuse(Refusal::File, CRegularFile::Fault::IoError);
    const CRegularFile::Fault fault = CRegularFile::Replace(path, bytes);
    return fault == CRegularFile::Fault::None ? 1 : Refuse(Refusal::File, fault);
}

int CPresetFileCodec::WriteSingleFile(const std::string& path)
{
    return WriteFile(path, Kind::Single);
}

int CPresetFileCodec::WriteCompleteFile(const std::string& path)
{
    return WriteFile(path, Kind::Complete);
}

// ---- Reading ----

namespace {

CPresetFileCodec::Refusal DamagedHeader(std::string& where, const char* block, const char* key)
{
    where = std::string(block) + key;
    return CPresetFileCodec::Refusal::Damaged;
}

} // namespace

// The three header blocks make a preset file; the brand and the product make it this device's,
// and the file type the kind asked for.
CPresetFileCodec::Refusal CPresetFileCodec::ParseHeader(const cJSON* root, Kind kind, Header& header,
                                                        std::string& where)
{
    const cJSON* maker = Member(root, "vlx");
    const cJSON* client = Member(root, "client");
    const cJSON* info = Member(root, "data_info");
    if (!cJSON_IsObject(maker) || !cJSON_IsObject(client) || !cJSON_IsObject(info))
        return Refusal::NotPresetFile;
    for (int i = 0; i < CompanyKeyCount; ++i) {
        if (!TakeText(Member(maker, CompanyKeys[i]), header.m_szMaker[i]))
            return DamagedHeader(where, "vlx.", CompanyKeys[i]);
        if (!TakeText(Member(client, CompanyKeys[i]), header.m_szClient[i]))
            return DamagedHeader(where, "client.", CompanyKeys[i]);
    }
    for (int i = 0; i < InfoKeyCount; ++i) {
        const cJSON* value = Member(info, InfoKeys[i]);
        const bool taken = i == InfoEncryptionBool ? cJSON_IsBool(value)
                           : IsNumberKey(i)        ? TakeInt(value, header.m_nInfo[i])
                                                   : TakeText(value, header.m_szInfo[i]);
        if (!taken)
            return DamagedHeader(where, "data_info.", InfoKeys[i]);
    }
    if (header.m_szClient[CompanyBrand] != AcceptedClientBrand || header.m_szInfo[InfoMachineType] != ProductName)
        return Refusal::OtherProduct;
    if (!TakeText(Member(root, "fileType"), header.m_strFileType))
        return DamagedHeader(where, "", "fileType");
    if (header.m_strFileType != (kind == Kind::Single ? FileTypeSingle : FileTypeComplete))
        return Refusal::OtherKind;
    return Refusal::None;
}

// An all-presets file with fewer than seven groups updates the presets it holds, the live one
// first; one with more is refused.
bool CPresetFileCodec::ParseData(const cJSON* root, Kind kind, PresetFileImages& staged, std::string& where)
{
    const cJSON* data = Member(root, "data");
    if (kind == Kind::Single) {
        if (!TakeGroup(data, staged.m_live, where))
            return FailAt(where, "data");
        return TakeSystem(Member(data, "system"), staged, where) || FailAt(where, "data.system");
    }
    if (!TakeSystem(Member(root, "system"), staged, where))
        return FailAt(where, "system");
    const int groups = cJSON_IsArray(data) ? cJSON_GetArraySize(data) : -1;
    if (groups < 0 || groups > CompleteGroupCount)
        return FailAt(where, "data");
    for (int n = 0; n < groups; ++n) {
        if (!TakeGroup(cJSON_GetArrayItem(data, n), n == 0 ? staged.m_live : staged.m_presets[n - 1], where))
            return FailAt(where, "data" + Index(n));
    }
    return true;
}

// Parsed and checked whole before a byte is stored; the images are staged and stored under
// DataLock, so the worker never sees half a file.
int CPresetFileCodec::ReadBytes(const std::string& bytes, Kind kind)
{
    Refuse(Refusal::None);
    if (bytes.size() > MaxFileBytes)
        return Refuse(Refusal::File, CRegularFile::Fault::TooLarge);
    std::string text = bytes;
    Scramble(text);
    const char* end = nullptr;
    const JsonTree root(cJSON_ParseWithOpts(text.c_str(), &end, 1));
    if (!root && EndsEarly(text))
        return Refuse(Refusal::CutShort);
    if (!root || end != text.c_str() + text.size() || !cJSON_IsObject(root.get()))
        return Refuse(Refusal::NotPresetFile);
    Header header;
    std::string where;
    const Refusal headerRefusal = ParseHeader(root.get(), kind, header, where);
    if (headerRefusal != Refusal::None)
        return Refuse(headerRefusal, CRegularFile::Fault::None, where);
    auto staged = std::make_unique<PresetFileImages>();
    DataGuard lock(DataLock);
    StageCurrent(*staged);
    if (!ParseData(root.get(), kind, *staged, where))
        return Refuse(Refusal::Damaged, CRegularFile::Fault::None, where);
    CloseNameField(staged->m_live);
    if (kind == Kind::Complete)
        for (auto& image : staged->m_presets)
            CloseNameField(image);
    StoreStaged(*staged);
    m_szMaker = header.m_szMaker;
    m_szClient = header.m_szClient;
    m_szInfo = header.m_szInfo;
    m_nInfo = header.m_nInfo;
    m_strFileType = header.m_strFileType;
    return 1;
}

int CPresetFileCodec::ReadSingleBytes(const std::string& bytes)
{
    return ReadBytes(bytes, Kind::Single);
}

int CPresetFileCodec::ReadCompleteBytes(const std::string& bytes)
{
    return ReadBytes(bytes, Kind::Complete);
}

int CPresetFileCodec::ReadFile(const std::string& path, Kind kind)
{
    std::string bytes;
    const CRegularFile::Fault fault = CRegularFile::Read(path, MaxFileBytes, bytes);
    return fault == CRegularFile::Fault::None ? ReadBytes(bytes, kind) : Refuse(Refusal::File, fault);
}

int CPresetFileCodec::ReadSingleFile(const std::string& path)
{
    return ReadFile(path, Kind::Single);
}

int CPresetFileCodec::ReadCompleteFile(const std::string& path)
{
    return ReadFile(path, Kind::Complete);
}
