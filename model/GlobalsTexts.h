#pragma once
// Program state, texts and identity: the user texts shown by more than one window (each a Chinese
// and an English string), the curve colours, file kinds, the device's USB identity, the settings
// key and value names, and the paths and names the program keeps while it runs. Almost all of it
// is constant; the few variables belong to the user-interface thread.
//
//   variable            written by      read by         guarded by
//   FirmwareFilePath    UI              UI              UI thread only
//   AllPresetsFilePath  UI              UI              UI thread only
//   LanguageName        UI              UI              UI thread only
//
// Fonts, the dialog brush and the speaker-role menu belong to the window layer.

#include "platform/RegularFile.h"

#include <cstdint>
#include <string>

// One user text in both languages; UiText picks the one of the current language.
struct TextPair
{
    const char* Chinese;
    const char* English;
};

// Default extension (no dot) and file-dialog filter ("description|pattern||") of one file kind.
struct FileKind
{
    const char* Ext;
    const char* Filter;
};

// A 32-bit colour with alpha in the top byte, then red, green, blue.
using ArgbColor = std::uint32_t;

// Picking the current language.
const char* UiText(const TextPair& text);
int PromptSelector();   // message-box caption selector of PromptCaption in the current language
int WarningSelector();  // the same for WarningCaption

// Notices and questions shown by several windows.
inline constexpr TextPair UsbConnectFailText{
    "连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!", "Connection failure!"};
inline constexpr TextPair WifiConnectFailText{
    "连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!", "Connection failure!"};
inline constexpr TextPair BypassAllEqText{"是否直通所有均衡?", "Whether ByPass All EQ?"};
inline constexpr TextPair RestoreAllEqText{"是否恢复所有均衡?", "Whether Restore All EQ?"};
inline constexpr TextPair ResetAllEqText{"是否重置所有均衡?", "Whether the reset All EQ?"};
inline constexpr TextPair PeqToGeqText{"是否把参量均衡模式转换为图示均衡模式?",
                                       "Whether the P.EQ Mode convert to G.EQ Mode?"};
inline constexpr TextPair GeqToPeqText{"是否把图示均衡模式转换为参量均衡模式?",
                                       "Whether the G.EQ Mode convert to P.EQ Mode?"};
inline constexpr TextPair ConnectedText{"已连接设备", "Connected device"};
inline constexpr TextPair NotConnectedText{"未连接设备", "Not connected devices"};
inline constexpr TextPair DeviceNotConnectedText{"未连接设备!", "Not connected to device!"};
inline constexpr TextPair PromptCaption{"提示", "Prompting"};
inline constexpr TextPair WarningCaption{"警告", "Warning"};

// The connection-failure notice of the link in use (InterfaceType 1: USB, else network).
const TextPair& ConnectFailText();

// Why a file the user chose could not be read or written, as a notice names it after the file.
const TextPair& FileFaultText(CRegularFile::Fault fault);

// A file's name as a notice shows it (path and name UTF-8): without its folder, and a name longer
// than NoticeNameChars characters cut to that many by an ellipsis in its middle, so that the
// notice keeps to its box.
inline constexpr int NoticeNameChars = 33;
std::string NoticeFileName(const std::string& path);

// Fixed program strings.
inline constexpr char AppTitle[] = "VYJ-W58T";
inline constexpr char WifiLabel[] = "WIFI";
inline constexpr char HardwareVersionTag[] = "PPQX-HV1.01";

// File kinds of the file dialogs.
inline constexpr FileKind PresetFileExt{"qxhs", ".qxhs|*.qxhs||"};
inline constexpr FileKind AllPresetsFileExt{"qxha", ".qxha|*.qxha||"};
inline constexpr FileKind FirmwareFileExt{"bin", ".bin|*.bin||"};

// Curve colours: outputs 1..12, music inputs 1..4, the microphone, the effect block and the
// output being edited.
inline constexpr ArgbColor ChannelCurveColor[12] = {
    0xFFF53B6F, 0xFFB3FF06, 0xFF8D85FF, 0xFF0EA600, 0xFFD64F4F, 0xFF8CF285,
    0xFFFDDD18, 0xFF18D8DB, 0xFFFF8400, 0xFF4AAFFF, 0x9609FB09, 0x64FF2D2D};
inline constexpr ArgbColor InputCurveColor[4] = {0xFF00FFFF, 0xFFDF127B, 0xFF027BC0, 0xFFFFFF00};
inline constexpr ArgbColor MicCurveColor = 0xFFFF8033;
inline constexpr ArgbColor EffectCurveColor = 0xDCFF0000;
inline constexpr ArgbColor CurrentCurveColor = 0xFF11E916;
inline constexpr float CurrentCurvePenWidth = 2.0f;

// The device's USB identity.
inline constexpr int UsbVendorId = 0x0483;
inline constexpr int UsbProductId = 0x5750;
inline constexpr int UsbVersionNumber = 0x0200;

// Settings: the program's key, its subkeys (INI groups) and value names, and the longest text each
// value may hold when read.
inline constexpr char RegistryAppKey[] = "Software\\QX_VYJ_W58T-AV1.00_GB2312.exe";
inline constexpr char RegKeyPcFile[] = "PC_File";
inline constexpr char RegValueFilePath[] = "File_Path";
inline constexpr char RegValueAllFilePath[] = "AllFile_Path";
inline constexpr char RegValueMapPath[] = "Map_Path";
inline constexpr char RegValueHex[] = "Hex";
inline constexpr char RegValueHexName[] = "Hex_Name";
inline constexpr char RegKeyDspMcu[] = "DspMcu";
inline constexpr char RegValueName[] = "Name";
inline constexpr char RegValuePath[] = "Path";
inline constexpr char RegValueLanguage[] = "Language";
inline constexpr char RegKeyLineSet[] = "Line_Set";
inline constexpr char RegValueLineSet[] = "Line_Set";
inline constexpr char RegKeyUsb[] = "USB";
inline constexpr char RegValueUsbPath[] = "0";
inline constexpr int RegPcFileValueLen = 260;
inline constexpr int RegDspMcuNameLen = 300;
inline constexpr int RegDspMcuPathLen = 260;
inline constexpr int RegDspMcuLanguageLen = 10;
inline constexpr int RegUsbValueLen = 255;
std::string RegistryKeyPath(const char* subkey); // the full key of a subkey

// Paths and names the program keeps while it runs.
extern std::string FirmwareFilePath;
extern std::string AllPresetsFilePath;
extern std::string LanguageName;

// Forgets the paths and names kept while running.
void ResetTextState();
