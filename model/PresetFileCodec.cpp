#include "model/PresetFileCodec.h"

#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/TextFields.h"

#include <cjson/cJSON.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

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

bool TakeInt(const cJSON* item, int& value)
{
    if (!cJSON_IsNumber(item))
        return false;
    const double number = item->valuedouble;
    if (!std::isfinite(number) || number != std::floor(number) || number < -2147483648.0 || number > 2147483647.0)
        return false;
    value = static_cast<int>(number);
    return true;
}

// An array of exactly count byte values (integers 0..255) into dest; dest may be null to check
// only.
bool TakeBytes(const cJSON* item, BYTE* dest, int count)
{
    if (!cJSON_IsArray(item))
        return false;
    int i = 0;
    const cJSON* value = nullptr;
    cJSON_ArrayForEach(value, item)
    {
        int number = 0;
        if (i >= count || !TakeInt(value, number) || number < 0 || number > 255)
            return false;
        if (dest)
            dest[i] = BYTE(number);
        ++i;
    }
    return i == count;
}

// A list of exactly count arrays, array i of exactly length values into dest + i * stride.
bool TakeBlockList(const cJSON* item, BYTE* dest, int count, int stride, int length)
{
    if (!cJSON_IsArray(item) || cJSON_GetArraySize(item) != count)
        return false;
    int i = 0;
    const cJSON* block = nullptr;
    cJSON_ArrayForEach(block, item)
    {
        if (!TakeBytes(block, dest + i * stride, length))
            return false;
        ++i;
    }
    return true;
}

bool TakeGroup(const cJSON* group, BYTE* image)
{
    return TakeBytes(Member(group, "group_name"), image + IMAGE_NAME, IMAGE_NAME_LEN) &&
           TakeBlockList(Member(Member(group, "music"), "music"), image + IMAGE_MUSIC_BLOCKS, MUSIC_CHANNEL_COUNT,
                         MusicBlock::SIZE, FileMusicBytes) &&
           TakeBlockList(Member(Member(group, "output"), "output"), image + IMAGE_OUT_BLOCKS, OUT_CHANNEL_COUNT,
                         OutChannelBlock::SIZE, OutChannelBlock::SIZE);
}

bool TakeSystem(const cJSON* system, PresetFileImages& staged)
{
    return TakeBytes(Member(system, "cur_password_data"), staged.m_curPassword, sizeof staged.m_curPassword) &&
           TakeBytes(Member(system, "eff_group_name"), nullptr, SystemZeroArrayLen) &&
           TakeBytes(Member(system, "out_led"), nullptr, SystemZeroArrayLen) &&
           TakeBytes(Member(system, "pc_source_set"), staged.m_source, sizeof staged.m_source) &&
           TakeBytes(Member(system, "sound_delay_field"), staged.m_soundDelay, sizeof staged.m_soundDelay) &&
           TakeBytes(Member(system, "system_data"), staged.m_system, sizeof staged.m_system) &&
           TakeBytes(Member(system, "system_group_name"), nullptr, SystemZeroArrayLen) &&
           TakeBytes(Member(system, "system_spk_type"), staged.m_speakerTypes, sizeof staged.m_speakerTypes);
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

// ---- The disk ----

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// A new file beside path, named after it, that no other writer has; -1 when none can be made.
int CreateTempBeside(const std::string& path, std::string& tempPath)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool ReadWhole(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info{};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              std::size_t(info.st_size) <= CPresetFileCodec::MaxFileBytes;
    bytes.clear();
    char chunk[65536];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        bytes.append(chunk, std::size_t(n));
        ok = bytes.size() <= CPresetFileCodec::MaxFileBytes;
    }
    ::close(fd);
    return ok;
}

// cJSON's trees, deleted with their owner.
struct JsonDeleter
{
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using JsonTree = std::unique_ptr<cJSON, JsonDeleter>;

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

// The old file is replaced only by a complete new one: the text goes to a file of its own beside
// it, which is renamed over the old one once written and flushed.
int CPresetFileCodec::WriteFile(const std::string& path, Kind kind)
{
    const std::string bytes = BuildBytes(kind);
    if (bytes.empty() || path.empty())
        return 0;
    std::string tempPath;
    const int fd = CreateTempBeside(path, tempPath);
    if (fd < 0)
        return 0;
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return 0;
    }
    return 1;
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

bool CPresetFileCodec::ParseHeader(const cJSON* root, Header& header)
{
    const cJSON* maker = Member(root, "vlx");
    const cJSON* client = Member(root, "client");
    const cJSON* info = Member(root, "data_info");
    if (!cJSON_IsObject(maker) || !cJSON_IsObject(client) || !cJSON_IsObject(info))
        return false;
    for (int i = 0; i < CompanyKeyCount; ++i) {
        if (!TakeText(Member(maker, CompanyKeys[i]), header.m_szMaker[i]) ||
            !TakeText(Member(client, CompanyKeys[i]), header.m_szClient[i]))
            return false;
    }
    for (int i = 0; i < InfoKeyCount; ++i) {
        const cJSON* value = Member(info, InfoKeys[i]);
        const bool taken = i == InfoEncryptionBool ? cJSON_IsBool(value)
                           : IsNumberKey(i)        ? TakeInt(value, header.m_nInfo[i])
                                                   : TakeText(value, header.m_szInfo[i]);
        if (!taken)
            return false;
    }
    return TakeText(Member(root, "fileType"), header.m_strFileType) &&
           header.m_szClient[CompanyBrand] == AcceptedClientBrand && header.m_szInfo[InfoMachineType] == ProductName;
}

bool CPresetFileCodec::ParseData(const cJSON* root, Kind kind, PresetFileImages& staged)
{
    const cJSON* data = Member(root, "data");
    if (kind == Kind::Single)
        return TakeGroup(data, staged.m_live) && TakeSystem(Member(data, "system"), staged);
    if (!TakeSystem(Member(root, "system"), staged) || !cJSON_IsArray(data) ||
        cJSON_GetArraySize(data) != CompleteGroupCount)
        return false;
    int n = 0;
    const cJSON* group = nullptr;
    cJSON_ArrayForEach(group, data)
    {
        if (!TakeGroup(group, n == 0 ? staged.m_live : staged.m_presets[n - 1]))
            return false;
        ++n;
    }
    return true;
}

// Parsed and checked whole before a byte is stored; the images are staged and stored under
// DataLock, so the worker never sees half a file.
int CPresetFileCodec::ReadBytes(const std::string& bytes, Kind kind)
{
    if (bytes.size() > MaxFileBytes)
        return 0;
    std::string text = bytes;
    Scramble(text);
    const char* end = nullptr;
    const JsonTree root(cJSON_ParseWithOpts(text.c_str(), &end, 1));
    if (!root || end != text.c_str() + text.size() || !cJSON_IsObject(root.get()))
        return 0;
    Header header;
    if (!ParseHeader(root.get(), header) ||
        header.m_strFileType != (kind == Kind::Single ? FileTypeSingle : FileTypeComplete))
        return 0;
    auto staged = std::make_unique<PresetFileImages>();
    DataGuard lock(DataLock);
    StageCurrent(*staged);
    if (!ParseData(root.get(), kind, *staged))
        return 0;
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
    return ReadWhole(path, bytes) ? ReadBytes(bytes, kind) : 0;
}

int CPresetFileCodec::ReadSingleFile(const std::string& path)
{
    return ReadFile(path, Kind::Single);
}

int CPresetFileCodec::ReadCompleteFile(const std::string& path)
{
    return ReadFile(path, Kind::Complete);
}
