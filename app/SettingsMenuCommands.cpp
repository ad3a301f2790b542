/*
 * Runs the settings-menu entries for the view. Each entry opens a modal dialog and hands it the
 * collaborators it needs, except help, which hands the file to the desktop's opener. The firmware
 * update clears the shared update pointers under DataLock once its dialog is gone. The factory
 * reset acts only after the confirmation dialog answers OK.
 */
#include "app/SettingsMenuCommands.h"

#include "app/ConnectionManager.h"
#include "app/FirmwareUpdater.h"
#include "app/GlobalsWindows.h"
#include "app/INIT.h"
#include "app/PageHosts.h"
#include "app/UpgradeDlg.h"
#include "app/VersionDlg.h"
#include "app/ViewCommands.h"
#include "controls/MessageBox.h"
#include "link/DeviceLink.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "pages/input/DefSourceDlg.h"
#include "pages/input/InputNoise.h"
#include "platform/MessageBoxHook.h"
#include "protocol/FrameFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <mutex>

namespace {

// The help box's button set (the single Quit button) and the closing time of the factory-reset
// notice, which also gives it the prompt caption of the language.
constexpr UINT HelpBoxType = 6;
constexpr DWORD NoticeCloseMs = 2000;

} // namespace

// Only references are kept, so every collaborator must outlive this object.
CSettingsMenuCommands::CSettingsMenuCommands(CWnd& window, CViewCommands& commands, CDeviceLink& link,
                                             CConnectionManager& connections, CPageHosts& pageHosts,
                                             CFirmwareUpdater& firmware, CKTV_Data& data)
    : m_window(window), m_commands(commands), m_link(link), m_connections(connections), m_pageHosts(pageHosts),
      m_firmware(firmware), m_data(data)
{
}

void CSettingsMenuCommands::OnAdvanced()
{
    CInputNoise dialog;
    dialog.m_pView = &m_pageHosts;
    dialog.m_pModel = &m_data;
    dialog.DoModal();
}

void CSettingsMenuCommands::OnFirmwareUpdate()
{
    UpdatePollActive = 0;
    {
        // The inner block destroys the dialog before the update pointers below are cleared.
        CUpgradeDlg dialog(m_firmware);
        dialog.DoModal();
    }
    UpdatePollActive = 0;
    // All three clears happen as one step under DataLock.
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    UpdateProgressPtr = nullptr;
    m_pCurHexUpTip = nullptr;
    UpdateInProgress = 0;
}

void CSettingsMenuCommands::OnDefaultSource()
{
    CDefSourceDlg dialog;
    dialog.m_pView = &m_pageHosts;
    dialog.DoModal();
}

void CSettingsMenuCommands::OnFactoryReset()
{
    CINIT dialog;
    // Any answer but OK leaves the device untouched.
    if (dialog.DoModal() != IDOK)
        return;
    m_commands.SendSystemCommand(SYS_FACTORY_RESET, 0);
    // The read is asked for only after the reset has been queued.
    m_connections.ReadAgainAfterReset();
    // SendSystemCommand queues nothing offline, so the notice appears exactly when the reset could
    // not go out.
    if (!m_link.m_bConnected)
        MessageBoxTimeoutShim(nullptr, UiChinese ? "没有连接可以打开" : "No connection can be opened", AppTitle, MB_OK, 0,
                              NoticeCloseMs);
}

void CSettingsMenuCommands::OnAbout()
{
    CVersionDlg dialog;
    dialog.SetParentWnd(&m_window);
    dialog.DoModal();
}

namespace {

// The help file of the language: beside the program first, then in the start folder.
QString FindHelpFile(const std::string& startFolderFile)
{
    // The first try uses only the file name. For example, a start-folder path ending in
    // CH_Help.chm is looked for as CH_Help.chm beside the executable.
    const QString name = QFileInfo(QString::fromStdString(startFolderFile)).fileName();
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(beside).isFile())
        return beside;
    const QString start = QString::fromStdString(startFolderFile);
    // An empty result means neither place has the file, and OnHelp then shows its box.
    return QFileInfo(start).isFile() ? start : QString();
}

} // namespace

// The file goes to the desktop's opener as one argument, never through a shell.
void CSettingsMenuCommands::OnHelp()
{
    const QString file = FindHelpFile(UiChinese ? HelpFileChinese : HelpFileEnglish);
    // The box also appears when a file was found but xdg-open could not be started.
    if (!file.isEmpty() && QProcess::startDetached(QStringLiteral("xdg-open"), {file}))
        return;
    CMessageDlg box(UiChinese ? "没有发现帮助文件!" : "Not find help file!", HelpBoxType, UiChinese ? "帮助" : "Help", 0);
    box.DoModal();
}
