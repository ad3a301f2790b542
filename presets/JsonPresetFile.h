#pragma once
// The view's preset files: the codec of the core, reached with the paths the file dialogs give
// (UTF-8), which it hands to the file system in the file system's own encoding; and the line a
// notice of a failed call adds under its own: the file's name and why, in the current language.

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

    // "name: reason" of the last call that failed.
    std::string FailureText() const;

    // The codec, with the header values the next file carries.
    CPresetFileCodec m_codec;

private:
    // The path of the last call, as the dialog gave it.
    std::string m_strLastPath;
};
