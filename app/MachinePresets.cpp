#include "app/MachinePresets.h"

#include "app/GlobalsWindows.h"
#include "app/PresetNameBox.h"
#include "app/TransferManager.h"
#include "app/ViewCommands.h"
#include "link/DeviceLink.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/TextFields.h"
#include "platform/MessageBoxHook.h"
#include "presets/ProgramDlg.h"
#include "presets/SaveDlg.h"
#include "protocol/FrameFormat.h"
#include "res/MainMenus.h"

#include <cstring>
#include <mutex>

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;

// The first bytes of a name that must differ from every other preset's.
constexpr int ComparedNameBytes = 13;
// The empty-name notice closes itself after two seconds.
constexpr DWORD NoticeMs = 2000;

const TextPair EmptyNameText{"请输入场景名!", "Please enter a preset name!"};
const TextPair EmptyNameListText{"机器预置场景名不能为空!", "The machine preset name can not be empty!"};
const TextPair BlankNameText{"机器预置场景名不能全为空格!", "The machine preset name can not be all spaces!"};
const TextPair NameTakenText{"已有相同的机器预置场景名!", "Have been the same machine preset name!"};

char* NameField(int preset)
{
    return reinterpret_cast<char*>(PresetImage(preset) + IMAGE_NAME);
}

std::string DeleteQuestion(int n)
{
    const std::string number = std::to_string(n);
    return UiChinese ? "是否删除第" + number + "组场景?" : "Are you delete No." + number + " preset?";
}

} // namespace

CMachinePresets::CMachinePresets(CWnd& window, CViewCommands& commands, CDeviceLink& link, CTransferManager& transfers,
                                 CPresetNameBox& name)
    : m_window(window), m_commands(commands), m_link(link), m_transfers(transfers), m_name(name) {}

int CMachinePresets::IsDeviceConnected() const
{
    return m_link.m_bConnected;
}

std::string CMachinePresets::LoadOrSaveMachinePreset(int nMode, int n)
{
    if (n < 1 || n > MACHINE_PRESET_COUNT || m_transfers.RefusesTransfer())
        return {};
    if (nMode != 0) {
        RecallMachinePreset(n);
        return {};
    }
    return StoreMachinePreset(n, &m_window, EmptyName::BarNotice);
}

void CMachinePresets::LoadMachinePreset(int n)
{
    if (n >= 1 && n <= MACHINE_PRESET_COUNT && m_link.m_bConnected && !m_transfers.RefusesTransfer())
        RecallMachinePreset(n);
}

// Without a device the name is not asked for: a name stored only here would differ from the
// device's.
std::string CMachinePresets::SaveMachinePresetAs(int n, CWnd* pOwner)
{
    if (n < 1 || n > MACHINE_PRESET_COUNT || m_transfers.RefusesTransfer())
        return {};
    return StoreMachinePreset(n, pOwner, EmptyName::ListMessage);
}

// The list runs modally; while it is open the progress window disables it rather than the form.
void CMachinePresets::OnMachinePresetCommand(UINT nCommand)
{
    CProgramDlg dialog;
    dialog.m_pHost = this;
    dialog.m_nMode = int(nCommand - ID_MACHINE_PRESET_LOAD);
    ProgramDlgPtr = &dialog;
    dialog.DoModal();
    ProgramDlgPtr = nullptr;
}

// The live preset takes the stored one's name; the device makes preset n its live set and sends its
// blocks, and the view reloads everything once the last has come. The name and the read are one
// step under DataLock, so the scan never renames the recalled preset for an edit it replaces.
void CMachinePresets::RecallMachinePreset(int n)
{
    DataGuard lock(DataLock);
    std::memcpy(NameField(0), NameField(n), IMAGE_NAME_LEN);
    m_transfers.ReadPresetFromDevice(n, 1);
}

// The name goes in as typed, blanks and all; the display trims it. The link may have gone, or the
// device begun to be read again, while the name was asked for: then nothing is stored, with a word.
std::string CMachinePresets::StoreMachinePreset(int n, CWnd* pOwner, EmptyName emptyName)
{
    CSaveDlg dialog(pOwner);
    dialog.m_nPresetNo = n;
    if (dialog.DoModal() != IDOK)
        return {};
    const std::string name = dialog.m_strName;
    if (IsNameRefused(name, n, emptyName) || m_transfers.RefusesTransfer())
        return {};
    DataGuard lock(DataLock);
    StoreName(name, n);
    m_name.ShowPresetName(1);
    m_transfers.SendAllToDevice(n, TRUE);
    return name;
}

BOOL CMachinePresets::IsNameRefused(const std::string& name, int n, EmptyName emptyName) const
{
    if (name.empty() && emptyName == EmptyName::ListMessage) {
        AfxMessageBox(UiText(EmptyNameListText), MB_OK, PromptSelector());
        return TRUE;
    }
    if (name.empty()) {
        MessageBoxTimeoutShim(nullptr, UiText(EmptyNameText), "", MB_OK, 0, NoticeMs);
        return TRUE;
    }
    if (IsBlankString(name)) {
        AfxMessageBox(UiText(BlankNameText), MB_OK, PromptSelector());
        return TRUE;
    }
    char field[IMAGE_NAME_LEN] = {};
    if (!StringToCharField(field, IMAGE_NAME_LEN, name))
        return TRUE;
    bool taken = false;
    {
        DataGuard lock(DataLock);
        taken = IsPresetNameTaken(n - 1, field, 1, ComparedNameBytes);
    }
    if (taken)
        AfxMessageBox(UiText(NameTakenText), MB_OK, PromptSelector());
    return taken ? TRUE : FALSE;
}

// Preset n's name field and the live one, both NUL-padded.
void CMachinePresets::StoreName(const std::string& name, int n)
{
    StringToCharField(NameField(n), IMAGE_NAME_LEN, name);
    std::memcpy(NameField(0), NameField(n), IMAGE_NAME_LEN);
}

// The parameter blocks stay in the device: only the name goes. The current preset losing its name
// is no longer current. The link may have gone, or the device begun to be read again, while the
// question was up: then nothing is written, with a word, as a name written behind the read would
// be put back on the screen by it while the device loses it.
int CMachinePresets::DeleteMachinePreset(const std::string&, int n)
{
    if (n < 1 || n > MACHINE_PRESET_COUNT)
        return 0;
    if (AfxMessageBox(DeleteQuestion(n), MB_YESNO, PromptSelector()) != IDYES || m_transfers.RefusesTransfer())
        return 0;
    BYTE current = 0;
    {
        DataGuard lock(DataLock);
        std::memset(NameField(n), 0, IMAGE_NAME_LEN);
        current = cur_password_data[0];
    }
    if (current == n)
        m_commands.SendPresetNameResetCurrent(n);
    else
        m_commands.SendSystemCommand(SYS_NAME, n);
    return 1;
}
