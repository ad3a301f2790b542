#pragma once
// What the whole-set transfers ask of the form: its progress dialog, shown for a transfer (mode 0
// also disables the main view until it ends) and hidden when the link goes, and the file an
// all-presets read is saved to, chosen by the user (AllPresetsFilePath; FALSE when none was
// chosen), and a notice for the user, told once the handler that found it is done. The main view
// implements it privately and hands it to its transfer manager.

#include "platform/WinTypes.h"

#include <string>

class CTransferHost
{
public:
    virtual ~CTransferHost() = default;

    virtual void ShowTransferProgress(int mode) = 0;
    virtual void HideTransferProgress() = 0;
    virtual BOOL ChooseAllPresetsFile() = 0;
    virtual void TellUser(const std::string& text) = 0;
};
