#pragma once
// The view's preset files: the codec of the core, reached with the paths the file dialogs give
// (UTF-8), which it hands to the file system in the file system's own encoding.

#include "model/PresetFileCodec.h"

#include <string>

class CJsonPresetFile
{
public:
    // 1 done, 0 failed: a failed write keeps the old file, a failed read changes nothing.
    int WriteSingleFile(const std::string& path);
    int ReadSingleFile(const std::string& path);
    int WriteCompleteFile(const std::string& path);
    int ReadCompleteFile(const std::string& path);

    // The codec, with the header values the next file carries.
    CPresetFileCodec m_codec;
};
