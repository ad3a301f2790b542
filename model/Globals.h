#pragma once
// The program-wide objects that several parts of the program share: the user texts shown by more
// than one window (each a Chinese and an English string), the curve colours, file extensions, the
// device's USB identifiers and network address, the settings key and value names, the one data
// lock and the plain state variables that cross from the model to the link and the view.
// Fonts, the dialog brush and the speaker-role menu belong to the window layer.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CMsgTarget;
class CTRN470View;
class CKTVCommand;
class CDisplayDlg;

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

// An open HID device as the transport hands it out; InvalidHidHandle while none is open.
using HidHandle = std::intptr_t;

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
inline constexpr TextPair PromptCaption{"提示", "Prompting"};
inline constexpr TextPair WarningCaption{"警告", "Warning"};

// The connection-failure notice of the link in use (InterfaceType 1: USB, else network).
const TextPair& ConnectFailText();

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

// The device's network address: the Wi-Fi module's factory address unless the environment
// (VYJ_DEVICE_IP, VYJ_DEVICE_PORT) names another at start-up.
inline constexpr char DefaultDeviceIp[] = "10.10.100.254";
inline constexpr int DefaultDevicePort = 8899;
extern std::string DeviceIp;
extern int DevicePort;
void ResetDeviceAddress();              // back to the factory address and port
void LoadDeviceAddressFromEnvironment(); // numeric IPv4 and ports 1..65535 only; else the default stays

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
extern std::string CurrentHidPath;
extern std::string FirmwareFilePath;
extern std::string AllPresetsFilePath;
extern std::string LanguageName;
extern std::string LockPassword;

// Device paths: every matching HID device found, and those offered in a device menu.
extern std::vector<std::string> HidDevicePaths;
extern std::vector<std::string> UsbChoicePaths;

// The open HID device, shared by the transport and the I/O worker.
inline constexpr HidHandle InvalidHidHandle = -1;
extern std::atomic<HidHandle> HidReadHandle;
extern std::atomic<HidHandle> HidWriteHandle;

// Main-form variant and the link selection under way on the output strips (-1: none).
extern int AppMode;
extern int LinkPickChannel;
extern int LinkPickGroup;

// Language, the channel and source being edited, and the data lock marker (UI thread).
extern int UiChinese;
extern int CurOutChannel;
extern int CurInputSource;
extern int DataLocked;
extern int ChannelLineVisible[12];

// Link state shared with the I/O worker.
extern std::atomic<int> OnlineFlag;      // 1 once the live data are read: setters mark changes
extern std::atomic<int> InterfaceType;   // 0 none, 1 USB HID, 2 network
extern std::atomic<int> TransferActive;  // 1 while a bulk transfer runs
extern std::atomic<int> LinkUp;          // the network link is up
extern std::atomic<int> ItemListValues[30]; // the device's last item-list report, one byte each

// The one lock around building and queueing packets; the holder may take it again.
extern std::recursive_mutex DataLock;

// The view's page and busy state and its left/right link.
extern int CurrentPage;
extern int GainEditBusy;
extern int LRLinkActive;
extern int LRLinkLit;

// Who receives what: the view, the window the link posts to, the engine, the progress dialog.
extern CTRN470View* MainViewPtr;
extern CMsgTarget* TransportViewPtr;
extern CKTVCommand* CommandEnginePtr;
extern CDisplayDlg* ProgressDlgPtr;

// The monotonic clock the I/O loops time themselves with: counts, and counts per second.
extern std::int64_t PerfCounterFrequency;
std::int64_t QueryPerfCounter();
