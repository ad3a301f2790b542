#include "app/PresetFileCommands.h"

#include "app/PresetNameBox.h"
#include "app/ProgramSettings.h"
#include "app/RolesAndLinks.h"
#include "app/TransferManager.h"
#include "app/ViewCommands.h"
#include "controls/FileDialogST.h"
#include "link/DeviceLink.h"
#include "model/ChannelSlotSet.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/PendingFlags.h"
#include "model/SourceMatrix.h"
#include "pages/output/OutputDlg.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "platform/ui/Wnd.h"
#include "presets/JsonPresetFile.h"
#include "res/MainMenus.h"

#include <QFileInfo>

#include <mutex>

namespace {

// The file title: the name without folder and extension.
std::string FileTitle(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

// The file as a notice names it: its name without its folder.
std::string FileName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

// A path whose extension is not exactly ext (letter case counts) gets ".ext" appended.
std::string WithExtension(const std::string& path, const char* ext)
{
    return QFileInfo(QString::fromStdString(path)).suffix() == QLatin1String(ext) ? path : path + "." + ext;
}

const FileKind& KindOf(int kind)
{
    return kind == CProgramSettings::FolderAllPresets ? AllPresetsFileExt : PresetFileExt;
}

int SlotOf(int kind)
{
    return kind == CProgramSettings::FolderAllPresets ? CProgramSettings::SlotAllPresets : CProgramSettings::SlotPreset;
}

} // namespace

CPresetFileCommands::CPresetFileCommands(CWnd& window, CViewCommands& commands, CDeviceLink& link,
                                         CTransferManager& transfers, CRolesAndLinks& roles, CProgramSettings& settings,
                                         COutputDlg& outputPage, CJsonPresetFile& file, CKTV_Data& data,
                                         CPresetNameBox& name)
    : m_window(window), m_commands(commands), m_link(link), m_transfers(transfers), m_roles(roles),
      m_settings(settings), m_outputPage(outputPage), m_file(file), m_data(data), m_name(name)
{
}

// The whole-set entries look as always while offline; their commands do nothing then. While the
// device is being read they say so and do nothing: a set sent behind the read would leave the
// device holding other values than the read shows. A read may also begin while the file dialog is
// open, so the file chosen is refused the same way once the dialog returns.
BOOL CPresetFileCommands::OnCommand(UINT id)
{
    switch (id) {
    case ID_SAVE_PRESET_FILE: SavePresetFile(); return TRUE;
    case ID_LOAD_PRESET_FILE:
        if (!m_transfers.RefuseWhileReading())
            LoadPresetFile();
        return TRUE;
    case ID_LOAD_ALL_PRESETS_FILE:
        if (m_link.m_bConnected && !m_transfers.RefuseWhileReading())
            LoadAllPresetsFile();
        return TRUE;
    case ID_SAVE_ALL_PRESETS_FILE:
        if (m_link.m_bConnected && !m_transfers.RefuseWhileReading())
            m_transfers.ReadAllPresetsFromDevice();
        return TRUE;
    default: return FALSE;
    }
}

std::string CPresetFileCommands::ChooseFile(BOOL bOpen, int kind)
{
    m_settings.LoadLastFolder(kind);
    const std::string& folder = m_settings.m_szLastFolder[SlotOf(kind)];
    // A folder that is gone would only stand in the name field: the dialog then starts where it
    // likes.
    char name[CFileDialogST::MaxPath] = {};
    if (!CProgramSettings::IsNotFolder(folder))
        (folder + "/").copy(name, sizeof name - 1);
    const FileKind& fileKind = KindOf(kind);
    const DWORD flags = bOpen ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT;
    CFileDialogST dialog(bOpen, fileKind.Ext, name, flags, fileKind.Filter, &m_window);
    return dialog.ShowDialog() == IDOK ? dialog.GetFullPath() : std::string();
}

void CPresetFileCommands::RememberFolder(int kind, const std::string& path)
{
    m_settings.m_szLastFolder[SlotOf(kind)] = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
    m_settings.SaveLastFolder(kind);
}

// The failure's own text, and under it the file's name and why.
void CPresetFileCommands::Notice(const char* chinese, const char* english)
{
    AfxMessageBox(std::string(UiText({chinese, english})) + "\n" + m_file.FailureText(), MB_OK,
                  PromptSelector());
}

// The folder is not remembered: the next dialog starts where this one started.
int CPresetFileCommands::SavePresetFile()
{
    const std::string chosen = ChooseFile(FALSE, CProgramSettings::FolderPreset);
    if (chosen.empty())
        return 0;
    const std::string path = WithExtension(chosen, PresetFileExt.Ext);
    {
        std::lock_guard lock(DataLock);
        m_data.WriteToImage();
    }
    if (!m_file.WriteSingleFile(path)) {
        Notice("保存场景文件错误!", "Save presets file error!");
        return 0;
    }
    m_name.ApplyPresetTitle(FileTitle(path));
    PresetModified = 0;
    return 1;
}

// The file's images, the model and the scan's flags change in one hold of DataLock: the scan never
// finds the file's set beside the edits it replaces, pending or just sent (PresetModified), which
// would send old values or rename the loaded preset.
BOOL CPresetFileCommands::TakeFile(const std::string& path, int kind)
{
    std::lock_guard lock(DataLock);
    const bool complete = kind == CProgramSettings::FolderAllPresets;
    if (!(complete ? m_file.ReadCompleteFile(path) : m_file.ReadSingleFile(path)))
        return FALSE;
    if (complete) {
        CurInputSource = pc_source_set[0];
        SourceMatrix.TakeDeviceChoice(ModeBytes[CSourceMatrix::ModeByte]);
    }
    m_data.LoadFromImage(ParamImage, -1);
    m_data.ForgetPendingEdits();
    MarkNewLiveSet();
    return TRUE;
}

// The live name becomes the file's title, and the whole live set goes to the device.
int CPresetFileCommands::LoadPresetFile()
{
    const std::string path = ChooseFile(TRUE, CProgramSettings::FolderPreset);
    if (path.empty() || m_transfers.RefuseWhileReading())
        return 0;
    RememberFolder(CProgramSettings::FolderPreset, path);
    if (!TakeFile(path, CProgramSettings::FolderPreset)) {
        Notice("读场景文件错误!", "Read presets file  error!");
        return 0;
    }
    m_roles.RefreshLRLinkState();
    m_roles.ApplySpeakerRoles(FALSE);
    m_commands.SelectInputSource(pc_source_set[0], FALSE);
    m_name.ApplyPresetTitle(FileTitle(path));
    m_transfers.SendAllToDevice(0, FALSE, TransferWork::PresetFileLoad, FileName(path));
    m_outputPage.CheckRoleView();
    ChannelSlotSet.Reset();
    m_window.PostMessage(WM_PRESET_FILE_LOADED, 0, 0);
    return 1;
}

// The live preset and the six machine presets go to the device; the live name is the file's.
// A link closed while the dialog was open leaves nothing to send the file to: refused with a word.
int CPresetFileCommands::LoadAllPresetsFile()
{
    const std::string path = ChooseFile(TRUE, CProgramSettings::FolderAllPresets);
    if (path.empty() || m_transfers.RefusesTransfer())
        return 0;
    RememberFolder(CProgramSettings::FolderAllPresets, path);
    if (!TakeFile(path, CProgramSettings::FolderAllPresets)) {
        Notice("读整机场景文件错误!", "Read all presets file error!");
        return 0;
    }
    m_commands.SelectInputSource(pc_source_set[0], FALSE);
    m_roles.RefreshLRLinkState();
    m_roles.ApplySpeakerRoles(FALSE);
    {
        std::lock_guard lock(DataLock);
        m_transfers.SendAllPresetsToDevice(FileName(path));
    }
    m_commands.RefreshOutputStrips();
    m_outputPage.CheckRoleView();
    ChannelSlotSet.Reset();
    m_name.ShowLoadedPresetName();
    m_window.PostMessage(WM_PRESET_FILE_LOADED, 0, 0);
    return 1;
}

// Cancelled, nothing is read back; nor, with a word, from a link lost or a device being read afresh
// since the dialog opened.
BOOL CPresetFileCommands::ChooseAllPresetsFile()
{
    const std::string chosen = ChooseFile(FALSE, CProgramSettings::FolderAllPresets);
    if (chosen.empty() || m_transfers.RefusesTransfer())
        return FALSE;
    RememberFolder(CProgramSettings::FolderAllPresets, chosen);
    AllPresetsFilePath = WithExtension(chosen, AllPresetsFileExt.Ext);
    m_bFileAwaitsReadBack = TRUE;
    return TRUE;
}

int CPresetFileCommands::WriteAllPresetsFile()
{
    if (!m_file.WriteCompleteFile(AllPresetsFilePath)) {
        Notice("保存整机场景文件错误!", "Save all presets file error!");
        return 0;
    }
    return 1;
}

// The six presets read for any other purpose write no file.
LRESULT CPresetFileCommands::OnReadPresetsDone(WPARAM, LPARAM)
{
    if (m_bFileAwaitsReadBack) {
        m_bFileAwaitsReadBack = FALSE;
        WriteAllPresetsFile();
    }
    TransferActive = 0;
    return 0;
}

