#include "app/DeviceDataLock.h"

#include "app/GlobalsWindows.h"
#include "app/MainFormControls.h"
#include "app/RolesAndLinks.h"
#include "app/TransferManager.h"
#include "app/UnEncryptionDlg.h"
#include "app/ViewCommands.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/SpeakerRoles.h"
#include "model/TextFields.h"
#include "platform/MessageBoxHook.h"

#include <cstring>
#include <mutex>

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;
using namespace OutChannelBlock;

// A wrong password's notice closes itself after two seconds.
constexpr DWORD NoticeMs = 2000;

const TextPair WrongPasswordText{"输入密码与加密文件密码不匹配!",
                                 "Password and enter the password to encrypt the file does not match!"};

BYTE* FirstOutputBlock()
{
    return ParamImage + OutBlockOffset(0);
}

} // namespace

CDeviceDataLock::CDeviceDataLock(CWnd& window, CMainFormControls& form, CViewCommands& commands,
                                 CTransferManager& transfers, CRolesAndLinks& roles, CKTV_Data& data)
    : m_window(window), m_form(form), m_commands(commands), m_transfers(transfers), m_roles(roles), m_data(data) {}

std::string CDeviceDataLock::PasswordOfBlocks()
{
    DataGuard lock(DataLock);
    const char* bytes = reinterpret_cast<const char*>(FirstOutputBlock() + PASSWORD);
    return std::string(bytes, strnlen(bytes, PASSWORD_LEN));
}

void CDeviceDataLock::CheckLockState()
{
    int locked = 0;
    {
        DataGuard lock(DataLock);
        if (AnyChannelLocked()) {
            LockPassword = PasswordOfBlocks();
            DataLocked = 1;
        } else {
            DataLocked = 0;
        }
        locked = DataLocked;
    }
    if (locked) {
        CoverOutputPage();
    } else {
        m_form.m_OutputDlg.Show(SW_SHOW);
        m_form.m_EncryptionDlg.ShowWindow(SW_HIDE);
    }
    // The button follows the data, as after a file load, so that it next offers the unlock.
    m_form.m_btnLock.SetCheck(locked);
}

void CDeviceDataLock::OnLockButton()
{
    LockCommandIssued = 1;
    LockOrUnlockData(m_form.m_btnLock.GetCheck() ? 0 : 1);
}

void CDeviceDataLock::LockOrUnlockData(int nLock)
{
    if (nLock)
        Lock();
    else
        Unlock();
}

// The write loop sends slot 36 of every channel, each with its marker and the first with the
// password; nothing else in the image changes.
void CDeviceDataLock::Lock()
{
    CUnEncryptionDlg dialog;
    dialog.m_nMode = CUnEncryptionDlg::ModeLock;
    if (dialog.DoModal() != IDOK)
        return;
    {
        DataGuard lock(DataLock);
        LockPassword = Utf8ToGbk(dialog.m_strPassword);
        std::memcpy(FirstOutputBlock() + PASSWORD, LockPassword.data(), PASSWORD_LEN);
        DataLocked = 1;
        JustUnlocked = 0;
        MarkEveryChannel(LOCK_MARKER_SET);
    }
    CoverOutputPage();
    m_form.m_btnLock.SetCheck(1);
}

// The password must match exactly; the reset needs none and leaves the password as it was. Offline
// the reset fills the form alone; only a read of the device, which would overwrite it, refuses it.
void CDeviceDataLock::Unlock()
{
    CUnEncryptionDlg dialog;
    dialog.m_nMode = CUnEncryptionDlg::ModeUnlock;
    if (dialog.DoModal() == IDOK) {
        EnteredPassword = dialog.m_strPassword;
        std::string password;
        {
            DataGuard lock(DataLock);
            password = LockPassword;
        }
        if (Utf8ToGbk(EnteredPassword) != password) {
            MessageBoxTimeoutShim(nullptr, UiText(WrongPasswordText), "", MB_OK, 0, NoticeMs);
            return;
        }
        {
            DataGuard lock(DataLock);
            DataLocked = 0;
            JustUnlocked = 1;
            MarkEveryChannel(LOCK_MARKER_CLEAR);
        }
        m_commands.RefreshOutputStrips();
        EndUnlock();
    } else if (dialog.m_nResetRequest == 1 && !m_transfers.RefuseWhileReading()) {
        ResetOutputBlocks();
        EndUnlock();
    }
}

void CDeviceDataLock::ResetOutputBlocks()
{
    {
        DataGuard lock(DataLock);
        DataLocked = 0;
        JustUnlocked = 0;
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            std::memcpy(ParamImage + OutBlockOffset(ch), FactoryOutputTable[std::size_t(ch)].data(), SIZE);
        EnforceTweeterHpf();
        m_data.LoadFromImage(ParamImage, -1);
        m_data.ForgetPendingEdits();
    }
    m_roles.RefreshLRLinkState();
    m_transfers.SendAllToDevice(0, FALSE, TransferWork::FactoryOutputs);
    m_commands.RefreshOutputStrips();
}

// Callers hold DataLock.
void CDeviceDataLock::MarkEveryChannel(BYTE marker)
{
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        ParamImage[OutBlockOffset(ch) + LOCK_MARKER] = marker;
        m_data.GetOutData(ch)->SetNamePending(1);
    }
}

void CDeviceDataLock::EndUnlock()
{
    UncoverOutputPage();
    m_form.m_btnLock.SetCheck(0);
    m_window.Invalidate();
}

void CDeviceDataLock::CoverOutputPage()
{
    m_form.m_OutputDlg.Show(SW_HIDE);
    m_form.m_EncryptionDlg.ShowWindow(SW_SHOW);
}

void CDeviceDataLock::UncoverOutputPage()
{
    // The output page comes back only where it is to be seen: its tab current, the mixer closed.
    m_form.m_OutputDlg.Show(!m_form.m_btnMixer.GetCheck() && CurrentPage == 1 ? SW_SHOW : SW_HIDE);
    m_form.m_EncryptionDlg.ShowWindow(SW_HIDE);
}

// The file's loader set DataLocked from the blocks it brought; the password comes from them too.
LRESULT CDeviceDataLock::OnPresetFileLoaded(WPARAM, LPARAM)
{
    int locked = 0;
    {
        DataGuard lock(DataLock);
        if (DataLocked == 1)
            LockPassword = PasswordOfBlocks();
        locked = DataLocked;
    }
    if (locked)
        CoverOutputPage();
    else
        UncoverOutputPage();
    m_commands.RefreshOutputStrips();
    m_window.Invalidate();
    m_form.m_btnLock.SetCheck(locked ? 1 : 0);
    return 0;
}
