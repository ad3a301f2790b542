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

class CDeviceLink;
class CJsonPresetFile;
class CKTV_Data;
class COutputDlg;
class CProgramSettings;
class CRolesAndLinks;
class CTransferManager;
class CViewCommands;
class CWnd;
class CPresetNameBox;

class CPresetFileCommands
{
public:
    CPresetFileCommands(CWnd& window, CViewCommands& commands, CDeviceLink& link, CTransferManager& transfers,
                        CRolesAndLinks& roles, CProgramSettings& settings, COutputDlg& outputPage, CJsonPresetFile& file,
                        CKTV_Data& data, CPresetNameBox& name);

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

    // The form (the dialogs' owner, the notices' target), the view's refreshes, the link and what
    // works over it, the remembered folders, the output page, the preset file and the model.
    CWnd& m_window;
    CViewCommands& m_commands;
    CDeviceLink& m_link;
    CTransferManager& m_transfers;
    CRolesAndLinks& m_roles;
    CProgramSettings& m_settings;
    COutputDlg& m_outputPage;
    CJsonPresetFile& m_file;
    CKTV_Data& m_data;
    CPresetNameBox& m_name;
    // A file was chosen and waits for the read-back's end: only then does that end write it.
    BOOL m_bFileAwaitsReadBack = FALSE;
};
