#pragma once
// The program's few settings in the settings store, a collaborator of the main view: the last
// folders of the file dialogs ("PC_File"), the firmware file, its folder and the interface
// language ("DspMcu"), and the line setting ("Line_Set"). A key that is missing is made anew with
// its defaults; a value too long for its buffer counts as missing. Runs on the user-interface
// thread.

#include "platform/WinTypes.h"

#include <array>
#include <string>

class CSettingsStore;

// The line setting: an int kept in the settings; nothing else in the program reads it.
extern int LineSetting;

class CProgramSettings
{
public:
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

    explicit CProgramSettings(CSettingsStore& settings);
    CProgramSettings(const CProgramSettings&) = delete;
    CProgramSettings& operator=(const CProgramSettings&) = delete;

    // Loading and storing (all answer 1 but IsNotFolder).
    int LoadLastFolder(int kind);
    int SaveLastFolder(int kind);
    static BOOL IsNotFolder(const std::string& path);
    int LoadDspMcuSettings();
    int SaveDspMcuSettings();
    int LoadLineSet();
    void SaveLineSet();
    // The user's documents folder (not created when missing).
    static std::string DocumentsFolder();

    // The language: the stored name taken (or, with none stored, the start-up locale's stored),
    // and the name stored for a language.
    void ApplyLanguageSetting();
    static const char* LanguageNameOf(BOOL chinese);

    // The folders the file dialogs start in.
    std::array<std::string, 4> m_szLastFolder;

private:
    // Pieces of the routines above.
    void ResetPcFileKey();
    std::string* PcFileFolder(int kind);
    BOOL ReadLimited(const char* key, const char* name, int limit, std::string& value);
    BOOL Holds(int kind, const std::string& folder);

    CSettingsStore& m_settings;
};
