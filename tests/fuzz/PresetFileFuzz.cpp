// Arbitrary bytes as a preset file. The first byte of an input chooses the reader (bit 0: the
// all-presets reader, else the single-preset one); the rest is the file. Besides the sanitizers'
// findings (a crash, an overflow, a leak), a refused file that changed a single byte of the
// images, the device-wide arrays, the lock state or the header the next file carries stops the
// run.

#include "model/DataDefine.h"
#include "model/PresetFileCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t CompleteFlag = 0x01;

// Everything a read may change.
std::vector<BYTE> Snapshot(const CPresetFileCodec& codec)
{
    std::vector<BYTE> s;
    const auto add = [&s](const void* p, std::size_t n) {
        const BYTE* b = static_cast<const BYTE*>(p);
        s.insert(s.end(), b, b + n);
    };
    add(ParamImage, sizeof ParamImage);
    add(MachinePresets, sizeof MachinePresets);
    add(ExtBlockBytes, sizeof ExtBlockBytes);
    add(pc_source_set, sizeof pc_source_set);
    add(system_data, sizeof system_data);
    add(system_spk_type, sizeof system_spk_type);
    add(cur_password_data, sizeof cur_password_data);
    add(&DataLocked, sizeof DataLocked);
    for (const auto* texts : {&codec.m_szMaker, &codec.m_szClient})
        for (const std::string& text : *texts)
            add(text.c_str(), text.size() + 1);
    for (const std::string& text : codec.m_szInfo)
        add(text.c_str(), text.size() + 1);
    add(codec.m_nInfo.data(), sizeof(int) * codec.m_nInfo.size());
    add(codec.m_strFileType.c_str(), codec.m_strFileType.size() + 1);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static CPresetFileCodec codec;
    const bool complete = (data[0] & CompleteFlag) != 0;
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<BYTE> before = Snapshot(codec);
    const int read = complete ? codec.ReadCompleteBytes(file) : codec.ReadSingleBytes(file);
    if (!read && Snapshot(codec) != before)
        __builtin_trap();
    return 0;
}
