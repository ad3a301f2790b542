#include "model/GlobalsTexts.h"

#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"

std::string FirmwareFilePath;
std::string AllPresetsFilePath;
std::string LanguageName;

namespace {

// Message-box caption selectors: fixed captions in each language.
constexpr int PromptChineseSelector = -2;
constexpr int PromptEnglishSelector = -3;
constexpr int WarningChineseSelector = -4;
constexpr int WarningEnglishSelector = -5;

constexpr int NetworkInterface = 2;

constexpr TextPair NoFaultText{"", ""};
constexpr TextPair NotFoundText{"文件或其文件夹不存在", "the file or its folder does not exist"};
constexpr TextPair NoPermissionText{"没有权限", "no permission"};
constexpr TextPair NotRegularText{"不是普通文件", "not a regular file"};
constexpr TextPair LinkLoopText{"符号链接形成循环", "its symbolic links go round in a loop"};
constexpr TextPair NameTooLongText{"文件名太长", "the name is too long"};
constexpr TextPair TooLargeText{"文件太大", "the file is too large"};
constexpr TextPair DiskFullText{"磁盘已满", "the disk is full"};
constexpr TextPair ReadOnlyText{"磁盘只读", "the disk is read-only"};
constexpr TextPair IoErrorText{"读写错误", "read or write error"};

} // namespace

const char* UiText(const TextPair& text)
{
    return UiChinese ? text.Chinese : text.English;
}

int PromptSelector()
{
    return UiChinese ? PromptChineseSelector : PromptEnglishSelector;
}

int WarningSelector()
{
    return UiChinese ? WarningChineseSelector : WarningEnglishSelector;
}

const TextPair& ConnectFailText()
{
    return InterfaceType.load() == NetworkInterface ? WifiConnectFailText : UsbConnectFailText;
}

const TextPair& FileFaultText(CRegularFile::Fault fault)
{
    using Fault = CRegularFile::Fault;
    switch (fault) {
    case Fault::None: return NoFaultText;
    case Fault::NotFound: return NotFoundText;
    case Fault::NoPermission: return NoPermissionText;
    case Fault::NotRegular: return NotRegularText;
    case Fault::LinkLoop: return LinkLoopText;
    case Fault::NameTooLong: return NameTooLongText;
    case Fault::TooLarge: return TooLargeText;
    case Fault::DiskFull: return DiskFullText;
    case Fault::ReadOnly: return ReadOnlyText;
    case Fault::IoError: break;
    }
    return IoErrorText;
}

std::string RegistryKeyPath(const char* subkey)
{
    return std::string(RegistryAppKey) + "\\" + subkey;
}

void ResetTextState()
{
    FirmwareFilePath.clear();
    AllPresetsFilePath.clear();
    LanguageName.clear();
}
