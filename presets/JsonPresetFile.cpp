/*
 * Each read or write first records the dialog's path, converts it with QFile::encodeName into the
 * file system's encoding and passes it to the codec, returning the codec's 1 or 0 unchanged.
 * FailureText then pairs the notice name of the recorded path with a reason built from the codec's
 * last refusal. It is therefore meaningful only right after a call that failed.
 */
#include "presets/JsonPresetFile.h"

#include "model/GlobalsTexts.h"

#include <QFile>
#include <QString>

namespace {

constexpr TextPair NotPresetFileText{"不是场景文件", "not a preset file"};
constexpr TextPair CutShortText{"文件被截短了", "the file is cut short"};
constexpr TextPair OtherProductText{"是其他设备的场景文件", "a preset file of another device"};
constexpr TextPair OtherKindText{"场景文件类型不符 (单个场景 / 整机场景)",
                                 "the other kind of preset file (one preset / all presets)"};
constexpr TextPair DamagedText{"损坏位置: ", "damaged at "};

std::string FileSystemPath(const std::string& path)
{
    return QFile::encodeName(QString::fromStdString(path)).toStdString();
}

// Refusal::None gives an empty reason, and a file fault takes its text from FileFaultText. Damaged
// leaves the switch and gets the codec's damage position appended.
std::string Reason(const CPresetFileCodec& codec)
{
    using Refusal = CPresetFileCodec::Refusal;
    switch (codec.LastRefusal()) {
    case Refusal::None: return {};
    case Refusal::File: return UiText(FileFaultText(codec.LastFileFault()));
    case Refusal::NotPresetFile: return UiText(NotPresetFileText);
    case Refusal::CutShort: return UiText(CutShortText);
    case Refusal::OtherProduct: return UiText(OtherProductText);
    case Refusal::OtherKind: return UiText(OtherKindText);
    case Refusal::Damaged: break;
    }
    return UiText(DamagedText) + codec.DamagedAt();
}

} // namespace

int CJsonPresetFile::WriteSingleFile(const std::string& path)
{
    // The path is recorded before the codec runs, so FailureText names this file whether or not
    // the call succeeds.
    m_strLastPath = path;
    return m_codec.WriteSingleFile(FileSystemPath(path));
}

int CJsonPresetFile::ReadSingleFile(const std::string& path)
{
    m_strLastPath = path;
    return m_codec.ReadSingleFile(FileSystemPath(path));
}

int CJsonPresetFile::WriteCompleteFile(const std::string& path)
{
    m_strLastPath = path;
    return m_codec.WriteCompleteFile(FileSystemPath(path));
}

int CJsonPresetFile::ReadCompleteFile(const std::string& path)
{
    m_strLastPath = path;
    return m_codec.ReadCompleteFile(FileSystemPath(path));
}

std::string CJsonPresetFile::FailureText() const
{
    return NoticeFileName(m_strLastPath) + ": " + Reason(m_codec);
}
