#pragma once
// The device-data lock as the main view shows and works it. The lock lives in the output blocks:
// byte 289 of every block is the marker, bytes 290..295 of the first block the password. Locked
// data hide the output page behind the lock cover. Locking asks for a new password and marks every
// block; unlocking asks for the password, or resets the output blocks to their factory contents.
// The model's DataLocked, LockPassword and JustUnlocked change only under DataLock, as the worker's
// block builder reads them.

#include "platform/WinTypes.h"

#include <string>

class CKTV_Data;
class CRolesAndLinks;
class CTransferManager;
class CViewCommands;
class CWnd;
struct CMainFormControls;

class CDeviceDataLock
{
public:
    CDeviceDataLock(CWnd& window, CMainFormControls& form, CViewCommands& commands, CTransferManager& transfers, CRolesAndLinks& roles, CKTV_Data& data);

    // The lock state of the live blocks just read from the device, and the cover for it.
    void CheckLockState();
    // The lock button: lock (1) or unlock (0).
    void OnLockButton();
    void LockOrUnlockData(int nLock);
    // After a preset file was loaded: the lock state the file brought.
    LRESULT OnPresetFileLoaded(WPARAM wParam, LPARAM lParam);

    // The password a locked first output block carries: up to its first zero, six bytes at most.
    static std::string PasswordOfBlocks();

private:
    // The steps of the lock and of the two ways out of it.
    void Lock();
    void Unlock();
    void ResetOutputBlocks();
    void MarkEveryChannel(BYTE marker);
    void EndUnlock();
    // The output page under the cover, or the page again (unless the input-mix panel holds its place).
    void CoverOutputPage();
    void UncoverOutputPage();

    // The form it redraws, its lock button, cover and output page, the view's refreshes, the
    // transfers that send the blocks, the roles shown again, and the model.
    CWnd& m_window;
    CMainFormControls& m_form;
    CViewCommands& m_commands;
    CTransferManager& m_transfers;
    CRolesAndLinks& m_roles;
    CKTV_Data& m_data;
};
