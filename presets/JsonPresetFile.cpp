#include "presets/JsonPresetFile.h"

namespace {

constexpr int DefaultBlockSize = 32768;

} // namespace

CJsonPresetFile::CJsonPresetFile() : m_strFileType("single"), BlockSize(DefaultBlockSize)
{
}
