// Saving and loading an all-presets file with the live preset and all six machine presets, every
// byte of them set: the write (through its temporary file, flushed to disk) and the read back,
// as the technician waits for them. Goal: under 100 ms for the pair in a Release build.

#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/PresetFileCodec.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void FillImages()
{
    InitDefaultData();
    unsigned x = 7;
    for (auto& image : MachinePresets)
        for (BYTE& b : image)
            b = BYTE((x = x * 1103515245u + 12345u) >> 16);
    for (auto* image : {ParamImage, MachinePresets[0], MachinePresets[1], MachinePresets[2], MachinePresets[3],
                        MachinePresets[4], MachinePresets[5]}) {
        std::snprintf(reinterpret_cast<char*>(image), IMAGE_NAME_LEN, "Preset %p", static_cast<void*>(image));
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            image[OutBlockOffset(ch) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_CLEAR;
    }
}

void SaveAndLoadCompleteFile(benchmark::State& state)
{
    FillImages();
    std::string folder = (std::filesystem::temp_directory_path() / "preset-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = folder + "/all.qxha";
    CPresetFileCodec codec;
    for (auto _ : state) {
        if (!codec.WriteCompleteFile(path) || !codec.ReadCompleteFile(path)) {
            state.SkipWithError("the file did not go through");
            break;
        }
    }
    state.counters["file_bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove_all(folder);
}
BENCHMARK(SaveAndLoadCompleteFile)->Unit(benchmark::kMillisecond);

} // namespace
