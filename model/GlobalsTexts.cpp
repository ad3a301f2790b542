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
