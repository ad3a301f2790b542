#pragma once
// The preset menu's file commands of the main view: saving the live preset to a single-preset
// file and loading one (commands 725, 723), loading an all-presets file (724), and saving all
// presets (726), which first reads the six machine presets back from the device and writes the
// file when the read-back is done. A loaded file is sent to the device and the form follows it.
// The whole-set commands do nothing while no device is connected.
//
// Runs on the user-interface thread. The file dialogs start in the folders the view remembers.

#include "platform/WinTypes.h"

#include <string>

class CTRN470View;
class CPresetNameBox;

class CPresetFileCommands
{
public:
    CPresetFileCommands(CTRN470View& view, CPresetNameBox& name);

    // A command of the preset menu; FALSE when it is not one.
    BOOL OnCommand(UINT id);

    // The commands: 1 done, 0 cancelled or failed (the failure told to the user).
    int SavePresetFile();
    int LoadPresetFile();
    int LoadAllPresetsFile();

    // Saving all presets: the file chosen before the read-back (AllPresetsFilePath), and written
    // once the six presets are in.
    BOOL ChooseAllPresetsFile();
    int WriteAllPresetsFile();
    LRESULT OnReadPresetsDone(WPARAM wParam, LPARAM lParam);

private:
    // The file dialogs: a save or open dialog of a kind (FolderPreset, FolderAllPresets) in its
    // remembered folder; the chosen path, empty when cancelled.
    std::string ChooseFile(BOOL bOpen, int kind);
    void RememberFolder(int kind, const std::string& path);
    // A file of a kind read and made the live set; FALSE when it was refused (nothing changed).
    BOOL TakeFile(const std::string& path, int kind);
    // A failed file's notice: the text given, then the file's name and why.
    void Notice(const char* chinese, const char* english);

    CTRN470View& m_view;
    CPresetNameBox& m_name;
    // A file was chosen and waits for the read-back's end: only then does that end write it.
    BOOL m_bFileAwaitsReadBack = FALSE;
};
