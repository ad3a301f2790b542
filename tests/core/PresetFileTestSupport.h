#pragma once
// What the preset-file tests share: the whole state a file may change, captured and compared; a
// fixture that fills the images with bytes of its own from a fresh program state; a folder of
// the test's own; and a file's text decoded and encoded again, for damaging it on purpose.

#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/PresetFileCodec.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace presetfiletest {

using Bytes = std::vector<BYTE>;

// Everything a preset file may change, byte for byte.
struct DeviceState
{
    Bytes m_live;
    std::vector<Bytes> m_presets;
    Bytes m_ext, m_source, m_system, m_speakerTypes, m_curPassword;
    int m_nLocked = 0;

    static DeviceState Capture()
    {
        std::lock_guard lock(DataLock);
        DeviceState s;
        s.m_live.assign(ParamImage, ParamImage + PARAM_IMAGE_SIZE);
        for (const auto& image : MachinePresets)
            s.m_presets.emplace_back(image, image + PARAM_IMAGE_SIZE);
        s.m_ext.assign(std::begin(ExtBlockBytes), std::end(ExtBlockBytes));
        s.m_source.assign(std::begin(pc_source_set), std::end(pc_source_set));
        s.m_system.assign(std::begin(system_data), std::end(system_data));
        s.m_speakerTypes.assign(std::begin(system_spk_type), std::end(system_spk_type));
        s.m_curPassword.assign(std::begin(cur_password_data), std::end(cur_password_data));
        s.m_nLocked = DataLocked;
        return s;
    }

    bool operator==(const DeviceState&) const = default;
};

// Bytes of a pattern of their own: every byte of every image and array differs with the seed.
inline void FillState(unsigned seed)
{
    std::lock_guard lock(DataLock);
    unsigned x = seed * 2654435761u + 1;
    const auto next = [&x] {
        x = x * 1103515245u + 12345u;
        return BYTE(x >> 16);
    };
    for (BYTE& b : ParamImage)
        b = next();
    for (auto& image : MachinePresets)
        for (BYTE& b : image)
            b = next();
    for (BYTE& b : ExtBlockBytes)
        b = next();
    for (BYTE& b : pc_source_set)
        b = next();
    for (BYTE& b : system_data)
        b = next();
    for (BYTE& b : system_spk_type)
        b = next();
    for (BYTE& b : cur_password_data)
        b = next();
    // Names are ASCII with the last byte NUL, as the device keeps them; no block is locked.
    for (int n = 0; n <= MACHINE_PRESET_COUNT; ++n) {
        BYTE* image = PresetImage(n);
        for (int i = 0; i < IMAGE_NAME_LEN - 1; ++i)
            image[i] = BYTE('A' + (next() % 26));
        image[IMAGE_NAME_LEN - 1] = 0;
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            image[OutBlockOffset(ch) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_CLEAR;
    }
    DataLocked = 0;
}

// A folder of the test's own, removed afterwards.
class CTempFolder
{
public:
    CTempFolder()
    {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "presetfile-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~CTempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const std::string& name) const { return (std::filesystem::path(m_path) / name).string(); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file's text: the offset's low byte XORed back out.
inline std::string Unscramble(std::string bytes)
{
    for (std::size_t o = 0; o < bytes.size(); ++o)
        bytes[o] = char(BYTE(bytes[o]) ^ BYTE(o % 256));
    return bytes;
}

struct JsonDelete
{
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using Json = std::unique_ptr<cJSON, JsonDelete>;

inline Json Decode(const std::string& fileBytes)
{
    return Json(cJSON_Parse(Unscramble(fileBytes).c_str()));
}

inline std::string Encode(const cJSON* root)
{
    char* text = cJSON_Print(root);
    std::string bytes(text);
    cJSON_free(text);
    return Unscramble(bytes);
}

// The member names of an object, in order.
inline std::vector<std::string> Keys(const cJSON* object)
{
    std::vector<std::string> keys;
    for (const cJSON* item = object ? object->child : nullptr; item; item = item->next)
        keys.emplace_back(item->string);
    return keys;
}

// A numeric array's values.
inline std::vector<int> Values(const cJSON* array)
{
    std::vector<int> values;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, array)
        values.push_back(item->valueint);
    return values;
}

inline std::vector<int> Ints(const BYTE* bytes, int n)
{
    return std::vector<int>(bytes, bytes + n);
}

// Every test starts from a fresh program with images of its own.
class PresetFileFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        InitDefaultData();
        FillState(1);
    }
    void TearDown() override { ResetProgramState(); }

    CPresetFileCodec m_codec;
    CTempFolder m_folder;
};

} // namespace presetfiletest
