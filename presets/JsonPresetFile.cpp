#include "presets/JsonPresetFile.h"

#include <QFile>
#include <QString>

namespace {

std::string FileSystemPath(const std::string& path)
{
    return QFile::encodeName(QString::fromStdString(path)).toStdString();
}

} // namespace

int CJsonPresetFile::WriteSingleFile(const std::string& path)
{
    return m_codec.WriteSingleFile(FileSystemPath(path));
}

int CJsonPresetFile::ReadSingleFile(const std::string& path)
{
    return m_codec.ReadSingleFile(FileSystemPath(path));
}

int CJsonPresetFile::WriteCompleteFile(const std::string& path)
{
    return m_codec.WriteCompleteFile(FileSystemPath(path));
}

int CJsonPresetFile::ReadCompleteFile(const std::string& path)
{
    return m_codec.ReadCompleteFile(FileSystemPath(path));
}
