#pragma once
// The main form: the hub of the program. It fills the main window, owns the command engine, the
// device I/O worker and the transports, and the link's management (through CLinkView), and is the window every part of
// the program posts to. It keeps the program's few settings in the settings store: the last
// folders of the file dialogs, the firmware file, the interface language and the line setting.
//
// The worker is stopped in this class's destructor, never while DataLock is held.

#include "app/LinkView.h"
#include "platform/ui/Wnd.h"

#include <array>
#include <string>

class CKTV_Data;

// The line setting: an int kept in the settings; nothing else in the program reads it.
extern int LineSetting;
// The current directory at start, and the help files beside it.
extern std::string StartFolder;
extern std::string HelpFileChinese;
extern std::string HelpFileEnglish;

class CTRN470View : public CWnd, public CLinkView
{
public:
    // The start-up timer: once, 300 ms after the form is built, it posts WM_AUTO_CONNECT.
    static constexpr UINT AutoConnectTimerId = 1024;
    static constexpr UINT AutoConnectDelayMs = 300;

    // The kinds of the last-folder buffers.
    enum FolderKind
    {
        FolderPcFileKey = 0, // only makes sure "PC_File" exists
        FolderPreset = 1,
        FolderAllPresets = 2,
    };
    // The slots of m_szLastFolder.
    enum FolderSlot
    {
        SlotPreset = 0,
        SlotAllPresets = 1,
        SlotMap = 2,
        SlotFirmware = 3,
    };

    CTRN470View(CKTV_Data& data, CHidBackend& hid, CSettingsStore& settings);
    ~CTRN470View() override;

    // Start-up, once the window exists and before the main window shows.
    void OnInitialUpdate();
    void BindDocumentData();
    // Creates and places every child window of the form and configures its controls.
    void BuildMainForm();

    // Settings (all answer 1 but IsNotFolder).
    int LoadLastFolder(int kind);
    int SaveLastFolder(int kind);
    static BOOL IsNotFolder(const std::string& path);
    int LoadDspMcuSettings();
    int SaveDspMcuSettings();
    int LoadLineSet();
    // The user's documents folder (not created when missing).
    static std::string DocumentsFolder();

    // The firmware exchanges of the worker while an update runs.
    BOOL UsbFirmwareExchange() override;
    BOOL NetFirmwareExchange() override;

    // The model and the folders the file dialogs start in.
    CKTV_Data* m_pData = nullptr;
    std::array<std::string, 4> m_szLastFolder;
    std::string m_szStartFolder;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT nIDEvent) override;
    void OnPaint() override;
    void PreSubclassWindow() override;

private:
    // Pieces of the settings routines.
    void ApplyLanguageSetting();
    void ResetPcFileKey();
    BOOL ReadLimited(const char* key, const char* name, int limit, std::string& value);

    CKTV_Data& m_document;
};
