#pragma once
// The preset-file codec: single and all-presets files between disk and the parameter images.

#include <string>

class CJsonPresetFile
{
public:
    CJsonPresetFile();

    // The kind of file written next ("single" or "complete") and the codec's block size.
    std::string m_strFileType;
    int BlockSize;
};
