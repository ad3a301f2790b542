/*
 * Picks the current language's string of a text pair and maps file faults to their notice texts.
 * It also shortens file names for notices and builds settings key paths. The language and link are
 * read from UiChinese and InterfaceType at the moment of each call. The path variables are plain
 * strings of the user-interface thread, cleared by ResetTextState.
 */
#include "model/GlobalsTexts.h"

#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"

#include <vector>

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

// The characters a name keeps before the ellipsis, and the ellipsis (U+2026).
constexpr std::size_t NoticeNameHeadChars = 16;
constexpr char Ellipsis[] = "\xE2\x80\xA6";

// The byte offset of each character of UTF-8 text; a byte that does not continue a character
// starts one.
std::vector<std::size_t> CharStarts(const std::string& text)
{
    // A byte of the form 10xxxxxx continues a character, so the number of starts is the character
    // count. Each start is a place where substr can cut without splitting a character.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    return starts;
}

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
    // Only InterfaceType 2 picks the Wi-Fi notice; 0 (no link) and 1 both give the USB notice.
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
    // IoError, and any value outside the listed cases, falls through to the read or write error
    // text.
    case Fault::IoError: break;
    }
    return IoErrorText;
}

std::string NoticeFileName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::vector<std::size_t> starts = CharStarts(name);
    // Short names come back whole, including an empty name from a path that ends in a slash.
    if (starts.size() <= std::size_t(NoticeNameChars))
        return name;
    // With 33 and 16 the tail keeps 16 characters, so head, ellipsis and tail make exactly 33. For
    // example, a 40-character name keeps characters 0..15, then the ellipsis, then characters
    // 24..39.
    const std::size_t tailChars = std::size_t(NoticeNameChars) - NoticeNameHeadChars - 1;
    return name.substr(0, starts[NoticeNameHeadChars]) + Ellipsis + name.substr(starts[starts.size() - tailChars]);
}

std::string RegistryKeyPath(const char* subkey)
{
    // The subkey is joined with a backslash, so RegKeyUsb gives the application key followed by
    // \USB.
    return std::string(RegistryAppKey) + "\\" + subkey;
}

void ResetTextState()
{
    FirmwareFilePath.clear();
    AllPresetsFilePath.clear();
    LanguageName.clear();
}
